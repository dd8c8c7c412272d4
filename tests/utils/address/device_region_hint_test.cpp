/*
 * Tests how resolveDeviceRegionHint() finds the city and state for a device. It first asks the
 * device for its position and has the geocoder turn that into an address; when a step of this
 * fails, it uses the city and state of the company profile. A fake location source, two fake HTTP
 * services and a fake clock stand in for the outside world, and the fixture has to install them
 * before a test resolves anything. Results go through DeviceRegionHintCache in the AppScope, which
 * the tests read for the number of lookups started and reset where a case must start afresh.
 */
#include "async_helpers.h"
#include "service_test_fixture.h"

#include "utils/address/device_region_hint.h"
#include "utils/preferences/company_preferences.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A device location that answers as told and counts what it was asked.
class FakeLocationSource final : public DeviceLocationSource {
public:
    // The defaults describe a device on which everything works, so a test changes only what it
    // wants to fail.
    bool enabled = true;
    LocationPermission permission = LocationPermission::whileInUse;
    LocationPermission afterRequest = LocationPermission::denied;
    std::optional<GeoPosition> position = GeoPosition{-25.43, -49.27};
    int permissionRequests = 0;
    int positionRequests = 0;
    std::chrono::milliseconds lastTimeLimit{0};

    QCoro::Task<bool> isLocationServiceEnabled() override { co_return enabled; }
    QCoro::Task<LocationPermission> checkPermission() override { co_return permission; }
    QCoro::Task<LocationPermission> requestPermission() override {
        ++permissionRequests;
        co_return afterRequest;
    }
    QCoro::Task<std::optional<GeoPosition>> currentPosition(std::chrono::milliseconds timeLimit) override {
        ++positionRequests;
        lastTimeLimit = timeLimit;
        co_return std::optional<GeoPosition>(position);
    }
};

QJsonObject reverseAnswer(const QJsonObject &address) { return QJsonObject{{u"address"_s, address}}; }

class DeviceRegionHintTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"TOKEN-1"_s, u"T1"_s, u"KEY-1"_s);
        nominatim.start();
        qputenv("QV_NOMINATIM_BASE_URL", nominatim.baseUrl().toUtf8());
        location = std::make_shared<FakeLocationSource>();
        // The scope and the fixture share the object, so a test can still change the fake's
        // answers after it is installed.
        AppScope::root().get<DeviceLocation>().source = location;
        // The clock is a member of the fixture, so TearDown must take the pointer back before the
        // fixture is destroyed.
        Clock::setCurrent(&clock);
        // Without setCompany() no profile exists, which leaves the device position as the only
        // source of a hint.
        service.on(u"GET"_s, u"/company/profile"_s, FakeReply::json(QJsonObject{{u"found"_s, false}}));
    }
    void TearDown() override { Clock::setCurrent(nullptr); }

    // The company profile on the service, loaded into the in-memory profile.
    void setCompany(const QString &city, const QString &state) {
        const QJsonObject profile{{u"nome_fantasia"_s, u"Sucata Sul"_s}, {u"cidade"_s, city}, {u"uf"_s, state}};
        service.on(u"GET"_s, u"/company/profile"_s,
                   FakeReply::json(QJsonObject{{u"found"_s, true}, {u"profile"_s, profile}}));
        runTask(CompanyPreferences::getProfile(true));
    }
    void answerReverse(const QJsonObject &address) {
        nominatim.on(u"GET"_s, u"/reverse"_s, FakeReply::json(reverseAnswer(address)));
    }
    std::optional<DeviceRegionHint> resolve() { return runTask(resolveDeviceRegionHint()); }
    int lookups() { return AppScope::root().get<address::DeviceRegionHintCache>().lookupsStarted; }

    FakeService nominatim;
    std::shared_ptr<FakeLocationSource> location;
    FakeClock clock;
};

}  // namespace

// The geocoder's place comes under town here, with spaces that are trimmed, and the state is the
// part of BR-sp after the hyphen, in upper case. The company is set to Curitiba in PR, so a result
// of SP shows that the position takes precedence.
TEST_F(DeviceRegionHintTest, DevicePositionIsReverseGeocodedToItsCityAndState) {
    answerReverse(QJsonObject{{u"town"_s, u" Sao Jose dos Pinhais "_s}, {u"ISO3166-2-lvl4"_s, u"BR-sp"_s}});
    setCompany(u"Curitiba"_s, u"PR"_s);
    EXPECT_EQ(resolve(), (DeviceRegionHint{u"Sao Jose dos Pinhais"_s, u"SP"_s, u"gps"_s}));
    EXPECT_EQ(location->lastTimeLimit, 8s);
    const RecordedRequest request = nominatim.lastRequest(u"GET"_s, u"/reverse"_s);
    EXPECT_EQ(request.query.queryItemValue(u"lat"_s), u"-25.43"_s);
    EXPECT_EQ(request.query.queryItemValue(u"lon"_s), u"-49.27"_s);
    EXPECT_EQ(request.query.queryItemValue(u"format"_s), u"json"_s);
    EXPECT_EQ(request.query.queryItemValue(u"addressdetails"_s), u"1"_s);
    EXPECT_EQ(request.query.queryItemValue(u"zoom"_s), u"10"_s);
    EXPECT_EQ(request.header("user-agent"), "QuarvexApp/1.0 (pix-cadastro-endereco)");
    EXPECT_EQ(request.header("accept-language"), "pt-BR");
}

TEST_F(DeviceRegionHintTest, StateNameStandsInForAMissingStateCode) {
    answerReverse(QJsonObject{{u"city"_s, u"Maringá"_s}, {u"state"_s, u"Paraná"_s}});
    EXPECT_EQ(resolve(), (DeviceRegionHint{u"Maringá"_s, u"PR"_s, u"gps"_s}));
}

TEST_F(DeviceRegionHintTest, FallsBackToTheCompanyProfile) {
    struct Case {
        const char *name;
        std::function<void(FakeLocationSource &, FakeService &)> arrange;
    };
    const Case cases[] = {
        {"location disabled", [](FakeLocationSource &l, FakeService &) { l.enabled = false; }},
        {"permission refused after asking",
         [](FakeLocationSource &l, FakeService &) { l.permission = LocationPermission::denied; }},
        {"permission denied forever",
         [](FakeLocationSource &l, FakeService &) { l.permission = LocationPermission::deniedForever; }},
        {"no position", [](FakeLocationSource &l, FakeService &) { l.position.reset(); }},
        {"a state outside the table",
         [](FakeLocationSource &, FakeService &n) {
             // The answer has a city, but Tocantins yields no state code, and a city alone is not
             // a valid hint.
             n.on(u"GET"_s, u"/reverse"_s,
                  FakeReply::json(reverseAnswer(QJsonObject{{u"city"_s, u"Palmas"_s}, {u"state"_s, u"Tocantins"_s}})));
         }},
        {"geocoder failure",
         [](FakeLocationSource &, FakeService &n) { n.on(u"GET"_s, u"/reverse"_s, FakeReply::json(QJsonObject{}, 502)); }},
        {"no address object",
         [](FakeLocationSource &, FakeService &n) {
             n.on(u"GET"_s, u"/reverse"_s, FakeReply::json(QJsonObject{{u"error"_s, u"x"_s}}));
         }},
    };
    for (const Case &c : cases) {
        // A hint stored by the previous case would be returned without a lookup, so the cache is
        // emptied first. The location object is overwritten in place because the scope holds a
        // pointer to it.
        AppScope::root().get<address::DeviceRegionHintCache>() = {};
        *location = FakeLocationSource{};
        c.arrange(*location, nominatim);
        setCompany(u"Londrina"_s, u"pr"_s);
        EXPECT_EQ(resolve(), (DeviceRegionHint{u"Londrina"_s, u"PR"_s, u"empresa"_s})) << c.name;
    }
    EXPECT_EQ(location->permissionRequests, 0);  // the last case had the permission
}

// The first check says denied, the request then grants always, and the lookup goes on with the
// position instead of falling back.
TEST_F(DeviceRegionHintTest, DeniedPermissionIsRequestedOnce) {
    location->permission = LocationPermission::denied;
    location->afterRequest = LocationPermission::always;
    answerReverse(QJsonObject{{u"city"_s, u"Curitiba"_s}, {u"ISO3166-2-lvl4"_s, u"BR-PR"_s}});
    EXPECT_EQ(resolve(), (DeviceRegionHint{u"Curitiba"_s, u"PR"_s, u"gps"_s}));
    EXPECT_EQ(location->permissionRequests, 1);
}

TEST_F(DeviceRegionHintTest, AnIncompleteProfileInMemoryIsReadAgain) {
    // setCompany() is not used here because it would load the profile into memory; the single
    // request counted below is the one made by the lookup itself.
    location->enabled = false;
    // Nothing in memory yet: the profile is fetched.
    service.on(u"GET"_s, u"/company/profile"_s,
               FakeReply::json(QJsonObject{{u"found"_s, true},
                                           {u"profile"_s, QJsonObject{{u"nome_fantasia"_s, u"Sucata Oeste"_s},
                                                                       {u"cidade"_s, u"Cascavel"_s},
                                                                       {u"uf"_s, u"PR"_s}}}}));
    EXPECT_EQ(resolve(), (DeviceRegionHint{u"Cascavel"_s, u"PR"_s, u"empresa"_s}));
    EXPECT_EQ(service.count(u"GET"_s, u"/company/profile"_s), 1);
}

// A state without a city is not enough. Because an empty result is not cached, the second call
// starts a lookup of its own, which makes two.
TEST_F(DeviceRegionHintTest, NeitherSourceGivesNoneAndNothingIsStored) {
    location->enabled = false;
    setCompany(u""_s, u"PR"_s);  // an empty city
    EXPECT_EQ(resolve(), std::nullopt);
    EXPECT_FALSE(AppScope::root().get<address::DeviceRegionHintCache>().stored);
    EXPECT_EQ(resolve(), std::nullopt);
    EXPECT_EQ(lookups(), 2);
}

// After 44 minutes the profile already says Londrina, so Curitiba can only come from the cache.
// One minute more makes exactly 45, where the hint has expired: the lifetime excludes its end.
TEST_F(DeviceRegionHintTest, AStoredHintIsReusedForFortyFiveMinutes) {
    location->enabled = false;
    setCompany(u"Curitiba"_s, u"PR"_s);
    EXPECT_EQ(resolve(), (DeviceRegionHint{u"Curitiba"_s, u"PR"_s, u"empresa"_s}));
    setCompany(u"Londrina"_s, u"PR"_s);
    clock.advance(44min);
    EXPECT_EQ(resolve()->city, u"Curitiba"_s);
    EXPECT_EQ(lookups(), 1);
    clock.advance(1min);
    EXPECT_EQ(resolve()->city, u"Londrina"_s);
    EXPECT_EQ(lookups(), 2);
}

TEST_F(DeviceRegionHintTest, SimultaneousCallersShareOneLookup) {
    answerReverse(QJsonObject{{u"city"_s, u"Curitiba"_s}, {u"ISO3166-2-lvl4"_s, u"BR-PR"_s}});
    nominatim.hold(u"/reverse"_s);
    std::optional<DeviceRegionHint> first;
    std::optional<DeviceRegionHint> second;
    bool firstDone = false;
    bool secondDone = false;
    // The lambda captures nothing and takes references as parameters, because a coroutine's
    // parameters are kept in its frame while captures live in the lambda object. The done flag is
    // separate, as an empty result is also an answer.
    auto call = [](std::optional<DeviceRegionHint> &out, bool &done) -> QCoro::Task<> {
        out = co_await resolveDeviceRegionHint();
        done = true;
    };
    auto a = call(first, firstDone);
    auto b = call(second, secondDone);
    ASSERT_TRUE(waitUntil([&] { return nominatim.heldCount(u"/reverse"_s) == 1; }));
    pumpEvents();
    EXPECT_FALSE(firstDone);
    EXPECT_FALSE(secondDone);
    nominatim.release(u"/reverse"_s);
    ASSERT_TRUE(waitUntil([&] { return firstDone && secondDone; }));
    EXPECT_EQ(first, (DeviceRegionHint{u"Curitiba"_s, u"PR"_s, u"gps"_s}));
    EXPECT_EQ(second, first);
    EXPECT_EQ(lookups(), 1);
    EXPECT_EQ(nominatim.count(u"GET"_s, u"/reverse"_s), 1);
    EXPECT_EQ(location->positionRequests, 1);
}

// Surrounding spaces and letter case do not matter. A name outside the table gives an empty text,
// not an error.
TEST(RegionHintStateNameTest, KnowsSixteenStates) {
    EXPECT_EQ(address::regionHintUfFromStateName(u" Paraná "_s), u"PR"_s);
    EXPECT_EQ(address::regionHintUfFromStateName(u"SÃO PAULO"_s), u"SP"_s);
    EXPECT_EQ(address::regionHintUfFromStateName(u"Mato Grosso"_s), u"MT"_s);
    EXPECT_EQ(address::regionHintUfFromStateName(u"Distrito Federal"_s), u"DF"_s);
    for (const QString &other : {u"Tocantins"_s, u"Acre"_s, u"Paraíba"_s, u"Rio Grande do Norte"_s, u""_s}) {
        EXPECT_EQ(address::regionHintUfFromStateName(other), u""_s) << other.toStdString();
    }
}

TEST(DeviceRegionHintValidityTest, NeedsACityAndATwoLetterState) {
    EXPECT_TRUE((DeviceRegionHint{u" Ij "_s, u" PR "_s, u"gps"_s}).isValid());
    EXPECT_FALSE((DeviceRegionHint{u" I "_s, u"PR"_s, u"gps"_s}).isValid());
    EXPECT_FALSE((DeviceRegionHint{u"Curitiba"_s, u"PRR"_s, u"gps"_s}).isValid());
}
