#include "app/point_bootstrap.h"
#include "core/clock/local_time_zone.h"
#include "core/app_product.h"
#include "core/async/spawn.h"
#include "presentation/widgets/input/focus_wheel_guard.h"

#include <QTimer>

namespace {

QCoro::Task<> runApplication() {
    const qv::BootstrapOutcome outcome = co_await qv::bootstrapPoint();
    // A second instance has only asked the first to come to the front.
    if (outcome == qv::BootstrapOutcome::secondInstance) {
        QCoreApplication::exit(0);
    }
}

}  // namespace

int main(int argc, char **argv) {
    qv::readLocalTimeZoneOnce();
    qv::QuarvexApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Quarvex"));
    QCoreApplication::setApplicationName(QStringLiteral("Quarvex Desktop"));
    QGuiApplication::setApplicationDisplayName(qv::AppProductConfig::materialAppTitle());
    // Before any widget exists, so every choice follows the wheel rule.
    qv::FocusWheelGuard::install(&app);
    // Start-up runs inside the event loop, so its exit request is not lost.
    QTimer::singleShot(0, &app, [] { qv::spawn(runApplication()); });
    return app.exec();
}
