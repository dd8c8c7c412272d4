#pragma once

#include "fake_service.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>

#include <memory>

namespace qv::test {

// The yard's employees as the service keeps them, shared with the test that
// seeded them so it can read and change what the routes answer.
struct YardEmployees {
    QList<QJsonObject> employees;           // the registry, in the service's order
    QList<QJsonObject> payments;            // every payment, with "codigo_funcionario" and "id"
    QList<QJsonObject> reminders;           // the reminders GET /api/employees/reminders lists
    QMap<qint64, QJsonObject> rules;        // the pay rule of each employee code
    QMap<QByteArray, qint64> paymentKeys;   // Idempotency-Key -> the payment it recorded
    QList<qint64> remindersMarkedPaid;
    qint64 nextCode = 100;
    qint64 nextPaymentId = 1;
    // Answers of the writes other than 2xx, when set (0 answers normally).
    int upsertStatus = 0;
    int paymentStatus = 0;
    int ruleSaveStatus = 0;
};

// The routes of the employee registry on the service:
// - GET /api/employees: the registry filtered by "q" (name or CPF, any case),
//   "ativo" (true lists the active ones) and paged by "offset" and "limit";
// - POST /api/employees/upsert: updates the record of its "codigo" (or adds
//   one with the next code) with the body's keys; DELETE /api/employees/{code};
// - GET and POST /api/employees/{code}/payments (a repeated Idempotency-Key
//   answers the stored payment and records nothing), PUT and DELETE
//   /api/employees/{code}/payments/{id};
// - GET /api/employees/reminders, POST /api/reminders/{id}/mark-paid;
// - GET and POST /api/employees/{code}/regra-pagamento ("regra" in the GET
//   answer; 404 when the employee has none).
// Two employees to start with: code 7 "Ana Souza" (CPF 529.982.247-25, PIX key,
// address, ATIVO) and code 9 "Bruno Lima" (DEMITIDO, listed as inactive).
std::shared_ptr<YardEmployees> seedYardEmployees(FakeService &service);

}  // namespace qv::test
