/*
 * Turns an employee's code text and a payment's service amount into whole numbers, with 0 standing
 * for whatever cannot be read.
 */
#include "domain/entities/employee_payment_entry.h"

#include "core/utils/money_cents.h"
#include "core/utils/number_text.h"

namespace qv {

qint64 EmployeePaymentEntry::employeeCode() const {
    bool ok = false;
    const qint64 value = code.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

qint64 employeePaymentCents(const QJsonValue &valor) { return moneyCents(parseServiceDecimal(valor)).value_or(0); }

}  // namespace qv
