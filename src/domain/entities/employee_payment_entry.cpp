#include "domain/entities/employee_payment_entry.h"

namespace qv {

qint64 EmployeePaymentEntry::employeeCode() const {
    bool ok = false;
    const qint64 value = code.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

}  // namespace qv
