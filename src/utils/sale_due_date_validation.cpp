/*
 * Checks a due date by local calendar day, ignoring the hour, and derives the default one for
 * exchanges.
 */
#include "utils/sale_due_date_validation.h"

namespace qv {

std::optional<QString> validateSaleDueDate(const std::optional<QDateTime> &dueDate, const QDateTime &saleDate) {
    if (!dueDate) {
        return std::nullopt;
    }
    if (dueDate->toLocalTime().date() < saleDate.toLocalTime().date()) {
        return QStringLiteral("Vencimento deve ser igual ou posterior à data da venda.");
    }
    return std::nullopt;
}

QDateTime defaultPermutaDueDate(const QDateTime &saleDate) {
    const QDateTime midnight(saleDate.toLocalTime().date(), QTime(0, 0), Qt::LocalTime);
    // Adds elapsed seconds, not calendar days, so a clock change in between moves the result off
    // midnight.
    return midnight.addSecs(2592000);
}

}  // namespace qv
