/*
 * Finds a default city and state and keeps the answer in a cache shared through the root scope. A
 * call is served by a fresh stored hint, else by joining the lookup in flight, else by starting
 * one. A lookup tries the device position with reverse geocoding first and the company profile
 * second. Both sources turn their failures into an empty result, so falling through to the next
 * step is the normal way on. Only a valid hint is stored.
 */
#include "utils/address/device_region_hint.h"

#include "utils/address/br_municipality_guess.h"
#include "utils/preferences/company_preferences.h"

#include "core/clock/clock.h"
#include "core/config/service_endpoints.h"
#include "core/http/http_client.h"
#include "core/state/app_scope.h"
#include "core/utils/json_values.h"

#include <QHash>
#include <QJsonObject>

#include <qcoro/qcorosignal.h>

namespace qv {

bool DeviceRegionHint::isValid() const { return city.trimmed().size() >= 2 && uf.trimmed().size() == 2; }

namespace address {

// Folds the name to lower case without accents and then needs an exact match: "São Paulo" becomes
// "sao paulo" and gives "SP". A name outside the table, such as "Amazonas", gives the empty text.
QString regionHintUfFromStateName(const QString &name) {
    // Keys must be written in the folded form, since only the input is folded before the lookup.
    static const QHash<QString, QString> table = {
        {QStringLiteral("parana"), QStringLiteral("PR")},
        {QStringLiteral("sao paulo"), QStringLiteral("SP")},
        {QStringLiteral("rio de janeiro"), QStringLiteral("RJ")},
        {QStringLiteral("minas gerais"), QStringLiteral("MG")},
        {QStringLiteral("santa catarina"), QStringLiteral("SC")},
        {QStringLiteral("rio grande do sul"), QStringLiteral("RS")},
        {QStringLiteral("bahia"), QStringLiteral("BA")},
        {QStringLiteral("goias"), QStringLiteral("GO")},
        {QStringLiteral("pernambuco"), QStringLiteral("PE")},
        {QStringLiteral("ceara"), QStringLiteral("CE")},
        {QStringLiteral("para"), QStringLiteral("PA")},
        {QStringLiteral("maranhao"), QStringLiteral("MA")},
        {QStringLiteral("mato grosso do sul"), QStringLiteral("MS")},
        {QStringLiteral("espirito santo"), QStringLiteral("ES")},
        {QStringLiteral("distrito federal"), QStringLiteral("DF")},
        {QStringLiteral("mato grosso"), QStringLiteral("MT")},
    };
    QString folded;
    for (const QChar c : name.trimmed().toLower()) {
        switch (c.unicode()) {
        case 0x00E1: case 0x00E0: case 0x00E2: case 0x00E3: case 0x00E4: folded.append(QLatin1Char('a')); break;
        case 0x00E9: case 0x00E8: case 0x00EA: case 0x00EB: folded.append(QLatin1Char('e')); break;
        case 0x00ED: case 0x00EC: case 0x00EE: case 0x00EF: folded.append(QLatin1Char('i')); break;
        case 0x00F3: case 0x00F2: case 0x00F4: case 0x00F5: case 0x00F6: folded.append(QLatin1Char('o')); break;
        case 0x00FA: case 0x00F9: case 0x00FB: case 0x00FC: folded.append(QLatin1Char('u')); break;
        case 0x00E7: folded.append(QLatin1Char('c')); break;
        default: folded.append(c);
        }
    }
    return table.value(folded);
}

}  // namespace address

using namespace address;

namespace {

constexpr std::chrono::minutes kHintLifetime{45};
// Bounds the position request only; the time a user takes over the permission prompt is not
// counted.
constexpr std::chrono::seconds kPositionTimeLimit{8};

QCoro::Task<std::optional<DeviceRegionHint>> reverseGeocode(GeoPosition position) {
    try {
        const RegionHintTimeouts &timeouts = AppScope::root().get<RegionHintTimeouts>();
        HttpClientOptions options;
        options.connectTimeout = timeouts.connect;
        options.receiveTimeout = timeouts.receive;
        options.headers.set(QStringLiteral("User-Agent"), QStringLiteral("QuarvexApp/1.0 (pix-cadastro-endereco)"));
        options.headers.set(QStringLiteral("Accept-Language"), QStringLiteral("pt-BR"));
        HttpClient client(std::move(options));
        HttpRequest request = HttpClient::request(QStringLiteral("GET"), nominatimBaseUrl() + QStringLiteral("/reverse"));
        // The shortest form that reads back as the same double is used because the default of six
        // significant digits would round -25.428954 to -25.429.
        request.addQuery(QStringLiteral("lat"), QString::number(position.latitude, 'g', QLocale::FloatingPointShortest))
            .addQuery(QStringLiteral("lon"), QString::number(position.longitude, 'g', QLocale::FloatingPointShortest))
            .addQuery(QStringLiteral("format"), QStringLiteral("json"))
            .addQuery(QStringLiteral("addressdetails"), QStringLiteral("1"))
            .addQuery(QStringLiteral("zoom"), QStringLiteral("10"));
        const HttpResponse response = co_await client.fetch(std::move(request));
        // An answer without an address object, such as one that only reports an error, counts as
        // no result.
        if (!response.data.isObject() || !response.data.toObject().value(QStringLiteral("address")).isObject()) {
            co_return std::nullopt;
        }
        const QJsonObject a = response.data.toObject().value(QStringLiteral("address")).toObject();
        // Which member names the place depends on its size and kind, so several are accepted.
        const QString city = jsonTextForm(jsonFirstOf(a, {"city", "town", "municipality", "village", "county"})).trimmed();
        QString uf = jsonTextForm(a.value(QStringLiteral("ISO3166-2-lvl4"))).trimmed();
        // The ISO form carries the country first: "BR-PR" is cut after its last hyphen to "PR".
        if (uf.contains(QLatin1Char('-'))) {
            uf = uf.mid(uf.lastIndexOf(QLatin1Char('-')) + 1).trimmed().toUpper();
        }
        // Falls back to the state's name when the code is missing or has another length. The table
        // gives two letters or nothing, so the size test below also catches an unknown name.
        if (uf.size() != 2) {
            uf = regionHintUfFromStateName(jsonTextForm(a.value(QStringLiteral("state"))));
        }
        if (city.size() < 2 || uf.size() != 2) {
            co_return std::nullopt;
        }
        // The municipality list serves to replace the geocoder's spelling with the official one. A
        // match in another state is ignored, so the geocoder's state stands and its own city text
        // is used below.
        const std::optional<BrMunicipioMatch> m = guessBrMunicipality(city + QLatin1Char(' ') + uf, uf);
        if (m && m->uf == uf) {
            co_return DeviceRegionHint{m->name, uf, QString::fromLatin1(kRegionHintSourceGps)};
        }
        co_return DeviceRegionHint{city, uf, QString::fromLatin1(kRegionHintSourceGps)};
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<DeviceRegionHint>> fromDeviceLocation() {
    try {
        const std::shared_ptr<DeviceLocationSource> source = AppScope::root().get<DeviceLocation>().source;
        if (!source) {
            co_return std::nullopt;
        }
        const bool enabled = co_await source->isLocationServiceEnabled();
        if (!enabled) {
            co_return std::nullopt;
        }
        LocationPermission permission = co_await source->checkPermission();
        if (permission == LocationPermission::denied) {
            permission = co_await source->requestPermission();
        }
        // `unableToDetermine` ends the attempt here as well, and the lookup moves on to the
        // company profile.
        if (permission == LocationPermission::denied || permission == LocationPermission::deniedForever ||
            permission == LocationPermission::unableToDetermine) {
            co_return std::nullopt;
        }
        const std::optional<GeoPosition> position = co_await source->currentPosition(kPositionTimeLimit);
        if (!position) {
            co_return std::nullopt;
        }
        std::optional<DeviceRegionHint> hint = co_await reverseGeocode(*position);
        co_return hint;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<DeviceRegionHint>> fromCompanyProfile() {
    try {
        CompanyProfile profile = CompanyPreferences::cachedProfile();
        // The cached profile is enough when it has a city and a two-character state; otherwise the
        // profile is fetched. The result is tested again below because a fetched profile may lack
        // them too.
        if (profile.city.trimmed().isEmpty() || profile.state.trimmed().size() != 2) {
            profile = co_await CompanyPreferences::getProfile();
        }
        const QString city = profile.city.trimmed();
        const QString uf = profile.state.trimmed().toUpper();
        if (city.size() < 2 || uf.size() != 2) {
            co_return std::nullopt;
        }
        co_return DeviceRegionHint{city, uf, QString::fromLatin1(kRegionHintSourceEmpresa)};
    } catch (...) {
        co_return std::nullopt;
    }
}

// The profile's hint is returned without a validity test because `resolveDeviceRegionHint` tests
// the final result before storing it.
QCoro::Task<std::optional<DeviceRegionHint>> lookUpRegionHint() {
    std::optional<DeviceRegionHint> hint = co_await fromDeviceLocation();
    if (hint && hint->isValid()) {
        co_return hint;
    }
    hint = co_await fromCompanyProfile();
    co_return hint;
}

}  // namespace

QCoro::Task<std::optional<DeviceRegionHint>> resolveDeviceRegionHint() {
    const std::shared_ptr<DeviceRegionHintCache> cache = AppScope::root().share<DeviceRegionHintCache>();
    const QDateTime now = Clock::current().now();
    // The comparison is strict: a hint 44 min 59 s old is served, one exactly 45 min old starts a
    // new lookup.
    if (cache->stored && cache->storedAt.isValid() &&
        cache->storedAt.msecsTo(now) < std::chrono::duration_cast<std::chrono::milliseconds>(kHintLifetime).count()) {
        co_return std::optional<DeviceRegionHint>(cache->stored);
    }
    if (cache->inFlight) {
        // This copy keeps the lookup alive: the cache drops its own pointer before `finished` is
        // emitted, and the result is read after that.
        const std::shared_ptr<RegionHintLookup> flight = cache->inFlight;
        if (!flight->done) {
            co_await qCoro(flight.get(), &RegionHintLookup::finished);
        }
        // Callers that joined get the same exception as the one that started the lookup.
        if (flight->error) {
            std::rethrow_exception(flight->error);
        }
        co_return std::optional<DeviceRegionHint>(flight->result);
    }
    const auto flight = std::make_shared<RegionHintLookup>();
    // Published before the first suspension, so calls arriving while the lookup waits join it
    // instead of prompting the user or asking the geocoder again.
    cache->inFlight = flight;
    ++cache->lookupsStarted;
    std::optional<DeviceRegionHint> result;
    try {
        result = co_await lookUpRegionHint();
    } catch (...) {
        // Kept instead of thrown on at once, because the cache must be cleared and the waiting
        // callers woken first. Otherwise later calls would join a lookup that never ends.
        flight->error = std::current_exception();
    }
    if (!flight->error) {
        // An invalid or missing hint is handed out as none and not stored, so the next call after
        // this lookup tries again.
        if (result && result->isValid()) {
            cache->stored = result;
            // The clock is read anew, so the lifetime counts from the answer and not from the
            // call, which may have waited on a permission prompt.
            cache->storedAt = Clock::current().now();
        } else {
            result.reset();
        }
    }
    // Clears the entry only while it still points to this lookup, so another one put there
    // meanwhile is left alone.
    if (cache->inFlight == flight) {
        cache->inFlight.reset();
    }
    // `done` and `result` must be in place before the signal, since resumed callers read the
    // result and a caller not yet waiting relies on `done` to skip the wait.
    flight->done = true;
    flight->result = result;
    Q_EMIT flight->finished();
    if (flight->error) {
        std::rethrow_exception(flight->error);
    }
    co_return result;
}

}  // namespace qv
