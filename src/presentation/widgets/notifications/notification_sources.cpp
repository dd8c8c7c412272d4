/*
 * Supplies the neutral defaults behind the widgets' interfaces: no rights, no reminders, nothing
 * pending, no sync screens and navigation that is merely logged. The toast and the quick delivery
 * panel are the exceptions, as their defaults forward to working implementations.
 */
#include "presentation/widgets/notifications/notification_sources.h"

#include "core/logging/logger.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/quick_epi_delivery_panel.h"
#include "services/notifications/desktop_notifier.h"

#include <QJsonArray>
#include <QWidget>

namespace qv {

bool NotificationAccess::canShowNotificationBell() const { return false; }

bool NotificationAccess::has(const QString &) const { return false; }

QCoro::Task<QJsonObject> EmployeeRemindersSource::fetchEmployeeReminders() {
    // Has the same shape as a real answer, so the bell reads it without a special case.
    co_return QJsonObject{{QStringLiteral("count"), 0}, {QStringLiteral("reminders"), QJsonArray()}};
}

QCoro::Task<int> OfflinePendingSource::countPendingSync() { co_return 0; }

QCoro::Task<int> OfflinePendingSource::countPendingPagamentoSync() { co_return 0; }

QCoro::Task<> OfflinePendingSource::openOrdersSyncScreen(QWidget *context) {
    // Subclasses supply the screen through the create method; when it is null, the task completes
    // at once and the caller carries on as if the screen had closed.
    if (QWidget *screen = createOrdersSyncScreen()) {
        co_await Router::pushPageFrom(context, screen);
    }
}

QCoro::Task<> OfflinePendingSource::openPagamentosSyncScreen(QWidget *context) {
    if (QWidget *screen = createPagamentosSyncScreen()) {
        co_await Router::pushPageFrom(context, screen);
    }
}

QWidget *OfflinePendingSource::createOrdersSyncScreen() { return nullptr; }

QWidget *OfflinePendingSource::createPagamentosSyncScreen() { return nullptr; }

// Logs the path alone; context and query are ignored.
void NotificationNavigator::go(QWidget *, QString path, NavigationQuery) {
    Logger(QStringLiteral("NotificationNavigator")).info(QStringLiteral("no router to go to ") + path);
}

// The qv:: qualifier is needed: the bare name would find this member first and call itself without
// end.
QCoro::Task<> DesktopToastSink::showDesktopToast(QString text) { co_await qv::showDesktopToast(std::move(text)); }

QWidget *QuickEpiPanelFactory::create(std::function<void()> onInteraction, QWidget *parent) {
    return new QuickEpiDeliveryPanel(std::move(onInteraction), parent);
}

}  // namespace qv
