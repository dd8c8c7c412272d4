#include "app/program_entry.h"

#include "app/point_bootstrap.h"
#include "app/program_end.h"
#include "core/async/spawn.h"
#include "core_ui/window/desktop_window.h"
#include "presentation/widgets/input/focus_wheel_guard.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

QCoro::Task<> runApplication(QPointer<qv::DesktopWindow> shownWindow) {
    const qv::BootstrapOutcome outcome = co_await qv::bootstrapPoint(nullptr, shownWindow.data());
    // A second instance has only asked the first to come to the front.
    if (outcome == qv::BootstrapOutcome::secondInstance) {
        QCoreApplication::exit(0);
    }
}

}  // namespace

extern "C" Q_DECL_EXPORT void quarvex_program_start(qv::DesktopWindow *shownWindow) {
    qv::routeUncaughtEventErrorsToZone();
    // The program's state goes before exec() returns, and the session's end
    // ends the program the same way.
    qv::installProgramEnd(*QCoreApplication::instance());
    // Before any screen exists, so every choice follows the wheel rule.
    qv::FocusWheelGuard::install(QCoreApplication::instance());
    qv::spawn(runApplication(QPointer<qv::DesktopWindow>(shownWindow)));
}
