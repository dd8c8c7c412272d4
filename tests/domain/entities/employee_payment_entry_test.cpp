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

// The one reading of a payment's "valor": a point alone is the service's
// decimal point, never a thousands mark; what does not read is 0.
TEST(EmployeePaymentEntry, AmountInCentavos) {
    const struct {
        QJsonValue valor;
        qint64 cents;
    } cases[] = {
        {u"1.500"_s, 150},        {u"1500.00"_s, 150000},    {u"150.50"_s, 15050}, {u"150,50"_s, 15050},
        {u"1500"_s, 150000},      {u" 1.234,56 "_s, 123456}, {1234.5, 123450},     {0.1 + 0.2, 30},
        {u"R$ 10"_s, 0},          {u"1e3"_s, 0},             {u""_s, 0},           {QJsonValue(), 0},
        {QJsonValue::Undefined, 0}, {true, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(employeePaymentCents(c.valor), c.cents) << c.valor.toVariant().toString().toStdString();
    }
}
