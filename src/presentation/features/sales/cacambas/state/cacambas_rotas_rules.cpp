/*
 * Builds the request paths, map links, share texts and geocoding queries behind the map's routes,
 * and reads the answers of two routing services into one result type. caminhoOsrm pairs with
 * lerRespostaOsrm, and coordenadaGoogleDirections with lerRespostaGoogleDirections; both readers
 * return a RotaMapaResultado with at least one position, or nullopt when the answer cannot be
 * used. Positions are held as latitude and longitude, while OSRM puts longitude first in both
 * directions, so the swap is made in its two functions. Distances and durations stay in metres and
 * seconds until the format functions turn them into text, where 0 shows as "-".
 */
#include "presentation/features/sales/cacambas/state/cacambas_rotas_rules.h"

#include "presentation/features/sales/cacambas/state/cacambas_value_readers.h"

#include "core/utils/number_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace qv::cacambas {
namespace {

constexpr double kRotasRaioTerraMetros = 6378137.0;
constexpr double kRotasGrausParaRad = std::numbers::pi / 180.0;

// The base address without a trailing "/", so a path can follow it.
QString rotasSemBarraFinal(const QString &base) {
    // "base", "base/" and "base//" all end as "base", so the paths added by the link builders
    // start with exactly one slash.
    QString out = base.trimmed();
    while (out.endsWith(u'/')) {
        out.chop(1);
    }
    return out;
}

// Fixed notation keeps tiny values out of exponent form, and QString::number writes a point in any
// locale. The sixth decimal of a latitude is about 11 cm.
QString rotasSeisDecimais(double value) { return QString::number(value, 'f', 6); }

// A missing or wrongly typed value becomes an empty object or list, so the answer readers can
// chain lookups without testing every level.
QJsonObject rotasObjeto(const QJsonValue &value) { return value.isObject() ? value.toObject() : QJsonObject(); }
QJsonArray rotasLista(const QJsonValue &value) { return value.isArray() ? value.toArray() : QJsonArray(); }

std::optional<QJsonObject> rotasCorpoObjeto(const QByteArray &body) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

// A value read from its text, or 0 when it does not read.
double rotasNumeroOuZero(const QJsonValue &value) { return toDouble(value).value_or(0.0); }

// The first of the keys whose value is neither null nor missing.
QJsonValue rotasPrimeiroNaoNulo(const QJsonObject &row, std::initializer_list<const char *> keys) {
    // The search stops at the first key that holds something, even if that value does not read as
    // a number later: with latitude "" and lat "-23.5" the result is "".
    for (const char *key : keys) {
        const QJsonValue value = row.value(QLatin1String(key));
        if (!value.isNull() && !value.isUndefined()) {
            return value;
        }
    }
    return QJsonValue(QJsonValue::Null);
}

}  // namespace

bool posicaoValida(GeoPoint p) {
    // Each comparison with NaN is false, so this form rejects it. A test for "outside the range"
    // would let NaN through.
    return p.latitude >= -90.0 && p.latitude <= 90.0 && p.longitude >= -180.0 && p.longitude <= 180.0;
}

double distanciaHaversineMetros(GeoPoint a, GeoPoint b) {
    // The angles must be in radians for the sine and cosine. One degree of latitude along a
    // meridian gives about 111,319 m.
    const double phi1 = a.latitude * kRotasGrausParaRad;
    const double phi2 = b.latitude * kRotasGrausParaRad;
    const double dPhi = (b.latitude - a.latitude) * kRotasGrausParaRad;
    const double dLambda = (b.longitude - a.longitude) * kRotasGrausParaRad;
    const double s1 = std::sin(dPhi / 2.0);
    const double s2 = std::sin(dLambda / 2.0);
    // Rounding can lift the term a hair above 1 for antipodal points.
    const double h = std::min(1.0, s1 * s1 + std::cos(phi1) * std::cos(phi2) * s2 * s2);
    // The bound of 1 above matters here: asin of anything larger is NaN, and the distance would be
    // too.
    return 2.0 * kRotasRaioTerraMetros * std::asin(std::sqrt(h));
}

QString formatDistance(double metros) {
    if (metros >= 1000.0) {
        return quantityWithUnitText(metros / 1000.0, 1, QStringLiteral("km"));
    }
    return quantityWithUnitText(metros, 0, QStringLiteral("m"));
}

QString formatDistanciaRota(double metros) {
    // Negated rather than written as "<= 0", so that NaN also gives "-".
    if (!(metros > 0.0)) {
        return QStringLiteral("-");
    }
    return formatDistance(metros);
}

QString formatDuration(double segundos) {
    if (!(segundos > 0.0)) {
        return QStringLiteral("-");
    }
    // Bounded as a real first, so a huge value never overflows the conversion.
    const double arredondado = std::round(segundos / 60.0);
    // The lower bound lifts 20 s, which rounds to 0, to "1 min". 3900 s gives 65 minutes, split
    // below into "1h 5min".
    const int minutos = static_cast<int>(std::clamp(arredondado, 1.0, 99999.0));
    if (minutos < 60) {
        return QString::number(minutos) + QStringLiteral(" min");
    }
    const int horas = minutos / 60;
    const int resto = minutos % 60;
    if (resto == 0) {
        return QString::number(horas) + u'h';
    }
    return QString::number(horas) + QStringLiteral("h ") + QString::number(resto) + QStringLiteral("min");
}

QString formatTempoAteChegar(double segundos) {
    const QString texto = formatDuration(segundos);
    // Relies on the exact "-" that formatDuration returns. If that mark changes, this test must
    // change with it, or an unknown time would get the suffix.
    if (texto == QStringLiteral("-")) {
        return texto;
    }
    return texto + QStringLiteral(" até chegar");
}

QString formatResumoRota(const QString &label, double metros, double segundos) {
    QString rotulo = label.trimmed();
    if (rotulo.isEmpty()) {
        rotulo = QStringLiteral("destino");
    }
    // Unknown parts keep their place: a blank label with 0 m and 600 s reads "destino · - · 10 min
    // até chegar".
    return rotulo + QStringLiteral(" · ") + formatDistanciaRota(metros) + QStringLiteral(" · ") +
           formatTempoAteChegar(segundos);
}

// The destination is the first argument and the origin the second, the reverse of caminhoOsrm and
// of the order in the link. Both are GeoPoint, so swapped arguments still compile.
QUrl googleMapsRouteUri(const QString &mapsWebBase, GeoPoint destino, GeoPoint origem) {
    QUrl url(rotasSemBarraFinal(mapsWebBase) + QStringLiteral("/maps/dir/"));
    url.setQuery(QStringLiteral("api=1&origin=") + rotasSeisDecimais(origem.latitude) + u',' +
                 rotasSeisDecimais(origem.longitude) + QStringLiteral("&destination=") +
                 rotasSeisDecimais(destino.latitude) + u',' + rotasSeisDecimais(destino.longitude));
    return url;
}

QUrl googleMapsDestinationUri(const QString &mapsWebBase, GeoPoint destino) {
    QUrl url(rotasSemBarraFinal(mapsWebBase) + QStringLiteral("/maps/dir/"));
    url.setQuery(QStringLiteral("api=1&destination=") + rotasSeisDecimais(destino.latitude) + u',' +
                 rotasSeisDecimais(destino.longitude));
    return url;
}

// Values come in pairs of latitude and longitude, each a step from the previous position in units
// of 0.00001 degree. "A@" is +1 and -1, giving (0.00001, -0.00001); "A@A@" adds a second position
// at (0.00002, -0.00002).
std::optional<QList<GeoPoint>> decodeGooglePolyline(const QString &text) {
    QList<GeoPoint> out;
    const qsizetype n = text.size();
    qsizetype index = 0;
    // One value: 5-bit groups, least significant first; a group below 32 (or
    // the end of the text) ends it. None for a value too long to be a
    // coordinate (a garbled text).
    const auto lerValor = [&]() -> std::optional<qint64> {
        qint64 result = 0;
        int shift = 0;
        while (index < n) {
            const int group = static_cast<int>(text.at(index).unicode()) - 63;
            ++index;
            // For "_A", the first character gives 32: low bits 0 and a mark that more follows. The
            // second gives 2, shifted by 5 to 64, which decodes to 32.
            result |= static_cast<qint64>(group & 0x1f) << shift;
            shift += 5;
            if (group < 0x20) {
                break;
            }
            // The last group that can be stored is shifted by 55 and ends at bit 59, so the sign
            // bit of the qint64 is never reached. A twelfth group that still announces another is
            // refused.
            if (shift > 55) {
                return std::nullopt;
            }
        }
        // The lowest bit carries the sign and the rest the size: 4 gives 2, 5 gives -3, 1 gives
        // -1.
        return (result & 1) ? -((result >> 1) + 1) : (result >> 1);
    };
    qint64 lat = 0;
    qint64 lng = 0;
    while (index < n) {
        const std::optional<qint64> dLat = lerValor();
        if (!dLat) {
            return std::nullopt;
        }
        // Every later position builds on this sum, so a damaged value cannot be skipped on its own
        // and the whole text is refused.
        lat += *dLat;
        if (index >= n) {
            return std::nullopt;  // cut after a latitude
        }
        const std::optional<qint64> dLng = lerValor();
        if (!dLng) {
            return std::nullopt;
        }
        lng += *dLng;
        out.append(GeoPoint{static_cast<double>(lat) / 100000.0, static_cast<double>(lng) / 100000.0});
    }
    return out;
}

QString codigoCompartilhamentoCacamba(const QJsonObject &row) {
    const QString codigo = firstText(row, {"codigo_cacamba", "codigo"});
    return codigo.isEmpty() ? QStringLiteral("Sem codigo") : codigo;
}

QString mensagemCompartilhamentoCacamba(const QString &mapsWebBase, const QJsonObject &row, GeoPoint p) {
    // These characters lie outside the 16-bit range and take two QString units each, hence the
    // conversion from UTF-32.
    const QString caminhao = QString::fromUcs4(U"\U0001F69B");
    const QString alfinete = QString::fromUcs4(U"\U0001F4CD");
    const QString pacote = QString::fromUcs4(U"\U0001F4E6");
    return caminhao + QStringLiteral(" Caçamba ") + codigoCompartilhamentoCacamba(row) +
           QStringLiteral(" (Quarvex)\n") + alfinete + QStringLiteral(" Localizacao da caçamba:\n") +
           googleMapsDestinationUri(mapsWebBase, p).toString(QUrl::FullyEncoded) + QStringLiteral("\n\n") + pacote +
           QStringLiteral(" Clique e abra a rota no Google Maps");
}

QString codificarComponenteUri(const QString &text) {
    static const char kHex[] = "0123456789ABCDEF";
    // Encoding works on UTF-8 bytes, not on QString units: "ç" becomes "%C3%A7" and the truck
    // "%F0%9F%9A%9B".
    const QByteArray utf8 = text.toUtf8();
    QString out;
    // Room for the longest result, where every byte becomes three characters.
    out.reserve(utf8.size() * 3);
    for (const char raw : utf8) {
        // Where char is signed, bytes above 0x7F are negative; without the cast, c >> 4 would
        // index before the start of kHex.
        const auto c = static_cast<unsigned char>(raw);
        const bool livre = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.' || c == '!' || c == '~' || c == '*' || c == '\'' || c == '(' ||
                           c == ')';
        if (livre) {
            out.append(QLatin1Char(static_cast<char>(c)));
        } else {
            out.append(u'%');
            out.append(QLatin1Char(kHex[c >> 4]));
            out.append(QLatin1Char(kHex[c & 0x0f]));
        }
    }
    return out;
}

QUrl linkCompartilhamentoWhatsApp(const QString &shareBase, const QString &mensagem) {
    // The message holds a link with its own "?" and "&". Encoded as "%3F" and "%26", they stay
    // inside the text parameter instead of starting new ones.
    const QString texto = rotasSemBarraFinal(shareBase) + QStringLiteral("/?text=") + codificarComponenteUri(mensagem);
    // The text is already percent-encoded, so it is parsed as such and not encoded a second time.
    return QUrl::fromEncoded(texto.toLatin1(), QUrl::StrictMode);
}

std::optional<RotaMapaResultado> lerRespostaOsrm(const QByteArray &body) {
    const std::optional<QJsonObject> root = rotasCorpoObjeto(body);
    if (!root) {
        return std::nullopt;
    }
    const QJsonArray routes = rotasLista(root->value(QStringLiteral("routes")));
    if (routes.isEmpty() || !routes.at(0).isObject()) {
        return std::nullopt;
    }
    const QJsonObject route = routes.at(0).toObject();
    const QJsonArray coordinates =
        rotasLista(rotasObjeto(route.value(QStringLiteral("geometry"))).value(QStringLiteral("coordinates")));
    RotaMapaResultado out;
    out.pontos.reserve(coordinates.size());
    for (const QJsonValue &entry : coordinates) {
        // Each pair stands alone here, unlike in the encoded polyline, so an unusable one is
        // skipped and the rest of the route is kept.
        if (!entry.isArray()) {
            continue;
        }
        const QJsonArray pair = entry.toArray();
        if (pair.size() < 2) {
            continue;
        }
        // GeoJSON order: longitude at 0, latitude at 1.
        const std::optional<double> lon = toDouble(pair.at(0));
        const std::optional<double> lat = toDouble(pair.at(1));
        if (!lat || !lon) {
            continue;
        }
        out.pontos.append(GeoPoint{*lat, *lon});
    }
    if (out.pontos.isEmpty()) {
        return std::nullopt;
    }
    // A missing distance or duration does not reject the route; it reads 0.
    out.distanciaMetros = rotasNumeroOuZero(route.value(QStringLiteral("distance")));
    out.duracaoSegundos = rotasNumeroOuZero(route.value(QStringLiteral("duration")));
    return out;
}

std::optional<RotaMapaResultado> lerRespostaGoogleDirections(const QByteArray &body) {
    const std::optional<QJsonObject> root = rotasCorpoObjeto(body);
    if (!root || toText(root->value(QStringLiteral("status"))).toUpper() != QStringLiteral("OK")) {
        return std::nullopt;
    }
    const QJsonArray routes = rotasLista(root->value(QStringLiteral("routes")));
    if (routes.isEmpty() || !routes.at(0).isObject()) {
        return std::nullopt;
    }
    const QJsonObject route = routes.at(0).toObject();
    const QString points =
        toText(rotasObjeto(route.value(QStringLiteral("overview_polyline"))).value(QStringLiteral("points")));
    std::optional<QList<GeoPoint>> decoded = decodeGooglePolyline(points);
    // Covers two cases: a damaged polyline gives nullopt, while a missing one reads as an empty
    // text and gives an empty list.
    if (!decoded || decoded->isEmpty()) {
        return std::nullopt;
    }
    RotaMapaResultado out;
    out.pontos = std::move(*decoded);
    const QJsonArray legs = rotasLista(route.value(QStringLiteral("legs")));
    // Without a usable first leg the route is still returned, with distance and duration left at
    // 0.
    if (!legs.isEmpty() && legs.at(0).isObject()) {
        const QJsonObject leg = legs.at(0).toObject();
        out.distanciaMetros = rotasNumeroOuZero(rotasObjeto(leg.value(QStringLiteral("distance"))).value(QStringLiteral("value")));
        out.duracaoSegundos = rotasNumeroOuZero(rotasObjeto(leg.value(QStringLiteral("duration"))).value(QStringLiteral("value")));
    }
    return out;
}

QString numeroRota(double value) {
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    // Whole numbers come out without a point, so -46 gives "-46" and then "-46.0". The finite test
    // keeps ".0" off "inf" and "nan".
    if (std::isfinite(value) && !text.contains(u'.')) {
        text += QStringLiteral(".0");
    }
    return text;
}

QString caminhoOsrm(GeoPoint origem, GeoPoint destino) {
    return QStringLiteral("/route/v1/driving/") + numeroRota(origem.longitude) + u',' + numeroRota(origem.latitude) +
           u';' + numeroRota(destino.longitude) + u',' + numeroRota(destino.latitude);
}

QString coordenadaGoogleDirections(GeoPoint p) { return numeroRota(p.latitude) + u',' + numeroRota(p.longitude); }

std::optional<GeoPoint> posicaoDoRegistroEmpresa(const QJsonObject &empresa) {
    std::optional<double> lat = toDouble(rotasPrimeiroNaoNulo(empresa, {"latitude", "lat"}));
    // The capitalised key is also tried when a lower-case one is present but does not read as a
    // number. The longitude below follows the same steps.
    if (!lat) {
        lat = toDouble(empresa.value(QStringLiteral("Latitude")));
    }
    std::optional<double> lon = toDouble(rotasPrimeiroNaoNulo(empresa, {"longitude", "lng", "lon", "long"}));
    if (!lon) {
        lon = toDouble(empresa.value(QStringLiteral("Longitude")));
    }
    if (!lat || !lon) {
        return std::nullopt;
    }
    return GeoPoint{*lat, *lon};
}

QString buildEmpresaEnderecoCompleto(const QJsonObject &empresa) {
    QStringList parts;
    // The order of the keys is the order of the parts in the address. "Brasil" is added whatever
    // the record holds, so a record with none of them still gives a text.
    for (const char *key : {"endereco", "rua", "numero", "complemento", "bairro", "cidade", "uf", "cep"}) {
        parts.append(toText(empresa.value(QLatin1String(key))));
    }
    parts.append(QStringLiteral("Brasil"));
    return composeAddressFromParts(parts);
}

QString enderecoEmpresaParaGeocodificar(const QJsonObject &empresa) {
    const QString completo = toText(empresa.value(QStringLiteral("endereco_completo")));
    return completo.isEmpty() ? buildEmpresaEnderecoCompleto(empresa) : completo;
}

QString rotuloEmpresa(const QJsonObject &empresa) { return firstText(empresa, {"nome", "nome_fantasia", "razao_social"}); }

QStringList consultasGeocodificacaoEmpresa(const QString &cep, const QString &endereco) {
    QStringList out;
    const QString digits = normalizeCepDigits(cep);
    // "12345-678" gives "12345678" and "12345678, Brasil". With fewer digits only the address is
    // left, and with a blank address too the list is empty.
    if (digits.size() == 8) {
        out.append(digits);
        out.append(digits + QStringLiteral(", Brasil"));
    }
    const QString texto = endereco.trimmed();
    if (!texto.isEmpty()) {
        out.append(texto);
    }
    return out;
}

}  // namespace qv::cacambas
