#pragma once

// How marked orders become the detailed PDF's entries. No widget. A mark's
// form: the number trimmed, and digits followed by ".0" lose the ".0".

#include "domain/entities/order_summary.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// "Compra" (asked first), "Venda" or "-".
QString markedOrderTypeLabel(const std::optional<QString> &type);

// An order summary from an order's snapshot ("header" map); none without one.
std::optional<OrderSummary> orderSummaryFromSnapshot(const QJsonObject &snapshot, const QString &orderNumber);

// The marks in their normalised form, empty ones dropped, without repeats.
QStringList distinctMarks(const QStringList &marks);

// Newer first; dated before undated; undated by number, descending.
void sortMarkedOrdersForPdf(QList<OrderSummary> &orders);

}  // namespace qv
