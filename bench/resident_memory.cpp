// The program's resident memory, offscreen, in one process with the tests'
// fake service and its seeded yard: started as main() starts it, logged in by
// keys, read at the shell once it is quiet (the operation window shown), then
// after each drawer entry was opened through the router and closed again.
//
// Counters (MB of VmRSS): "shell_mb" (bound "shell_mb_max"), "after_screens_mb"
// once every entry was opened once (bound "after_screens_mb_max"), and one
// "<entry>_mb" per entry after it closed, so a screen that keeps megabytes
// after it closes shows as a step.
#include "async_helpers.h"
#include "fake_service.h"
#include "loopback_address.h"
#include "quarv_dialog_test_helpers.h"
#include "seeded_yard.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "app/point_bootstrap.h"
#include "core/app_product.h"
#include "core/clock/local_time_zone.h"
#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "core_ui/window/desktop_window_config.h"
#include "presentation/routing/app_router.h"
#include "presentation/widgets/input/focus_wheel_guard.h"
#include "presentation/routing/drawer_entries.h"
#include "utils/startup/windows_single_instance_guard.h"

#include <QApplication>
#include <QFile>
#include <QJsonObject>
#include <QLineEdit>
#include <QTcpServer>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>

using namespace std::chrono_literals;

namespace {

constexpr double kShellBoundMb = 70;
constexpr double kAfterScreensBoundMb = 110;

double residentMb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return 0;
}

quint16 freePort(const QHostAddress &address) {
    QTcpServer probe;
    probe.listen(address, 0);
    return probe.serverPort();
}

// Until the program has sent nothing new for a while.
void settle(qv::test::FakeService &service) {
    int seen = -1;
    int quiet = 0;
    qv::test::waitUntil(
        [&] {
            const int now = static_cast<int>(service.requests().size());
            quiet = now == seen ? quiet + 1 : 0;
            seen = now;
            qv::test::pumpEvents(25ms);
            return quiet >= 8;
        },
        10000ms);
}

// "s<place in the drawer>_<entry>_mb", so the report lists them in the drawer's order.
QString counterName(int place, const qv::DrawerEntry &entry) {
    QString name = QStringLiteral("s%1_").arg(place, 2, 10, QLatin1Char('0')) +
                   (entry.navLabel.isEmpty() ? entry.path : entry.navLabel);
    for (QChar &c : name) {
        if (!c.isLetterOrNumber()) {
            c = QLatin1Char('_');
        }
    }
    return name + QStringLiteral("_mb");
}

void BM_ResidentMemory(benchmark::State &state) {
    qv::test::TempHome home;
    qv::test::FakeService service;
    qv::test::SeededYard::seed(service);
    service.start();
    qv::setApiBaseUrlOverride(service.baseUrl());
    const QString refusing = QStringLiteral("http://%1/").arg(qv::test::ownRefusingIp());
    qputenv("QV_INTERNET_PROBE_URL", (refusing + QStringLiteral("generate_204")).toUtf8());
    qputenv("QV_INTERNET_SITE_URL", refusing.toUtf8());
    const QHostAddress address = qv::test::ownLoopbackAddress();
    auto guard = std::make_unique<qv::SingleInstanceGuard>(address, freePort(address));

    for (auto _ : state) {
        if (qv::test::runTask(qv::bootstrapPoint(guard.get()), 30000ms) != qv::BootstrapOutcome::started) {
            state.SkipWithError("the program did not start");
            return;
        }
        QWidget *window = qv::mainDesktopWindow();
        QLineEdit *user = nullptr;
        if (!qv::test::waitUntil(
                [&] {
                    user = window ? window->findChild<QLineEdit *>(QStringLiteral("loginUserField")) : nullptr;
                    return user && user->isVisible() && user->hasFocus();
                },
                30000ms)) {
            state.SkipWithError("no login field");
            return;
        }
        qv::test::typeThroughWindow(window, qv::test::SeededYard::kLogin);
        qv::test::pressKeyThroughWindow(window, Qt::Key_Return);
        qv::test::pumpEvents(150ms);
        qv::test::typeThroughWindow(window, qv::test::SeededYard::kPassword);
        qv::test::pressKeyThroughWindow(window, Qt::Key_Return);
        if (!qv::test::waitUntil([&] { return service.count("POST", QStringLiteral("/acesso_remoto_login")) >= 1; },
                                 15000ms)) {
            state.SkipWithError("no login sent");
            return;
        }
        qv::test::waitUntil([&] { return window->findChild<QLineEdit *>(QStringLiteral("loginUserField")) == nullptr ||
                                         !window->findChild<QLineEdit *>(QStringLiteral("loginUserField"))->isVisible(); },
                            20000ms);
        settle(service);
        qv::test::pumpEvents(500ms);
        const double shell = residentMb();

        qv::Router &router = qv::appRouterProvider(qv::AppScope::root());
        int place = 0;
        for (const qv::DrawerEntry &entry : qv::drawerEntries(qv::DrawerMenu::shell)) {
            ++place;
            router.go(entry.path);
            settle(service);
            for (qv::QuarvDialogRoute *route : qv::test::visibleRoutes()) {
                qv::test::pressKeyThroughWindow(route, Qt::Key_Escape);
            }
            router.go(QStringLiteral("/"));
            settle(service);
            state.counters[counterName(place, entry).toStdString()] = residentMb();
        }
        const double after = residentMb();
        state.counters["shell_mb"] = shell;
        state.counters["shell_mb_max"] = kShellBoundMb;
        state.counters["after_screens_mb"] = after;
        state.counters["after_screens_mb_max"] = kAfterScreensBoundMb;
        state.SetIterationTime(1);
    }
    // The window goes before the service it talks to.
    delete qv::mainDesktopWindow();
    qv::test::pumpEvents(50ms);
    qv::setApiBaseUrlOverride(QString());
    // The stores (the offline database among them) close while Qt is still there.
    qv::AppScope::resetRoot();
}
BENCHMARK(BM_ResidentMemory)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

namespace qv::test {

// The support library's fixtures restart the application state between test
// cases; this program starts once.
void restartApplicationState() {}

}  // namespace qv::test

int main(int argc, char **argv) {
    // As the program's main() does.
    qv::readLocalTimeZoneOnce();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    qv::QuarvexApplication app(argc, argv);
    // As main() sets the program up.
    QCoreApplication::setOrganizationName(QStringLiteral("Quarvex"));
    QCoreApplication::setApplicationName(QStringLiteral("Quarvex Desktop"));
    QGuiApplication::setApplicationDisplayName(qv::AppProductConfig::materialAppTitle());
    qv::FocusWheelGuard::install(&app);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
