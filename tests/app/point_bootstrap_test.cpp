/*
 * Runs the point application's start-up coroutine inside the test process and checks its three
 * outcomes: started, secondInstance and failed. Each test builds a single-instance guard on a
 * private address and port, and a test that needs the port taken puts a listening server there
 * first. The process list comes from a fake that the tests fill or make fail. Log output is
 * checked by redirecting standard error to a file, and error reports by a fake HTTP service. The
 * main window and the zone error handler are process-wide, so the fixture clears both after each
 * test.
 */
#include "async_helpers.h"
#include "fake_process_table.h"
#include "fake_service.h"
#include "loopback_address.h"
#include "service_test_fixture.h"
#include "test_environment.h"

#include "app/point_bootstrap.h"
#include "core/app_mode.h"
#include "core/app_product.h"
#include "core/async/spawn.h"
#include "core/config/service_endpoints.h"
#include "core/logging/logger.h"
#include "core_ui/window/desktop_window_config.h"
#include "presentation/features/splash/view/splash_screen.h"
#include "services/telemetry/app_error_reporter.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/local_app_config_store.h"
#include "utils/startup/windows_single_instance_guard.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QJsonObject>
#include <QLocale>
#include <QPointer>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <unistd.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

quint16 freePort(const QHostAddress &address) {
    // Port 0 lets the system choose. The probe stops listening when it goes out of scope, which
    // leaves the number for the test's own server or guard.
    QTcpServer probe;
    EXPECT_TRUE(probe.listen(address, 0));
    return probe.serverPort();
}

// The file name without its directory: /build/tests/app_tests gives app_tests, the form the tests
// put into the fake process list.
QString ownImageName() { return QFileInfo(QCoreApplication::applicationFilePath()).fileName(); }

// Collects what the process writes to standard error while it lives.
class StderrCapture {
public:
    // Works on descriptor 2 itself, so output written through C stdio, C++ streams or Qt is caught
    // alike. The flush sends text buffered earlier to the old target, so it does not land in the
    // file.
    StderrCapture() {
        std::fflush(stderr);
        EXPECT_TRUE(m_file.open());
        // The copy of the old descriptor is the only way back to the real standard error once 2 is
        // replaced.
        m_saved = ::dup(2);
        ::dup2(m_file.handle(), 2);
    }
    // Restores standard error also when a failed ASSERT leaves the test before finish() is called.
    ~StderrCapture() { finish(); }

    // Ends the capture and returns its text. Later calls, the destructor's included, find m_saved
    // at -1 and return the stored text without touching the descriptors again.
    QString finish() {
        if (m_saved >= 0) {
            std::fflush(stderr);
            ::dup2(m_saved, 2);
            ::close(m_saved);
            m_saved = -1;
            // The duplicated descriptor shares its file offset with m_file, so after the writes
            // the position is at the end and reading has to go back to the start.
            m_file.seek(0);
            m_text = QString::fromUtf8(m_file.readAll());
        }
        return m_text;
    }

private:
    QTemporaryFile m_file;
    int m_saved = -1;
    QString m_text;
};

class PointBootstrapTest : public ::testing::Test {
protected:
    // Deleting a null window is harmless, which covers the tests that end without one. The handler
    // installed by start-up outlives the coroutine and would otherwise receive errors from the
    // next test.
    void TearDown() override {
        delete mainDesktopWindow();
        setZoneErrorHandler({});
    }

    // The guards listen on this program's own address, on a port apart from the
    // application's (the runs of the real binary in this program take that one).
    QHostAddress address = ownLoopbackAddress();
    // Must stay declared after address: members are initialised in declaration order and this one
    // reads it.
    quint16 port = freePort(address);
    FakeProcessTable &processes = putInScope<ProcessTable, FakeProcessTable>();
};

}  // namespace

TEST_F(PointBootstrapTest, FirstStartShowsTheMaximisedWindowAndMarksThePointMode) {
    StderrCapture err;
    SingleInstanceGuard guard(address, port);
    EXPECT_EQ(runTask(bootstrapPoint(&guard)), BootstrapOutcome::started);
    const QString log = err.finish();

    DesktopWindow *window = mainDesktopWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMaximized());
    EXPECT_FALSE(window->isFullScreen());
    EXPECT_EQ(window->windowTitle(), AppProductConfig::materialAppTitle());
    // The root opens the start screen in the window's page area.
    ASSERT_TRUE(qv::test::waitUntil([&] { return qobject_cast<SplashScreen *>(window->pages()->currentWidget()); }));
    EXPECT_EQ(currentAppMode(), AppMode::point);
    EXPECT_TRUE(guard.isListening());
    EXPECT_TRUE(LocalAppConfigStore::isLoaded());
    EXPECT_EQ(QLocale().name(), QStringLiteral("pt_BR"));
    EXPECT_TRUE(log.contains(QStringLiteral("[INFO] PointBootstrap: Start-up complete\n"))) << log.toStdString();
}

TEST_F(PointBootstrapTest, SecondStartAsksTheRunningInstanceAndStopsWithoutAWindow) {
    QTcpServer running;
    ASSERT_TRUE(running.listen(address, port));
    // With the port taken, start-up consults the process list; this program's own name in it makes
    // the outcome secondInstance.
    processes.running = {ownImageName()};

    SingleInstanceGuard guard(address, port);
    EXPECT_EQ(runTask(bootstrapPoint(&guard)), BootstrapOutcome::secondInstance);
    EXPECT_EQ(mainDesktopWindow(), nullptr);
    EXPECT_EQ(WindowManager::instance(), nullptr);
    // The point mode is not marked by a start that hands over to a running instance.
    EXPECT_EQ(currentAppMode(), AppMode::principal);

    ASSERT_TRUE(waitUntil([&] { return running.hasPendingConnections(); }));
    QTcpSocket *peer = running.nextPendingConnection();
    QByteArray received;
    // TCP may deliver the word in pieces, such as "fo" and "cus", so reading goes on until the
    // sender disconnects.
    waitUntil([&] {
        received += peer->readAll();
        return peer->state() == QAbstractSocket::UnconnectedState;
    });
    // The last readAll takes bytes that arrived together with the disconnect.
    EXPECT_EQ(received + peer->readAll(), QByteArray("focus"));
}

// The start program shows the window before the program is loaded: start-up
// takes that window over (it does not make a second one, nor say again that
// it was shown), and deletes it when another instance turns out to be running.
TEST_F(PointBootstrapTest, AWindowShownBeforeStartUpIsTakenOverOrDroppedForTheRunningInstance) {
    {
        auto *shown = new DesktopWindow(AppProductConfig::materialAppTitle());
        shown->showAsMainWindow();
        // Begins after the window is shown, so a "Main window shown" record in this log could only
        // come from start-up.
        StderrCapture err;
        SingleInstanceGuard guard(address, port);
        EXPECT_EQ(runTask(bootstrapPoint(&guard, shown)), BootstrapOutcome::started);
        const QString log = err.finish();
        EXPECT_EQ(mainDesktopWindow(), shown);
        EXPECT_TRUE(shown->isVisible());
        EXPECT_TRUE(shown->isMaximized());
        EXPECT_TRUE(shown->testAttribute(Qt::WA_DeleteOnClose));
        ASSERT_NE(WindowManager::instance(), nullptr);
        ASSERT_TRUE(waitUntil([&] { return qobject_cast<SplashScreen *>(shown->pages()->currentWidget()); }));
        EXPECT_FALSE(log.contains(QStringLiteral("Main window shown"))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("[INFO] PointBootstrap: Start-up complete\n"))) << log.toStdString();
        // The next block needs a state without a main window, and it listens on the same port, so
        // this block's guard must be gone by then too.
        delete mainDesktopWindow();
    }
    {
        // Another instance took the address between the start program's look and start-up.
        QTcpServer running;
        ASSERT_TRUE(running.listen(address, port));
        processes.running = {ownImageName()};
        // A QPointer becomes null when its object is deleted, so the check below can see the
        // deletion without a dangling pointer.
        QPointer<DesktopWindow> shown = new DesktopWindow(AppProductConfig::materialAppTitle());
        shown->showAsMainWindow();
        SingleInstanceGuard guard(address, port);
        EXPECT_EQ(runTask(bootstrapPoint(&guard, shown.data())), BootstrapOutcome::secondInstance);
        EXPECT_TRUE(shown.isNull());
        EXPECT_EQ(mainDesktopWindow(), nullptr);
        ASSERT_TRUE(waitUntil([&] { return running.hasPendingConnections(); }));
    }
}

TEST_F(PointBootstrapTest, ErrorsOfStartUpAndOfLaterTasksAreLoggedByTheZone) {
    // The reports go to a fake service.
    FakeService service;
    ASSERT_NE(service.start(), 0);
    setApiBaseUrlOverride(service.baseUrl());
    service.on(QStringLiteral("POST"), QStringLiteral("/api/app/erros"), FakeReply::json(QJsonObject{{"ok", true}}));
    AuthPreferences::saveCodigoCliente(QStringLiteral("1005"));
    ScopedMachineId machine(QStringLiteral("MID-B"));

    // The process list cannot be read: start-up ends in the zone handler.
    QTcpServer taken;
    ASSERT_TRUE(taken.listen(address, port));
    // The list is read because the port is taken; the failure surfaces as the "tasklist could not
    // be started" error expected below.
    processes.failToStart = true;
    StderrCapture err;
    SingleInstanceGuard guard(address, port);
    EXPECT_EQ(runTask(bootstrapPoint(&guard)), BootstrapOutcome::failed);
    EXPECT_EQ(mainDesktopWindow(), nullptr);

    // A later task's error reaches the same handler; records below INFO are dropped.
    spawn([]() -> QCoro::Task<> {
        // The co_return after the throw is never reached, but it makes the lambda a coroutine.
        // Without it the exception would leave the call itself, before spawn had a task.
        throw std::runtime_error("falha na tela de pesagem");
        co_return;
    }());
    reportUncaughtError(std::make_exception_ptr(std::runtime_error("boom")), QStringLiteral("#0 main.cpp:10"));
    Logger(QStringLiteral("Quiet")).fine(QStringLiteral("not shown"));
    // Nothing waits before this, so the log records must already be written; the HTTP reports are
    // waited for separately.
    const QString log = err.finish();

    EXPECT_TRUE(log.contains(QStringLiteral("[SEVERE] PointBootstrap: Unhandled error\n"
                                            "  Error: tasklist could not be started\n"
                                            "  StackTrace: ")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("[SEVERE] PointBootstrap: Unhandled error\n"
                                            "  Error: falha na tela de pesagem\n"
                                            "  StackTrace: ")))
        << log.toStdString();
    // Here the trace text is known, since the test passed it in, so the whole record is compared.
    EXPECT_TRUE(log.contains(QStringLiteral("[SEVERE] PointBootstrap: Unhandled error\n"
                                            "  Error: boom\n"
                                            "  StackTrace: #0 main.cpp:10\n")))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("not shown")));

    // Only the start-up's own error is a zone error; the others are asynchronous.
    ASSERT_TRUE(waitUntil([&] { return service.requestsTo(QStringLiteral("/api/app/erros")).size() == 3; }));
    // Keyed by error text, so the order of arrival does not matter. Duplicates would merge here,
    // which is why the count of three is checked first.
    QMap<QString, QString> origins;
    for (const RecordedRequest &r : service.requestsTo(QStringLiteral("/api/app/erros"))) {
        const QJsonObject body = r.json().toObject();
        origins.insert(body.value("erro").toString(), body.value("origem").toString());
    }
    EXPECT_EQ(origins, (QMap<QString, QString>{{QStringLiteral("tasklist could not be started"), QStringLiteral("zone")},
                                               {QStringLiteral("falha na tela de pesagem"), QStringLiteral("async")},
                                               {QStringLiteral("boom"), QStringLiteral("async")}}));
}
