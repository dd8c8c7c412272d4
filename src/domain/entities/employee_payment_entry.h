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

    bool operator==(const EmployeePaymentEntry &other) const = default;
};

}  // namespace qv
