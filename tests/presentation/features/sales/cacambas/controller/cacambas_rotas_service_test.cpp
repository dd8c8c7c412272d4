/*
 * Exercises the route service over real HTTP against loopback servers standing in for OSRM, Google
 * and Nominatim, with a scripted location source and a link opener that only records. A test
 * scripts these fakes, builds a service from the fixture, drives the returned coroutine to its
 * end, then checks the result, the requests received and the user messages collected in a list.
 * Route and geocoding failures show up as empty results without a message, while device,
 * coordinate and link failures also report exactly one message. The fakes are shared between calls
 * within a test, so logs, counters and messages have to be cleared between cases that count them.
 */
#include "test_environment.h"
#include "async_helpers.h"
#include "fake_service.h"
#include "loopback_address.h"

#include "presentation/features/sales/cacambas/controller/cacambas_rotas_service.h"
#include "presentation/widgets/link_opener.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "services/location/qt_device_location_source.h"
#include "utils/address/device_region_hint.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QNmeaPositionInfoSource>
#include <QTimer>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using namespace qv;
using namespace qv::cacambas;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A location facility scripted answer by answer.
class RotasFakeLocation final : public DeviceLocationSource {
public:
    // The defaults describe a working device: service on, permission granted, valid position. A
    // test changes only the field that its case is about.
    bool ligada = true;
    LocationPermission permissao = LocationPermission::whileInUse;
    LocationPermission resposta = LocationPermission::whileInUse;  // of requestPermission
    // An empty optional stands for a source that answers without a fix, which differs from
    // throwing (falha) and from not answering (calada).
    std::optional<GeoPosition> posicao = GeoPosition{-23.5, -46.6};
    bool falha = false;    // currentPosition throws
    bool calada = false;   // currentPosition never answers
    int pedidos = 0;
    // Lets a test prove that a rejected row or a share never reached the device, or that a timeout
    // did not cause a second read.
    int leituras = 0;

    QCoro::Task<bool> isLocationServiceEnabled() override { co_return ligada; }
    QCoro::Task<LocationPermission> checkPermission() override { co_return permissao; }
    QCoro::Task<LocationPermission> requestPermission() override {
        ++pedidos;
        // The answer also replaces the stored permission, so a later checkPermission agrees with
        // what was just granted or denied.
        permissao = resposta;
        co_return resposta;
    }
    // The time limit passed in is ignored on purpose of the script: with calada set, this fake
    // wakes only after 24 hours of clock time, so an earlier end has to come from the caller.
    QCoro::Task<std::optional<GeoPosition>> currentPosition(std::chrono::milliseconds) override {
        // Counted before the throw and the wait, so failed and unanswered reads count too.
        ++leituras;
        if (falha) {
            throw std::runtime_error("location backend gone");
        }
        if (calada) {
            // A day away: the position never comes within the test, and the
            // wait still ends with the application, so nothing stays parked.
            co_await Clock::current().sleepWhileAlive(std::chrono::hours(24), QCoreApplication::instance());
        }
        co_return posicao;
    }
};

// Records every address handed to it; takes them or refuses them.
class RotasRecordingOpener final : public LinkOpener {
public:
    bool aceita = true;
    bool lanca = false;
    QList<QUrl> abertos;
    bool abrirUrl(const QUrl &url) override {
        // Recorded before the outcome is decided, so abertos counts attempts, including refused
        // and throwing ones.
        abertos.append(url);
        // Throwing wins over aceita, so a test can set lanca without resetting aceita.
        if (lanca) {
            throw std::runtime_error("launcher crashed");
        }
        return aceita;
    }
};

QString rotasFixture(const QString &name) {
    return QDir(qv::test::testSourceDir()).filePath(u"tests/fixtures/location/"_s + name);
}

// Coordinates are GeoJSON pairs, longitude first: [-46.6, -23.5] is latitude -23.5, longitude
// -46.6. Swapping them here would hide an axis mix-up in the service.
QJsonObject osrmAnswer(const QJsonArray &coordinates, double distance = 12345, double duration = 1500) {
    return QJsonObject{{u"code"_s, u"Ok"_s},
                       {u"routes"_s, QJsonArray{QJsonObject{{u"distance"_s, distance},
                                                            {u"duration"_s, duration},
                                                            {u"geometry"_s, QJsonObject{{u"type"_s, u"LineString"_s},
                                                                                        {u"coordinates"_s, coordinates}}}}}}};
}

// Distance and duration (9000 and 600) differ from the OSRM defaults (12345 and 1500), so the
// numbers in a result reveal which provider supplied it.
QJsonObject directionsAnswer(const QString &status, const QString &points) {
    return QJsonObject{
        {u"status"_s, status},
        {u"routes"_s, QJsonArray{QJsonObject{{u"overview_polyline"_s, QJsonObject{{u"points"_s, points}}},
                                             {u"legs"_s, QJsonArray{QJsonObject{
                                                             {u"distance"_s, QJsonObject{{u"value"_s, 9000}}},
                                                             {u"duration"_s, QJsonObject{{u"value"_s, 600}}}}}}}}}};
}

const GeoPoint kCacamba{-23.55052, -46.633308};
// The whole-number latitude is useful: the tests expect it in requests as "-25.0", which pins down
// that the decimal part is kept.
const GeoPoint kEmpresa{-25.0, -49.25};

// GoogleTest builds a new fixture object for each test, so server logs, messages and fakes start
// out fresh.
class CacambasRotasServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (FakeService *s : {&osrm, &google, &nominatim}) {
            // A fatal failure here leaves SetUp and GoogleTest skips the test body, so no test
            // runs against a server that did not start.
            ASSERT_NE(s->startOn(ownLoopbackAddress()), 0);
        }
        location = std::make_shared<RotasFakeLocation>();
        opener = std::make_shared<RotasRecordingOpener>();
    }

    // Needs the servers that SetUp starts, because it reads their base URLs. Directions and
    // geocoding both point at the google fake and are told apart by request path. The maps and
    // share hosts are never contacted: their links end up in the recording opener.
    CacambasRotasSettings settings(const QString &googleKey = {}) const {
        CacambasRotasSettings s;
        s.osrmBaseUrl = osrm.baseUrl();
        s.googleDirectionsBaseUrl = google.baseUrl();
        s.mapsWebBaseUrl = u"https://maps.example.test"_s;
        s.messagingShareBaseUrl = u"https://share.example.test"_s;
        s.geocoding.nominatimBaseUrl = nominatim.baseUrl();
        s.geocoding.googleGeocodingBaseUrl = google.baseUrl();
        s.geocoding.googleKey = googleKey;
        s.receiveTimeout = 3000ms;
        return s;
    }

    // Takes the current location and opener pointers, so a test that swaps a fake must do so
    // before calling this. The message callback captures the fixture, which must outlive the
    // service. In runTask(service().x()) the temporary service lives until the full expression
    // ends, hence until the coroutine has finished.
    CacambasRotasService service(const QString &googleKey = {}) {
        return CacambasRotasService(settings(googleKey), location, opener,
                                    [this](const QString &m) { mensagens.append(m); });
    }

    FakeService osrm;
    FakeService google;
    FakeService nominatim;
    std::shared_ptr<RotasFakeLocation> location;
    std::shared_ptr<RotasRecordingOpener> opener;
    QStringList mensagens;
};

}  // namespace

// ---- driving routes -----------------------------------------------------------

TEST_F(CacambasRotasServiceTest, WithoutKeyOsrmAloneIsAskedLongitudeFirst) {
    osrm.setFallback([](const RecordedRequest &) {
        return FakeReply::json(osrmAnswer(QJsonArray{QJsonArray{-46.633308, -23.55052}, QJsonArray{-49.25, -25.0}}));
    });
    // A key made only of spaces counts as no key, which is why the google log must stay empty.
    const std::optional<RotaMapaResultado> rota = runTask(service(u"   "_s).tracarRota(kCacamba, kEmpresa));
    ASSERT_TRUE(rota);
    // The answer's [-46.633308, -23.55052] has to come back as latitude -23.55052, longitude
    // -46.633308, so the service flips each pair.
    EXPECT_EQ(rota->pontos, (QList<GeoPoint>{kCacamba, kEmpresa}));
    EXPECT_EQ(rota->distanciaMetros, 12345);
    EXPECT_EQ(rota->duracaoSegundos, 1500);

    ASSERT_EQ(osrm.requests().size(), 1);
    const RecordedRequest &r = osrm.requests().first();
    EXPECT_EQ(r.method, u"GET"_s);
    EXPECT_EQ(r.path, u"/route/v1/driving/-46.633308,-23.55052;-49.25,-25.0"_s);
    EXPECT_EQ(r.query.toString(QUrl::FullyEncoded), u"overview=full&geometries=geojson"_s);
    EXPECT_TRUE(google.requests().isEmpty());
}

TEST_F(CacambasRotasServiceTest, WithKeyGoogleDirectionsComesFirst) {
    google.setFallback([](const RecordedRequest &) {
        return FakeReply::json(directionsAnswer(u"OK"_s, u"_p~iF~ps|U_ulLnnqC_mqNvxq`@"_s));
    });
    // The spaces around the key must be trimmed: the request check below expects exactly
    // "chave-teste".
    const std::optional<RotaMapaResultado> rota = runTask(service(u" chave-teste "_s).tracarRota(kCacamba, kEmpresa));
    ASSERT_TRUE(rota);
    EXPECT_EQ(rota->pontos.size(), 3);
    // In this polyline format each point is stored as an offset from the one before, so a correct
    // last point also vouches for the accumulated sums.
    EXPECT_DOUBLE_EQ(rota->pontos.last().latitude, 43.252);
    EXPECT_EQ(rota->distanciaMetros, 9000);
    EXPECT_EQ(rota->duracaoSegundos, 600);
    EXPECT_TRUE(osrm.requests().isEmpty());

    ASSERT_EQ(google.requests().size(), 1);
    const RecordedRequest &r = google.requests().first();
    EXPECT_EQ(r.path, u"/maps/api/directions/json"_s);
    // Compared in decoded form, so it does not matter whether the comma was percent-encoded.
    // Google takes latitude first, the reverse of the OSRM path.
    EXPECT_EQ(r.query.queryItemValue(u"origin"_s, QUrl::FullyDecoded), u"-23.55052,-46.633308"_s);
    EXPECT_EQ(r.query.queryItemValue(u"destination"_s, QUrl::FullyDecoded), u"-25.0,-49.25"_s);
    EXPECT_EQ(r.query.queryItemValue(u"language"_s), u"pt-BR"_s);
    EXPECT_EQ(r.query.queryItemValue(u"region"_s), u"br"_s);
    EXPECT_EQ(r.query.queryItemValue(u"key"_s), u"chave-teste"_s);
}

TEST_F(CacambasRotasServiceTest, UnusableGoogleAnswersFallBackToOsrm) {
    // Each reply spoils one thing: a truncated polyline, an empty one, a status other than OK with
    // readable points, no routes, an HTTP 500 around a good body, and HTML with status 200. Status
    // code, JSON status and geometry must therefore all be checked before a Google route is
    // accepted.
    const FakeReply replies[] = {
        FakeReply::json(directionsAnswer(u"OK"_s, u"_p~iF~ps|U_ulL"_s)),  // cut after a latitude
        FakeReply::json(directionsAnswer(u"OK"_s, QString())),
        FakeReply::json(directionsAnswer(u"ZERO_RESULTS"_s, u"_p~iF~ps|U"_s)),
        FakeReply::json(QJsonObject{{u"status"_s, u"OK"_s}, {u"routes"_s, QJsonArray{}}}),
        FakeReply::json(directionsAnswer(u"OK"_s, u"_p~iF~ps|U"_s), 500),
        FakeReply::text("<html>", 200, "text/html"),
    };
    osrm.setFallback([](const RecordedRequest &) {
        return FakeReply::json(osrmAnswer(QJsonArray{QJsonArray{-46.6, -23.5}}));
    });
    int i = 0;
    for (const FakeReply &reply : replies) {
        SCOPED_TRACE(i++);
        google.setFallback([reply](const RecordedRequest &) { return reply; });
        // The servers live through the whole loop; without clearing, the counts of exactly one
        // request would fail from the second reply on.
        osrm.clearLog();
        google.clearLog();
        const std::optional<RotaMapaResultado> rota = runTask(service(u"chave"_s).tracarRota(kCacamba, kEmpresa));
        ASSERT_TRUE(rota);
        // A geometry with a single point is still accepted as a route from OSRM.
        EXPECT_EQ(rota->pontos, (QList<GeoPoint>{{-23.5, -46.6}}));
        // One request to each provider means that a bad Google answer is not retried before
        // falling back.
        EXPECT_EQ(google.requests().size(), 1);
        EXPECT_EQ(osrm.requests().size(), 1);
    }
}

TEST_F(CacambasRotasServiceTest, OsrmFailuresGiveNoRoute) {
    FakeReply dropped = FakeReply::empty(200);
    dropped.dropConnection = true;
    // The first two bodies are valid routes, so only the HTTP status can reject them. The others
    // cover missing routes, coordinates given as text, an array at the root, a body that is not
    // JSON and a lost connection.
    const FakeReply replies[] = {
        FakeReply::json(osrmAnswer(QJsonArray{QJsonArray{-46.6, -23.5}}), 500),
        FakeReply::json(osrmAnswer(QJsonArray{QJsonArray{-46.6, -23.5}}), 404),
        FakeReply::json(QJsonObject{{u"code"_s, u"Ok"_s}}),
        FakeReply::json(osrmAnswer(QJsonArray{QJsonArray{u"x"_s, u""_s}})),
        FakeReply::json(QJsonArray{}),
        FakeReply::text("not json"),
        dropped,
    };
    int i = 0;
    for (const FakeReply &reply : replies) {
        SCOPED_TRACE(i++);
        osrm.setFallback([reply](const RecordedRequest &) { return reply; });
        EXPECT_FALSE(runTask(service().tracarRota(kCacamba, kEmpresa)));
    }
    // tracarRota signals failure through the empty optional alone, so telling the user is left to
    // its caller.
    EXPECT_TRUE(mensagens.isEmpty());
}

TEST_F(CacambasRotasServiceTest, LongOsrmGeometryReadsWhole) {
    QJsonArray coordinates;
    for (int k = 0; k < 20000; ++k) {
        // Every point differs from its neighbours, so lost or reordered points show up in the size
        // or in the last latitude, -23.5 - 0.19999 = -23.69999.
        coordinates.append(QJsonArray{-46.6 - k * 1e-5, -23.5 - k * 1e-5});
    }
    osrm.setFallback([coordinates](const RecordedRequest &) { return FakeReply::json(osrmAnswer(coordinates)); });
    const std::optional<RotaMapaResultado> rota = runTask(service().tracarRota(kCacamba, kEmpresa));
    ASSERT_TRUE(rota);
    ASSERT_EQ(rota->pontos.size(), 20000);
    EXPECT_DOUBLE_EQ(rota->pontos.at(19999).latitude, -23.5 - 19999 * 1e-5);
}

// ---- device position ------------------------------------------------------------

TEST_F(CacambasRotasServiceTest, DevicePositionOutcomes) {
    // The script changes a fresh fake before the service is built. An empty mensagem means that no
    // message at all is expected.
    struct Case {
        const char *name;
        std::function<void(RotasFakeLocation &)> script;
        std::optional<GeoPoint> posicao;
        QString mensagem;
    };
    // The "denied for ever" case leaves resposta at whileInUse, so a service that asked anyway
    // would be granted access and fail the case. Plain denied does lead to a request, whose answer
    // decides. The range limits are inclusive: -90 and 180 pass, while 91 and -180.5 are refused.
    const Case cases[] = {
        {"ok", [](RotasFakeLocation &) {}, GeoPoint{-23.5, -46.6}, QString()},
        {"off", [](RotasFakeLocation &l) { l.ligada = false; }, std::nullopt,
         u"Ative a localizacao do dispositivo para continuar."_s},
        {"denied twice",
         [](RotasFakeLocation &l) { l.permissao = l.resposta = LocationPermission::denied; }, std::nullopt,
         u"Permissao de localizacao negada no dispositivo."_s},
        {"denied then for ever",
         [](RotasFakeLocation &l) {
             l.permissao = LocationPermission::denied;
             l.resposta = LocationPermission::deniedForever;
         },
         std::nullopt, u"Permissao de localizacao negada no dispositivo."_s},
        {"denied for ever", [](RotasFakeLocation &l) { l.permissao = LocationPermission::deniedForever; },
         std::nullopt, u"Permissao de localizacao negada no dispositivo."_s},
        {"denied then granted",
         [](RotasFakeLocation &l) {
             l.permissao = LocationPermission::denied;
             l.resposta = LocationPermission::whileInUse;
         },
         GeoPoint{-23.5, -46.6}, QString()},
        {"latitude 91", [](RotasFakeLocation &l) { l.posicao = GeoPosition{91, -46.6}; }, std::nullopt,
         u"Localizacao atual invalida. Tente novamente."_s},
        {"longitude -180.5", [](RotasFakeLocation &l) { l.posicao = GeoPosition{0, -180.5}; }, std::nullopt,
         u"Localizacao atual invalida. Tente novamente."_s},
        {"on the bounds", [](RotasFakeLocation &l) { l.posicao = GeoPosition{-90, 180}; }, GeoPoint{-90, 180},
         QString()},
        {"no fix", [](RotasFakeLocation &l) { l.posicao.reset(); }, std::nullopt,
         u"Nao foi possivel obter a localizacao atual."_s},
        {"throws", [](RotasFakeLocation &l) { l.falha = true; }, std::nullopt,
         u"Nao foi possivel obter a localizacao atual."_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new fake wipes the previous script, and it must be in place before service() copies
        // the pointer.
        location = std::make_shared<RotasFakeLocation>();
        c.script(*location);
        mensagens.clear();
        EXPECT_EQ(runTask(service().obterLocalizacaoAtualDispositivo()), c.posicao);
        EXPECT_EQ(mensagens, c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
    }

    mensagens.clear();
    // A service without any location source behaves like a device with location turned off, down
    // to the same message.
    const CacambasRotasService semFonte(settings(), nullptr, opener, [this](const QString &m) { mensagens.append(m); });
    EXPECT_FALSE(runTask(semFonte.obterLocalizacaoAtualDispositivo()));
    EXPECT_EQ(mensagens, QStringList{u"Ative a localizacao do dispositivo para continuar."_s});
}

TEST_F(CacambasRotasServiceTest, SilentSourceEndsAtFifteenSeconds) {
    FakeClock clock;
    // Installed before the service starts waiting, so the time limit runs on the fake clock. Being
    // declared after clock, it is also destroyed before it.
    ScopedClock installed(&clock);
    location->calada = true;
    // Kept in a named variable because the coroutine stays suspended across several statements and
    // the service must outlive it.
    const CacambasRotasService s = service();
    EXPECT_EQ(s.settings().localizacaoLimite, 15000ms);

    bool done = false;
    // Starts with a value, so finding it empty later proves that the task delivered an empty
    // result rather than nothing.
    std::optional<GeoPoint> posicao{GeoPoint{1, 1}};
    // Writes its result through references, so done and posicao must outlive the coroutine. It
    // captures nothing, which keeps the suspended frame independent of the lambda object.
    auto esperar = [](QCoro::Task<std::optional<GeoPoint>> t, bool &d, std::optional<GeoPoint> &p) -> QCoro::Task<> {
        p = co_await std::move(t);
        d = true;
    };
    auto running = esperar(s.obterLocalizacaoAtualDispositivo(), done, posicao);
    clock.advance(14999ms);
    // Gives a timeout that fired too early the chance to be delivered; without this the check that
    // follows could pass by accident.
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_FALSE(done);
    EXPECT_TRUE(mensagens.isEmpty());

    // 14999 ms plus 1 ms reaches the 15000 ms limit exactly. The result may still need a pass
    // through the event loop, hence the wait.
    clock.advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(posicao);
    EXPECT_EQ(mensagens, QStringList{u"Nao foi possivel obter a localizacao atual."_s});
    EXPECT_EQ(location->leituras, 1);
}

TEST_F(CacambasRotasServiceTest, RecordedNmeaLogGivesItsFirstFix) {
    auto *file = new QFile(rotasFixture(u"sao_paulo.nmea"_s));
    ASSERT_TRUE(file->open(QIODevice::ReadOnly)) << file->fileName().toStdString();
    auto *nmea = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode);
    // The parent frees the file together with the position source that reads from it.
    file->setParent(nmea);
    nmea->setDevice(file);
    const auto qtSource = std::make_shared<QtDeviceLocationSource>(nmea);
    const CacambasRotasService s(settings(), qtSource, opener, [this](const QString &m) { mensagens.append(m); });

    const std::optional<GeoPoint> posicao = runTask(s.obterLocalizacaoAtualDispositivo());
    ASSERT_TRUE(posicao);
    // NMEA gives degrees and minutes with a limited number of decimals, so the converted values
    // are compared within a tolerance.
    EXPECT_NEAR(posicao->latitude, -23.55052, 1e-7);
    EXPECT_NEAR(posicao->longitude, -46.633308, 1e-6);
    EXPECT_TRUE(mensagens.isEmpty());
}

// ---- external route and links ---------------------------------------------------

TEST_F(CacambasRotasServiceTest, ExternalRouteToADumpster) {
    location->posicao = GeoPosition{-23.561684, -46.655981};
    // Mixes a padded text latitude with a numeric longitude, since rows may carry either form. The
    // link writes six decimals, turning -23.55052 into -23.550520.
    const std::optional<RotaExternaCacamba> rota = runTask(service().montarRotaExternaParaCacamba(
        QJsonObject{{u"latitude"_s, u" -23.55052 "_s}, {u"longitude"_s, -46.633308}}));
    ASSERT_TRUE(rota);
    EXPECT_NEAR(rota->distanciaMetros, 2626.278, 0.0005);  // Python haversine, R = 6378137
    EXPECT_EQ(rota->link.toString(QUrl::FullyEncoded),
              u"https://maps.example.test/maps/dir/?api=1&origin=-23.561684,-46.655981&destination=-23.550520,-46.633308"_s);
    EXPECT_TRUE(mensagens.isEmpty());

    // A missing value and a decimal comma both count as no coordinates, while a readable number
    // outside the range, such as 91, gets its own message.
    const struct {
        QJsonObject row;
        QString mensagem;
    } refused[] = {
        {QJsonObject{{u"latitude"_s, -23.5}}, u"Caçamba selecionada sem coordenadas válidas."_s},
        {QJsonObject{{u"latitude"_s, u"-23,5"_s}, {u"longitude"_s, -46.6}}, u"Caçamba selecionada sem coordenadas válidas."_s},
        {QJsonObject{{u"latitude"_s, 91}, {u"longitude"_s, -46.6}}, u"Coordenadas da caçamba fora da faixa válida."_s},
    };
    for (const auto &c : refused) {
        mensagens.clear();
        // The successful route above already read the position once, so the counter has to
        // restart.
        location->leituras = 0;
        EXPECT_FALSE(runTask(service().montarRotaExternaParaCacamba(c.row)));
        EXPECT_EQ(mensagens, QStringList{c.mensagem});
        // The row is validated before the device is consulted, so a bad row costs no location
        // read.
        EXPECT_EQ(location->leituras, 0);
    }

    mensagens.clear();
    // The row is valid this time, so the message comes from the device step that follows
    // validation.
    location->ligada = false;
    EXPECT_FALSE(runTask(service().montarRotaExternaParaCacamba(
        QJsonObject{{u"latitude"_s, -23.5}, {u"longitude"_s, -46.6}})));
    EXPECT_EQ(mensagens, QStringList{u"Ative a localizacao do dispositivo para continuar."_s});
}

TEST_F(CacambasRotasServiceTest, SharingADumpster) {
    const QJsonObject row{{u"latitude"_s, -23.55052}, {u"longitude"_s, u"-46.633308"_s}, {u"codigo"_s, u"C-12"_s}};
    // Python: urllib.parse.quote(message, safe="-_.!~*'()")
    const QString expectedQuery =
        u"text=%F0%9F%9A%9B%20Ca%C3%A7amba%20C-12%20(Quarvex)%0A%F0%9F%93%8D%20Localizacao%20da%20ca%C3%A7amba%3A%0Ahttps%3A%2F%2Fmaps.example.test%2Fmaps%2Fdir%2F%3Fapi%3D1%26destination%3D-23.550520%2C-46.633308%0A%0A%F0%9F%93%A6%20Clique%20e%20abra%20a%20rota%20no%20Google%20Maps"_s;

    EXPECT_TRUE(runTask(service().compartilharCacambaViaWhatsApp(row)));
    ASSERT_EQ(opener->abertos.size(), 1);
    EXPECT_EQ(opener->abertos.first().host(), u"share.example.test"_s);
    EXPECT_EQ(opener->abertos.first().path(), u"/"_s);
    EXPECT_EQ(opener->abertos.first().query(QUrl::FullyEncoded), expectedQuery);
    EXPECT_TRUE(mensagens.isEmpty());
    EXPECT_EQ(location->leituras, 0);

    // The opener refuses: not shared.
    opener->aceita = false;
    EXPECT_FALSE(runTask(service().compartilharCacambaViaWhatsApp(row)));
    // The second entry shows that the opener was really asked and its refusal, not a failed check
    // beforehand, caused the false.
    EXPECT_EQ(opener->abertos.size(), 2);
    EXPECT_EQ(mensagens, QStringList{u"Nao foi possivel abrir o Google Maps/WhatsApp."_s});

    // The opener fails on the way.
    mensagens.clear();
    // The exception must not escape the service: it becomes false, with a different message from
    // the one for a refusal.
    opener->lanca = true;
    EXPECT_FALSE(runTask(service().compartilharCacambaViaWhatsApp(row)));
    EXPECT_EQ(mensagens, QStringList{u"Falha ao abrir o aplicativo externo."_s});

    // A row without a usable position opens nothing.
    opener->abertos.clear();
    mensagens.clear();
    EXPECT_FALSE(runTask(service().compartilharCacambaViaWhatsApp(QJsonObject{{u"longitude"_s, -46.6}})));
    EXPECT_FALSE(runTask(service().compartilharCacambaViaWhatsApp(
        QJsonObject{{u"latitude"_s, -23.5}, {u"longitude"_s, 181}})));
    EXPECT_EQ(mensagens, (QStringList{u"Caçamba selecionada sem coordenadas válidas."_s,
                                      u"Coordenadas da caçamba fora da faixa válida."_s}));
    EXPECT_TRUE(opener->abertos.isEmpty());
}

TEST_F(CacambasRotasServiceTest, OpeningLinks) {
    const struct {
        QUrl link;
        bool aberto;
        QString mensagem;
    } cases[] = {
        {QUrl(u"https://maps.example.test/maps/dir/?api=1"_s), true, QString()},
        {QUrl(u"http://127.0.0.1:9/x"_s), true, QString()},
        {QUrl(u"file:///etc/passwd"_s), false, u"Nao foi possivel abrir o link externo."_s},
        {QUrl(u"javascript:alert(1)"_s), false, u"Nao foi possivel abrir o link externo."_s},
        {QUrl(), false, u"Nao foi possivel abrir o link externo."_s},
        {QUrl(u"https://"_s), false, u"Nao foi possivel abrir o link externo."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link.toString().toStdString());
        opener->abertos.clear();
        mensagens.clear();
        EXPECT_EQ(runTask(service().abrirLinkExterno(c.link)), c.aberto);
        // A rejected link must not reach the opener at all; checking the return value alone would
        // miss that.
        EXPECT_EQ(opener->abertos.size(), c.aberto ? 1 : 0);
        EXPECT_EQ(mensagens, c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
    }

    // Without an opener of its own the service uses the state container's.
    const auto installed = std::make_shared<RotasRecordingOpener>();
    // The override is in place before the service is built with a null opener. That service also
    // gets an empty message callback.
    AppScope::root().overrideInstance<LinkOpener>(installed);
    const CacambasRotasService semOpener(settings(), location, nullptr, {});
    EXPECT_TRUE(runTask(semOpener.abrirLinkExterno(QUrl(u"https://share.example.test/?text=a"_s))));
    EXPECT_EQ(installed->abertos.size(), 1);
}

// ---- the company's position -----------------------------------------------------

TEST_F(CacambasRotasServiceTest, CompanyWithCoordinatesAsksNothing) {
    // A key and a postal code are both present, so geocoding would be possible; coordinates in the
    // row, as text or number, still take precedence.
    const std::optional<GeoPoint> p = runTask(service(u"chave"_s).posicaoEmpresa(
        QJsonObject{{u"lat"_s, u"-25.0"_s}, {u"lng"_s, -49.25}, {u"cep"_s, u"80010-000"_s}}));
    EXPECT_EQ(p, kEmpresa);
    EXPECT_TRUE(nominatim.requests().isEmpty());
    EXPECT_TRUE(google.requests().isEmpty());
}

TEST_F(CacambasRotasServiceTest, CompanyIsGeocodedByItsPostalCodeFirst) {
    const QJsonObject empresa{{u"cep"_s, u"80010-000"_s}, {u"endereco"_s, u"Rua XV"_s}, {u"numero"_s, 10},
                              {u"cidade"_s, u"Curitiba"_s}, {u"uf"_s, u"PR"_s}};
    // The full address keeps the hyphen in the postal code, while the searches by code alone use
    // the digits only: 80010000.
    const QString endereco = u"Rua XV, 10, Curitiba, PR, 80010-000, Brasil"_s;
    QStringList order;
    nominatim.setFallback([&order, endereco](const RecordedRequest &r) {
        const QString q = r.query.queryItemValue(u"q"_s, QUrl::FullyDecoded);
        order.append(u"nominatim|"_s + q);
        EXPECT_EQ(r.path, u"/search"_s);
        EXPECT_EQ(r.query.queryItemValue(u"limit"_s), u"1"_s);
        EXPECT_EQ(r.query.queryItemValue(u"countrycodes"_s), u"br"_s);
        // Only the full address gets a hit, which forces the service through its earlier queries
        // and makes the whole search order visible.
        if (q == endereco) {
            return FakeReply::json(QJsonArray{QJsonObject{{u"lat"_s, u"-25.0"_s}, {u"lon"_s, u"-49.25"_s}}});
        }
        return FakeReply::json(QJsonArray{});
    });
    google.setFallback([&order](const RecordedRequest &r) {
        order.append(u"google|"_s + r.query.queryItemValue(u"address"_s, QUrl::FullyDecoded));
        EXPECT_EQ(r.path, u"/maps/api/geocode/json"_s);
        return FakeReply::json(QJsonObject{{u"status"_s, u"ZERO_RESULTS"_s}});
    });

    EXPECT_EQ(runTask(service().posicaoEmpresa(empresa)), kEmpresa);
    EXPECT_EQ(order, (QStringList{u"nominatim|80010000"_s, u"nominatim|80010000, Brasil"_s, u"nominatim|"_s + endereco}));

    order.clear();
    // With a key, all three queries go to Google first and the same three then go to Nominatim,
    // six requests in total, because Google finds nothing.
    EXPECT_EQ(runTask(service(u"chave"_s).posicaoEmpresa(empresa)), kEmpresa);
    EXPECT_EQ(order, (QStringList{u"google|80010000"_s, u"google|80010000, Brasil"_s, u"google|"_s + endereco,
                                  u"nominatim|80010000"_s, u"nominatim|80010000, Brasil"_s,
                                  u"nominatim|"_s + endereco}));

    // Nothing but the country, and nothing found; a short postal code is no postal code.
    order.clear();
    EXPECT_FALSE(runTask(service().posicaoEmpresa(QJsonObject{{u"nome"_s, u"Sucata Sul"_s}})));
    EXPECT_EQ(order, QStringList{u"nominatim|Brasil"_s});
    order.clear();
    // Four digits are too few for the searches by code, yet the text still serves as an address
    // part, leaving the single query "8001, Brasil".
    EXPECT_FALSE(runTask(service().posicaoEmpresa(QJsonObject{{u"cep"_s, u"8001"_s}})));
    EXPECT_EQ(order, QStringList{u"nominatim|8001, Brasil"_s});

    order.clear();
    // Neither the three-digit code nor the blank address gives anything to search for, so no
    // request is sent.
    EXPECT_FALSE(runTask(service().geocodificarEnderecoEmpresa(u"123"_s, u"  "_s)));
    EXPECT_TRUE(order.isEmpty());
    EXPECT_TRUE(mensagens.isEmpty());
}
