#pragma once

// The entry point of every action on one order of the orders list: the
// row's action menu (pay or receive at the cash desk, edit, delete, item
// check, mark, print, attachments, the signed term, a digital term) and the
// order's details. Each action checks the user's rights again when chosen,
// and nothing is shown after a wait once the context has gone.

#include "domain/entities/order_summary.h"

#include <QString>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace qv {

class AppScope;
class OrdersController;

// What the orders screen hands to a row's actions.
struct OrderRowActionHost {
    bool isMarked = false;
    std::function<void(const QString &orderNumber)> onToggleMark;
    // Hands a reopened order to the operation window; true when it took it.
    std::function<QCoro::Task<bool>(QString orderNumber, QVariantMap reopenData)> onReopen;
    QString currentLogin;     // trimmed
    QString currentUserName;  // trimmed; empty when unknown
};

// Asks the paid state (the controller's cache when known), offers the menu
// and runs the chosen entry.
QCoro::Task<> showOrderRowActions(QWidget *context, OrderSummary order, OrdersController &controller,
                                  AppScope &scope, OrderRowActionHost host);

// Runs one menu entry by its id (an unknown id does nothing).
QCoro::Task<> runOrderRowAction(QWidget *context, QString actionId, OrderSummary order,
                                OrdersController &controller, AppScope &scope, OrderRowActionHost host);

// A tap on the row: the order's details screen.
QCoro::Task<> showOrderRowDetails(QWidget *context, OrderSummary order, AppScope &scope);

}  // namespace qv
