/*
 * Registers three handlers on a FakeService and answers them from the public fields below, read at
 * the moment a request arrives. A test can therefore seed payees or set a challenge or a refusal
 * between requests, and the next answer follows. An accepted creation is appended to payees, so a
 * later search can find it. The handlers hold a pointer to this object, which must stay at its
 * address for as long as the service can still call them.
 */
#pragma once

// The service's payee registry as the offline payee screens meet it: a
// search over its payees, the creation (with an optional security challenge
// for a similar payee) and the PIX keys and accounts added to a payee.
#include "fake_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qv::test {

class OfflinePayeeFake {
public:
    explicit OfflinePayeeFake(FakeService &service) : m_service(service) {
        service.on("GET", "/api/usuarios-pagamento", [this](const RecordedRequest &r) {
            const QString q = r.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
            QJsonArray rows;
            for (const QJsonObject &p : std::as_const(payees)) {
                const QString name = p.value("nome_completo").toString();
                // Names match in both directions, ignoring case: "silva" finds "Maria da Silva",
                // and so does "Maria da Silva Souza". A blank search is trimmed to empty and
                // matches nothing.
                const bool byName = !q.isEmpty() && (name.contains(q, Qt::CaseInsensitive) ||
                                                     q.contains(name, Qt::CaseInsensitive));
                // Digits must match whole and character for character, punctuation included.
                const bool byDigits = !q.isEmpty() && (p.value("cpf_cnpj").toString() == q ||
                                                       p.value("telefone").toString() == q);
                if (byName || byDigits) {
                    rows.append(p);
                }
            }
            return FakeReply::json(QJsonObject{{"data", rows}});
        });
        service.on("POST", "/api/usuarios-pagamento", [this](const RecordedRequest &r) {
            const QJsonObject body = r.json().toObject();
            const QString code = body.value("codigo_desafio").toString();
            if (challenge && code.isEmpty()) {
                return FakeReply::json(*challenge, 428);
            }
            // A right code falls through to the creation, but the challenge stays set, so the next
            // creation without a code is answered 428 again.
            if (challenge && code != challenge->value("challenge_code").toString()) {
                return FakeReply::json(QJsonObject{{"error", "desafio_invalido"}, {"message", "Código inválido."}}, 400);
            }
            // The stored object is what a search returns later, so the challenge fields are
            // dropped from it. By default the first id handed out is 900, then 901.
            QJsonObject created = body;
            created.remove("challenge_id");
            created.remove("codigo_desafio");
            created.insert("id", nextId++);
            payees.append(created);
            return FakeReply::json(QJsonObject{{"data", created}}, 201);
        });
        // PIX keys and bank accounts of a payee.
        service.on("POST", "/api/usuarios-pagamento/*", [this](const RecordedRequest &r) {
            if (refuseKeys && r.path.endsWith(QStringLiteral("/pix"))) {
                return FakeReply::json(QJsonObject{{"error", "chave_pix_vinculada"},
                                                   {"message", "Chave PIX já vinculada a outro cadastro."}},
                                       409);
            }
            // Splitting "/api/usuarios-pagamento/900/pix" at the slashes gives an empty field 0,
            // so the id is field 3, here 900.
            const QString id = r.path.section(QLatin1Char('/'), 3, 3);
            return FakeReply::json(QJsonObject{{"data", QJsonObject{{"id", id.toLongLong()}}}, {"pix_id", 1}}, 201);
        });
    }

    // The 428 answer to a creation sent without a code.
    void requireChallenge(const QString &challengeId, const QString &code, QJsonArray matches,
                          const QString &message = QStringLiteral("Identificamos dados semelhantes.")) {
        challenge = QJsonObject{{"error", "cadastro_suspeito"},
                                {"challenge_id", challengeId},
                                {"challenge_code", code},
                                {"message", message},
                                {"matches", matches}};
    }

    QList<RecordedRequest> creations() const { return m_service.requestsTo("POST", "/api/usuarios-pagamento"); }

    QList<QJsonObject> payees;
    std::optional<QJsonObject> challenge;
    qint64 nextId = 900;
    bool refuseKeys = false;  // a PIX key added to a payee is refused as another's

private:
    FakeService &m_service;
};

}  // namespace qv::test
