#include "async_helpers.h"
#include "endpoint_test_fixture.h"
#include "fake_service.h"
#include "loopback_address.h"
#include "pinned_time_zone.h"
#include "service_test_fixture.h"
#include "stand_in_time_clock_web.h"

#include "core/clock/clock.h"
#include "services/ponto/ponto_auto_import_service.h"
#include "utils/preferences/auth_preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>

using namespace qv;
using namespace qv::test;

namespace {

// One punch line of a time-record file: sequence number, type 3, the time
// stamp and the twelve-position CPF field.
QString autoImportMarcacao(int nsr, const char *dataHora, const char *cpf = "52998224725 ") {
    return QString::number(nsr).rightJustified(9, QLatin1Char('0')) + QLatin1Char('3') +
           QString::fromLatin1(dataHora) + QString::fromLatin1(cpf) + QStringLiteral("A1B2");
}

// Puts CRLF between the lines and once more after the last, so the final punch line is terminated
// like the others. Latin-1 gives one byte per character, which keeps the fixed positions of the
// fields.
QByteArray autoImportAfd(const QStringList &linhas) { return (linhas.join(QStringLiteral("\r\n")) + "\r\n").toLatin1(); }

// The record is shaped as the service lists it, with port 3000 and `padrao` true. A null `desde`
// leaves the since-day key out altogether, and the import window then starts on the day before
// today.
QJsonObject autoImportDispositivo(qint64 id, const QString &host, const char *desde = nullptr) {
    QJsonObject record{{QStringLiteral("id"), id},
                       {QStringLiteral("nome"), QStringLiteral("Ponto Portaria")},
                       {QStringLiteral("host"), host},
                       {QStringLiteral("porta"), 3000},
                       {QStringLiteral("padrao"), true}};
    if (desde) {
        record.insert(QStringLiteral("importar_registros_desde"), QString::fromLatin1(desde));
    }
    return record;
}

// Gives every test a listening panel, a service that accepts uploads and an empty device list. A
// test adds only what it needs on top, and without listDevices() the import finds no clock.
class PontoAutoImportServiceTest : public EndpointTestFixture {
protected:
    void SetUp() override {
        // A fatal failure inside the base SetUp only returns from that function. The macro makes
        // this one return too, so the panel is not set up on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(EndpointTestFixture::SetUp());
        // Number 94 is the panel's own address. Another test uses 95 for a clock that must not be
        // taken for this one, so the two have to stay different.
        ASSERT_TRUE(web.listen(QHostAddress(ownLoopbackIp(94)))) << web.errorString().toStdString();
        // The answer says one punch was inserted whatever the body holds. Count what was sent from
        // the request bodies, through uploaded(), and not from this reply.
        service.on(QStringLiteral("POST"), QStringLiteral("/api/ponto/registros"),
                   FakeReply::json(QJsonObject{{QStringLiteral("inseridos"), 1}}, 201));
        // Tests register the same route again to list a clock, so a later answer has to replace
        // this one.
        listDevices({});
    }

    void TearDown() override {
        // The timer lives in static state and not in the fixture. Without this, a test that stops
        // early between start() and stop() would leave it running for the next one.
        PontoAutoImportService::stop();
        EndpointTestFixture::TearDown();
    }

    void listDevices(const QJsonArray &items) {
        service.on(QStringLiteral("GET"), QStringLiteral("/api/ponto/dispositivos"),
                   FakeReply::json(QJsonObject{{QStringLiteral("items"), items}}));
    }

    void serveAfd(const QStringList &linhas) {
        web.answer(QStringLiteral("GET"), QStringLiteral("/download_eventos"),
                   StandInTimeClockWeb::text(autoImportAfd(linhas)));
    }

    // The punches of every upload, in order.
    QList<QJsonObject> uploaded() const {
        // Flattens the `registros` arrays of all upload requests into one list. Two posts of one
        // punch each look the same as one post of two, so count the requests where that matters. A
        // body without the array adds nothing.
        QList<QJsonObject> out;
        for (const RecordedRequest &request : service.requestsTo(QStringLiteral("POST"), QStringLiteral("/api/ponto/registros"))) {
            for (const QJsonValue &value : request.json().toObject().value(QStringLiteral("registros")).toArray()) {
                out.append(value.toObject());
            }
        }
        return out;
    }

    // Reduces the punches to their times so that one comparison covers which were sent, how many
    // and in what order.
    QStringList uploadedTimes() const {
        QStringList out;
        for (const QJsonObject &registro : uploaded()) {
            out.append(registro.value(QStringLiteral("data_hora")).toString());
        }
        return out;
    }

    // Expected times are written without an offset while the file's stamps carry -0300, so the
    // result must not depend on the zone of the machine that runs the tests.
    PinnedTimeZone zone;
    StandInTimeClockWeb web;
};

}  // namespace

// A since day decides alone: with 2024-05-10 the second date, 2024-06-01, has no effect. Without
// one the window opens a day before the second date, and 2024-03-01 gives 2024-02-29, which
// crosses a month end and a leap day at once.
TEST(PontoAutoImportWindowTest, WindowStartsAtMidnightOfTheSinceDayOrOfTheDayBefore) {
    EXPECT_EQ(PontoAutoImportService::inicioJanela(QDate(2024, 5, 10), QDate(2024, 6, 1)),
              QDateTime(QDate(2024, 5, 10), QTime(0, 0)));
    EXPECT_EQ(PontoAutoImportService::inicioJanela(std::nullopt, QDate(2024, 3, 1)),
              QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
}

TEST_F(PontoAutoImportServiceTest, StartTwiceKeepsOneTimerWhoseFirstTickComesAfterHalfAnHour) {
    FakeClock clock(QDateTime(QDate(2024, 5, 10), QTime(9, 0)));
    // The fake clock has to be in place before start(), so that the timer is armed on it and
    // advance() can fire it.
    ScopedClock scoped(&clock);
    PontoAutoImportService::stop();  // before any start: nothing
    EXPECT_FALSE(PontoAutoImportService::isRunning());
    EXPECT_EQ(clock.pendingCount(), 0);

    PontoAutoImportService::start();
    // A second start must leave the armed timer alone. Two timers would show as two pending
    // entries and would list the devices twice each half hour.
    PontoAutoImportService::start();
    EXPECT_TRUE(PontoAutoImportService::isRunning());
    EXPECT_EQ(clock.pendingCount(), 1);
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_TRUE(service.requests().isEmpty());

    // The interval is 1800 seconds. Stopping one second short shows that no tick comes early, and
    // handling the posted events first makes the count of zero meaningful.
    clock.advance(std::chrono::seconds(1799));
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_EQ(service.count(QStringLiteral("GET"), QStringLiteral("/api/ponto/dispositivos")), 0);

    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(waitUntil([&] { return service.count(QStringLiteral("GET"), QStringLiteral("/api/ponto/dispositivos")) == 1; }));
    // No clock: the tick asked for the list and nothing else.
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_EQ(service.requests().size(), 1);
    EXPECT_EQ(web.connections(), 0);
    // Still one pending entry after the tick: the timer stays armed, without piling up.
    EXPECT_EQ(clock.pendingCount(), 1);

    clock.advance(std::chrono::seconds(1800));
    ASSERT_TRUE(waitUntil([&] { return service.count(QStringLiteral("GET"), QStringLiteral("/api/ponto/dispositivos")) == 2; }));

    PontoAutoImportService::stop();
    EXPECT_FALSE(PontoAutoImportService::isRunning());
    EXPECT_EQ(clock.pendingCount(), 0);
    // Stopping a stopped service must do nothing, just like the stop before the first start.
    PontoAutoImportService::stop();
}

TEST_F(PontoAutoImportServiceTest, TheTickImportsTheActiveClockAndNamesItOnEveryPunch) {
    FakeClock clock(QDateTime(QDate(2024, 5, 10), QTime(9, 0)));
    ScopedClock scoped(&clock);
    listDevices({autoImportDispositivo(41, web.host())});
    serveAfd({autoImportMarcacao(3, "2024-05-10T08:01:00-0300")});

    // The optional tells whether an import ran at all. It holds a result here, and stays empty
    // when there is no clock to import or another run is in progress.
    const std::optional<PontoAutoImportResult> result =
        runTask(PontoAutoImportService::importarDispositivoPadraoSilencioso());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->mensagem, QStringLiteral("1 registro(s) coletado(s) via HTTP (AFD)."));
    const QList<QJsonObject> sent = uploaded();
    ASSERT_EQ(sent.size(), 1);
    // The upload carries local time with a blank in place of the `T` and without the offset:
    // 2024-05-10T08:01:00-0300 is sent as 2024-05-10 08:01:00.
    EXPECT_EQ(sent[0].value(QStringLiteral("data_hora")).toString(), QStringLiteral("2024-05-10 08:01:00"));
    EXPECT_EQ(sent[0].value(QStringLiteral("ponto_dispositivo_id")), QJsonValue(41));
    // The busy state has to be cleared at the end of a run, or each later import would be refused.
    EXPECT_FALSE(PontoAutoImportService::isBusy());
}

TEST_F(PontoAutoImportServiceTest, ALocalOnlyClockIsImportedAsTheServiceRecordWithItsHostAndPort) {
    FakeClock clock(QDateTime(QDate(2024, 5, 10), QTime(9, 0)));
    ScopedClock scoped(&clock);
    listDevices({autoImportDispositivo(41, web.host())});
    serveAfd({autoImportMarcacao(3, "2024-05-10T08:01:00-0300")});
    PontoDispositivoConfig local;
    // A clock saved only locally has a text id that the service does not know. The import finds
    // the service's record by host and port and sends its id, 41. The names differ on purpose and
    // play no part in the match.
    local.id = QStringLiteral("3f6c1d2e-8a4b-4c5d-9e7f-0a1b2c3d4e5f");
    local.nome = QStringLiteral("Ponto salvo sem rede");
    local.host = web.host();
    local.porta = 3000;

    const PontoAutoImportResult result = runTask(PontoAutoImportService::importarSilencioso(local));
    EXPECT_EQ(result.mensagem, QStringLiteral("1 registro(s) coletado(s) via HTTP (AFD)."));
    const QList<QJsonObject> sent = uploaded();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].value(QStringLiteral("ponto_dispositivo_id")), QJsonValue(41));
    // The match made saving it again unnecessary.
    EXPECT_EQ(service.count(QStringLiteral("POST"), QStringLiteral("/api/ponto/dispositivos")), 0);
}

TEST_F(PontoAutoImportServiceTest, ALocalOnlyClockTheServiceDoesNotKnowIsRegisteredFirst) {
    FakeClock clock(QDateTime(QDate(2024, 5, 10), QTime(9, 0)));
    ScopedClock scoped(&clock);
    // The service lists another clock; saving answers the stored record.
    listDevices({autoImportDispositivo(41, ownLoopbackIp(95))});
    // Echoes the posted clock with id 55, so the test can check the host that was saved and then
    // follow the new id into the upload.
    service.on(QStringLiteral("POST"), QStringLiteral("/api/ponto/dispositivos"), [](const RecordedRequest &request) {
        QJsonObject stored = request.json().toObject();
        stored.insert(QStringLiteral("id"), 55);
        return FakeReply::json(QJsonObject{{QStringLiteral("item"), stored}}, 201);
    });
    serveAfd({autoImportMarcacao(3, "2024-05-10T08:01:00-0300")});
    PontoDispositivoConfig local;
    local.id = QStringLiteral("3f6c1d2e-8a4b-4c5d-9e7f-0a1b2c3d4e5f");
    local.nome = QStringLiteral("Ponto novo");
    local.host = web.host();
    local.porta = 3000;

    runTask(PontoAutoImportService::importarSilencioso(local));
    ASSERT_EQ(service.count(QStringLiteral("POST"), QStringLiteral("/api/ponto/dispositivos")), 1);
    EXPECT_EQ(service.lastRequest(QStringLiteral("POST"), QStringLiteral("/api/ponto/dispositivos"))
                  .json()
                  .toObject()
                  .value(QStringLiteral("host"))
                  .toString(),
              web.host());
    const QList<QJsonObject> sent = uploaded();
    ASSERT_EQ(sent.size(), 1);
    // The listed clock shares port 3000 but not the host, so taking 41 here would mean that the
    // port alone had matched.
    EXPECT_EQ(sent[0].value(QStringLiteral("ponto_dispositivo_id")), QJsonValue(55));
}

TEST_F(PontoAutoImportServiceTest, PunchesBeforeMidnightOfTheSinceDayStayBehind) {
    // Today is the 12th, so without the since day the window would open on the 11th. The punch at
    // midnight on the 10th gets through only because the since day is used, and it shows that the
    // start itself is included.
    FakeClock clock(QDateTime(QDate(2024, 5, 12), QTime(15, 0)));
    ScopedClock scoped(&clock);
    listDevices({autoImportDispositivo(41, web.host(), "2024-05-10")});
    serveAfd({autoImportMarcacao(3, "2024-05-09T23:59:00-0300"), autoImportMarcacao(4, "2024-05-10T00:00:00-0300"),
              autoImportMarcacao(5, "2024-05-11T07:30:00-0300")});

    runTask(PontoAutoImportService::importarDispositivoPadraoSilencioso());
    EXPECT_EQ(uploadedTimes(), (QStringList{QStringLiteral("2024-05-10 00:00:00"), QStringLiteral("2024-05-11 07:30:00")}));
}

TEST_F(PontoAutoImportServiceTest, WithoutASinceDayTheLastHalfHourBeforeMidnightGoesWithTheNextRun) {
    // At 00:10 on the 11th the window opens at 00:00 on the 10th. A punch at 23:50 may come after
    // the last tick of its day, and a window that began today would lose it. The one from the 9th
    // stays out.
    FakeClock clock(QDateTime(QDate(2024, 5, 11), QTime(0, 10)));
    ScopedClock scoped(&clock);
    listDevices({autoImportDispositivo(41, web.host())});
    serveAfd({autoImportMarcacao(3, "2024-05-09T23:50:00-0300"), autoImportMarcacao(4, "2024-05-10T23:50:00-0300")});

    runTask(PontoAutoImportService::importarDispositivoPadraoSilencioso());
    EXPECT_EQ(uploadedTimes(), (QStringList{QStringLiteral("2024-05-10 23:50:00")}));
}

TEST_F(PontoAutoImportServiceTest, AnOverlappingRunIsRefusedAndAnOverlappingTickDoesNothing) {
    FakeClock clock(QDateTime(QDate(2024, 5, 10), QTime(9, 0)));
    ScopedClock scoped(&clock);
    listDevices({autoImportDispositivo(41, web.host())});
    serveAfd({autoImportMarcacao(3, "2024-05-10T08:01:00-0300")});
    // The hold must be set before the run starts, so that the run stops at the download with the
    // devices already listed.
    web.hold(QStringLiteral("GET"), QStringLiteral("/download_eventos"));

    std::optional<PontoAutoImportResult> first;
    // The slot is passed as a parameter and not captured. The lambda object is gone after this
    // statement while its coroutine is still suspended, so a capture would dangle; the parameter
    // refers to `first`, which lives on.
    auto running = [](std::optional<PontoAutoImportResult> &slot) -> QCoro::Task<> {
        auto tick = PontoAutoImportService::importarDispositivoPadraoSilencioso();
        slot = co_await tick;
    }(first);
    ASSERT_TRUE(waitUntil([&] { return web.heldCount() == 1; }));
    EXPECT_TRUE(PontoAutoImportService::isBusy());

    PontoDispositivoConfig other;
    other.id = QStringLiteral("8");
    other.host = ownRefusingIp();
    EXPECT_EQ(runTask(PontoAutoImportService::importarSilencioso(other)).mensagem,
              QStringLiteral("Importacao ja em andamento."));
    // The count is taken just before the overlapping tick. Finding it unchanged shows that the
    // tick gives up before it even asks for the list.
    const int listsBefore = service.count(QStringLiteral("GET"), QStringLiteral("/api/ponto/dispositivos"));
    EXPECT_FALSE(runTask(PontoAutoImportService::importarDispositivoPadraoSilencioso()).has_value());
    EXPECT_EQ(service.count(QStringLiteral("GET"), QStringLiteral("/api/ponto/dispositivos")), listsBefore);

    web.release(QStringLiteral("GET"), QStringLiteral("/download_eventos"));
    ASSERT_TRUE(waitUntil([&] { return first.has_value(); }));
    EXPECT_EQ(first->mensagem, QStringLiteral("1 registro(s) coletado(s) via HTTP (AFD)."));
    EXPECT_FALSE(PontoAutoImportService::isBusy());
    // One punch in total: the refused runs neither disturbed the first import nor sent its punches
    // again.
    EXPECT_EQ(uploaded().size(), 1);
}

TEST_F(PontoAutoImportServiceTest, AnImportThatCollectsNothingUploadsNothing) {
    FakeClock clock(QDateTime(QDate(2024, 5, 10), QTime(9, 0)));
    ScopedClock scoped(&clock);
    // The web panel serves an empty file and nothing listens on the TCP port.
    listDevices({autoImportDispositivo(41, web.host())});

    const std::optional<PontoAutoImportResult> result =
        runTask(PontoAutoImportService::importarDispositivoPadraoSilencioso());
    // A run that reached a clock but collected nothing still returns a result that explains why,
    // unlike the empty optional of a run without a clock.
    ASSERT_TRUE(result.has_value());
    // Both roads' causes are named.
    EXPECT_EQ(result->mensagem, QStringLiteral("TCP: Conexão recusada em ") + web.host() +
                                    QStringLiteral(":3000; HTTP: Nenhuma batida encontrada no AFD exportado pelo Evo."));
    EXPECT_EQ(service.count(QStringLiteral("POST"), QStringLiteral("/api/ponto/registros")), 0);
    // One run asks for the empty file twice, so a change in the number of tries shows up here.
    EXPECT_EQ(web.count(QStringLiteral("GET"), QStringLiteral("/download_eventos")), 2);
    EXPECT_FALSE(PontoAutoImportService::isBusy());
}

TEST_F(PontoAutoImportServiceTest, AnotherTenantNeverUploadsTheClocksCachedForTheFirst) {
    FakeClock clock(QDateTime(QDate(2024, 5, 10), QTime(9, 0)));
    ScopedClock scoped(&clock);
    serveAfd({autoImportMarcacao(3, "2024-05-10T08:01:00-0300")});
    service.on(QStringLiteral("GET"), QStringLiteral("/api/ponto/dispositivos"), [this](const RecordedRequest &request) {
        // The service answers each tenant's clocks to its login.
        const QJsonArray items = request.header("Authorization") == "Bearer tok-7"
                                     ? QJsonArray{autoImportDispositivo(41, web.host())}
                                     : QJsonArray{};
        return FakeReply::json(QJsonObject{{QStringLiteral("items"), items}});
    });

    saveTestSession(QStringLiteral("tok-7"), QStringLiteral("7"), QStringLiteral("key-9"));
    // The first tenant's import has to succeed, or the second half would prove nothing about
    // clocks remembered from it.
    ASSERT_TRUE(runTask(PontoAutoImportService::importarDispositivoPadraoSilencioso()).has_value());
    ASSERT_EQ(uploaded().size(), 1);

    // With both logs cleared, the requests checked below can only come from the second tenant's
    // run.
    service.clearLog();
    web.clearLog();
    // Token and tenant change while the third argument stays key-9, so that one cannot be what
    // tells the sessions apart.
    saveTestSession(QStringLiteral("tok-9"), QStringLiteral("9"), QStringLiteral("key-9"));
    EXPECT_FALSE(runTask(PontoAutoImportService::importarDispositivoPadraoSilencioso()).has_value());
    EXPECT_EQ(service.count(QStringLiteral("POST"), QStringLiteral("/api/ponto/registros")), 0);
    EXPECT_TRUE(web.requests().isEmpty());
}

TEST_F(PontoAutoImportServiceTest, PunchesCollectedAcrossASessionChangeAreNotSentToTheNewTenant) {
    FakeClock clock(QDateTime(QDate(2024, 5, 10), QTime(9, 0)));
    ScopedClock scoped(&clock);
    listDevices({autoImportDispositivo(41, web.host())});
    serveAfd({autoImportMarcacao(3, "2024-05-10T08:01:00-0300")});
    web.hold(QStringLiteral("GET"), QStringLiteral("/download_eventos"));

    std::optional<PontoAutoImportResult> result;
    auto running = [](std::optional<PontoAutoImportResult> &slot) -> QCoro::Task<> {
        auto tick = PontoAutoImportService::importarDispositivoPadraoSilencioso();
        slot = co_await tick;
    }(result);
    ASSERT_TRUE(waitUntil([&] { return web.heldCount() == 1; }));
    // The session changes while the file is on its way, so the punches belong to the old login and
    // the upload would go out under the new one. The import has to notice this after the download
    // and drop them.
    saveTestSession(QStringLiteral("tok-other"), QStringLiteral("2002"), QStringLiteral("key-2"));
    web.release(QStringLiteral("GET"), QStringLiteral("/download_eventos"));
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result->mensagem, QStringLiteral("A sessao mudou durante a coleta; nenhuma batida foi enviada."));
    EXPECT_EQ(service.count(QStringLiteral("POST"), QStringLiteral("/api/ponto/registros")), 0);
    // Giving up halfway must also clear the busy state.
    EXPECT_FALSE(PontoAutoImportService::isBusy());
}
