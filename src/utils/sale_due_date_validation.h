#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace qv {

// The due date of a sale against the sale's date, both by calendar day in
// local time: "Vencimento deve ser igual ou posterior à data da venda." when it
// is before; none when it is on or after that day, or not given.
std::optional<QString> validateSaleDueDate(const std::optional<QDateTime> &dueDate, const QDateTime &saleDate);

// The due date of an exchange ("permuta"): the sale's day at local midnight
// plus 30 days of 86,400 seconds.
QDateTime defaultPermutaDueDate(const QDateTime &saleDate);

}  // namespace qv
