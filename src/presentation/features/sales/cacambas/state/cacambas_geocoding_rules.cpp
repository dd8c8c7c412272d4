/*
 * Turns typed addresses into geocoder queries, and turns the JSON answers of ViaCEP, Nominatim,
 * Photon and Google into result items, points or structured addresses. Search answers become lists
 * of JSON objects that share keys such as display_name, so one scorer can rank them against the
 * expected address and postal code. Comparisons of address text rely on one plain, lower-case
 * form, which the keyword pattern and the category set are written in. Answers of the wrong shape
 * give an empty list, an empty optional or a failure outcome. The state kept between calls is
 * lookup tables and patterns, built on first use and not changed afterwards.
 */
#include "presentation/features/sales/cacambas/state/cacambas_geocoding_rules.h"

#include "presentation/features/sales/cacambas/state/cacambas_value_readers.h"
#include "utils/address/via_cep_lookup.h"

#include <QHash>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStringView>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace qv::cacambas {
namespace {

// Carries its own comma and blank, so it is appended straight after a text; it must not pass
// through a ", " join as well.
const QString kGeoRulesBrasil = QStringLiteral(", Brasil");

// Anything that is not an object becomes an empty one, so nested lookups can be chained without a
// check at each level: a missing level simply leaves the last lookup without a value.
QJsonObject geoRulesObject(const QJsonValue &value) { return value.isObject() ? value.toObject() : QJsonObject{}; }

// The key is wrapped as Latin-1 without conversion, so keys passed here have to stay plain ASCII
// literals.
QString geoRulesMember(const QJsonObject &object, const char *key) { return toText(object.value(QLatin1String(key))); }

// A replacement table: each letter of a group stands for the group's plain
// letter.
QHash<QChar, QChar> geoRulesLetterTable(std::initializer_list<std::pair<QStringView, QChar>> groups) {
    QHash<QChar, QChar> table;
    for (const auto &[letters, plain] : groups) {
        for (const QChar l : letters) {
            // A letter listed in two groups would take the plain letter of the later group, since
            // insert replaces the earlier entry.
            table.insert(l, plain);
        }
    }
    return table;
}

// The letters of the query-text accent table; every other character stays.
QChar geoRulesPlainLetter(QChar c) {
    // Keys are single precomposed characters. An accent stored as a separate combining mark after
    // its letter is not in the table and stays in the text.
    static const QHash<QChar, QChar> table = geoRulesLetterTable({
        {u"áàâãä", u'a'},
        {u"ÁÀÂÃÄ", u'A'},
        {u"éèêë", u'e'},
        {u"ÉÈÊË", u'E'},
        {u"íìîï", u'i'},
        {u"ÍÌÎÏ", u'I'},
        {u"óòôõö", u'o'},
        {u"ÓÒÔÕÖ", u'O'},
        {u"úùûü", u'u'},
        {u"ÚÙÛÜ", u'U'},
        {u"ç", u'c'},
        {u"Ç", u'C'},
    });
    return table.value(c, c);
}

// The upper-case letters the state-name rule replaces, and no others.
QChar geoRulesUfPlainLetter(QChar c) {
    // Narrower than the query table: È, Ë, Ì or Ù, for example, are left as they are, and
    // normalizarUfBrasil then skips the state-name lookup for that text.
    static const QHash<QChar, QChar> table = geoRulesLetterTable({
        {u"ÁÀÂÃÄ", u'A'},
        {u"ÉÊ", u'E'},
        {u"Í", u'I'},
        {u"ÓÔÕ", u'O'},
        {u"ÚÜ", u'U'},
        {u"Ç", u'C'},
    });
    return table.value(c, c);
}

const QRegularExpression &geoRulesBlankRuns() {
    static const QRegularExpression re(QStringLiteral("\\s+"));
    return re;
}

const QRegularExpression &geoRulesAddressKeyword() {
    // Written in lower case and without accents because it is matched against comparisonForm:
    // "Praça" arrives as "praca". The word boundaries keep "ruas" from counting as "rua".
    static const QRegularExpression re(
        QStringLiteral("\\b(rua|avenida|travessa|alameda|estrada|rodovia|praca|bairro|cep|street|road)\\b"));
    return re;
}

const QRegularExpression &geoRulesNumberToken() {
    // The boundaries on both sides reject longer runs, so an unhyphenated 8-digit postal code is
    // not taken for a house number: "Avenida Paulista 1578, 01310100" yields 1578.
    static const QRegularExpression re(QStringLiteral("\\b\\d{1,6}\\b"));
    return re;
}

const QRegularExpression &geoRulesCepInText() {
    // Accepts "01310-100" and "01310100"; the boundaries keep it from picking 8 digits out of a
    // longer run.
    static const QRegularExpression re(QStringLiteral("\\b\\d{5}-?\\d{3}\\b"));
    return re;
}

// Keeps "not given" apart from "given but empty": an absent or null key yields nullopt, while an
// empty string yields an optional holding "".
std::optional<QString> geoRulesOptionalText(const QJsonObject &body, const char *key, bool trim) {
    const QJsonValue value = body.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull()) {
        return std::nullopt;
    }
    // toText trims; the state code keeps its blanks for the dialog to normalise.
    if (trim) {
        return toText(value);
    }
    return value.isString() ? value.toString() : toText(value);
}

// Both coordinates must read as numbers, otherwise there is no point at all; a half-read pair
// would leave the other coordinate at 0. The key names are parameters because Google writes "lng"
// and Nominatim "lon".
std::optional<GeoPoint> geoRulesPoint(const QJsonObject &location, const char *latKey, const char *lngKey) {
    const std::optional<double> lat = geoNumber(location.value(QLatin1String(latKey)));
    const std::optional<double> lng = geoNumber(location.value(QLatin1String(lngKey)));
    if (!lat || !lng) {
        return std::nullopt;
    }
    return GeoPoint{*lat, *lng};
}

bool geoRulesStatusOk(const QJsonObject &body) {
    return toText(body.value(QStringLiteral("status"))).toUpper() == QStringLiteral("OK");
}

std::optional<EnderecoGeocodificado> geoRulesFinish(EnderecoGeocodificado e) {
    // Number, state and postal code alone do not make an address. With at least one of the three
    // fields checked here, the whole line is composed from whatever is filled: street "Rua A",
    // number "10" and city "Santos" give "Rua A, 10, Santos".
    if (e.rua.isEmpty() && e.bairro.isEmpty() && e.cidade.isEmpty()) {
        return std::nullopt;
    }
    e.enderecoCompleto = composeAddressFromParts({e.rua, e.numero, e.bairro, e.cidade, e.uf, e.cep});
    return e;
}

}  // namespace

// ---- Postal codes and states ------------------------------------------------

QString onlyDigits(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Compares with the ASCII range instead of using QChar::isDigit, which would also let
        // digits of other scripts through.
        if (c >= u'0' && c <= u'9') {
            out.append(c);
        }
    }
    return out;
}

// Converts to text first, which selects the QString overload below; both overloads therefore
// follow the same length rule.
QString normalizeCepDigits(const QJsonValue &value) { return normalizeCepDigits(toText(value)); }

QString normalizeCepDigits(const QString &text) {
    const QString digits = onlyDigits(text.trimmed());
    // The result is either exactly 8 digits or empty, so callers can test size() == 8 as a plain
    // yes or no. "01310-100 99" gives "01310100", while "01310-10" gives "".
    return digits.size() >= 8 ? digits.left(8) : QString();
}

QString formatCep(const QString &digits) {
    return digits.size() == 8 ? digits.left(5) + u'-' + digits.mid(5) : digits;
}

QString normalizarUfBrasil(const QString &text) {
    const QString upper = text.trimmed().toUpper();
    if (upper.isEmpty()) {
        return {};
    }
    // Returns before the accent replacement and the table lookup, so "sp" becomes "SP" and any
    // other pair of characters passes without being checked as a state.
    if (upper.size() == 2) {
        return upper;
    }
    QString plain = upper;
    bool onlyAscii = true;
    for (QChar &c : plain) {
        c = geoRulesUfPlainLetter(c);
        // Judged after the replacement: "SÃO PAULO" has become "SAO PAULO" and still counts as
        // ASCII, while a letter outside the rule's table turns the flag off for the whole text.
        onlyAscii = onlyAscii && c.unicode() < 0x80;
    }
    // The table's names are plain ASCII, so a letter the rule leaves accented
    // never matches (the shared table would strip it).
    if (onlyAscii) {
        const QString code = address::ufFromStateName(plain);
        if (!code.isEmpty()) {
            return code;
        }
    }
    // Reached when a non-ASCII letter remained or the lookup gave no code. The cut is made from
    // the replaced text: if "ÁUSTRIA" has no code, the result is "AU", not "ÁU".
    return plain.size() < 2 ? plain : plain.left(2);
}

// ---- Postal-code request ----------------------------------------------------

CepConsulta CepConsulta::comFalha(CepConsulta::Situacao situacao, QString cep) {
    // The address fields are left as nullopt; only the situation, the postal code and the message
    // are set.
    CepConsulta c;
    c.situacao = situacao;
    c.cep = std::move(cep);
    // There is no default branch, so compiler warnings can point at a Situacao value added later
    // without a message. The found case leaves the message empty.
    switch (situacao) {
    case Situacao::tamanhoInvalido:
        c.mensagem = CepConsultaTexts::tamanhoInvalido;
        break;
    case Situacao::naoEncontrado:
        c.mensagem = CepConsultaTexts::naoEncontrado;
        break;
    case Situacao::respostaInesperada:
        c.mensagem = CepConsultaTexts::respostaInesperada;
        break;
    case Situacao::falha:
        c.mensagem = CepConsultaTexts::erro;
        break;
    case Situacao::encontrado:
        break;
    }
    return c;
}

CepConsulta cepConsultaDaResposta(const QString &cepDigits, const QJsonValue &body) {
    using Situacao = CepConsulta::Situacao;
    // The shape is tested first so that an unexpected body is reported as such rather than as an
    // unknown postal code.
    if (!body.isObject()) {
        return CepConsulta::comFalha(Situacao::respostaInesperada, cepDigits);
    }
    const QJsonObject map = body.toObject();
    const QJsonValue erro = map.value(QStringLiteral("erro"));
    if (erro.isBool() && erro.toBool()) {
        return CepConsulta::comFalha(Situacao::naoEncontrado, cepDigits);
    }
    // Found does not promise any address field: each one stays nullopt when the answer lacks its
    // key, and the caller has to handle that field by field.
    CepConsulta found;
    found.situacao = Situacao::encontrado;
    found.cep = cepDigits;
    found.logradouro = geoRulesOptionalText(map, "logradouro", true);
    found.bairro = geoRulesOptionalText(map, "bairro", true);
    found.localidade = geoRulesOptionalText(map, "localidade", true);
    found.complemento = geoRulesOptionalText(map, "complemento", true);
    found.uf = geoRulesOptionalText(map, "uf", false);
    return found;
}

std::optional<QString> enderecoDoCepViaCep(const QJsonValue &body) {
    if (!body.isObject()) {
        return std::nullopt;
    }
    const QJsonObject map = body.toObject();
    const QJsonValue erro = map.value(QStringLiteral("erro"));
    if (erro.isBool() && erro.toBool()) {
        return std::nullopt;
    }
    QStringList parts;
    // The key order is the order of the resulting line. Empty parts are skipped, so an answer
    // without a district gives "Praça da Sé, São Paulo, SP" with no doubled comma.
    for (const char *key : {"logradouro", "bairro", "localidade", "uf"}) {
        const QString part = geoRulesMember(map, key);
        if (!part.isEmpty()) {
            parts.append(part);
        }
    }
    const QString text = parts.join(QStringLiteral(", ")).trimmed();
    if (text.isEmpty()) {
        return std::nullopt;
    }
    return text;
}

// ---- Queries ----------------------------------------------------------------

QStringList consultasDeGeocodificacao(const QString &cep, const QString &consulta) {
    // For "01310-100" and "Avenida Paulista" the list is "Avenida Paulista, 01310100, Brasil",
    // "Avenida Paulista, Brasil", "Avenida Paulista" and "01310100, Brasil". A blank text leaves
    // only the last one, and without a full postal code either the list is empty.
    const QString text = consulta.trimmed();
    const QString digits = normalizeCepDigits(cep);
    QStringList out;
    if (!text.isEmpty() && digits.size() == 8) {
        out.append(text + QStringLiteral(", ") + digits + kGeoRulesBrasil);
    }
    if (!text.isEmpty()) {
        out.append(text + kGeoRulesBrasil);
        out.append(text);
    }
    if (digits.size() == 8) {
        out.append(digits + kGeoRulesBrasil);
    }
    return out;
}

QStringList candidatosDeBusca(const QString &primaryText, const QString &typedText, const QString &cepDigits) {
    // Unlike consultasDeGeocodificacao, this does not clean its inputs: "01310-100" has 9
    // characters and would be ignored, so the caller must pass bare digits and texts that are
    // already trimmed.
    const bool cepCompleto = cepDigits.size() == 8;
    QStringList out;
    if (!primaryText.isEmpty() && cepCompleto) {
        out.append(primaryText + QStringLiteral(", ") + cepDigits);
    }
    if (!primaryText.isEmpty()) {
        out.append(primaryText);
        out.append(primaryText + kGeoRulesBrasil);
    }
    // The comparison is exact, so a typed text differing only in case or blanks still adds its own
    // two candidates. With two different texts and a full postal code the list reaches its maximum
    // of seven.
    if (!typedText.isEmpty() && typedText != primaryText) {
        out.append(typedText);
        out.append(typedText + kGeoRulesBrasil);
    }
    if (cepCompleto) {
        out.append(cepDigits + kGeoRulesBrasil);
        out.append(cepDigits);
    }
    return out;
}

// ---- Text normalisation and filters ----------------------------------------

QString normalizeQueryText(const QString &text) {
    QString out = text.trimmed();
    // Works on the local copy, one character for one character. "  Praça   da Sé " ends as "Praca
    // da Se".
    for (QChar &c : out) {
        c = geoRulesPlainLetter(c);
    }
    out.replace(geoRulesBlankRuns(), QStringLiteral(" "));
    return out.trimmed();
}

QString comparisonForm(const QString &text) { return normalizeQueryText(text).toLower(); }

bool isPoiCategory(const QString &text) {
    // Entries have to be lower case without accents, because the lookup uses comparisonForm; any
    // other spelling would never match. The whole text must equal an entry, so "shopping" is not
    // caught by "shop".
    static const QSet<QString> categories = {
        QStringLiteral("amenity"),    QStringLiteral("shop"),     QStringLiteral("tourism"),
        QStringLiteral("leisure"),    QStringLiteral("office"),   QStringLiteral("historic"),
        QStringLiteral("healthcare"), QStringLiteral("emergency"), QStringLiteral("supermarket"),
        QStringLiteral("hospital"),   QStringLiteral("clinic"),   QStringLiteral("pharmacy"),
        QStringLiteral("school"),     QStringLiteral("university"), QStringLiteral("marketplace"),
        QStringLiteral("restaurant"), QStringLiteral("cafe"),
    };
    return categories.contains(comparisonForm(text));
}

bool hasAddressKeyword(const QString &text) { return geoRulesAddressKeyword().match(comparisonForm(text)).hasMatch(); }

bool isAddressCandidate(const QJsonObject &item) {
    // The category test comes before any address test, so an item of class "amenity" is dropped
    // even when it has a road and a house number.
    for (const char *key : {"class", "type", "addresstype"}) {
        if (isPoiCategory(geoRulesMember(item, key))) {
            return false;
        }
    }
    const QJsonObject address = geoRulesObject(item.value(QStringLiteral("address")));
    const QString road = geoRulesMember(address, "road");
    const QString houseNumber = geoRulesMember(address, "house_number");
    QString city = geoRulesMember(address, "city");
    // Smaller places come without a city, so town and then village stand in for it when deciding
    // whether the item has an area.
    if (city.isEmpty()) {
        city = geoRulesMember(address, "town");
    }
    if (city.isEmpty()) {
        city = geoRulesMember(address, "village");
    }
    // A street name in the display text is enough when the road field is missing: "Rua Augusta,
    // São Paulo" passes through its keyword.
    const bool hasStreet =
        !road.isEmpty() || hasAddressKeyword(geoRulesMember(item, "display_name"));
    if (hasStreet) {
        return true;
    }
    const bool hasArea = !geoRulesMember(address, "suburb").isEmpty() || !city.isEmpty() ||
                         !geoRulesMember(address, "state").isEmpty() ||
                         !geoRulesMember(address, "postcode").isEmpty();
    // Without a street, a house number needs some area around it. A bare city or state is refused
    // because it has no number, and a number alone because it could be anywhere.
    return !houseNumber.isEmpty() && hasArea;
}

QString composeAddressFromParts(const QStringList &parts) {
    QStringList kept;
    for (const QString &part : parts) {
        // Blankness is judged on the trimmed part, but the part is kept untrimmed; only the ends
        // of the joined line are trimmed. {"Rua A", " ", "Centro"} gives "Rua A, Centro".
        if (!part.trimmed().isEmpty()) {
            kept.append(part);
        }
    }
    return kept.join(QStringLiteral(", ")).trimmed();
}

// ---- Scoring ----------------------------------------------------------------

QString extractStreetToken(const QString &text) {
    const QString normalized = normalizeQueryText(text);
    if (normalized.isEmpty()) {
        return {};
    }
    // "Rua Augusta, 500, São Paulo" gives "rua augusta". Without a comma the whole text becomes
    // the token, so "Rua Augusta 500" must later appear in the item exactly in that sequence. A
    // text that starts with a comma gives an empty token, which the scoring skips.
    const qsizetype comma = normalized.indexOf(u',');
    return (comma >= 0 ? normalized.left(comma) : normalized).trimmed().toLower();
}

QString extractNumberToken(const QString &text) {
    const QRegularExpressionMatch m = geoRulesNumberToken().match(normalizeQueryText(text));
    return m.hasMatch() ? m.captured(0).trimmed() : QString();
}

QString extractItemCepDigits(const QJsonObject &item) {
    const QJsonObject address = geoRulesObject(item.value(QStringLiteral("address")));
    const QString postcode = onlyDigits(geoRulesMember(address, "postcode"));
    // A partial postcode, such as the 5 digits "01310", is not accepted; the search then goes on
    // to the display text.
    if (postcode.size() == 8) {
        return postcode;
    }
    const QRegularExpressionMatch m = geoRulesCepInText().match(geoRulesMember(item, "display_name"));
    if (m.hasMatch()) {
        const QString digits = onlyDigits(m.captured(0));
        if (digits.size() == 8) {
            return digits;
        }
    }
    return {};
}

QString composeItemText(const QJsonObject &item) {
    const QJsonObject address = geoRulesObject(item.value(QStringLiteral("address")));
    // The display name and the address parts often repeat each other, which does no harm because
    // the text is only searched, not shown. City, town and village are all added, as any of them
    // may be the one filled.
    QStringList parts{geoRulesMember(item, "display_name")};
    for (const char *key : {"road", "house_number", "suburb", "city", "town", "village", "state", "postcode"}) {
        parts.append(geoRulesMember(address, key));
    }
    return comparisonForm(composeAddressFromParts(parts));
}

// With "01310100" and "Avenida Paulista, 1578" expected, an item holding all three scores 100 + 45
// + 15 = 160. One with another postal code and neither street nor number scores -25 - 10 = -35.
int computeResultScore(const QJsonObject &item, const QString &expectedCepDigits, const QString &expectedAddress) {
    int score = 0;
    if (expectedCepDigits.size() == 8) {
        const QString itemCep = extractItemCepDigits(item);
        if (itemCep == expectedCepDigits) {
            score = 100;
        } else if (!itemCep.isEmpty()) {
            // Only a differing postal code is penalised. An item that has none keeps 0 here, so it
            // ranks above a contradicting one when the rest is equal.
            score = -25;
        }
    }
    const QString itemText = composeItemText(item);
    const QString street = extractStreetToken(expectedAddress);
    if (!street.isEmpty()) {
        // The plain contains works because both sides are already in comparison form; changing the
        // normalisation of one side alone would silently lose matches.
        score += itemText.contains(street) ? 45 : -10;
    }
    const QString number = extractNumberToken(expectedAddress);
    if (!number.isEmpty() && itemText.contains(number)) {
        score += 15;
    }
    return score;
}

QList<QJsonObject> sortResultsByRelevance(const QList<QJsonObject> &items, const QString &expectedAddress,
                                          const QString &expectedCepDigits) {
    QList<std::pair<int, QJsonObject>> scored;
    scored.reserve(items.size());
    for (const QJsonObject &item : items) {
        // computeResultScore takes the postal code before the address, the reverse of this
        // function's own parameters. Both are QString, so the compiler would not notice a swap.
        // Scoring once per item here also spares the sort from recomputing it at each comparison.
        scored.append({computeResultScore(item, expectedCepDigits, expectedAddress), item});
    }
    // The stable sort keeps the service's own ranking among equal scores. The comparison must
    // remain a strict ">", since ">=" would break the ordering the algorithm requires.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    QList<QJsonObject> out;
    out.reserve(scored.size());
    for (auto &entry : scored) {
        out.append(std::move(entry.second));
    }
    return out;
}

// ---- Reading the services' answers -----------------------------------------

QString geoNumberText(double value) { return QString::number(value, 'f', QLocale::FloatingPointShortest); }

// Reads JSON numbers and numeric texts alike, which is needed because Google sends coordinates as
// numbers while Nominatim, and the items built by itensDePhoton, hold them as text.
std::optional<double> geoNumber(const QJsonValue &value) { return toDouble(value); }

QList<QJsonObject> itensDeBuscaNominatim(const QJsonValue &body) {
    QList<QJsonObject> out;
    // An error object from the service gives the same empty list as a search without hits, so the
    // caller cannot tell the two apart from the result.
    if (!body.isArray()) {
        return out;
    }
    for (const QJsonValue &element : body.toArray()) {
        // Accepted elements are passed on whole, so the scoring can still read their address
        // object.
        if (element.isObject() && isAddressCandidate(element.toObject())) {
            out.append(element.toObject());
        }
    }
    return out;
}

QList<QJsonObject> itensDePhoton(const QJsonValue &body) {
    QList<QJsonObject> out;
    const QJsonValue features = geoRulesObject(body).value(QStringLiteral("features"));
    if (!features.isArray()) {
        return out;
    }
    for (const QJsonValue &element : features.toArray()) {
        if (!element.isObject()) {
            continue;
        }
        const QJsonObject feature = element.toObject();
        const QJsonValue coordinatesValue =
            geoRulesObject(feature.value(QStringLiteral("geometry"))).value(QStringLiteral("coordinates"));
        const QJsonArray coordinates = coordinatesValue.isArray() ? coordinatesValue.toArray() : QJsonArray{};
        if (coordinates.size() < 2) {
            continue;
        }
        // GeoJSON puts longitude first; swapping these two indexes would move points to a wrong
        // place without any error.
        const std::optional<double> lon = geoNumber(coordinates.at(0));
        const std::optional<double> lat = geoNumber(coordinates.at(1));
        if (!lat || !lon) {
            continue;
        }
        const QJsonObject p = geoRulesObject(feature.value(QStringLiteral("properties")));
        // The OpenStreetMap key and value play the part that class and type play in
        // isAddressCandidate; a match in either one drops the feature.
        if (isPoiCategory(geoRulesMember(p, "osm_key").toLower()) ||
            isPoiCategory(geoRulesMember(p, "osm_value").toLower())) {
            continue;
        }
        const QString street = geoRulesMember(p, "street");
        const QString houseNumber = geoRulesMember(p, "housenumber");
        // A feature needs a street, a house number or an address word in its name. The name serves
        // only for this test and does not enter the label below.
        if (street.isEmpty() && houseNumber.isEmpty() && !hasAddressKeyword(geoRulesMember(p, "name"))) {
            continue;
        }
        QString label = composeAddressFromParts({street, houseNumber, geoRulesMember(p, "district"),
                                                 geoRulesMember(p, "city"), geoRulesMember(p, "state"),
                                                 geoRulesMember(p, "postcode"), geoRulesMember(p, "country")});
        // Happens when a feature passed by its name alone and has no other part: one with only the
        // name "Rua Augusta" still gets a label to show.
        if (label.isEmpty()) {
            label = QString::fromLatin1(kResultadoAproximado);
        }
        // The built item has no address object, so extractItemCepDigits and composeItemText work
        // from display_name alone. That is why the label includes the postcode: "01310-100" inside
        // it still earns the postal-code score.
        out.append(QJsonObject{{QStringLiteral("display_name"), label},
                               {QStringLiteral("lat"), geoNumberText(*lat)},
                               {QStringLiteral("lon"), geoNumberText(*lon)}});
    }
    return out;
}

QList<QJsonObject> sugestoesGooglePlaces(const QJsonValue &body) {
    QList<QJsonObject> out;
    if (!body.isObject() || !geoRulesStatusOk(body.toObject())) {
        return out;
    }
    const QJsonValue predictions = body.toObject().value(QStringLiteral("predictions"));
    if (!predictions.isArray()) {
        return out;
    }
    for (const QJsonValue &element : predictions.toArray()) {
        // The limit counts accepted suggestions, not elements read: out of ten predictions, two of
        // them without a place_id, the other eight are all kept.
        if (out.size() >= 8) {
            break;
        }
        if (!element.isObject()) {
            continue;
        }
        const QString placeId = geoRulesMember(element.toObject(), "place_id");
        const QString description = geoRulesMember(element.toObject(), "description");
        if (placeId.isEmpty() || description.isEmpty()) {
            continue;
        }
        // A suggestion carries no coordinates. Its place_id is the key for the Place Details
        // request, whose answer pontoDeDetalhesGoogle reads, so an entry without one was skipped
        // above.
        out.append(QJsonObject{{QStringLiteral("display_name"), description},
                               {QStringLiteral("place_id"), placeId},
                               {QStringLiteral("fonte"), QStringLiteral("google")}});
    }
    return out;
}

std::optional<GeoPoint> pontoDeDetalhesGoogle(const QJsonValue &body) {
    if (!body.isObject() || !geoRulesStatusOk(body.toObject())) {
        return std::nullopt;
    }
    // Follows result, geometry, location. If any level is missing or is not an object, location
    // ends up empty and geoRulesPoint returns none.
    const QJsonObject location = geoRulesObject(
        geoRulesObject(geoRulesObject(body.toObject().value(QStringLiteral("result"))).value(QStringLiteral("geometry")))
            .value(QStringLiteral("location")));
    return geoRulesPoint(location, "lat", "lng");
}

std::optional<GeoPoint> pontoDeGeocodificacaoGoogle(const QJsonValue &body) {
    if (!body.isObject() || !geoRulesStatusOk(body.toObject())) {
        return std::nullopt;
    }
    const QJsonValue results = body.toObject().value(QStringLiteral("results"));
    if (!results.isArray() || results.toArray().isEmpty()) {
        return std::nullopt;
    }
    // Only the first result is considered; when it lacks a readable location the answer is none,
    // even if later results have one.
    const QJsonObject first = geoRulesObject(results.toArray().at(0));
    const QJsonObject location = geoRulesObject(
        geoRulesObject(first.value(QStringLiteral("geometry"))).value(QStringLiteral("location")));
    return geoRulesPoint(location, "lat", "lng");
}

std::optional<GeoPoint> pontoDeBuscaNominatim(const QJsonValue &body) {
    // Takes the first element as it comes, without the isAddressCandidate filter that
    // itensDeBuscaNominatim applies, so a point of interest can supply the point.
    if (!body.isArray() || body.toArray().isEmpty() || !body.toArray().at(0).isObject()) {
        return std::nullopt;
    }
    return geoRulesPoint(body.toArray().at(0).toObject(), "lat", "lon");
}

std::optional<EnderecoGeocodificado> enderecoDeMapaNominatim(const QJsonObject &address) {
    // Returns the first key with a non-empty text, so the order of the keys is their priority:
    // with no "city" and "town" set to "Itu", the city becomes "Itu".
    const auto firstOf = [&address](std::initializer_list<const char *> keys) {
        for (const char *key : keys) {
            const QString text = geoRulesMember(address, key);
            if (!text.isEmpty()) {
                return text;
            }
        }
        return QString();
    };
    EnderecoGeocodificado e;
    e.rua = firstOf({"road", "pedestrian"});
    e.numero = geoRulesMember(address, "house_number");
    e.bairro = firstOf({"suburb", "neighbourhood"});
    e.cidade = firstOf({"city", "town", "municipality"});
    e.uf = geoRulesMember(address, "state");
    e.cep = geoRulesMember(address, "postcode");
    return geoRulesFinish(std::move(e));
}

std::optional<EnderecoGeocodificado> enderecoDeComponentesGoogle(const QJsonArray &components) {
    EnderecoGeocodificado e;
    for (const QJsonValue &element : components) {
        if (!element.isObject()) {
            continue;
        }
        const QJsonObject component = element.toObject();
        QStringList types;
        const QJsonValue typesValue = component.value(QStringLiteral("types"));
        if (typesValue.isArray()) {
            for (const QJsonValue &t : typesValue.toArray()) {
                types.append(toText(t));
            }
        }
        const QString longName = geoRulesMember(component, "long_name");
        const QString shortName = geoRulesMember(component, "short_name");
        // Captures this component's types by reference and is used only within the same pass of
        // the loop. One matching name is enough.
        const auto has = [&types](std::initializer_list<const char *> names) {
            return std::any_of(names.begin(), names.end(),
                               [&types](const char *n) { return types.contains(QLatin1String(n)); });
        };
        // The chain gives each component at most one role, the first that matches. Extra types
        // such as "political" are ignored, and a later route, number, district, state or postal
        // code replaces an earlier one.
        if (has({"route"})) {
            e.rua = longName;
        } else if (has({"street_number"})) {
            e.numero = longName;
        } else if (has({"sublocality", "sublocality_level_1", "neighborhood"})) {
            e.bairro = longName;
        } else if (has({"administrative_area_level_2", "locality"})) {
            // The city is the exception: the first non-empty name stays, so when both the locality
            // and the second-level area are present, the order of the components decides.
            if (e.cidade.isEmpty()) {
                e.cidade = longName;
            }
        } else if (has({"administrative_area_level_1"})) {
            // The short name is preferred because it is the state code, "SP" rather than "São
            // Paulo"; the long name is only a fallback.
            e.uf = shortName.isEmpty() ? longName : shortName;
        } else if (has({"postal_code"})) {
            e.cep = longName;
        }
    }
    return geoRulesFinish(std::move(e));
}

std::optional<EnderecoGeocodificado> enderecoDeReversoGoogle(const QJsonValue &body) {
    if (!body.isObject() || !geoRulesStatusOk(body.toObject())) {
        return std::nullopt;
    }
    const QJsonValue results = body.toObject().value(QStringLiteral("results"));
    if (!results.isArray() || results.toArray().isEmpty()) {
        return std::nullopt;
    }
    const QJsonObject first = geoRulesObject(results.toArray().at(0));
    const QJsonValue components = first.value(QStringLiteral("address_components"));
    std::optional<EnderecoGeocodificado> e =
        enderecoDeComponentesGoogle(components.isArray() ? components.toArray() : QJsonArray{});
    // A formatted_address alone is not enough: without a street, district or city among the
    // components the whole answer is refused.
    if (!e) {
        return std::nullopt;
    }
    const QString formatted = geoRulesMember(first, "formatted_address");
    // Google's own line replaces the one composed by geoRulesFinish, which remains as the fallback
    // when the text is missing.
    if (!formatted.isEmpty()) {
        e->enderecoCompleto = formatted;
    }
    return e;
}

std::optional<EnderecoGeocodificado> enderecoDeReversoNominatim(const QJsonValue &body) {
    if (!body.isObject()) {
        return std::nullopt;
    }
    // A body without an address object is read as an empty address, which enderecoDeMapaNominatim
    // turns into none, so no separate check for it is needed.
    std::optional<EnderecoGeocodificado> e =
        enderecoDeMapaNominatim(geoRulesObject(body.toObject().value(QStringLiteral("address"))));
    if (!e) {
        return std::nullopt;
    }
    const QString displayName = geoRulesMember(body.toObject(), "display_name");
    // Only the whole line is replaced; the separate fields keep the values read from the address
    // object.
    if (!displayName.isEmpty()) {
        e->enderecoCompleto = displayName;
    }
    return e;
}

}  // namespace qv::cacambas
