/*
 * Serves the finance list of employee payments in two ways and builds rows for each.
 * seedYardEmployeePayments keeps rows of its own, already in the list's shape, and changes or
 * removes them by id; serveYardEmployeePaymentsList keeps nothing and translates the payments held
 * in a shared YardEmployees at each request. Both register the same GET path, so they are
 * alternatives on one service. Of the two builders, yardEmployeesPaymentsWithTextAmounts writes
 * the YardEmployees shape ("codigo_funcionario", "tipo") and yardEmployeePaymentsOfYear the list's
 * shape ("codigo", "nome", "transacao").
 */
#include "seeded_yard_employee_payments.h"

#include <QDate>
#include <QJsonArray>

#include <memory>

namespace qv::test {

// Named, not anonymous: the support library is built in unity batches with the
// rest of the yard.
namespace yard_employee_payments {

struct Payments {
    QList<QJsonObject> rows;
};

QString yearOf(const QJsonObject &row) {
    // "data" counts only when "data_pagamento" is missing or not text. The year is the first four
    // characters, so "2024-03-05 10:00:00" gives "2024", and a row without a date gives empty
    // text.
    const QString date = row.value("data_pagamento").isString() ? row.value("data_pagamento").toString()
                                                                : row.value("data").toString();
    return date.left(4);
}

// "/api/employees/7/payments/p-12" gives "p-12"; anything else an empty text.
QString paymentIdOf(const QString &path) {
    const QStringList parts = path.split('/', Qt::SkipEmptyParts);
    // The wildcard routes also bring other paths under /api/employees/ here; they get an empty id,
    // which indexOf never matches, and so end as 404.
    if (parts.size() != 5 || parts.at(0) != "api" || parts.at(1) != "employees" || parts.at(3) != "payments") {
        return {};
    }
    return parts.at(4);
}

qsizetype indexOf(const Payments &payments, const QString &id) {
    for (qsizetype i = 0; i < payments.rows.size(); ++i) {
        // Compared as text, so a stored number 12 and a stored "12" both match the path's "12".
        // The empty id is refused because a row without "id" also reads as empty text.
        if (!id.isEmpty() && payments.rows.at(i).value("id").toVariant().toString() == id) {
            return i;
        }
    }
    return -1;
}

FakeReply notFound() { return FakeReply::json(QJsonObject{{"error", "pagamento nao encontrado"}}, 404); }

// Edits a copy of the row and writes it back in place, so the list order stays. Fields the body
// leaves out keep their values, except the user.
FakeReply change(Payments &payments, const RecordedRequest &request) {
    const qsizetype at = indexOf(payments, paymentIdOf(request.path));
    if (at < 0) {
        return notFound();
    }
    const QJsonObject body = request.json().toObject();
    QJsonObject row = payments.rows.at(at);
    if (body.contains("valor")) {
        row.insert("valor", body.value("valor"));
    }
    // A change calls this field "tipo", while the rows of the list call it "transacao".
    if (body.contains("tipo")) {
        row.insert("transacao", body.value("tipo"));
    }
    if (body.contains("data_pagamento")) {
        row.insert("data_pagamento", body.value("data_pagamento"));
    }
    if (body.contains("observacao")) {
        row.insert("observacao", body.value("observacao"));
    }
    // Written without a contains() check: inserting an undefined value removes the key, so a
    // change that names no user leaves the row without one.
    row.insert("usuario_login", body.value("usuario_login"));
    payments.rows[at] = row;
    return FakeReply::json(QJsonObject{{"ok", true}});
}

}  // namespace yard_employee_payments

void seedYardEmployeePayments(FakeService &service, QList<QJsonObject> seeded) {
    using namespace yard_employee_payments;
    // Shared by the three handlers below, which is how a PUT or DELETE shows in the next GET.
    auto payments = std::make_shared<Payments>();
    payments->rows = std::move(seeded);
    service.on("GET", "/api/finance/employee-payments", [payments](const RecordedRequest &request) {
        const QString year = request.query.queryItemValue("year");
        QJsonArray list;
        for (const QJsonObject &row : payments->rows) {
            if (yearOf(row) == year) {
                list.append(row);
            }
        }
        return FakeReply::json(list);
    });
    service.on("PUT", "/api/employees/*", [payments](const RecordedRequest &request) {
        return change(*payments, request);
    });
    service.on("DELETE", "/api/employees/*", [payments](const RecordedRequest &request) {
        const qsizetype at = indexOf(*payments, paymentIdOf(request.path));
        if (at < 0) {
            return notFound();
        }
        payments->rows.removeAt(at);
        return FakeReply::json(QJsonObject{{"ok", true}});
    });
}

void serveYardEmployeePaymentsList(FakeService &service, std::shared_ptr<YardEmployees> employees) {
    service.on("GET", "/api/finance/employee-payments", [employees](const RecordedRequest &request) {
        const QString year = request.query.queryItemValue("year");
        const QString month = request.query.queryItemValue("month");
        QJsonArray list;
        for (const QJsonObject &payment : std::as_const(employees->payments)) {
            const QString date = payment.value("data_pagamento").toString();
            // The month is compared as a number, so "3" and "03" both match "2024-03-05"; without
            // a month the whole year is listed.
            if (date.left(4) != year || (!month.isEmpty() && date.mid(5, 2).toInt() != month.toInt())) {
                continue;
            }
            const qint64 code = payment.value("codigo_funcionario").toInteger();
            // Stays empty when no employee has the code, so the payments of a removed employee are
            // still listed, without a name.
            QString nome;
            for (const QJsonObject &employee : std::as_const(employees->employees)) {
                if (employee.value("codigo").toInteger() == code) {
                    nome = employee.value("nome").toString();
                }
            }
            list.append(QJsonObject{{"id", payment.value("id")},
                                    {"codigo", code},
                                    {"nome", nome},
                                    {"transacao", payment.value("tipo")},
                                    {"valor", payment.value("valor")},
                                    {"data_pagamento", date},
                                    {"usuario_login", payment.value("usuario_login")}});
        }
        return FakeReply::json(list);
    });
}

QList<QJsonObject> yardEmployeesPaymentsWithTextAmounts(const QDate &today) {
    // Takes the amount as a QJsonValue so that texts and numbers go through the same helper. With
    // today at 2024-03-10, 35 days ago gives "2024-02-04 10:00:00"; early in a year the older
    // payments fall in the previous one, which matters to a list filtered by year.
    const auto payment = [&today](int id, int code, const char *tipo, const QJsonValue &valor, int daysAgo,
                                  const char *time) {
        return QJsonObject{{"id", id},
                           {"codigo_funcionario", code},
                           {"tipo", QString::fromUtf8(tipo)},
                           {"valor", valor},
                           {"data_pagamento", today.addDays(-daysAgo).toString(Qt::ISODate) + ' ' + time},
                           {"usuario_login", "marta"}};
    };
    return {payment(1, 7, "Salário", "1.500", 35, "10:00:00"), payment(2, 7, "Adiantamentos", "150,50", 45, "09:00:00"),
            payment(3, 7, "Salário", 1850.0, 65, "10:00:00"), payment(4, 9, "Salário", "1.500", 0, "08:30:00")};
}

// Each row follows from its index alone, so equal arguments give equal rows. They come in index
// order, which is not date order once the days wrap.
QList<QJsonObject> yardEmployeePaymentsOfYear(int year, int count, int employees) {
    static const char *const kNames[] = {"Ana Souza", "Bruno Lima", "Carla Dias", "Diego Rocha", "Elaine Prado",
                                         "Fábio Nunes", "Gisele Alves", "Hugo Reis", "Íris Melo", "João Pires"};
    static const char *const kTypes[] = {"Salário", "Adiantamentos", "Bônus", "Vale transporte"};
    QList<QJsonObject> rows;
    rows.reserve(count);
    const QDate first(year, 1, 1);
    const int days = first.daysInYear();
    for (int i = 0; i < count; ++i) {
        // qMax keeps the remainder from dividing by zero when `employees` is 0.
        const int employee = i % qMax(1, employees);
        // Steps a week at a time and wraps at the year's end: in a 365-day year row 52 falls on 31
        // December and row 53 on 7 January.
        const QDate day = first.addDays((i * 7) % days);
        // Hours run from 08 to 17 and minutes from 00 to 59; row 75 gets 13:15.
        const QString when = day.toString("yyyy-MM-dd") + QString(" %1:%2:00").arg(8 + i % 10, 2, 10, QChar('0'))
                                                             .arg(i % 60, 2, 10, QChar('0'));
        // The number after the name keeps employees apart when the ten names repeat: the eleventh
        // is "Ana Souza 11". Every third amount is text with a decimal comma, so row 0 has
        // "150,50" and row 1 the number 1210.
        QJsonObject row{{"id", QString::number(1000 + i)},
                        {"codigo", employee + 1},
                        {"nome", QString::fromUtf8(kNames[employee % 10]) + ' ' + QString::number(employee + 1)},
                        {"transacao", QString::fromUtf8(kTypes[i % 4])},
                        {"valor", i % 3 == 0 ? QJsonValue(QString::number(150 + i % 900) + ",50")
                                             : QJsonValue(1200.0 + (i % 50) * 10)},
                        {"forma_pagamento", i % 2 ? "PIX" : "Dinheiro"},
                        {"data_pagamento", when}};
        // Rows 0, 5, 10 and so on lack the key altogether, rather than holding an empty user.
        if (i % 5 != 0) {
            row.insert("usuario_login", "caixa" + QString::number(i % 4));
        }
        rows.append(row);
    }
    return rows;
}

}  // namespace qv::test
