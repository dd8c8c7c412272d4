#include "app/point_bootstrap.h"

#include "app/app_root.h"
#include "core/app_mode.h"
#include "core/app_product.h"
#include "core/async/spawn.h"
#include "core/errors/state_error.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core_ui/window/desktop_window_config.h"
#include "services/dvr/video_playback_layer.h"
#include "services/telemetry/app_error_reporter.h"
#include "utils/preferences/home_screen_preferences.h"
#include "utils/preferences/local_app_config_store.h"
#include "utils/startup/windows_single_instance_guard.h"

#include <QLocale>
#include <QPointer>

#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define QV_HAVE_EXECINFO 1
#endif

#include <cstdlib>
#include <memory>

namespace qv {
namespace {

const QString kLoggerName = QStringLiteral("PointBootstrap");

// The one main window of the process; it deletes itself when closed.
QPointer<DesktopWindow> g_window;

// The calling thread's stack, for errors that arrive without one.
QString currentStackTrace() {
#ifdef QV_HAVE_EXECINFO
    void *frames[64];
    const int count = ::backtrace(frames, 64);
    char **symbols = ::backtrace_symbols(frames, count);
    if (!symbols) {
        return {};
    }
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        lines.append(QStringLiteral("#%1 %2").arg(i).arg(QString::fromLocal8Bit(symbols[i])));
    }
    std::free(symbols);
    return lines.join(QLatin1Char('\n'));
#else
    return {};
#endif
}

void handleZoneError(std::exception_ptr error, const QString &stackTrace, UncaughtErrorSource source) {
    const QString trace = stackTrace.isEmpty() ? currentStackTrace() : stackTrace;
    Logger(kLoggerName).severe(QStringLiteral("Unhandled error"), describeException(error), trace);
    // Errors of later tasks and event handlers are asynchronous; only those
    // of the start-up sequence itself belong to the zone.
    if (source == UncaughtErrorSource::asynchronous) {
        spawn(AppErrorReporter::reportAsyncError(error, trace));
    } else {
        spawn(AppErrorReporter::reportZoneError(error, trace));
    }
}

void configureLogging() {
    Logger::setRootLevel(LogLevel::Info);
    Logger::attachConsolePrinter();
}

// The toolkit must exist before anything touches widgets.
void initializeToolkitBinding() {
    if (!qobject_cast<QApplication *>(QCoreApplication::instance())) {
        throw StateError(QStringLiteral("the application object has not been created"));
    }
}

// Desktop windows have no screen orientation to request.
QCoro::Task<> requestPortraitOrientation() { co_return; }

// Qt carries the date formats of every locale; nothing to load.
QCoro::Task<> loadDateFormattingData() { co_return; }

DesktopWindow &ensureMainWindow(DesktopWindow *shownWindow) {
    if (shownWindow && g_window != shownWindow) {
        delete g_window.data();
        g_window = shownWindow;
        g_window->setAttribute(Qt::WA_DeleteOnClose);
        AppScope::root().invalidate<WindowManager>();
        AppScope::root().overrideInstance<WindowManager>(std::make_shared<DesktopWindowManager>(g_window.data()));
    }
    if (!g_window) {
        g_window = new DesktopWindow(AppProductConfig::materialAppTitle());
        g_window->setAttribute(Qt::WA_DeleteOnClose);
        // A manager left from a window closed before belongs to that window.
        AppScope::root().invalidate<WindowManager>();
        AppScope::root().overrideInstance<WindowManager>(std::make_shared<DesktopWindowManager>(g_window.data()));
    }
    return *g_window;
}

// Steps 3 to 14 of start-up; errors leave to the zone.
QCoro::Task<BootstrapOutcome> runGuardedStartUp(SingleInstanceGuard *guard, QPointer<DesktopWindow> shownWindow) {
    initializeToolkitBinding();
    initVideoPlaybackLayer();
    co_await requestPortraitOrientation();
    configureLogging();
    co_await loadDateFormattingData();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    co_await LocalAppConfigStore::ensureLoaded();

    const bool single = co_await guard->ensureSingleInstanceOrExit();
    if (!single) {
        Logger(kLoggerName).info(QStringLiteral("Another instance is running; it was asked to come to the front"));
        // Shown only when no other instance answered a moment before.
        delete shownWindow.data();
        co_return BootstrapOutcome::secondInstance;
    }

    DesktopWindow &window = ensureMainWindow(shownWindow.data());
    if (!shownWindow) {
        co_await configureDesktopWindow(WindowManager::instance());
        Logger(kLoggerName).info(QStringLiteral("Main window shown"));
    }
    // The home screen choice sits in the sealed store (a key file and a
    // decryption): read after the window shows, before the first page needs it.
    co_await HomeScreenPreferences::ensureLoaded();
    setCurrentAppMode(AppMode::point);
    if (!g_window) {
        throw StateError(QStringLiteral("the main window was closed during start-up"));
    }
    startAppRoot(window);
    Logger(kLoggerName).info(QStringLiteral("Start-up complete"));
    co_return BootstrapOutcome::started;
}

}  // namespace

void routeUncaughtEventErrorsToZone() {
    QuarvexApplication::setUncaughtErrorHandler(
        [](std::exception_ptr error) { reportUncaughtError(error, {}, UncaughtErrorSource::asynchronous); });
}

QCoro::Task<BootstrapOutcome> bootstrapPoint(SingleInstanceGuard *guard, DesktopWindow *shownWindow) {
    routeUncaughtEventErrorsToZone();
    AppErrorReporter::install();
    setZoneErrorHandler(&handleZoneError);

    SingleInstanceGuard *instanceGuard = guard ? guard : &SingleInstanceGuard::process();
    std::exception_ptr error;
    BootstrapOutcome outcome = BootstrapOutcome::failed;
    try {
        outcome = co_await runGuardedStartUp(instanceGuard, QPointer<DesktopWindow>(shownWindow));
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        reportUncaughtError(error, {}, UncaughtErrorSource::startUp);
        co_return BootstrapOutcome::failed;
    }
    co_return outcome;
}

DesktopWindow *mainDesktopWindow() { return g_window.data(); }

}  // namespace qv
