/*
 * Checks that a due date is compared with the sale by calendar day, not by hour, and that none at
 * all is accepted.
 */
#include "utils/sale_due_date_validation.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(SaleDueDate, ADueDateOnTheSaleDayIsValidTheDayBeforeIsNot) {
    const QDateTime sale(QDate(2026, 3, 10), QTime(18, 0), Qt::LocalTime);
    EXPECT_EQ(validateSaleDueDate(std::nullopt, sale), std::nullopt);
    EXPECT_EQ(validateSaleDueDate(QDateTime(QDate(2026, 3, 10), QTime(0, 0), Qt::LocalTime), sale), std::nullopt);
    EXPECT_EQ(validateSaleDueDate(QDateTime(QDate(2026, 3, 9), QTime(23, 59), Qt::LocalTime), sale),
              QStringLiteral("Vencimento deve ser igual ou posterior à data da venda."));
}

TEST(SaleDueDate, AnExchangeIsDueThirtyDaysAfterTheSaleDay) {
    // Thirty days, not a month: February 2027 has 28 days, so 31 January leads to 2 March.
    const QDateTime sale(QDate(2027, 1, 31), QTime(15, 0), Qt::LocalTime);
    EXPECT_EQ(defaultPermutaDueDate(sale), QDateTime(QDate(2027, 3, 2), QTime(0, 0), Qt::LocalTime));
}
