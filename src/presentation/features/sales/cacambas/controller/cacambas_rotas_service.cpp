/*
 * Does the location, link, share, route and geocoding work behind the map as coroutines. The
 * longer waits run in free functions that take the settings, location source and callback by
 * value, and the public methods mostly check a row or pick a source and hand over to them.
 * Location, row and link failures report one message through the callback and end as none or
 * false. Route and geocoding failures end as none silently, since their exceptions are caught
 * here.
 */
#include "presentation/features/sales/cacambas/controller/cacambas_rotas_service.h"

#include "presentation/features/sales/cacambas/state/cacambas_value_readers.h"
#include "presentation/widgets/link_opener.h"

#include "core/config/service_endpoints.h"
#include "core/http/http_client.h"
#include "core/http/service_client_factory.h"
#include "core/state/app_scope.h"
#include "utils/address/device_location_reading.h"
#include "utils/address/device_region_hint.h"

#include <cmath>
#include <utility>

namespace qv::cacambas {
namespace {

using RotasQuery = QList<QPair<QString, QString>>;

// The callback may be empty, and calling an empty std::function throws, so messages go through
// this check.
void rotasAvisar(const CacambasRotasService::Mensagem &mensagem, const QString &texto) {
    if (mensagem) {
        mensagem(texto);
    }
}

// Parameters are taken by value because the coroutine frame must own them across the wait: a
// reference to a member of the service could dangle if the service is destroyed meanwhile. Every
// ending except a valid position shows its message and leaves the switch for the shared none at
// the bottom.
QCoro::Task<std::optional<GeoPoint>> rotasObterLocalizacao(std::shared_ptr<DeviceLocationSource> source,
                                                           std::chrono::milliseconds limite,
                                                           CacambasRotasService::Mensagem mensagem) {
    auto lendo = readDeviceLocation(std::move(source), {.limit = limite, .serviceFirst = true});
    const DeviceLocationReading leitura = co_await std::move(lendo);
    switch (leitura.end) {
    case DeviceLocationEnd::position: {
        // The position is dereferenced only under the position ending; the other endings never
        // touch it.
        const GeoPoint ponto{leitura.position->latitude, leitura.position->longitude};
        if (posicaoValida(ponto)) {
            co_return ponto;
        }
        rotasAvisar(mensagem, CacambasRotasTexts::localizacaoInvalida);
        break;
    }
    case DeviceLocationEnd::serviceOff:
        rotasAvisar(mensagem, CacambasRotasTexts::localizacaoDesligada);
        break;
    case DeviceLocationEnd::denied:
        rotasAvisar(mensagem, CacambasRotasTexts::permissaoNegada);
        break;
    case DeviceLocationEnd::failed:
    case DeviceLocationEnd::timedOut:
        rotasAvisar(mensagem, CacambasRotasTexts::localizacaoFalhou);
        break;
    }
    co_return std::nullopt;
}

// The row's position; none after its message when a coordinate is missing or
// out of range.
std::optional<GeoPoint> rotasPosicaoDaLinha(const QJsonObject &row, const CacambasRotasService::Mensagem &mensagem) {
    const std::optional<double> lat = toDouble(row.value(QStringLiteral("latitude")));
    const std::optional<double> lon = toDouble(row.value(QStringLiteral("longitude")));
    // This tests whether the readers gave a value, not the value itself, so a coordinate of 0 goes
    // on to the range check instead of being reported as missing.
    if (!lat || !lon) {
        rotasAvisar(mensagem, CacambasRotasTexts::semCoordenadas);
        return std::nullopt;
    }
    const GeoPoint ponto{*lat, *lon};
    if (!posicaoValida(ponto)) {
        rotasAvisar(mensagem, CacambasRotasTexts::foraDaFaixa);
        return std::nullopt;
    }
    return ponto;
}

bool rotasLinkAbrivel(const QUrl &link) {
    const QString scheme = link.scheme().toLower();
    return link.isValid() && (scheme == QStringLiteral("http") || scheme == QStringLiteral("https")) &&
           !link.host().isEmpty();
}

// One GET to a public service on a fresh client of its own (no service base
// address, headers or interceptors); the raw body of a 200..299 answer.
QCoro::Task<QByteArray> rotasGet(CacambasRotasSettings settings, QString url, RotasQuery query) {
    HttpRequest request = HttpClient::request(QStringLiteral("GET"), url);
    request.query = std::move(query);
    request.responseType = ResponseType::Bytes;
    request.sendTimeout = settings.sendTimeout;
    request.receiveTimeout = settings.receiveTimeout;
    // The client is a local of this coroutine, so it stays alive until the awaited request has
    // finished. Exceptions from the request are not caught here; the callers turn them into a
    // fallback or none.
    HttpClient client = ServiceClientFactory::publicGeocoderClient();
    auto sending = client.fetch(std::move(request));
    const HttpResponse response = co_await std::move(sending);
    co_return response.rawBody;
}

// Tries Google only when a key is set, then OSRM. A Google request that throws and an answer that
// yields no route are treated alike: both go on to OSRM, so a refused key still lets the user get
// a route. When OSRM fails too, the result is none.
QCoro::Task<std::optional<RotaMapaResultado>> rotasTracar(CacambasRotasSettings settings, GeoPoint origem,
                                                          GeoPoint destino) {
    // NaN or infinity cannot be written as a coordinate in either request, so such points end here
    // without any network traffic.
    const bool finitas = std::isfinite(origem.latitude) && std::isfinite(origem.longitude) &&
                         std::isfinite(destino.latitude) && std::isfinite(destino.longitude);
    if (!finitas) {
        co_return std::nullopt;
    }
    const QString key = settings.geocoding.googleKey.trimmed();
    if (!key.isEmpty()) {
        // Declared outside the try block so the result can be checked after it. The empty handler
        // only lets control continue, because C++ does not allow co_await inside a catch block and
        // the OSRM request therefore has to follow it.
        std::optional<RotaMapaResultado> google;
        try {
            RotasQuery q{{QStringLiteral("origin"), coordenadaGoogleDirections(origem)},
                         {QStringLiteral("destination"), coordenadaGoogleDirections(destino)},
                         {QStringLiteral("language"), QStringLiteral("pt-BR")},
                         {QStringLiteral("region"), QStringLiteral("br")},
                         {QStringLiteral("key"), key}};
            auto asking = rotasGet(settings,
                                   settings.googleDirectionsBaseUrl + QStringLiteral("/maps/api/directions/json"),
                                   std::move(q));
            const QByteArray body = co_await std::move(asking);
            google = lerRespostaGoogleDirections(body);
        } catch (...) {
        }
        if (google) {
            co_return google;
        }
    }
    try {
        RotasQuery q{{QStringLiteral("overview"), QStringLiteral("full")},
                     {QStringLiteral("geometries"), QStringLiteral("geojson")}};
        // The two points travel in the path for OSRM, while the Google request above carries them
        // in the query.
        auto asking = rotasGet(settings, settings.osrmBaseUrl + caminhoOsrm(origem, destino), std::move(q));
        const QByteArray body = co_await std::move(asking);
        co_return lerRespostaOsrm(body);
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<GeoPoint>> rotasGeocodificarEmpresa(CacambasRotasSettings settings, QString cep,
                                                              QString endereco) {
    // The postal code and address become a list of queries; when they yield none, no geocoding
    // request is made.
    const QStringList consultas = consultasGeocodificacaoEmpresa(cep, endereco);
    if (consultas.isEmpty()) {
        co_return std::nullopt;
    }
    CacambasGeocodingSettings geocoding = settings.geocoding;
    // A timeout set for geocoding itself wins, and an unset one takes the route settings' value.
    // With the default settings an unset send timeout becomes 8000 ms and an unset receive timeout
    // 12000 ms.
    geocoding.sendTimeout = geocoding.sendTimeout.value_or(settings.sendTimeout);
    geocoding.receiveTimeout = geocoding.receiveTimeout.value_or(settings.receiveTimeout);
    // Kept in the coroutine frame so that the geocoding service outlives the call awaited on it
    // below.
    const CacambasGeocodingService service(std::move(geocoding));
    try {
        auto asking = service.geocodificarConsultas(consultas);
        const std::optional<GeoPoint> ponto = co_await std::move(asking);
        co_return ponto;
    } catch (...) {
        co_return std::nullopt;
    }
}

// Wraps a point that is already known in a task, so posicaoEmpresa can return the same type from
// both of its branches without being a coroutine itself.
QCoro::Task<std::optional<GeoPoint>> rotasPosicaoPronta(GeoPoint ponto) { co_return ponto; }

}  // namespace

// Only the hosts and the geocoding settings come from the build; the timeouts and the location
// limit keep their member defaults.
CacambasRotasSettings CacambasRotasSettings::fromBuild() {
    CacambasRotasSettings s;
    s.osrmBaseUrl = qv::osrmBaseUrl();
    s.googleDirectionsBaseUrl = qv::googleDirectionsBaseUrl();
    s.mapsWebBaseUrl = qv::mapsWebBaseUrl();
    s.messagingShareBaseUrl = qv::messagingShareBaseUrl();
    s.geocoding = CacambasGeocodingSettings::fromBuild();
    return s;
}

CacambasRotasService::CacambasRotasService(CacambasRotasSettings settings,
                                           std::shared_ptr<DeviceLocationSource> location,
                                           std::shared_ptr<LinkOpener> opener, Mensagem mensagem)
    : m_settings(std::move(settings)),
      m_location(std::move(location)),
      m_opener(std::move(opener)),
      m_mensagem(std::move(mensagem)) {
    // Trimming here also cleans the key that geocoding receives with its settings. A key of blanks
    // alone becomes empty, which makes rotasTracar skip Google.
    m_settings.geocoding.googleKey = m_settings.geocoding.googleKey.trimmed();
}

QCoro::Task<std::optional<GeoPoint>> CacambasRotasService::obterLocalizacaoAtualDispositivo() const {
    // This method is no coroutine: it copies the members into the helper's frame and returns that
    // task, so the running read does not refer back to this object.
    return rotasObterLocalizacao(m_location, m_settings.localizacaoLimite, m_mensagem);
}

QCoro::Task<std::optional<RotaExternaCacamba>> CacambasRotasService::montarRotaExternaParaCacamba(QJsonObject row) const {
    // The row is checked before the device is asked, so a dumpster without a usable position gives
    // its message at once instead of after a location wait of up to 15 seconds by default.
    const std::optional<GeoPoint> cacamba = rotasPosicaoDaLinha(row, m_mensagem);
    if (!cacamba) {
        co_return std::nullopt;
    }
    // Copied before the wait because the service may be gone when the position arrives; nothing
    // after the co_await may read a member.
    const QString mapsWeb = m_settings.mapsWebBaseUrl;
    auto lendo = rotasObterLocalizacao(m_location, m_settings.localizacaoLimite, m_mensagem);
    const std::optional<GeoPoint> dispositivo = co_await std::move(lendo);
    if (!dispositivo) {
        co_return std::nullopt;
    }
    // The link builder takes the dumpster first and the device second, the opposite order to the
    // distance call. Both pairs have the same type, so the compiler would not notice a swap that
    // turned the directions round.
    co_return RotaExternaCacamba{distanciaHaversineMetros(*dispositivo, *cacamba),
                                 googleMapsRouteUri(mapsWeb, *cacamba, *dispositivo)};
}

QCoro::Task<bool> CacambasRotasService::abrirLinkExterno(QUrl link) const {
    if (!rotasLinkAbrivel(link)) {
        rotasAvisar(m_mensagem, CacambasRotasTexts::linkNaoAbre);
        co_return false;
    }
    try {
        // An opener given to the constructor wins over the application's. The lookup sits inside
        // the try block so that a failure to resolve it also ends in a message and false.
        const std::shared_ptr<LinkOpener> opener = m_opener ? m_opener : AppScope::root().share<LinkOpener>();
        if (!opener->abrirUrl(link)) {
            rotasAvisar(m_mensagem, CacambasRotasTexts::aberturaFalhou);
            co_return false;
        }
    } catch (...) {
        rotasAvisar(m_mensagem, CacambasRotasTexts::falhaAplicativo);
        co_return false;
    }
    co_return true;
}

QCoro::Task<bool> CacambasRotasService::compartilharCacambaViaWhatsApp(QJsonObject row) const {
    const std::optional<GeoPoint> cacamba = rotasPosicaoDaLinha(row, m_mensagem);
    if (!cacamba) {
        co_return false;
    }
    const QString mensagem = mensagemCompartilhamentoCacamba(m_settings.mapsWebBaseUrl, row, *cacamba);
    // abrirLinkExterno reports its own failures, so a second message here would show the user two
    // for one problem.
    auto abrindo = abrirLinkExterno(linkCompartilhamentoWhatsApp(m_settings.messagingShareBaseUrl, mensagem));
    const bool aberto = co_await std::move(abrindo);
    co_return aberto;
}

QCoro::Task<std::optional<RotaMapaResultado>> CacambasRotasService::tracarRota(GeoPoint origem, GeoPoint destino) const {
    return rotasTracar(m_settings, origem, destino);
}

QCoro::Task<std::optional<GeoPoint>> CacambasRotasService::geocodificarEnderecoEmpresa(QString cep,
                                                                                      QString endereco) const {
    return rotasGeocodificarEmpresa(m_settings, std::move(cep), std::move(endereco));
}

QCoro::Task<std::optional<GeoPoint>> CacambasRotasService::posicaoEmpresa(QJsonObject empresa) const {
    // Coordinates in the company's record settle the matter without a request; geocoding the
    // postal code and address is the slower, less direct fallback.
    if (const std::optional<GeoPoint> registro = posicaoDoRegistroEmpresa(empresa)) {
        return rotasPosicaoPronta(*registro);
    }
    return rotasGeocodificarEmpresa(m_settings, toText(empresa.value(QStringLiteral("cep"))),
                                    enderecoEmpresaParaGeocodificar(empresa));
}

}  // namespace qv::cacambas
