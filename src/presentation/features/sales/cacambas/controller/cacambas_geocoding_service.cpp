/*
 * Turns addresses, postal codes and map points into one another by asking public web services. The
 * public methods only copy the settings into free coroutines, which build a request, send it
 * through a client from the factory, read the body as JSON and hand it to the rules that extract
 * items, points or addresses. Google is asked first where a key is set, and the OpenStreetMap
 * services take over when it yields nothing. Failures are absorbed in the lookups and in all
 * Google calls, but the single OpenStreetMap searches, and the full search built on them, let them
 * through. Searches of several requests ask the caller between steps whether the outcome is still
 * wanted.
 */
#include "presentation/features/sales/cacambas/controller/cacambas_geocoding_service.h"

#include "core/config/service_endpoints.h"
#include "core/http/http_client.h"
#include "core/http/service_client_factory.h"
#include "core/logging/logger.h"
#include "utils/address/geocoder_headers.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <utility>

namespace qv::cacambas {
namespace {

using GeoSvcQuery = QList<QPair<QString, QString>>;

// Calling an empty std::function throws, so emptiness is tested first and counts as wanted.
bool geoSvcWanted(const StillWanted &stillWanted) { return !stillWanted || stillWanted(); }

// Overrides a time-out only when the settings carry one; an unset optional leaves the request as
// HttpClient made it, so the client's own limits stay in force.
HttpRequest geoSvcRequest(const CacambasGeocodingSettings &settings, const QString &url, GeoSvcQuery query) {
    HttpRequest request = HttpClient::request(QStringLiteral("GET"), url);
    request.query = std::move(query);
    if (settings.connectTimeout) {
        request.connectTimeout = settings.connectTimeout;
    }
    if (settings.sendTimeout) {
        request.sendTimeout = settings.sendTimeout;
    }
    if (settings.receiveTimeout) {
        request.receiveTimeout = settings.receiveTimeout;
    }
    return request;
}

// The answer's JSON: the client's decoding, else the body read as JSON (some
// geocoders label their JSON as text); undefined when it is not JSON.
QJsonValue geoSvcBody(const HttpResponse &response) {
    if (response.data.isObject() || response.data.isArray()) {
        return response.data;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(response.rawBody, &error);
    // A parse error is no exception here: the caller gets an undefined value, which the readers of
    // the rules receive like any other body.
    if (error.error != QJsonParseError::NoError) {
        return QJsonValue(QJsonValue::Undefined);
    }
    if (document.isArray()) {
        return document.array();
    }
    if (document.isObject()) {
        return document.object();
    }
    return QJsonValue(QJsonValue::Undefined);
}

// One request to a public geocoder; the answer's status is checked by the caller.
QCoro::Task<HttpResponse> geoSvcSend(HttpRequest request) {
    // The client is a local of this coroutine, so it stays alive until the answer has arrived;
    // returning the inner task without awaiting it would end the client's life while the request
    // runs.
    HttpClient client = ServiceClientFactory::publicGeocoderClient();
    auto sending = client.fetch(std::move(request));
    co_return co_await std::move(sending);
}

// Nominatim, Photon and the fallback search answer every status below 500;
// 400 to 499 give no items and a debug line.
QCoro::Task<std::optional<QJsonValue>> geoSvcOsmBody(CacambasGeocodingSettings settings, QString url,
                                                     GeoSvcQuery query, QString label) {
    HttpRequest request = geoSvcRequest(settings, url, std::move(query));
    request.headers = address::geocoderHeaders();
    // Lets 400 to 499 come back as ordinary responses, so the code below can log them and report
    // no items; a 404 ends as none, while a 503 is refused by the client and reaches the caller as
    // an exception.
    request.validateStatus = [](int status) { return status < 500; };
    // Taken before the request is moved away, since the log line further down still needs the
    // address; the key parameter is masked on the way.
    const QString shown = enderecoParaLogSemChave(request.url().toString());
    auto sending = geoSvcSend(std::move(request));
    const HttpResponse response = co_await std::move(sending);
    if (response.statusCode >= 400) {
        debugPrint(QStringLiteral("[MapaBusca] ") + label + QStringLiteral(" status=") +
                   QString::number(response.statusCode) + QStringLiteral(" uri=") + shown);
        // None means the service refused the request. A body that is not JSON is different: it
        // comes back as a present but undefined value.
        co_return std::nullopt;
    }
    co_return geoSvcBody(response);
}

// The parameters are taken by value, as in the other coroutines here: the frame outlives the call
// expression, and a reference to a caller's temporary would dangle after the first suspension.
QCoro::Task<QList<QJsonObject>> geoSvcFetchNominatim(CacambasGeocodingSettings settings, QString query,
                                                     bool restrictToBrazil) {
    GeoSvcQuery q{{QStringLiteral("format"), QStringLiteral("jsonv2")},
                  {QStringLiteral("addressdetails"), QStringLiteral("1")},
                  {QStringLiteral("limit"), QStringLiteral("8")}};
    if (restrictToBrazil) {
        q.append({QStringLiteral("countrycodes"), QStringLiteral("br")});
    }
    q.append({QStringLiteral("q"), query});
    // Built before the next line moves the settings out; afterwards the base address could no
    // longer be read from them.
    const QString url = settings.nominatimBaseUrl + QStringLiteral("/search");
    auto asking = geoSvcOsmBody(std::move(settings), url, std::move(q), QStringLiteral("nominatim"));
    const std::optional<QJsonValue> body = co_await std::move(asking);
    co_return body ? itensDeBuscaNominatim(*body) : QList<QJsonObject>{};
}

// Sends no country filter, so matches may lie outside Brazil, and reads the answer with its own
// reader because its layout differs from Nominatim's.
QCoro::Task<QList<QJsonObject>> geoSvcFetchPhoton(CacambasGeocodingSettings settings, QString query) {
    GeoSvcQuery q{{QStringLiteral("q"), query}, {QStringLiteral("limit"), QStringLiteral("8")}};
    const QString url = settings.photonBaseUrl + QStringLiteral("/api/");
    auto asking = geoSvcOsmBody(std::move(settings), url, std::move(q), QStringLiteral("photon"));
    const std::optional<QJsonValue> body = co_await std::move(asking);
    co_return body ? itensDePhoton(*body) : QList<QJsonObject>{};
}

QCoro::Task<QList<QJsonObject>> geoSvcFetchMapsCo(CacambasGeocodingSettings settings, QString query) {
    GeoSvcQuery q{{QStringLiteral("q"), query}};
    const QString url = settings.mapsCoBaseUrl + QStringLiteral("/search");
    auto asking = geoSvcOsmBody(std::move(settings), url, std::move(q), QStringLiteral("mapsco"));
    const std::optional<QJsonValue> body = co_await std::move(asking);
    // This service answers in Nominatim's layout, so the same reader serves both.
    co_return body ? itensDeBuscaNominatim(*body) : QList<QJsonObject>{};
}

// A Google request: no headers of its own, 200..299 only. The address holds
// the key, so it is never written anywhere.
QCoro::Task<QJsonValue> geoSvcGoogleBody(CacambasGeocodingSettings settings, QString url, GeoSvcQuery query) {
    // No status rule is set, so the client's own applies and a refused status throws from the
    // await. Each of the four callers catches that and treats it as nothing found.
    HttpRequest request = geoSvcRequest(settings, url, std::move(query));
    auto sending = geoSvcSend(std::move(request));
    const HttpResponse response = co_await std::move(sending);
    co_return geoSvcBody(response);
}

// Measures the text after trimming, so " a " counts as one character and sends nothing. Since any
// failure also ends as an empty list, geoSvcBuscar can go straight on to its candidates without
// telling a missing key, an error and no match apart.
QCoro::Task<QList<QJsonObject>> geoSvcGoogleSuggestions(CacambasGeocodingSettings settings, QString text) {
    const QString input = text.trimmed();
    if (settings.googleKey.isEmpty() || input.size() < 2) {
        co_return QList<QJsonObject>{};
    }
    try {
        const QString url = settings.googlePlacesBaseUrl + QStringLiteral("/maps/api/place/autocomplete/json");
        // The key is copied into the query before the settings are moved into the request call
        // below.
        GeoSvcQuery q{{QStringLiteral("input"), input},
                      {QStringLiteral("key"), settings.googleKey},
                      {QStringLiteral("language"), QStringLiteral("pt-BR")},
                      {QStringLiteral("components"), QStringLiteral("country:br")}};
        auto asking = geoSvcGoogleBody(std::move(settings), url, std::move(q));
        const QJsonValue body = co_await std::move(asking);
        co_return sugestoesGooglePlaces(body);
    } catch (...) {
        co_return QList<QJsonObject>{};
    }
}

// Completes what the suggestions leave open: they carry a place id but no coordinates, and this
// call fetches them. The request asks for the geometry field alone, as nothing else of the answer
// is read.
QCoro::Task<std::optional<GeoPoint>> geoSvcPlaceDetails(CacambasGeocodingSettings settings, QString placeId) {
    const QString id = placeId.trimmed();
    if (settings.googleKey.isEmpty() || id.isEmpty()) {
        co_return std::nullopt;
    }
    try {
        const QString url = settings.googlePlacesBaseUrl + QStringLiteral("/maps/api/place/details/json");
        GeoSvcQuery q{{QStringLiteral("place_id"), id},
                      {QStringLiteral("fields"), QStringLiteral("geometry")},
                      {QStringLiteral("key"), settings.googleKey},
                      {QStringLiteral("language"), QStringLiteral("pt-BR")}};
        auto asking = geoSvcGoogleBody(std::move(settings), url, std::move(q));
        const QJsonValue body = co_await std::move(asking);
        co_return pontoDeDetalhesGoogle(body);
    } catch (...) {
        co_return std::nullopt;
    }
}

// ViaCEP through the postal-code client (its base address and time-outs).
QCoro::Task<HttpResponse> geoSvcViaCep(CacambasGeocodingSettings settings, QString digits) {
    HttpClient client = ServiceClientFactory::postalCodeClient();
    // The path is relative because the postal-code client brings the base address; the settings
    // contribute nothing but their time-outs.
    HttpRequest request = geoSvcRequest(settings, QStringLiteral("/ws/") + digits + QStringLiteral("/json/"), {});
    auto sending = client.fetch(std::move(request));
    co_return co_await std::move(sending);
}

// Accepts the field as typed: "01310-100" is reduced to "01310100", has 8 digits and is sent,
// while "01310-10" leaves 7 and is answered at once as a wrong length, with no digits in the
// result. A failed request keeps the digits, so the outcome still says which code was asked.
QCoro::Task<CepConsulta> geoSvcConsultarCep(CacambasGeocodingSettings settings, QString fieldText) {
    using Situacao = CepConsulta::Situacao;
    const QString digits = onlyDigits(fieldText);
    if (digits.size() != 8) {
        co_return CepConsulta::comFalha(Situacao::tamanhoInvalido, QString());
    }
    try {
        // The digits are copied, not moved, because both the result and the failure branch below
        // still need them.
        auto asking = geoSvcViaCep(std::move(settings), digits);
        const HttpResponse response = co_await std::move(asking);
        co_return cepConsultaDaResposta(digits, geoSvcBody(response));
    } catch (...) {
        co_return CepConsulta::comFalha(Situacao::falha, digits);
    }
}

// Stricter than geoSvcConsultarCep: it strips nothing, so "01310-100" is refused and only
// "01310100" goes out. The outcome carries no reason either; a bad code, an unknown one and a
// failed request all give none.
QCoro::Task<std::optional<QString>> geoSvcResolveCep(CacambasGeocodingSettings settings, QString digits) {
    // Only digits go into the path: any other character could change which
    // address is asked.
    if (digits.size() != 8 || onlyDigits(digits) != digits) {
        co_return std::nullopt;
    }
    try {
        auto asking = geoSvcViaCep(std::move(settings), digits);
        const HttpResponse response = co_await std::move(asking);
        co_return enderecoDoCepViaCep(geoSvcBody(response));
    } catch (...) {
        co_return std::nullopt;
    }
}

// Runs two full passes, all queries on Google and then all on Nominatim, rather than switching
// service per query. With 3 queries and a key, up to 6 requests go out one after another; without
// a key, up to 3. The order of the queries therefore decides which answer wins inside a pass, and
// a late Google match beats an early Nominatim one.
QCoro::Task<std::optional<GeoPoint>> geoSvcGeocodificar(CacambasGeocodingSettings settings, QStringList queries,
                                                        StillWanted stillWanted) {
    if (queries.isEmpty()) {
        co_return std::nullopt;
    }
    if (!settings.googleKey.isEmpty()) {
        const QString url = settings.googleGeocodingBaseUrl + QStringLiteral("/maps/api/geocode/json");
        for (const QString &query : queries) {
            if (!geoSvcWanted(stillWanted)) {
                co_return std::nullopt;
            }
            std::optional<GeoPoint> point;
            // Each query has its own try, so a failure leaves `point` empty and the loop moves on
            // to the next query instead of ending the search.
            try {
                GeoSvcQuery q{{QStringLiteral("address"), query},
                              {QStringLiteral("key"), settings.googleKey},
                              {QStringLiteral("language"), QStringLiteral("pt-BR")},
                              {QStringLiteral("region"), QStringLiteral("br")}};
                // The settings are copied here, not moved: later queries and the Nominatim pass
                // use them again.
                auto asking = geoSvcGoogleBody(settings, url, std::move(q));
                const QJsonValue body = co_await std::move(asking);
                point = pontoDeGeocodificacaoGoogle(body);
            } catch (...) {
            }
            // Asked before the point is looked at, so a match that arrives too late is dropped as
            // well.
            if (!geoSvcWanted(stillWanted)) {
                co_return std::nullopt;
            }
            if (point) {
                co_return point;
            }
        }
    }
    const QString url = settings.nominatimBaseUrl + QStringLiteral("/search");
    for (const QString &query : queries) {
        if (!geoSvcWanted(stillWanted)) {
            co_return std::nullopt;
        }
        std::optional<GeoPoint> point;
        try {
            // One result is enough, as a single point is taken from the answer. This request
            // bypasses geoSvcOsmBody and keeps the client's own status rule; whatever that throws
            // is caught below and counts as no match.
            HttpRequest request = geoSvcRequest(settings, url,
                                                {{QStringLiteral("format"), QStringLiteral("jsonv2")},
                                                 {QStringLiteral("addressdetails"), QStringLiteral("1")},
                                                 {QStringLiteral("limit"), QStringLiteral("1")},
                                                 {QStringLiteral("countrycodes"), QStringLiteral("br")},
                                                 {QStringLiteral("q"), query}});
            request.headers = address::geocoderHeaders();
            auto sending = geoSvcSend(std::move(request));
            const HttpResponse response = co_await std::move(sending);
            point = pontoDeBuscaNominatim(geoSvcBody(response));
        } catch (...) {
        }
        if (!geoSvcWanted(stillWanted)) {
            co_return std::nullopt;
        }
        if (point) {
            co_return point;
        }
    }
    co_return std::nullopt;
}

// Asks at most two requests, Google and then Nominatim, with the same coordinate texts for both. A
// Google failure or an answer without an address falls through to Nominatim; a failure there
// leaves `found` empty, so the caller sees none in either case.
QCoro::Task<std::optional<EnderecoGeocodificado>> geoSvcReverter(CacambasGeocodingSettings settings, GeoPoint point,
                                                                 StillWanted stillWanted) {
    const QString lat = geoNumberText(point.latitude);
    const QString lon = geoNumberText(point.longitude);
    if (!settings.googleKey.isEmpty()) {
        if (!geoSvcWanted(stillWanted)) {
            co_return std::nullopt;
        }
        std::optional<EnderecoGeocodificado> found;
        try {
            const QString url = settings.googleGeocodingBaseUrl + QStringLiteral("/maps/api/geocode/json");
            // Google takes both coordinates in one parameter, latitude first; Nominatim below
            // takes them as two.
            GeoSvcQuery q{{QStringLiteral("latlng"), lat + u',' + lon},
                          {QStringLiteral("key"), settings.googleKey},
                          {QStringLiteral("language"), QStringLiteral("pt-BR")},
                          {QStringLiteral("region"), QStringLiteral("br")}};
            auto asking = geoSvcGoogleBody(settings, url, std::move(q));
            const QJsonValue body = co_await std::move(asking);
            found = enderecoDeReversoGoogle(body);
        } catch (...) {
        }
        if (!geoSvcWanted(stillWanted)) {
            co_return std::nullopt;
        }
        if (found) {
            co_return found;
        }
    }
    // Without a key this is the first time the caller is asked; with one, it repeats the check
    // just made.
    if (!geoSvcWanted(stillWanted)) {
        co_return std::nullopt;
    }
    std::optional<EnderecoGeocodificado> found;
    try {
        HttpRequest request = geoSvcRequest(settings, settings.nominatimBaseUrl + QStringLiteral("/reverse"),
                                            {{QStringLiteral("format"), QStringLiteral("jsonv2")},
                                             {QStringLiteral("lat"), lat},
                                             {QStringLiteral("lon"), lon},
                                             {QStringLiteral("addressdetails"), QStringLiteral("1")}});
        request.headers = address::geocoderHeaders();
        auto sending = geoSvcSend(std::move(request));
        const HttpResponse response = co_await std::move(sending);
        found = enderecoDeReversoNominatim(geoSvcBody(response));
    } catch (...) {
    }
    if (!geoSvcWanted(stillWanted)) {
        co_return std::nullopt;
    }
    co_return found;
}

// Tells two empty endings apart: none means the search was no longer wanted, while an outcome with
// no items means everything was asked and nothing matched. No try surrounds the requests, so an
// exception from the OpenStreetMap steps leaves through the awaiting caller and the remaining
// steps and candidates are not asked.
QCoro::Task<std::optional<BuscaEnderecoResultado>> geoSvcBuscar(CacambasGeocodingSettings settings,
                                                                QString primaryText, QStringList candidates,
                                                                StillWanted stillWanted) {
    BuscaEnderecoResultado outcome;
    if (!geoSvcWanted(stillWanted)) {
        co_return std::nullopt;
    }
    auto suggesting = geoSvcGoogleSuggestions(settings, primaryText);
    QList<QJsonObject> suggestions = co_await std::move(suggesting);
    if (!geoSvcWanted(stillWanted)) {
        co_return std::nullopt;
    }
    if (!suggestions.isEmpty()) {
        outcome.itens = std::move(suggestions);
        outcome.doGoogle = true;
        co_return outcome;
    }
    QSet<QString> tried;
    for (const QString &raw : candidates) {
        const QString candidate = raw.trimmed();
        // Compared after trimming and with case: "Rua A" and " Rua A " are asked once, "rua a" is
        // asked again.
        if (candidate.isEmpty() || tried.contains(candidate)) {
            continue;
        }
        tried.insert(candidate);
        outcome.ultimoCandidato = candidate;
        // Set before the first request, so the count includes the candidate that gives the items:
        // a match on the second distinct one reports 2.
        outcome.candidatosTentados = static_cast<int>(tried.size());

        // The steps of one candidate, in order; the first with items ends the search.
        enum class Passo { nominatimBr, nominatim, photon, mapsCo };
        // Gives 4 steps when normalising changes nothing or leaves an empty text, and 6 when it
        // yields a different one: candidate in Brazil, candidate anywhere, normalised in Brazil,
        // normalised anywhere, Photon, fallback. The last two get the candidate as written.
        QList<std::pair<Passo, QString>> steps{{Passo::nominatimBr, candidate}, {Passo::nominatim, candidate}};
        const QString normalized = normalizeQueryText(candidate);
        if (!normalized.isEmpty() && normalized != candidate) {
            steps.append({Passo::nominatimBr, normalized});
            steps.append({Passo::nominatim, normalized});
        }
        steps.append({Passo::photon, candidate});
        steps.append({Passo::mapsCo, candidate});

        for (const auto &step : steps) {
            const Passo passo = step.first;
            // The reference stays valid across the waits below because `steps` lives in the
            // coroutine frame and is not changed once the loop starts.
            const QString &text = step.second;
            if (!geoSvcWanted(stillWanted)) {
                co_return std::nullopt;
            }
            QList<QJsonObject> items;
            switch (passo) {
            case Passo::nominatimBr:
            case Passo::nominatim: {
                auto asking = geoSvcFetchNominatim(settings, text, passo == Passo::nominatimBr);
                items = co_await std::move(asking);
                break;
            }
            case Passo::photon: {
                auto asking = geoSvcFetchPhoton(settings, text);
                items = co_await std::move(asking);
                break;
            }
            case Passo::mapsCo: {
                auto asking = geoSvcFetchMapsCo(settings, text);
                items = co_await std::move(asking);
                break;
            }
            }
            if (!geoSvcWanted(stillWanted)) {
                co_return std::nullopt;
            }
            // The first step with items wins outright; results of different services are not
            // merged, and later candidates are not asked.
            if (!items.isEmpty()) {
                outcome.itens = std::move(items);
                co_return outcome;
            }
        }
    }
    // Reached with no items. The last candidate and the count are still filled in, or stay empty
    // and 0 when each candidate was blank or there were none.
    co_return outcome;
}

}  // namespace

// Leaves the three time-outs unset, so requests built from these settings run with their client's
// limits.
CacambasGeocodingSettings CacambasGeocodingSettings::fromBuild() {
    CacambasGeocodingSettings s;
    s.nominatimBaseUrl = qv::nominatimBaseUrl();
    s.photonBaseUrl = qv::photonBaseUrl();
    s.mapsCoBaseUrl = qv::mapsCoBaseUrl();
    s.googleGeocodingBaseUrl = qv::googleGeocodingBaseUrl();
    s.googlePlacesBaseUrl = qv::googlePlacesBaseUrl();
    s.googleKey = qv::googleGeocodingKey().trimmed();
    return s;
}

CacambasGeocodingService::CacambasGeocodingService() : m_settings(CacambasGeocodingSettings::fromBuild()) {}

CacambasGeocodingService::CacambasGeocodingService(CacambasGeocodingSettings settings)
    : m_settings(std::move(settings)) {
    // The code decides by isEmpty() whether to ask Google, so a key made of blanks has to become
    // empty here; settings handed in by a caller have not passed through fromBuild().
    m_settings.googleKey = m_settings.googleKey.trimmed();
}

// Not a coroutine itself: it copies m_settings into the free function's parameters and returns
// that task. Written as a member coroutine, it would read m_settings through `this` after a
// suspension and need the service to stay alive; the methods below follow the same pattern for the
// same reason.
QCoro::Task<CepConsulta> CacambasGeocodingService::consultarCep(QString fieldText) const {
    return geoSvcConsultarCep(m_settings, std::move(fieldText));
}

QCoro::Task<std::optional<QString>> CacambasGeocodingService::resolveAddressFromCep(QString digits) const {
    return geoSvcResolveCep(m_settings, std::move(digits));
}

QCoro::Task<std::optional<GeoPoint>> CacambasGeocodingService::geocodificarConsultaEndereco(
    QString cep, QString consulta, StillWanted stillWanted) const {
    // When the rules derive no query from the two texts, the list is empty and the search ends as
    // none without a request.
    return geoSvcGeocodificar(m_settings, consultasDeGeocodificacao(cep, consulta), std::move(stillWanted));
}

QCoro::Task<std::optional<GeoPoint>> CacambasGeocodingService::geocodificarConsultas(QStringList consultas,
                                                                                    StillWanted stillWanted) const {
    return geoSvcGeocodificar(m_settings, std::move(consultas), std::move(stillWanted));
}

QCoro::Task<QList<QJsonObject>> CacambasGeocodingService::fetchNominatim(QString query, bool restrictToBrazil) const {
    return geoSvcFetchNominatim(m_settings, std::move(query), restrictToBrazil);
}

QCoro::Task<QList<QJsonObject>> CacambasGeocodingService::fetchPhoton(QString query) const {
    return geoSvcFetchPhoton(m_settings, std::move(query));
}

QCoro::Task<QList<QJsonObject>> CacambasGeocodingService::fetchMapsCo(QString query) const {
    return geoSvcFetchMapsCo(m_settings, std::move(query));
}

QCoro::Task<QList<QJsonObject>> CacambasGeocodingService::buscarSugestoesEnderecoGoogle(QString text) const {
    return geoSvcGoogleSuggestions(m_settings, std::move(text));
}

QCoro::Task<std::optional<GeoPoint>> CacambasGeocodingService::coordenadasGooglePlaceId(QString placeId) const {
    return geoSvcPlaceDetails(m_settings, std::move(placeId));
}

QCoro::Task<std::optional<EnderecoGeocodificado>> CacambasGeocodingService::reverterGeocodificar(
    GeoPoint point, StillWanted stillWanted) const {
    return geoSvcReverter(m_settings, point, std::move(stillWanted));
}

QCoro::Task<std::optional<BuscaEnderecoResultado>> CacambasGeocodingService::buscarEndereco(
    QString primaryText, QStringList candidates, StillWanted stillWanted) const {
    return geoSvcBuscar(m_settings, std::move(primaryText), std::move(candidates), std::move(stillWanted));
}

// The first group keeps the separator and the name, and the value up to the next & or # is
// replaced: "/search?q=x&key=abc&limit=1" becomes "/search?q=x&key=***&limit=1". The leading ? or
// & keeps a parameter such as "monkey" out of the match, and "KEY=" is masked too because case is
// ignored.
QString enderecoParaLogSemChave(const QString &url) {
    static const QRegularExpression keyParam(QStringLiteral("([?&]key=)[^&#]*"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString shown = url;
    shown.replace(keyParam, QStringLiteral("\\1***"));
    return shown;
}

}  // namespace qv::cacambas
