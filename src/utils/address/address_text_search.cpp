// The free-text address search: the typed text becomes a state, candidate
// municipalities and street names; ViaCEP's street search is asked first, the
// geocoders only when it finds nothing, and geocoder answers without a postal
// code are completed through the street search again.
#include "core/utils/number_text.h"
#include "utils/address/address_text_matching.h"
#include "utils/address/br_municipality_guess.h"
#include "utils/address/via_cep_lookup.h"

#include "core/config/service_endpoints.h"
#include "core/http/http_client.h"
#include "core/state/app_scope.h"
#include "core/utils/json_values.h"
#include "utils/address/address_json.h"
#include "utils/address/geocoder_headers.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <vector>

namespace qv {
namespace address {

// Keys are lower case without accents, so the name is folded before the lookup: “São Paulo” finds
// SP. The whole name has to match; an unknown one gives an empty string.
QString ufFromStateName(const QString &name) {
    static const QHash<QString, QString> table = {
        {QStringLiteral("acre"), QStringLiteral("AC")},
        {QStringLiteral("alagoas"), QStringLiteral("AL")},
        {QStringLiteral("amapa"), QStringLiteral("AP")},
        {QStringLiteral("amazonas"), QStringLiteral("AM")},
        {QStringLiteral("bahia"), QStringLiteral("BA")},
        {QStringLiteral("ceara"), QStringLiteral("CE")},
        {QStringLiteral("distrito federal"), QStringLiteral("DF")},
        {QStringLiteral("espirito santo"), QStringLiteral("ES")},
        {QStringLiteral("goias"), QStringLiteral("GO")},
        {QStringLiteral("maranhao"), QStringLiteral("MA")},
        {QStringLiteral("mato grosso"), QStringLiteral("MT")},
        {QStringLiteral("mato grosso do sul"), QStringLiteral("MS")},
        {QStringLiteral("minas gerais"), QStringLiteral("MG")},
        {QStringLiteral("para"), QStringLiteral("PA")},
        {QStringLiteral("paraiba"), QStringLiteral("PB")},
        {QStringLiteral("parana"), QStringLiteral("PR")},
        {QStringLiteral("pernambuco"), QStringLiteral("PE")},
        {QStringLiteral("piaui"), QStringLiteral("PI")},
        {QStringLiteral("rio de janeiro"), QStringLiteral("RJ")},
        {QStringLiteral("rio grande do norte"), QStringLiteral("RN")},
        {QStringLiteral("rio grande do sul"), QStringLiteral("RS")},
        {QStringLiteral("rondonia"), QStringLiteral("RO")},
        {QStringLiteral("roraima"), QStringLiteral("RR")},
        {QStringLiteral("santa catarina"), QStringLiteral("SC")},
        {QStringLiteral("sao paulo"), QStringLiteral("SP")},
        {QStringLiteral("sergipe"), QStringLiteral("SE")},
        {QStringLiteral("tocantins"), QStringLiteral("TO")},
    };
    return table.value(stripAccents(name.trimmed().toLower()));
}

namespace {

// Appends the text unless it is already there.
void addUnique(QStringList &list, const QString &text) {
    // Keeps the order of first insertion, which matters because callers cut these lists off at
    // fixed counts. The comparison is exact, so forms that differ in case or accents are separate
    // entries.
    if (!list.contains(text)) {
        list.append(text);
    }
}

const QRegularExpression &blankRuns() {
    static const QRegularExpression re(QStringLiteral("\\s+"));
    return re;
}

// Later steps split at single blanks, and a run of them would give empty pieces there.
QString collapsedBlanks(const QString &text) { return text.trimmed().replace(blankRuns(), QStringLiteral(" ")); }

}  // namespace

// Turns one street word into search forms, for names typed with small mistakes. The order is
// fixed: beginnings of 3 to 6 letters, doubled letters collapsed, the word itself, changed
// endings, then forms with letters left out. Callers use the front of the list first, so moving a
// step changes which requests get sent. Words under 3 letters give nothing.
QStringList streetNameViaCepStems(const QString &word) {
    const QString s = stripAccents(word.trimmed().toLower());
    const qsizetype L = s.size();
    QStringList out;
    if (L < 3) {
        return out;
    }
    // “rosa” gives “ros” and “rosa”; a longer word stops at its sixth letter.
    for (qsizetype len = 3; len <= 6 && len <= L; ++len) {
        addUnique(out, s.left(len));
    }
    // Runs of one letter shrink to a single letter, so “mattos” also yields “matos”.
    QString collapsed;
    for (const QChar c : s) {
        if (collapsed.isEmpty() || collapsed.back() != c) {
            collapsed.append(c);
        }
    }
    if (collapsed != s && collapsed.size() >= 3) {
        addUnique(out, collapsed);
    }
    addUnique(out, s);
    // Swaps the ending's gender: “pinheiros” keeps its first 4 letters and becomes “pinheiras”.
    // The length minimum leaves at least 2 letters in front of the ending.
    if (s.endsWith(QLatin1String("eiros")) && L >= 7) {
        addUnique(out, s.left(L - 5) + QStringLiteral("eiras"));
    }
    if (s.endsWith(QLatin1String("eiro")) && L >= 6) {
        addUnique(out, s.left(L - 4) + QStringLiteral("eira"));
    }
    if (L >= 5) {
        if (s.endsWith(QLatin1String("os"))) {
            addUnique(out, s.left(L - 2) + QStringLiteral("as"));
        }
        // Words in “ao” are left out, so “conceicao” does not turn into “conceicaa”.
        if (s.endsWith(QLatin1Char('o')) && !s.endsWith(QLatin1String("ao"))) {
            addUnique(out, s.left(L - 1) + QStringLiteral("a"));
        }
        // Cuts one and two letters off the end: “campos” gives “campo” and “camp”. The enclosing
        // minimum of 5 letters keeps both at 3 or more.
        addUnique(out, s.left(L - 1));
        addUnique(out, s.left(L - 2));
    }
    int deletions = 0;
    // One budget of 20 forms is shared by the single and the double deletions below. A form
    // already in the list uses up none of it.
    const auto addDeletion = [&](const QString &form) {
        if (deletions < 20 && form.size() >= 3 && !out.contains(form)) {
            out.append(form);
            ++deletions;
        }
    };
    if (L >= 5 && L <= 12) {
        // First and last letters stay in place: “campos” gives “cmpos”, “capos”, “camos” and
        // “camps”.
        for (qsizetype i = 1; i <= L - 2; ++i) {
            addDeletion(QString(s).remove(i, 1));
        }
    }
    if (L >= 7 && L <= 11) {
        for (qsizetype j = 1; j <= L - 2; ++j) {
            for (qsizetype k = j + 1; k <= L - 2; ++k) {
                // The later position goes first; removing j before k would shift the letters and k
                // would hit the wrong one. An 11-letter word has 36 such pairs, so the budget ends
                // the list early.
                addDeletion(QString(s).remove(k, 1).remove(j, 1));
            }
        }
    }
    return out;
}

// Builds rewordings of the whole query for the geocoders, starting with the text as typed. Order
// counts here, because searchGeocoders reads no more than the first four entries.
QStringList queryVariants(const QString &text) {
    const QString t = collapsedBlanks(text);
    const QString a = stripAccents(t);
    QStringList variants;
    addUnique(variants, t);
    addUnique(variants, a);
    const QStringList words = a.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const qsizetype n = words.size();
    const auto lastWords = [&words](qsizetype count) { return words.mid(words.size() - count).join(QLatin1Char(' ')); };
    if (n >= 3) {
        addUnique(variants, words.first() + QLatin1Char(' ') + lastWords(2));
        addUnique(variants, words.first() + QLatin1Char(' ') + lastWords(3));
    }
    // Street type or first word with the last word: “rua sete de setembro curitiba” adds “rua
    // curitiba”.
    if (n >= 2) {
        addUnique(variants, words.first() + QLatin1Char(' ') + words.last());
    }
    const QStringList significant = significantStreetTokens(a);
    if (!significant.isEmpty()) {
        // The trailing words stand in for the place, so that a stem is not searched without its
        // surroundings. Below three words there is no tail and the stem goes alone.
        const QString tail = n >= 4 ? lastWords(3) : (n == 3 ? lastWords(2) : QString());
        const QStringList stems = streetNameViaCepStems(significant.first());
        for (qsizetype i = 0; i < stems.size() && i < 4; ++i) {
            addUnique(variants, tail.isEmpty() ? stems.at(i) : stems.at(i) + QLatin1Char(' ') + tail);
        }
    }
    // Iterates over a copy because the loop appends to variants, which may move the list's storage
    // and invalidate its iterators.
    const QStringList soFar = variants;
    for (const QString &v : soFar) {
        const QString stripped = stripShortStreetTypePrefix(v).trimmed();
        if (stripped.size() >= 3) {
            addUnique(variants, stripped);
        }
    }
    QStringList out;
    for (const QString &v : variants) {
        // Entries past the twelfth are dropped from the end, so the later rewordings are the ones
        // lost.
        if (v.trimmed().size() >= 3 && out.size() < 12) {
            out.append(v);
        }
    }
    return out;
}

}  // namespace address

using namespace address;

namespace {

// An incomplete postal code counts as none. The empty value is what later sends the address
// through completeWithoutCep.
QString eightDigitsOrEmpty(const QString &text) {
    const QString digits = digitsOnly(text);
    return digits.size() == 8 ? digits : QString();
}

// The first member present (and not null) wins, as text.
QString firstPresent(const QJsonObject &body, std::initializer_list<const char *> keys) {
    // Presence decides, not content: a member that is there but blank ends the search and gives an
    // empty text. firstNonEmpty goes on to the next key in that case.
    return jsonTextForm(jsonFirstOf(body, keys)).trimmed();
}

// The first member whose trimmed text is not empty.
QString firstNonEmpty(const QJsonObject &body, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        const QString value = address::memberText(body, key).trimmed();
        if (!value.isEmpty()) {
            return value;
        }
    }
    return {};
}

// A two-letter state in capitals, else the state-name table.
QString stateCodeOf(const QString &value) {
    const QString v = value.trimmed();
    // “pr” becomes PR directly, while “Paraná” goes through the table. A longer text the table
    // doesn't know gives an empty state.
    return v.size() == 2 ? v.toUpper() : ufFromStateName(v);
}

// Uses the body the client has already parsed and otherwise parses the raw bytes. If neither holds
// an object or an array the result is a null value, which toObject() turns into an empty object.
QJsonValue decodedBody(const HttpResponse &response) {
    if (response.data.isArray() || response.data.isObject()) {
        return response.data;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(response.rawBody);
    if (doc.isArray()) {
        return doc.array();
    }
    if (doc.isObject()) {
        return doc.object();
    }
    return {};
}

// An entry flagged as an error or without a digit in its postal code is dropped, so an address
// from this source has a non-empty cep. Its length is not checked here.
std::optional<ViaCepResult> viaCepFromMap(const QJsonObject &item) {
    if (jsonIsTrue(item.value(QStringLiteral("erro")))) {
        return std::nullopt;
    }
    ViaCepResult r;
    r.cep = digitsOnly(address::memberText(item, "cep"));
    r.street = address::memberText(item, "logradouro");
    r.district = address::memberText(item, "bairro");
    r.city = address::memberText(item, "localidade");
    r.uf = address::memberText(item, "uf").toUpper();
    r.complement = address::memberText(item, "complemento");
    if (r.cep.isEmpty()) {
        return std::nullopt;
    }
    return r;
}

// The arguments are taken by value because the coroutine suspends during the request; references
// could outlive the strings they point to.
QCoro::Task<QList<ViaCepResult>> viaCepStreetSearch(QString city, HttpClient client, QString street, QString uf) {
    QList<ViaCepResult> out;
    // Too short a city or street ends the search before a request is sent.
    if (city.size() < 2 || street.size() < 3) {
        co_return out;
    }
    // An exception ends this one lookup with an empty or partial list, so the loops that call it
    // go on to the next name. Callers can't tell a failed request from one without hits.
    try {
        // Every segment is encoded, the state too, so typed text never changes
        // which path is asked.
        const QString url = postalCodeServiceBaseUrl() + QStringLiteral("/ws/") + encodePathSegment(uf) +
                            QLatin1Char('/') + encodePathSegment(city) + QLatin1Char('/') +
                            encodePathSegment(street) + QStringLiteral("/json/");
        const HttpResponse response = co_await client.get(url);
        const QJsonValue body = decodedBody(response);
        for (const QJsonObject &item : jsonObjects(body)) {
            if (std::optional<ViaCepResult> r = viaCepFromMap(item)) {
                out.append(*r);
            }
        }
    } catch (...) {
    }
    co_return out;
}

// The geocoder names the same thing differently by place, so each field has a list of keys in
// order of preference: a town without “city” is still found under “town” or “village”. An answer
// with neither street nor city is dropped.
std::optional<ViaCepResult> fromNominatimItem(const QJsonObject &item) {
    const QJsonValue addressValue = item.value(QStringLiteral("address"));
    if (!addressValue.isObject()) {
        return std::nullopt;
    }
    const QJsonObject a = addressValue.toObject();
    ViaCepResult r;
    r.street = firstPresent(a, {"road", "pedestrian", "path", "residential"});
    r.district = firstPresent(a, {"suburb", "neighbourhood", "quarter", "city_district"});
    r.city = firstPresent(a, {"city", "town", "municipality", "village", "county"});
    r.uf = stateCodeOf(firstPresent(a, {"state_code", "state"}));
    r.cep = eightDigitsOrEmpty(address::memberText(a, "postcode"));
    if (r.street.isEmpty() && r.city.isEmpty()) {
        return std::nullopt;
    }
    return r;
}

QCoro::Task<QList<ViaCepResult>> nominatimSearch(HttpClient client, QString query) {
    QList<ViaCepResult> out;
    try {
        HttpRequest request = HttpClient::request(QStringLiteral("GET"), nominatimBaseUrl() + QStringLiteral("/search"));
        request.addQuery(QStringLiteral("q"), query + QStringLiteral(", Brasil"))
            .addQuery(QStringLiteral("format"), QStringLiteral("jsonv2"))
            .addQuery(QStringLiteral("addressdetails"), QStringLiteral("1"))
            .addQuery(QStringLiteral("limit"), QStringLiteral("12"))
            .addQuery(QStringLiteral("countrycodes"), QStringLiteral("br"));
        request.headers = address::geocoderHeaders();
        // Statuses below 500 are accepted as answers; the check after the request then turns 400
        // to 499 into an empty list.
        request.validateStatus = [](int status) { return status < 500; };
        const HttpResponse response = co_await client.fetch(std::move(request));
        if (response.statusCode >= 400) {
            co_return out;
        }
        for (const QJsonObject &item : jsonObjects(decodedBody(response))) {
            if (std::optional<ViaCepResult> r = fromNominatimItem(item)) {
                out.append(*r);
            }
        }
    } catch (...) {
    }
    co_return out;
}

std::optional<ViaCepResult> fromPhotonFeature(const QJsonObject &feature) {
    const QJsonObject p = feature.value(QStringLiteral("properties")).toObject();
    // The request to this geocoder carries no country filter, so foreign places are dropped here.
    // A feature that names no country at all is kept.
    const QString country = firstNonEmpty(p, {"country", "countrycode"}).toLower();
    if (!country.isEmpty() && country != QStringLiteral("brazil") && country != QStringLiteral("brasil") &&
        country != QStringLiteral("br")) {
        return std::nullopt;
    }
    ViaCepResult r;
    const QString street = address::memberText(p, "street").trimmed();
    const QString number = address::memberText(p, "housenumber").trimmed();
    // The house number is joined to the street with a comma; a number without a street is ignored.
    if (!street.isEmpty() && !number.isEmpty()) {
        r.street = street + QStringLiteral(", ") + number;
    } else if (!street.isEmpty()) {
        r.street = street;
    } else {
        // For a feature without a street, its own name takes the place of the street.
        r.street = address::memberText(p, "name").trimmed();
    }
    r.district = firstNonEmpty(p, {"district", "suburb", "locality"});
    r.city = firstNonEmpty(p, {"city", "town", "municipality"});
    r.uf = stateCodeOf(address::memberText(p, "state"));
    r.cep = eightDigitsOrEmpty(address::memberText(p, "postcode"));
    if (r.street.isEmpty() && r.city.isEmpty()) {
        return std::nullopt;
    }
    return r;
}

// The query is sent as given, with no country added; fromPhotonFeature filters the answers
// instead. A body that isn't an object has no “features” member and leaves the list empty.
QCoro::Task<QList<ViaCepResult>> photonSearch(HttpClient client, QString query) {
    QList<ViaCepResult> out;
    try {
        HttpRequest request = HttpClient::request(QStringLiteral("GET"), photonBaseUrl() + QStringLiteral("/api/"));
        request.addQuery(QStringLiteral("q"), query).addQuery(QStringLiteral("limit"), QStringLiteral("12"));
        request.headers = address::geocoderHeaders();
        const HttpResponse response = co_await client.fetch(std::move(request));
        const QJsonValue body = decodedBody(response);
        for (const QJsonObject &feature : jsonObjects(body.toObject().value(QStringLiteral("features")))) {
            if (std::optional<ViaCepResult> r = fromPhotonFeature(feature)) {
                out.append(*r);
            }
        }
    } catch (...) {
    }
    co_return out;
}

// The address arrives as a list of typed parts in no assumed order. Each part fills one field at
// most, by the first branch that fits its types, and the fields are put together after the loop.
std::optional<ViaCepResult> fromGoogleGeocode(const QJsonObject &result) {
    QString street, number, district, city, state, cep;
    for (const QJsonObject &component : jsonObjects(result.value(QStringLiteral("address_components")))) {
        QStringList types;
        for (const QJsonValue &t : component.value(QStringLiteral("types")).toArray()) {
            types.append(t.toString());
        }
        const QString longName = address::memberText(component, "long_name").trimmed();
        const QString shortName = address::memberText(component, "short_name").trimmed();
        if (types.contains(QStringLiteral("route"))) {
            street = longName;
        } else if (types.contains(QStringLiteral("street_number"))) {
            number = longName;
        } else if (types.contains(QStringLiteral("sublocality")) ||
                   types.contains(QStringLiteral("sublocality_level_1")) ||
                   types.contains(QStringLiteral("neighborhood"))) {
            // The first district part found is kept; later ones, whatever their level, don't
            // replace it.
            if (district.isEmpty()) {
                district = longName;
            }
        } else if (types.contains(QStringLiteral("administrative_area_level_2")) ||
                   types.contains(QStringLiteral("locality"))) {
            // Municipality and locality parts share this branch, so whichever comes first in the
            // list names the city.
            if (city.isEmpty()) {
                city = longName;
            }
        } else if (types.contains(QStringLiteral("administrative_area_level_1"))) {
            state = shortName.size() == 2 ? shortName.toUpper() : shortName;
        } else if (types.contains(QStringLiteral("postal_code"))) {
            cep = digitsOnly(longName);
        }
    }
    if (street.isEmpty() && city.isEmpty()) {
        return std::nullopt;
    }
    ViaCepResult r;
    r.street = (!street.isEmpty() && !number.isEmpty()) ? street + QStringLiteral(", ") + number : street;
    r.district = district;
    r.city = city;
    // A two-letter state was put in capitals in the loop; a full name goes through the table and
    // may end up empty.
    r.uf = state.size() == 2 ? state : ufFromStateName(state);
    r.cep = cep.size() == 8 ? cep : QString();
    return r;
}

QCoro::Task<QList<ViaCepResult>> googleGeocodeSearch(HttpClient client, QString query) {
    QList<ViaCepResult> out;
    const QString key = googleGeocodingKey().trimmed();
    // Without a configured key this source answers with nothing and sends no request; the other
    // geocoders still run.
    if (key.isEmpty()) {
        co_return out;
    }
    try {
        HttpRequest request = HttpClient::request(QStringLiteral("GET"),
                                                  googleGeocodingBaseUrl() + QStringLiteral("/maps/api/geocode/json"));
        request.addQuery(QStringLiteral("address"), query + QStringLiteral(", Brasil"))
            .addQuery(QStringLiteral("key"), key)
            .addQuery(QStringLiteral("language"), QStringLiteral("pt-BR"))
            .addQuery(QStringLiteral("region"), QStringLiteral("br"));
        const HttpResponse response = co_await client.fetch(std::move(request));
        const QJsonObject body = decodedBody(response).toObject();
        // The service reports its outcome in the body, so a successful HTTP status alone does not
        // mean there are results.
        if (address::memberText(body, "status").toUpper() != QStringLiteral("OK")) {
            co_return out;
        }
        const QList<QJsonObject> results = jsonObjects(body.value(QStringLiteral("results")));
        for (qsizetype i = 0; i < results.size() && i < 6; ++i) {
            if (std::optional<ViaCepResult> r = fromGoogleGeocode(results.at(i))) {
                out.append(*r);
            }
        }
    } catch (...) {
    }
    co_return out;
}

// Identity of a municipality for removing duplicates: “São Paulo” and “Sao Paulo” in SP both give
// “SP|sao paulo”. The state part is not folded, so it must come in capitals.
QString municipioKey(const QString &uf, const QString &name) {
    return uf + QLatin1Char('|') + stripAccents(name).toLower();
}

// The first state code the text holds as a whole word, any case.
QString stateCodeInText(const QString &q) {
    for (const QString &code : brStateCodes()) {
        // The look-around keeps a code from matching inside a longer word: “para” does not count
        // as PA. With two codes in the text the alphabetical order of the list decides, not their
        // position: “SC PR” gives PR.
        const QRegularExpression re(QStringLiteral("(?<![A-Za-z0-9_])") + code + QStringLiteral("(?![A-Za-z0-9_])"),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(q).hasMatch()) {
            return code;
        }
    }
    return {};
}

// Each search gets its own client, with the timeouts read from the application scope at that
// moment.
HttpClient searchClient() {
    const AddressLookupTimeouts &timeouts = AppScope::root().get<AddressLookupTimeouts>();
    HttpClientOptions options;
    options.connectTimeout = timeouts.searchConnect;
    options.receiveTimeout = timeouts.searchReceive;
    return HttpClient(std::move(options));
}

// One city to ask the street search in. The name has lost its accents by the time a pair is built.
struct StreetPair {
    QString city;
    QString uf;
};

// Where the query places the street: the state, the city and the street's
// words, read from the text and, when it names no city, from the hints.
struct SearchPlace {
    QString state;
    QString city;
    QString street;
    // Set when a municipality was recognised in the query itself; a city taken from the hints
    // leaves it empty.
    std::optional<BrMunicipioMatch> mun;
    // True when the query named no city and the hints supplied both city and state.
    bool hintApplied = false;
};

// Expects q with its blanks collapsed, since it splits at single blanks, and hu trimmed and in
// capitals. Sources rank in a fixed order: what the query says, then the hints, then a default
// state.
SearchPlace placeOfQuery(const QString &q, const QString &hintCity, const QString &hu) {
    const QString hc = stripAccents(hintCity.trimmed().toLower());
    const bool hintStateCounts = hu.size() == 2;
    SearchPlace place;
    // The state must be settled before the municipality guess, which takes it as an argument. A
    // code written in the query beats the hinted state, and PR is used when there is neither.
    place.state = stateCodeInText(q);
    if (place.state.isEmpty()) {
        place.state = hintStateCounts ? hu : QStringLiteral("PR");
    }
    place.mun = guessBrMunicipality(q, place.state);
    const std::pair<QString, QString> split = splitStreetAndCity(q.split(QLatin1Char(' ')));
    const QString cityPart = split.first;
    const QString streetPart = split.second;
    place.street = streetPart.isEmpty() ? q : streetPart;
    // A recognised municipality replaces both the state and the city that the word-count split
    // suggested.
    if (place.mun) {
        place.state = place.mun->uf;
        place.city = place.mun->name;
        const QStringList words = addressQueryTokens(q);
        if (streetPart.isEmpty() && words.size() > place.mun->wordCount) {
            place.street = words.mid(0, words.size() - place.mun->wordCount).join(QLatin1Char(' '));
        }
    } else {
        place.city = cityPart;
    }
    // Hints fill a gap and don't overrule the query here. “rua brasil” names no city, so the hint
    // Londrina/PR applies; “rua brasil curitiba” keeps curitiba.
    place.hintApplied = place.city.trimmed().isEmpty() && !place.mun && hc.size() >= 2 && hintStateCounts;
    if (place.hintApplied) {
        // The hint goes through the same guess as the query, to get a recognised name and state
        // where possible. Otherwise it is used as the caller gave it.
        const std::optional<BrMunicipioMatch> m2 = guessBrMunicipality(hintCity + QLatin1Char(' ') + hu, hu);
        if (m2) {
            place.city = m2->name;
            place.state = m2->uf;
        } else {
            place.city = hintCity.trimmed();
            place.state = hu;
        }
        // Nothing in the query was read as a city, so all of it is the street.
        place.street = q;
    }
    return place;
}

// The municipalities the street may be in, the hinted one first.
QList<BrMunicipioMatch> municipioCandidates(const SearchPlace &place, const QString &hintCity, const QString &hu) {
    const QString hc = stripAccents(hintCity.trimmed().toLower());
    const bool hintStateCounts = hu.size() == 2;
    QList<BrMunicipioMatch> candidates;
    QSet<QString> seenKeys;
    // The first entry for a municipality stays and later ones with the same key are dropped, so
    // the better sources have to be added first.
    const auto addCandidate = [&candidates, &seenKeys](const BrMunicipioMatch &m) {
        if (!seenKeys.contains(municipioKey(m.uf, m.name))) {
            seenKeys.insert(municipioKey(m.uf, m.name));
            candidates.append(m);
        }
    };
    if (place.mun) {
        addCandidate(*place.mun);
    }
    if (place.hintApplied && !place.city.isEmpty()) {
        // The word count is derived from the name and held between 1 and 5, so it is at least 1
        // even for a name made of blanks.
        const int pieces = static_cast<int>(place.city.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
        addCandidate(BrMunicipioMatch{place.city, place.state, std::clamp(pieces, 1, 5)});
    }
    // Partial matches are added when no municipality was recognised or when the match rests on a
    // single word. A match of two or more words stands by itself.
    if (!place.city.isEmpty() && (!place.mun || place.mun->wordCount == 1)) {
        for (const BrMunicipioMatch &m : guessBrMunicipalitiesPartial(place.city, place.state)) {
            addCandidate(m);
        }
    }
    // A complete hint goes to the front even if the query named another city. Removing its key
    // first prevents a second entry, because prepend bypasses the check in addCandidate.
    if (hc.size() >= 2 && hintStateCounts) {
        const QString hintKey = municipioKey(hu, hintCity.trimmed());
        candidates.removeIf([&hintKey](const BrMunicipioMatch &m) { return municipioKey(m.uf, m.name) == hintKey; });
        candidates.prepend(BrMunicipioMatch{hintCity.trimmed(), hu, 1});
    }
    return candidates;
}

// Street names worth asking for.
QStringList streetNameCandidates(const QString &street) {
    QStringList base;
    {
        const QString trimmed = street.trimmed();
        const QString noPrefix = stripStreetTypePrefix(street);
        // The name as typed, without accents, without its street type, and without both. Equal
        // forms collapse, so a plain name adds just one entry.
        for (const QString &s : {trimmed, stripAccents(trimmed), noPrefix, stripAccents(noPrefix)}) {
            if (s.size() >= 3) {
                addUnique(base, s);
            }
        }
    }
    QStringList stems;
    for (const QString &word : significantStreetTokens(street)) {
        for (const QString &stem : streetNameViaCepStems(word)) {
            addUnique(stems, stem);
        }
    }
    // Stems are single words, so the shortening loop below, which needs at least two, passes over
    // them.
    for (const QString &stem : stems) {
        addUnique(base, stem);
    }
    QStringList shortened;
    for (const QString &entry : base) {
        const QStringList words = entry.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() >= 2) {
            const QString whole = entry.trimmed();
            if (whole.size() >= 3) {
                addUnique(shortened, whole);
            }
        }
        if (words.size() >= 3) {
            // Leaves out the last word, which may belong to something other than the street: “rua
            // sete de setembro” also gives “rua sete de”.
            const QString cut = words.mid(0, words.size() - 1).join(QLatin1Char(' ')).trimmed();
            if (cut.size() >= 3) {
                addUnique(shortened, cut);
            }
        }
    }
    QStringList streetCandidates;
    // For “rua brasil” the stems come first: bra, bras, brasi, brasil and four forms with a letter
    // missing. The full text is ninth.
    for (const QStringList *list : {&stems, &base, &shortened}) {
        for (const QString &s : *list) {
            addUnique(streetCandidates, s);
        }
    }
    return streetCandidates;
}

// The cities the street is asked in: the first candidates, or the city read.
std::vector<StreetPair> streetSearchPairs(const QList<BrMunicipioMatch> &candidates, const SearchPlace &place) {
    QStringList cityNames;
    const auto addCityName = [&cityNames](const QString &name) {
        if (name.trimmed().size() >= 2) {
            cityNames.append(name);
        }
    };
    for (const BrMunicipioMatch &m : candidates) {
        addCityName(m.name);
        addCityName(stripAccents(m.name));
    }
    if (candidates.isEmpty() && !place.city.isEmpty()) {
        addCityName(place.city);
        addCityName(stripAccents(place.city));
    }

    std::vector<StreetPair> pairs;
    if (!candidates.isEmpty()) {
        // Three municipalities at most, each with its own state, which can differ from the state
        // read in the query.
        for (qsizetype i = 0; i < candidates.size() && i < 3; ++i) {
            pairs.push_back({stripAccents(candidates.at(i).name), candidates.at(i).uf});
        }
    } else {
        // Without candidates the city read from the query is asked in the query's state. If there
        // is no city either, the result is empty and the street search sends nothing.
        for (qsizetype i = 0; i < cityNames.size() && i < 2; ++i) {
            pairs.push_back({stripAccents(cityNames.at(i)), place.state});
        }
    }
    return pairs;
}

// The postal service's street search, city by city, within its request limit.
QCoro::Task<QList<ViaCepResult>> searchStreetsByCity(HttpClient client, std::vector<StreetPair> pairs,
                                                     QStringList streetCandidates) {
    // Requests run one after another, so that enough early hits spare the remaining ones.
    QList<ViaCepResult> results;
    int requests = 0;
    for (const StreetPair &pair : pairs) {
        for (qsizetype i = 0; i < streetCandidates.size() && i < 16; ++i) {
            // The limit covers all cities together. With 16 or more street names, a first city
            // that gives few hits uses it up and the others are not asked.
            if (requests >= 16) {
                co_return results;
            }
            const QString candidate = stripAccents(streetCandidates.at(i));
            const QList<ViaCepResult> found = co_await viaCepStreetSearch(pair.city, client, candidate, pair.uf);
            results.append(found);
            // Counts attempts: a name that viaCepStreetSearch turns down as too short counts as
            // well.
            ++requests;
            // Checked after a whole answer has been added, so the list can be longer than 6.
            if (results.size() >= 6) {
                co_return results;
            }
        }
    }
    co_return results;
}

// The geocoders, asked with the query and its variants.
QCoro::Task<QList<ViaCepResult>> searchGeocoders(HttpClient client, QString q, QString street, QString l, QString m,
                                                 QString o) {
    // Phrasings from specific to loose. With the street “rua brasil”, Londrina and PR, the query
    // itself is followed by “brasil, Londrina, PR, Brasil”, “rua brasil Londrina PR” and “brasil
    // Londrina”. Without a city just the query and its variants remain.
    QStringList queries;
    addUnique(queries, q);
    if (!l.isEmpty() && !o.isEmpty()) {
        addUnique(queries, o + QStringLiteral(", ") + l + QStringLiteral(", ") + m + QStringLiteral(", Brasil"));
    }
    if (!l.isEmpty() && !street.trimmed().isEmpty()) {
        addUnique(queries, street.trimmed() + QLatin1Char(' ') + l + QLatin1Char(' ') + m);
    }
    if (!l.isEmpty() && !o.isEmpty()) {
        addUnique(queries, o + QLatin1Char(' ') + l);
    }
    const QStringList variants = address::queryVariants(q);
    // Variants fill the places the phrasings above left free. The first is usually the query
    // again, which addUnique drops.
    for (qsizetype i = 0; i < variants.size() && i < 4; ++i) {
        addUnique(queries, variants.at(i));
    }
    // All requests start at once (tasks run until their first suspension);
    // their answers are then taken query by query: Google, Photon, Nominatim.
    std::vector<QCoro::Task<QList<ViaCepResult>>> running;
    // Five queries to three services make at most 15 requests in flight together.
    for (qsizetype i = 0; i < queries.size() && i < 5; ++i) {
        const QString text = queries.at(i);
        running.push_back(googleGeocodeSearch(client, text));
        running.push_back(photonSearch(client, text));
        running.push_back(nominatimSearch(client, text));
    }
    QList<ViaCepResult> results;
    // Every task is awaited, even after earlier ones have brought results. Reading them in
    // starting order keeps the result order the same from run to run, whichever service answers
    // first.
    for (auto &task : running) {
        const QList<ViaCepResult> found = co_await std::move(task);
        results.append(found);
    }
    co_return results;
}

// Completion of answers without a postal code.
QCoro::Task<QList<ViaCepResult>> completeWithoutCep(HttpClient client, QList<ViaCepResult> soFar, QString m) {
    QList<ViaCepResult> completions;
    QSet<QString> keys;
    for (const ViaCepResult &r : soFar) {
        const QString rStreet = r.street.trimmed();
        const QString rCity = r.city.trimmed();
        // Complete answers need no second request, and the length limits are the ones
        // viaCepStreetSearch applies anyway.
        if (r.cep.size() == 8 || rStreet.size() < 3 || rCity.size() < 2) {
            continue;
        }
        // Services often return the same street, so one request per state, city and street is
        // enough, regardless of case and accents.
        const QString key = (r.uf + QLatin1Char('|') + stripAccents(rCity) + QLatin1Char('|') + stripAccents(rStreet))
                                .toLower();
        if (keys.contains(key)) {
            continue;
        }
        keys.insert(key);
        // The key is inserted before the test, so the seventh distinct street ends the loop and at
        // most six requests are sent.
        if (keys.size() > 6) {
            break;
        }
        const QString streetName = stripShortStreetTypePrefix(stripAccents(rStreet)).trimmed();
        // An answer without a state borrows that of the search, since the state is part of the
        // path asked for.
        const QString uf = r.uf.isEmpty() ? m : r.uf;
        const QList<ViaCepResult> found = co_await viaCepStreetSearch(stripAccents(rCity), client, streetName, uf);
        completions.append(found);
    }
    co_return completions;
}

// Duplicates out, best first.
QList<ViaCepResult> bestDistinctResults(const QList<ViaCepResult> &results, const QString &q,
                                        const std::optional<QString> &cityHint, const QString &hu) {
    QList<ViaCepResult> unique;
    QSet<QString> seen;
    for (const ViaCepResult &r : results) {
        // The postal code is part of the key, so one street with several codes keeps one entry for
        // each. District and complement are not part of it: entries that differ there alone
        // collapse into the first.
        const QString key = QStringList{r.cep, stripAccents(r.street), stripAccents(r.city), r.uf}
                                .join(QLatin1Char('|'))
                                .toLower();
        if (!seen.contains(key)) {
            seen.insert(key);
            unique.append(r);
        }
    }
    // scoreResult folds the candidate but takes the query as it is, so the query has to be
    // lower-cased and stripped of accents here.
    const QString scoredQuery = stripAccents(q.toLower());
    struct Scored {
        ViaCepResult result;
        int score = 0;
    };
    std::vector<Scored> scored;
    scored.reserve(static_cast<size_t>(unique.size()));
    for (const ViaCepResult &r : unique) {
        scored.push_back({r, scoreResult(r, scoredQuery, cityHint, hu)});
    }
    // At equal scores an address with a full postal code comes first. The stable sort leaves
    // remaining ties in the order of arrival, which keeps the services' own ranking.
    std::stable_sort(scored.begin(), scored.end(), [](const Scored &a, const Scored &b) {
        if (a.score != b.score) {
            return a.score < b.score;
        }
        return a.result.cep.size() == 8 && b.result.cep.size() != 8;
    });
    QList<ViaCepResult> out;
    if (!scored.empty()) {
        const int bestScore = scored.front().score;
        // The cut-off moves with the best score: a best of 3 admits scores up to 15, a best of 20
        // up to 28. A weak best match thus still gives a list instead of an empty answer.
        const int limit = bestScore <= 14 ? bestScore + 12 : bestScore + 8;
        for (const Scored &s : scored) {
            if (s.score <= limit && out.size() < 15) {
                out.append(s.result);
            }
        }
    }
    return out;
}

}  // namespace

// Everything up to the client is computed without waiting; the requests then follow step by step,
// each building on the previous result. Arguments are taken by value because they are still needed
// after the coroutine has been suspended.
QCoro::Task<QList<ViaCepResult>> searchAddressByText(QString query, std::optional<QString> cityHint,
                                                     std::optional<QString> ufHint) {
    const QString q = collapsedBlanks(query);
    // Under 3 characters the answer is empty and no service is asked.
    if (q.size() < 3) {
        co_return QList<ViaCepResult>{};
    }
    const QString hintCity = cityHint.value_or(QString());
    const QString hu = ufHint.value_or(QString()).trimmed().toUpper();
    const SearchPlace place = placeOfQuery(q, hintCity, hu);
    const QList<BrMunicipioMatch> candidates = municipioCandidates(place, hintCity, hu);
    const QStringList streetCandidates = streetNameCandidates(place.street);
    const std::vector<StreetPair> pairs = streetSearchPairs(candidates, place);

    // City and state for the geocoder queries come from the first candidate, which is the hinted
    // municipality when a complete hint was given.
    const QString l = !candidates.isEmpty() ? candidates.first().name : place.city.trimmed();
    const QString m = !candidates.isEmpty() ? candidates.first().uf : place.state;
    const QString o = stripStreetTypePrefix(place.street).trimmed();

    const HttpClient client = searchClient();
    QList<ViaCepResult> results = co_await searchStreetsByCity(client, pairs, streetCandidates);
    if (results.isEmpty()) {
        results = co_await searchGeocoders(client, q, place.street, l, m, o);
    }
    // Runs on the results of either source, but an address with an 8-digit postal code is skipped
    // there, so hits from the street search normally cause no further requests.
    const QList<ViaCepResult> completions = co_await completeWithoutCep(client, results, m);
    // Completions join the incomplete answers instead of replacing them; the ranking then puts the
    // one with a postal code first when the scores are equal.
    results.append(completions);
    co_return bestDistinctResults(results, q, cityHint, hu);
}

}  // namespace qv
