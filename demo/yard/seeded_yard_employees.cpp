/*
 * Plays the employee registry, with payments, pay rules and reminders, over one YardEmployees
 * shared by the handlers and the caller. Requests below /api/employees/ go to a single handler
 * that splits the path and picks by its fourth segment and the method; exact paths such as upsert
 * have handlers registered after it. Handlers read the shared state at each request, so what a
 * test changes between requests, the failure statuses included, counts from the next one.
 */
#include "seeded_yard_employees.h"

#include <QJsonArray>
#include <QUrlQuery>

namespace qv::test {

namespace yard_employees {

qint64 codeOf(const QJsonObject &record) {
    // The upsert merges a body as it was sent, so a stored code can be text or a number; text that
    // is no number reads as 0.
    const QJsonValue code = record.value(QStringLiteral("codigo"));
    return code.isString() ? code.toString().toLongLong() : code.toInteger();
}

bool isActive(const QJsonObject &record) {
    const QJsonValue ativo = record.value(QStringLiteral("ativo"));
    // A record without a boolean "ativo" counts as active, so an employee added with a name alone
    // is listed under ativo=true.
    return ativo.isBool() ? ativo.toBool() : true;
}

// "/api/employees/12/payments/3" -> {"api", "employees", "12", "payments", "3"}
QStringList segments(const RecordedRequest &r) { return r.path.split(u'/', Qt::SkipEmptyParts); }

QJsonObject seededEmployee(qint64 code, const char *nome, const char *cpf, bool ativo, const char *status) {
    QJsonObject e{{"codigo", code}, {"nome", nome}, {"cpf_cnpj", cpf}, {"ativo", ativo}, {"status", status}};
    return e;
}

}  // namespace yard_employees

std::shared_ptr<YardEmployees> seedYardEmployees(FakeService &service) {
    using namespace yard_employees;
    auto yard = std::make_shared<YardEmployees>();
    QJsonObject ana = seededEmployee(7, "Ana Souza", "529.982.247-25", true, "ATIVO");
    ana.insert("chave_pix", "ana@pix.com");
    ana.insert("rua", "Rua das Flores");
    ana.insert("numero", 12);
    ana.insert("bairro", "Centro");
    ana.insert("cidade", "Santos");
    ana.insert("uf", "SP");
    ana.insert("salario_base", 1500);
    ana.insert("periodicidade_pagamento", "mensal");
    ana.insert("dia_pagamento", 5);
    yard->employees = {ana, seededEmployee(9, "Bruno Lima", "", false, "DEMITIDO")};

    service.on("GET", QStringLiteral("/api/employees"), [yard](const RecordedRequest &r) {
        const QString q = r.query.queryItemValue(QStringLiteral("q")).toLower();
        const QString ativo = r.query.queryItemValue(QStringLiteral("ativo"));
        const int offset = r.query.queryItemValue(QStringLiteral("offset")).toInt();
        // Only a missing limit means 1000; limit=0 gives an empty page.
        const int limit = r.query.hasQueryItem(QStringLiteral("limit"))
                              ? r.query.queryItemValue(QStringLiteral("limit")).toInt()
                              : 1000;
        QJsonArray page;
        int skipped = 0;
        for (const QJsonObject &e : std::as_const(yard->employees)) {
            // Any text other than "true" asks for the inactive ones, and no "ativo" at all lists
            // both.
            if (!ativo.isEmpty() && isActive(e) != (ativo == QLatin1String("true"))) {
                continue;
            }
            if (!q.isEmpty() && !e.value("nome").toString().toLower().contains(q) &&
                !e.value("cpf_cnpj").toString().toLower().contains(q)) {
                continue;
            }
            // Counts only records that passed the filters, so the offset moves through the
            // filtered result: with two matches, offset=1 gives the second.
            if (skipped++ < offset) {
                continue;
            }
            if (page.size() >= limit) {
                break;
            }
            page.append(e);
        }
        return FakeReply::json(page);
    });
    // Everything under one employee: the record, its payments and its rule.
    const auto underEmployee = [yard](const RecordedRequest &r) {
        const QStringList parts = segments(r);
        if (parts.size() < 3) {
            return FakeReply::empty(404);
        }
        const qint64 code = parts.at(2).toLongLong();
        const QString what = parts.size() > 3 ? parts.at(3) : QString();
        // Among requests for the bare employee path only DELETE is served; the others fall through
        // to the closing 404.
        if (what.isEmpty() && r.method == QLatin1String("DELETE")) {
            const auto before = yard->employees.size();
            // Removes the registry record alone; the payments and the rule of that code stay in
            // the yard.
            yard->employees.removeIf([code](const QJsonObject &e) { return codeOf(e) == code; });
            return yard->employees.size() < before ? FakeReply::empty(204)
                                                   : FakeReply::json(QJsonObject{{"message", "Nao encontrado"}}, 404);
        }
        if (what == QLatin1String("payments")) {
            if (r.method == QLatin1String("GET")) {
                QJsonArray list;
                for (const QJsonObject &p : std::as_const(yard->payments)) {
                    if (p.value("codigo_funcionario").toInteger() == code) {
                        list.append(p);
                    }
                }
                return FakeReply::json(list);
            }
            if (r.method == QLatin1String("POST")) {
                const QByteArray key = r.header("Idempotency-Key");
                // Checked before paymentStatus, so repeating a payment already recorded still gets
                // its id while failures are switched on.
                if (!key.isEmpty() && yard->paymentKeys.contains(key)) {
                    return FakeReply::json(QJsonObject{{"id", yard->paymentKeys.value(key)}}, 201);
                }
                if (yard->paymentStatus != 0) {
                    // A refused payment leaves its key unrecorded, so the same key sent again
                    // after paymentStatus returns to 0 records the payment.
                    return FakeReply::json(QJsonObject{{"message", "falha"}}, yard->paymentStatus);
                }
                QJsonObject p = r.json().toObject();
                const qint64 id = yard->nextPaymentId++;
                // Replaces an id sent in the body. The GET above later finds the payment by the
                // "codigo_funcionario" the body brought.
                p.insert("id", id);
                yard->payments.append(p);
                if (!key.isEmpty()) {
                    yard->paymentKeys.insert(key, id);
                }
                return FakeReply::json(QJsonObject{{"id", id}}, 201);
            }
            const QString id = parts.size() > 4 ? parts.at(4) : QString();
            for (qsizetype i = 0; i < yard->payments.size(); ++i) {
                // Ids given above are numbers while the path holds text, so both are compared as
                // text.
                if (yard->payments.at(i).value("id").toVariant().toString() != id) {
                    continue;
                }
                if (r.method == QLatin1String("DELETE")) {
                    // Returns right after the removal, since the later payments have moved down
                    // and `i` no longer points at this one.
                    yard->payments.removeAt(i);
                    return FakeReply::empty(204);
                }
                const QJsonObject change = r.json().toObject();
                // Merges the sent keys into the payment; keys left out keep their values.
                for (auto it = change.begin(); it != change.end(); ++it) {
                    yard->payments[i].insert(it.key(), it.value());
                }
                return FakeReply::json(yard->payments.at(i));
            }
            return FakeReply::json(QJsonObject{{"message", "Pagamento nao encontrado"}}, 404);
        }
        if (what == QLatin1String("regra-pagamento")) {
            if (r.method == QLatin1String("GET")) {
                if (!yard->rules.contains(code)) {
                    return FakeReply::json(QJsonObject{{"message", "sem regra"}}, 404);
                }
                return FakeReply::json(QJsonObject{{"regra", yard->rules.value(code)}});
            }
            // Reached by each registered method but GET. The failure is answered before the
            // insert, so the earlier rule survives it.
            if (yard->ruleSaveStatus != 0) {
                return FakeReply::json(QJsonObject{{"message", "falha"}}, yard->ruleSaveStatus);
            }
            const QJsonObject rule = r.json().toObject();
            // Replaces the whole rule, unlike a payment change: a key missing from the new rule is
            // gone.
            yard->rules.insert(code, rule);
            return FakeReply::json(QJsonObject{{"ok", true}, {"regra", rule}});
        }
        return FakeReply::empty(404);
    };
    // One handler serves four methods and tells them apart by r.method, so a method added here
    // needs its own branch in it.
    for (const char *method : {"GET", "POST", "PUT", "DELETE"}) {
        service.on(method, QStringLiteral("/api/employees/*"), underEmployee);
    }
    // The routes of the registry itself, after the prefix: a later route wins.
    service.on("GET", QStringLiteral("/api/employees/reminders"), [yard](const RecordedRequest &) {
        // Without this exact route the path would reach the handler above, which would look for an
        // employee called "reminders" and answer 404.
        QJsonArray list;
        for (const QJsonObject &rem : std::as_const(yard->reminders)) {
            list.append(rem);
        }
        return FakeReply::json(QJsonObject{{"count", list.size()}, {"reminders", list}});
    });
    service.on("POST", QStringLiteral("/api/reminders/*"), [yard](const RecordedRequest &r) {
        const QStringList parts = segments(r);
        // "/api/reminders/12/mark-paid" splits into four parts and records 12. A repeated call
        // records it again, so the list also tells how often it was sent.
        if (parts.size() == 4 && parts.at(3) == QLatin1String("mark-paid")) {
            yard->remindersMarkedPaid.append(parts.at(2).toLongLong());
            return FakeReply::json(QJsonObject{{"ok", true}});
        }
        return FakeReply::empty(404);
    });
    service.on("POST", QStringLiteral("/api/employees/upsert"), [yard](const RecordedRequest &r) {
        if (yard->upsertStatus != 0) {
            return FakeReply::json(QJsonObject{{"message", "falha"}}, yard->upsertStatus);
        }
        const QJsonObject body = r.json().toObject();
        // nextCode moves on only when the body has no "codigo": the first such employee gets 100,
        // the next 101. An unknown code that was sent is kept and added below.
        const qint64 code = body.contains("codigo") ? codeOf(body) : yard->nextCode++;
        // Iterates by reference, so the merge changes the stored record itself.
        for (QJsonObject &e : yard->employees) {
            if (codeOf(e) == code) {
                for (auto it = body.begin(); it != body.end(); ++it) {
                    e.insert(it.key(), it.value());
                }
                return FakeReply::json(QJsonObject{{"ok", true}, {"codigo", code}});
            }
        }
        QJsonObject added = body;
        // Stores the code as a number, also when the body sent it as text or not at all.
        added.insert("codigo", code);
        yard->employees.append(added);
        return FakeReply::json(QJsonObject{{"ok", true}, {"codigo", code}}, 201);
    });
    return yard;
}

}  // namespace qv::test
