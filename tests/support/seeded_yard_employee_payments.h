#pragma once

#include "fake_service.h"

#include <QJsonObject>
#include <QList>

namespace qv::test {

// The payments the yard made to its employees, kept as the finance service
// keeps them: the year's list (GET /api/finance/employee-payments?year=Y, the
// rows whose "data_pagamento", else "data", falls in that year, in stored
// order), a change of one payment (PUT /api/employees/{code}/payments/{id}:
// "valor", "tipo" as "transacao", "data_pagamento", "observacao",
// "usuario_login") and its removal (DELETE of the same path). An unknown id
// is answered 404. Every write changes what the next read answers.
void seedYardEmployeePayments(FakeService &service, QList<QJsonObject> payments);

// A year of payments to `employees` employees, `count` in all, spread over
// the year's days, with salaries, advances and bonuses, some without user:
// the finance list's rows as the service writes them.
QList<QJsonObject> yardEmployeePaymentsOfYear(int year, int count, int employees = 60);

}  // namespace qv::test
