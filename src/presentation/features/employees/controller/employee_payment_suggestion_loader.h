#pragma once

#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/employees/state/employee_payment_suggestion.h"

#include <QDateTime>

#include <qcoro/qcorotask.h>

namespace qv {

// Reads what the time clock knows of one employee's current pay period, one
// request after the other (the pay rule, the company's working day, the
// employee's schedule, the period's punches), and computes the period's hours
// from the active punches, and the pay with the advances already paid in it
// subtracted; days after `agora` are not absences. A request that
// fails counts as absent (the defaults of the rule, working day and schedule;
// no punches): the suggestion always completes. Writes nothing. `agora` is
// taken once by the caller.
QCoro::Task<EmployeePaymentSuggestion> carregarSugestaoPeloPonto(SalesLocalDataSource client,
                                                                 EmployeePaymentSuggestionInput input,
                                                                 QDateTime agora);

// The punches asked for in one period at most.
inline constexpr int kSugestaoPontoLimiteBatidas = 500;

}  // namespace qv
