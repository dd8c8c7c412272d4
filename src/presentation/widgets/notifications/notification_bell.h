#pragma once

#include "presentation/widgets/notifications/in_app_notification_center.h"
#include "presentation/widgets/notifications/notification_sources.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QToolButton>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// The reminder count as the service sends it: an integer unchanged, any other
// value through its text; 0 when missing or not a whole number.
int notificationReminderCount(const QJsonValue &value);
// A value of a reminder in its usual text form ("" when missing).
QString reminderText(const QJsonValue &value);
// The query that opens the payment of a reminder's employee on the employees screen.
NavigationQuery reminderPaymentQuery(const QJsonObject &reminder);
// "1 compra offline aguardando envio", "2 compras offline aguardando envio".
QString pendingOrdersTitle(int count);
// "1 cadastro PIX/conta aguardando envio", "2 cadastros PIX/conta aguardando envio".
QString pendingPagamentosTitle(int count);

// The bell among a screen's title-bar actions: a badge counts the service's
// payment reminders, the offline records not yet uploaded and the in-app
// notices; pressing it opens a panel that lists them and leads to where each is
// handled. Shown only to users with the bell right; each instance loads its own data.
class NotificationBell : public QWidget {
    Q_OBJECT
public:
    explicit NotificationBell(QWidget *parent = nullptr);
    ~NotificationBell() override;

    // Whether this user sees the bell (else it is an empty box of size zero).
    bool isAvailable() const { return m_available; }
    int badgeCount() const;
    int reminderCount() const { return m_reminderCount; }
    const QList<QJsonObject> &reminders() const { return m_reminders; }
    int pendingOfflineOrders() const { return m_pendingOrders; }
    int pendingOfflinePagamentos() const { return m_pendingPagamentos; }
    bool isLoading() const { return m_loading; }
    QToolButton *button() const;

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QCoro::Task<> loadAll();
    QCoro::Task<> loadReminders();
    QCoro::Task<> loadOffline();
    QCoro::Task<> showNotificationsPanel();
    QWidget *buildPanelContent(const QList<InAppNotificationItem> &notices);
    QWidget *buildPanel(const QList<InAppNotificationItem> &notices);
    void refreshBadge();

    bool m_available = false;
    bool m_firstShown = false;
    bool m_panelOpening = false;
    int m_reminderCount = 0;
    QList<QJsonObject> m_reminders;
    int m_pendingOrders = 0;
    int m_pendingPagamentos = 0;
    bool m_loading = false;
    class NotificationBellButton *m_button = nullptr;
};

}  // namespace qv
