#include "domain/entities/employee_payment_entry.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

TEST(EmployeePaymentEntry, CodeAndShownDate) {
    for (const auto &[code, number] : {std::pair{u"7"_s, 7LL}, std::pair{u" 12 "_s, 12LL}, std::pair{u"abc"_s, 0LL},
                                       std::pair{u"7a"_s, 0LL}, std::pair{u""_s, 0LL}}) {
        EXPECT_EQ(EmployeePaymentEntry{.code = code}.employeeCode(), number) << code.toStdString();
    }
    const QDateTime date(QDate(2025, 3, 4), QTime(9, 0));
    const QDateTime paid(QDate(2025, 3, 5), QTime(9, 0));
    EXPECT_EQ(EmployeePaymentEntry{.date = date}.shownDate(), date);
    EXPECT_EQ((EmployeePaymentEntry{.date = date, .paymentDate = paid}.shownDate()), paid);
    EXPECT_EQ(EmployeePaymentEntry{}.shownDate(), std::nullopt);
    EXPECT_FALSE(EmployeePaymentEntry{}.hasPaymentId());
    EXPECT_TRUE(EmployeePaymentEntry{.paymentId = u"p1"_s}.hasPaymentId());
}
