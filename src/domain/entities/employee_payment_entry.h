#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace qv {

// One payment made to an employee, as the month list of the finance screens
// shows it. Texts are never missing (empty instead); two entries are equal when
// all nine fields are.
struct EmployeePaymentEntry {
    QString code;           // the employee's code
    QString name;           // the employee's name
    QString transaction;
    qint64 valueCents = 0;  // the amount paid, read by employeePaymentCents
    QString paymentMethod;
    QString paymentId;      // issued by the service
    QString userLogin;      // who recorded it
    std::optional<QDateTime> date;
    std::optional<QDateTime> paymentDate;

    // The date a list shows: the payment date, else the record's date.
    std::optional<QDateTime> shownDate() const { return paymentDate ? paymentDate : date; }
    // The employee's code as the payment routes take it: 0 when the text is
    // not a whole number.
    qint64 employeeCode() const;
    // Without an id the service cannot tell which payment to change.
    bool hasPaymentId() const { return !paymentId.isEmpty(); }

    bool operator==(const EmployeePaymentEntry &other) const = default;
};

// A payment's amount ("valor") as the service writes it, in whole centavos:
// a number as it is; a text with a point or a comma as the decimal separator
// ("1.500" is R$ 1,50, "150,50" and "150.50" are R$ 150,50, "1.234,56" is
// R$ 1.234,56); 0 when missing or unreadable. Every screen that shows, sums or
// edits an employee payment reads its amount here, so one payment is one
// amount wherever it appears.
qint64 employeePaymentCents(const QJsonValue &valor);

}  // namespace qv
