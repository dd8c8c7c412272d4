#pragma once

// Reopening an order for editing: its full map ("header" and "items") is read
// and, when there is one, its number joins the editing set until the next
// load. A failure is logged and answers none; the caller tells the user.

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

class OrdersController;

QCoro::Task<std::optional<QJsonObject>> reopenOrder(OrdersController &controller, QString orderNumber);

}  // namespace qv
