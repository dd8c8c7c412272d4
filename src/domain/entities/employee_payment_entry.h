#pragma once

#include <QDateTime>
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
    double value = 0;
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

}  // namespace qv
