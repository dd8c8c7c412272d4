#pragma once

// The yard's employees and what it pays them: the registry, the payments of an
// employee, the payment reminders due within a week, the payment rule and the
// forecast of the next payment. No member throws: a failure gives the neutral
// value of the member (an empty list, none or false), and deleteEmployee the
// text to show. Employees, payments, reminders, rules and forecasts are the
// service's JSON objects, copied.
#include "infrastructure/sales/sales_local_data_source.h"

#include "domain/entities/employee_payment_entry.h"

namespace qv {

// The filters of the employee list; blank texts are not sent.
struct SalesLocalDataSource::FetchEmployeesOptions {
    std::optional<QString> query;
    // Sent as typed (trimmed); "ativo", "inativo" and their synonyms also set
    // the active flag.
    std::optional<QString> status;
    std::optional<int> offset;
    bool includeNextPayment = false;
};

// A payment being recorded for an employee.
struct SalesLocalDataSource::EmployeePaymentInput {
    QDateTime dataPagamento;
    std::optional<qint64> lembreteId;  // the reminder it settles
    std::optional<QString> observacao;
    std::optional<QString> formaPagamento;  // sent as "forma_pagamento" and as "tipo"
    double valor = 0;
    std::optional<QString> usuarioLogin;  // sent as null when none
};

// A change of a recorded payment; the code and the payment id are in the path.
struct SalesLocalDataSource::EmployeePaymentChange {
    std::optional<QDateTime> dataPagamento;
    std::optional<QString> observacao;
    std::optional<QString> tipo;
    double valor = 0;
    std::optional<QString> usuarioLogin;  // sent as null when none
};

}  // namespace qv
