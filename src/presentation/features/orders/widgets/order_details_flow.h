#pragma once

#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace qv {

// Opens the details of one order as a full page over what the operator is
// looking at (the orders list's row, the orders screen). The number is the
// one the order is known by; the page loads the order itself. Completes when
// the page is closed; without a window to push it on, at once.
QCoro::Task<> openOrderDetails(QWidget *context, QString numeroPedido);

}  // namespace qv
