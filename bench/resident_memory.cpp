// The program's resident memory, in one process with the tests' fake service
// and its seeded yard: started as main() starts it, logged in by keys, read at
// the shell once it is quiet (the operation window shown), then after each
// drawer entry was opened through the router and closed again, then after a
// second round over every entry. Offscreen by default; scripts/bench.sh runs
// it a second time under the test display (the xcb platform), where a bare Qt
// Widgets window (bench/support/bare_qt_window) is started beside it on the
// same display as the yardstick.
//
// Counters (MB of VmRSS): "shell_mb", "after_screens_mb" once every entry was
// opened once, one "<entry>_mb" per entry after it closed (a screen that
// keeps megabytes after it closes shows as a step), "second_round_mb" and
// "second_round_growth_mb" (the second round less the first: what a screen
// keeps from one opening to the next, bound "second_round_growth_mb_max").
// Offscreen the shell and the first round are bounded ("shell_mb_max",
// "after_screens_mb_max"); on a display, the shell against the bare window
// of the same run ("bare_window_mb", "shell_above_bare_mb" and its bound).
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
#include "presentation/widgets/input/scanner_enter_guard.h"
#include "presentation/navigation/drawer_entries.h"
#include "utils/startup/windows_single_instance_guard.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace {

// Offscreen.
constexpr double kShellBoundMb = 70;
constexpr double kAfterScreensBoundMb = 110;
// On a display: the shell above a bare window there.
constexpr double kShellAboveBareBoundMb = 45;
// Either way: a second round over every screen against the first.
constexpr double kSecondRoundGrowthBoundMb = 2;

double residentMb(const QString &process = QStringLiteral("self")) {
    QFile status(QStringLiteral("/proc/%1/status").arg(process));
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

// The bare window on this program's platform and display, started as
// bench/start_to_window starts it (a home of its own, the yardstick's own
// line on standard error), read once its resident memory has stopped
// changing; none when it does not show.
std::optional<double> bareWindowMb() {
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QGuiApplication::platformName());
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("TMPDIR"), home.path());
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setReadChannel(QProcess::StandardError);
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bare_qt_window")), {});
    if (!process.waitForStarted(10000)) {
        return std::nullopt;
    }
    QByteArray seen;
    const QDeadlineTimer shown(30000);
    while (!seen.contains("window shown") && !shown.hasExpired() && process.state() == QProcess::Running) {
        process.waitForReadyRead(25);
        seen += process.readAllStandardError();
    }
    std::optional<double> resident;
    if (seen.contains("window shown")) {
        // Steady: the same figure eight readings in a row, 25 ms apart.
        const QString pid = QString::number(process.processId());
        double last = -1;
        int same = 0;
        const QDeadlineTimer steady(10000);
        while (same < 8 && !steady.hasExpired()) {
            QThread::msleep(25);
            const double now = residentMb(pid);
            same = now == last ? same + 1 : 0;
            last = now;
        }
        resident = last;
    }
    process.kill();
    process.waitForFinished(10000);
    return resident;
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

// One key at a time, further apart than a barcode reader's keys: typed in one
// burst, the login's Enter is taken for a reader's and dropped.
void typeAsAPerson(QWidget *window, const QString &text) {
    for (const QChar c : text) {
        qv::test::typeThroughWindow(window, QString(c));
        qv::test::pumpEvents(std::chrono::milliseconds(qv::ScannerEnterGuard::kGapMs + 20));
    }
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
    service.answerWithoutDelay();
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
        typeAsAPerson(window, qv::test::SeededYard::kLogin);
        qv::test::pressKeyThroughWindow(window, Qt::Key_Return);
        qv::test::pumpEvents(150ms);
        typeAsAPerson(window, qv::test::SeededYard::kPassword);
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
        // The service's record of what it was asked is not the program's.
        service.clearLog();
        const double shell = residentMb();

        qv::Router &router = qv::appRouterProvider(qv::AppScope::root());
        // Every drawer entry opened and closed again, back at the shell;
        // each entry's figure once it closed goes to its counter.
        const auto round = [&](bool counted) {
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
                service.clearLog();
                if (counted) {
                    state.counters[counterName(place, entry).toStdString()] = residentMb();
                }
            }
            return residentMb();
        };
        const double after = round(true);
        const double again = round(false);
        state.counters["shell_mb"] = shell;
        state.counters["after_screens_mb"] = after;
        state.counters["second_round_mb"] = again;
        state.counters["second_round_growth_mb"] = again - after;
        state.counters["second_round_growth_mb_max"] = kSecondRoundGrowthBoundMb;
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            state.counters["shell_mb_max"] = kShellBoundMb;
            state.counters["after_screens_mb_max"] = kAfterScreensBoundMb;
        } else {
            const std::optional<double> bare = bareWindowMb();
            if (!bare) {
                state.SkipWithError("the bare window did not show");
                return;
            }
            state.counters["bare_window_mb"] = *bare;
            state.counters["shell_above_bare_mb"] = shell - *bare;
            state.counters["shell_above_bare_mb_max"] = kShellAboveBareBoundMb;
        }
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
