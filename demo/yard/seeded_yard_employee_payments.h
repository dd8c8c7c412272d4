#pragma once

#include "fake_service.h"
#include "seeded_yard_employees.h"

#include <QDate>
#include <QJsonObject>
#include <QList>

#include <memory>

namespace qv::test {

// The payments the yard made to its employees, kept as the finance service
// keeps them: the year's list (GET /api/finance/employee-payments?year=Y, the
// rows whose "data_pagamento", else "data", falls in that year, in stored
// order), a change of one payment (PUT /api/employees/{code}/payments/{id}:
// "valor", "tipo" as "transacao", "data_pagamento", "observacao",
// "usuario_login") and its removal (DELETE of the same path). An unknown id
// is answered 404. Every write changes what the next read answers.
void seedYardEmployeePayments(FakeService &service, QList<QJsonObject> payments);

// The finance service's list of the payments the employees' routes keep
// (`employees->payments`, as seedYardEmployees serves them): GET
// /api/finance/employee-payments?year=Y[&month=M] lists those whose
// "data_pagamento" falls in that year (and month), in stored order, each with
// "id", "codigo", the employee's "nome", "tipo" as "transacao", "valor" as
// stored, "data_pagamento" and "usuario_login". The changes go through the
// employees' own routes, so both lists always agree.
void serveYardEmployeePaymentsList(FakeService &service, std::shared_ptr<YardEmployees> employees);

// The payments of seedYardEmployees' two employees, amounts as the service
// writes them, some as text: Ana (7) a salary of "1.500" (R$ 1,50) 35 days
// before `today`, an advance of "150,50" 45 days before and a salary of the
// number 1850 65 days before; Bruno (9) a salary of "1.500" today at 08:30.
// Ids 1 to 4, each registered by "marta".
QList<QJsonObject> yardEmployeesPaymentsWithTextAmounts(const QDate &today);

// A year of payments to `employees` employees, `count` in all, spread over
// the year's days, with salaries, advances and bonuses, some without user:
// the finance list's rows as the service writes them.
QList<QJsonObject> yardEmployeePaymentsOfYear(int year, int count, int employees = 60);

}  // namespace qv::test
