/*
 * Checks that application errors reach the service as signed JSON posts, and that undelivered ones
 * wait in a stored queue. Most tests run a report to its end and then compare two views: the
 * requests the fake service recorded and the entries left in SecureStore. The reporter is used
 * through static calls, so its user name, screen and machine id are shared state that the fixture
 * has to prepare first. Time-dependent cases replace the clock instead of sleeping.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"

#include "core/clock/clock.h"
#include "core/http/http_client.h"
#include "core/state/app_scope.h"
#include "core/storage/key_value_preferences.h"
#include "core/storage/secure_store.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "services/telemetry/app_error_reporter.h"
#include "utils/preferences/auth_preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QThread>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

class AppErrorReporterTest : public ServiceTestFixture {
protected:
    // The same id is expected later in the X-Machine-Id header and in device_uuid of the body.
    AppErrorReporterTest() : ServiceTestFixture(QStringLiteral("MID-7")) {}

    void SetUp() override {
        // A fatal assertion inside the base SetUp returns from that function alone. The wrapper
        // makes this one stop as well, instead of going on with a half-prepared service.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        // The default answer is a success. A test that needs a refusal registers the same route
        // again with another reply.
        service.on(QStringLiteral("POST"), QStringLiteral("/api/app/erros"), FakeReply::json(QJsonObject{{"ok", true}}));
        // Client code 1005 belongs to tenant 5. The two numbers differ, so a test can tell
        // codigo_cliente from tenant_id in the body.
        AuthPreferences::saveCodigoCliente(QStringLiteral("1005"));
        AuthPreferences::saveApiKey(QStringLiteral("chave"));
    }
    QList<RecordedRequest> reports() const { return service.requestsTo(QStringLiteral("/api/app/erros")); }
    // Reads the stored queue itself rather than asking the reporter, so the count shows what was
    // really persisted. An absent entry counts as 0, and so does text that isn't a JSON array.
    int pendingCount() {
        const auto stored = SecureStore::instance().read(AppErrorReporter::kPendingKey);
        return stored ? static_cast<int>(QJsonDocument::fromJson(stored->toUtf8()).array().size()) : 0;
    }
};

// Answers a fixed machine id and notes the thread of every call.
class ThreadNotingMachineIdSource final : public MachineIdSource {
public:
    QCoro::Task<std::optional<QString>> readMachineGuid() override {
        {
            // The source can be called from the logging thread as well as the UI thread, so the
            // list is guarded. The inner block releases the mutex before the coroutine returns.
            QMutexLocker lock(&m_mutex);
            m_threads.append(QThread::currentThread());
        }
        co_return QStringLiteral("MID-7");
    }
    QList<QThread *> threads() {
        QMutexLocker lock(&m_mutex);
        // The copy is made while the lock is still held, so the caller can look through it freely.
        return m_threads;
    }

private:
    QMutex m_mutex;
    QList<QThread *> m_threads;
};

}  // namespace

TEST_F(AppErrorReporterTest, ACriticalMessageOfAnotherThreadIsReportedFromTheUiThread) {
    auto source = std::make_shared<ThreadNotingMachineIdSource>();
    // In place of the fixture's fixed id, before anything read it.
    AppScope::root().invalidate<MachineIdSource>();
    AppScope::root().overrideInstance<MachineIdSource>(source);
    AppErrorReporter::install();
    std::unique_ptr<QThread> worker(QThread::create([] { qCritical("leitura da balança falhou"); }));
    worker->start();
    // wait() blocks this thread without running its event loop. Work posted to the UI thread
    // therefore can't have run yet, and the next check sees just what happened on the worker.
    ASSERT_TRUE(worker->wait(5000));
    EXPECT_TRUE(source->threads().isEmpty()) << "nothing of the report ran on the logging thread";

    ASSERT_TRUE(waitUntil([&] { return reports().size() == 1; }));
    // Its delivery ends here, its answer taken: not in the next test, as a
    // failure that queues the report there.
    ASSERT_TRUE(waitUntil([] { return HttpClient::exchangesInFlight() == 0; }));
    EXPECT_EQ(source->threads(), QList<QThread *>({QCoreApplication::instance()->thread()}));
    const QJsonObject body = reports().first().json().toObject();
    EXPECT_EQ(body.value("origem").toString(), AppErrorReporter::kToolkitOrigin);
    EXPECT_EQ(body.value("erro").toString(), QStringLiteral("leitura da balança falhou"));
}

TEST_F(AppErrorReporterTest, AQueuedReportTheServiceRefusesLeavesTheQueueAtTheNextFlush) {
    // Both a client error and a server error count as an answer. This differs from an unreachable
    // service, where a failed flush keeps the entries.
    for (const int status : {422, 500}) {
        SCOPED_TRACE(status);
        // The log is emptied for each status, so the counts below start from 0 in both rounds.
        service.clearLog();
        service.on(QStringLiteral("POST"), QStringLiteral("/api/app/erros"),
                   FakeReply::json(QJsonObject{{"error", "recusado"}}, status));
        const QString text = QStringLiteral("recusado %1").arg(status);
        runTask(AppErrorReporter::report(text, QStringLiteral("api")));
        EXPECT_EQ(pendingCount(), 1) << "a failed delivery waits for the next flush";

        runTask(AppErrorReporter::flushPending());
        // One request came from report() and one from the flush. The count staying at 2 after
        // another flush shows that the entry is really gone.
        EXPECT_EQ(reports().size(), 2);
        EXPECT_EQ(pendingCount(), 0) << "refused again: dropped, not re-sent for ever";
        runTask(AppErrorReporter::flushPending());
        EXPECT_EQ(reports().size(), 2);
    }
}

TEST_F(AppErrorReporterTest, ReportIsSignedAndCarriesItsContext) {
    AppErrorReporter::setUsuario(QStringLiteral(" maria "));
    AppErrorReporter::setCurrentScreen(QStringLiteral("caixa"));
    ErrorReportOptions options;
    options.funcao = QStringLiteral("abrirCaixa");
    options.extra = QJsonObject{{"valor", 10}};
    // The text is longer than the limit: 9000 characters go in and 8000 are expected in the body.
    runTask(AppErrorReporter::report(QString(9000, QLatin1Char('x')), QStringLiteral("async"), options));
    ASSERT_EQ(reports().size(), 1);
    const RecordedRequest r = reports().first();
    // The signature is computed over the body bytes as received. Parsing and writing the JSON
    // again could change its spacing or key order and so give another hash.
    const QByteArray sign =
        QMessageAuthenticationCode::hash(r.body, "chave", QCryptographicHash::Sha256).toHex();
    EXPECT_EQ(r.header("X-Sign"), sign);
    EXPECT_EQ(r.header("X-API-KEY"), QByteArray("chave"));
    EXPECT_EQ(r.header("X-Machine-Id"), QByteArray("MID-7"));
    const QJsonObject body = r.json().toObject();
    EXPECT_EQ(body.value("tenant_id").toInt(), 5);
    EXPECT_EQ(body.value("codigo_cliente").toString(), QStringLiteral("1005"));
    // The name was set as " maria ", so this also checks that the spaces around it are removed.
    EXPECT_EQ(body.value("usuario").toString(), QStringLiteral("maria"));
    EXPECT_EQ(body.value("tela").toString(), QStringLiteral("caixa"));
    EXPECT_EQ(body.value("funcao").toString(), QStringLiteral("abrirCaixa"));
    EXPECT_EQ(body.value("erro").toString().size(), 8000);
    EXPECT_EQ(body.value("origem").toString(), QStringLiteral("async"));
    EXPECT_EQ(body.value("device_uuid").toString(), QStringLiteral("MID-7"));
    EXPECT_EQ(body.value("extra").toObject().value("valor").toInt(), 10);
    EXPECT_FALSE(body.contains("traceback"));
    // 19 characters fit 10 for the date, one separator and 8 for the time, with no fraction or
    // zone.
    EXPECT_EQ(body.value("data_hora").toString().size(), 19);
}

TEST_F(AppErrorReporterTest, TheLoggedInNameEndsWithTheSession) {
    AppScope::root().beginSession();
    // The name is set after the session begins, so that ending the session takes it away.
    AppErrorReporter::setUsuario(QStringLiteral("maria"));
    runTask(AppErrorReporter::report(QStringLiteral("com sessao"), QStringLiteral("api")));
    AppScope::root().endSession();
    runTask(AppErrorReporter::report(QStringLiteral("sem sessao"), QStringLiteral("api")));
    ASSERT_EQ(reports().size(), 2);
    EXPECT_EQ(reports()[0].json().toObject().value("usuario").toString(), QStringLiteral("maria"));
    EXPECT_FALSE(reports()[1].json().toObject().contains("usuario"));
}

TEST_F(AppErrorReporterTest, RepeatWithin45SecondsIsDroppedAfterADelivery) {
    FakeClock clock;
    // Declared after the clock it points to, so it is destroyed first and the installed clock is
    // still alive until then.
    ScopedClock installed(&clock);
    runTask(AppErrorReporter::report(QStringLiteral("falhou"), QStringLiteral("api")));
    clock.advance(44s);
    runTask(AppErrorReporter::report(QStringLiteral("falhou"), QStringLiteral("api")));
    EXPECT_EQ(reports().size(), 1);
    // This makes 46 s since the delivery but just 2 s since the dropped repeat. The report goes
    // out, so a dropped repeat doesn't start the 45 s again.
    clock.advance(2s);
    runTask(AppErrorReporter::report(QStringLiteral("falhou"), QStringLiteral("api")));
    ASSERT_EQ(reports().size(), 2);
    // The machine id is resolved once and kept for later reports.
    EXPECT_EQ(reports().last().json()["device_uuid"].toString(), QStringLiteral("MID-7"));
}

TEST_F(AppErrorReporterTest, NothingIsReportedBeforeAClientCodeExists) {
    AuthPreferences::saveCodigoCliente(QString());
    KeyValuePreferences::instance().remove(QStringLiteral("auth_codigo_cliente_v2"));
    // Comes after both removals, so the state is built again from storage that holds no client
    // code.
    restartState();
    runTask(AppErrorReporter::report(QStringLiteral("falhou"), QStringLiteral("zone")));
    EXPECT_TRUE(reports().isEmpty());
    // The report is discarded, not kept for a time when a client code exists.
    EXPECT_EQ(pendingCount(), 0);
}

TEST_F(AppErrorReporterTest, WhileTheServiceIsDownTheNewest20WaitAndAllAreDeliveredWhenItIsBack) {
    service.stop();
    // With 23 reports and room for 20, numbers 0, 1 and 2 fall out. Numbers 3 to 22 stay and are
    // delivered oldest first.
    for (int i = 0; i < 23; ++i) {
        runTask(AppErrorReporter::report(QStringLiteral("erro %1").arg(i), QStringLiteral("api")));
    }
    EXPECT_EQ(pendingCount(), 20);

    // A failed flush keeps every entry.
    runTask(AppErrorReporter::flushPending());
    EXPECT_EQ(pendingCount(), 20);

    service.start();
    runTask(AppErrorReporter::flushPending());
    EXPECT_EQ(pendingCount(), 0);
    const auto delivered = reports();
    ASSERT_EQ(delivered.size(), 20);
    EXPECT_EQ(delivered.first().json()["erro"].toString(), QStringLiteral("erro 3"));
    EXPECT_EQ(delivered.last().json()["erro"].toString(), QStringLiteral("erro 22"));
    // The origin comes first in the key and the text last. The part between the bars is empty here
    // because the report was made without options.
    EXPECT_EQ(delivered.first().json()["dedupe_key"].toString(), QStringLiteral("api||erro 3"));
}

TEST_F(AppErrorReporterTest, FailedCallsOfTheServiceClientAreReportedButNotTheReportsThemselves) {
    AuthPreferences::saveSessionToken(QStringLiteral("tok"), Clock::current().now().addSecs(600).toUTC());
    AppErrorReporter::install();
    service.on(QStringLiteral("GET"), QStringLiteral("/api/clients"), FakeReply::empty(500));
    SalesLocalDataSource ds;
    EXPECT_THROW(runTask(ds.client().get(QStringLiteral("/api/clients"))), ApiFailure);
    // The caller gets its exception without waiting for the report, which arrives later through
    // the event loop.
    ASSERT_TRUE(waitUntil([&] { return reports().size() == 1; }));
    const QJsonObject body = reports().first().json().toObject();
    EXPECT_TRUE(body.value("erro").toString().startsWith(QStringLiteral("HTTP 500: ")));
    EXPECT_EQ(body.value("funcao").toString(), QStringLiteral("GET /api/clients"));
    EXPECT_EQ(body.value("extra").toObject().value("http_status").toInt(), 500);
    EXPECT_EQ(reports().first().header("Authorization"), QByteArray("Bearer tok"));

    // A failed report that was itself reported would fail again and feed itself without end. The
    // event loop runs before the count is checked, so a report sent by mistake would have time to
    // show up.
    runTask(AppErrorReporter::reportApiError(
        ApiFailure(ApiFailureKind::badResponse, HttpClient::request("POST", "/api/app/erros"))));
    pumpEvents();
    EXPECT_EQ(reports().size(), 1);
}

TEST(AppErrorReporterScreenTest, ScreenNamesFromRoutes) {
    AppErrorReporter::setCurrentScreen(QString(250, QLatin1Char('a')));
    EXPECT_EQ(AppErrorReporter::currentScreen().size(), 200);
    // A blank name leaves the earlier one in place, hence still 200 characters.
    AppErrorReporter::setCurrentScreen(QStringLiteral("   "));
    EXPECT_EQ(AppErrorReporter::currentScreen().size(), 200);
    // Without a route name the arguments serve as the screen name. In the next call a name is
    // present and is used.
    AppErrorReporter::observeRoute(QString(), QStringLiteral("pedido 12"), QStringLiteral("RouteSettings"));
    EXPECT_EQ(AppErrorReporter::currentScreen(), QStringLiteral("pedido 12"));
    AppErrorReporter::observeRoute(QStringLiteral("/caixa"), QVariant(), QString());
    EXPECT_EQ(AppErrorReporter::currentScreen(), QStringLiteral("/caixa"));
}

TEST_F(AppErrorReporterTest, TwoReportsFailingTogetherAreBothQueued) {
    service.stop();
    auto a = AppErrorReporter::report(QStringLiteral("primeiro"), QStringLiteral("api"));
    // QCoro tasks start running when called, so both reports are under way before either is
    // awaited. If each read the queue and wrote it back without regard to the other, one entry
    // would be lost and the count would be 1.
    auto b = AppErrorReporter::report(QStringLiteral("segundo"), QStringLiteral("api"));
    runTask(std::move(a));
    runTask(std::move(b));
    EXPECT_EQ(pendingCount(), 2);
}
