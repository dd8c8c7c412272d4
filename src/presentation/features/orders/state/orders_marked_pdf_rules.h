#pragma once

// How the orders list keeps its marks and turns marked orders into the
// detailed PDF's entries. No widget.

#include "domain/entities/order_summary.h"

#include <QJsonObject>
#include <QString>

#include <optional>

namespace qv {

// The text trimmed; "123.0" becomes "123" (only digits before ".0").
QString normalizeMarkedOrderNumber(const QString &text);

// "Compra" (asked first), "Venda" or "-".
QString markedOrderTypeLabel(const std::optional<QString> &type);

// An order summary from an order's snapshot ("header" map); none without one.
std::optional<OrderSummary> orderSummaryFromSnapshot(const QJsonObject &snapshot, const QString &orderNumber);

// Newer first; dated before undated; undated by number, descending.
void sortMarkedOrdersForPdf(QList<OrderSummary> &orders);

}  // namespace qv
