#pragma once

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace qv {

// What the in-app notices, the notification bell and the quick notes use of
// parts of the application that live elsewhere. Each is read from the state
// container (AppScope) and has a neutral default until the application root
// puts the real one in place.

// The logged-in user's rights as these widgets ask them. Without a session
// nothing is granted.
class NotificationAccess {
public:
    virtual ~NotificationAccess() = default;
    // A master user, or one whose rights loaded at login include
    // permission::kSistemaIconeNotificacoes.
    virtual bool canShowNotificationBell() const;
    virtual bool has(const QString &permission) const;
};

// The employees' payment reminders due soon, from the service: an object with
// "count" and "reminders"; count 0 and an empty list on any failure.
class EmployeeRemindersSource {
public:
    virtual ~EmployeeRemindersSource() = default;
    virtual QCoro::Task<QJsonObject> fetchEmployeeReminders();
};

// The offline records that still wait for upload and the screens that send them.
class OfflinePendingSource {
public:
    virtual ~OfflinePendingSource() = default;
    // Offline orders whose status is pending or failed; throws when the database cannot be opened.
    virtual QCoro::Task<int> countPendingSync();
    // Payee registrations still to send; throws when the database cannot be opened.
    virtual QCoro::Task<int> countPendingPagamentoSync();
    // Push the sync screens as full pages on the router's page stack; each
    // completes when its screen was closed.
    virtual QCoro::Task<> openOrdersSyncScreen(QWidget *context);
    virtual QCoro::Task<> openPagamentosSyncScreen(QWidget *context);

protected:
    // The sync screens (taken over by the router); none until the offline mode
    // provides them, and then nothing is pushed.
    virtual QWidget *createOrdersSyncScreen();
    virtual QWidget *createPagamentosSyncScreen();
};

using NavigationQuery = QList<QPair<QString, QString>>;

// Goes to a location of the router (path and query parameters, in order).
class NotificationNavigator {
public:
    virtual ~NotificationNavigator() = default;
    virtual void go(QWidget *context, QString path, NavigationQuery query = {});
};

// The desktop toast of restored drafts (the platform's notifier); never fails.
class DesktopToastSink {
public:
    virtual ~DesktopToastSink() = default;
    virtual QCoro::Task<> showDesktopToast(QString text);
};

// Makes the quick protective-equipment delivery panel (fits 340 × 420). The
// panel calls onInteraction on every change of its fields and choices. The
// default makes QuickEpiDeliveryPanel, over the supplies controller.
class QuickEpiPanelFactory {
public:
    virtual ~QuickEpiPanelFactory() = default;
    virtual QWidget *create(std::function<void()> onInteraction, QWidget *parent);
};

}  // namespace qv
