/*
 * Registers on a fake HTTP service the routes of a yard of dumpsters: their registry, their
 * placements at client addresses, those addresses, and canned postal-code, geocoding and routing
 * answers. One in-memory yard is built by each seeding call and shared by its handlers through a
 * shared pointer, so what a POST changes is what the next GET shows. A placement is recorded on
 * both sides, as an allocation row and as a link on the dumpster, and placing and finishing write
 * the two together. Rows are stored flat, and client and address fields are joined in while a
 * reply is built. A second shared object holds failure counters that the placing and finishing
 * handlers spend one request at a time.
 */
#include "seeded_yard_cacambas.h"

#include <QHash>
#include <QRegularExpression>
#include <QJsonArray>
#include <QList>
#include <QJsonValue>
#include <QUrl>

#include <memory>

using namespace Qt::StringLiterals;

namespace qv::test {

// Named, not anonymous: the support library is built in unity batches with the
// rest of the yard.
namespace yard_cacambas {

// The state behind the routes. A dumpster points to its current allocation by "alocacao_id", and
// an allocation points back by "cacamba_id" and on to its address by "endereco_id". The field is
// absent from a dumpster that is not placed.
struct Patio {
    QList<QJsonObject> cacambas;
    QList<QJsonObject> enderecos;
    QList<QJsonObject> alocacoes;  // newest first
    // The counters start above the seeded ids (4, 303 and 502 are the highest) and only grow, so
    // the id of a deleted row is not given out again.
    qint64 nextCacamba = 10;
    qint64 nextEndereco = 310;
    qint64 nextAlocacao = 510;
};

// Builds a dumpster row. An empty colour leaves "cor_marcador" out instead of storing empty text,
// because juntar() tests for the presence of the field. C-03 is seeded this way.
QJsonObject cacamba(qint64 id, const QString &codigo, const QString &modelo, const QString &medidas, double tara,
                    const QString &status, const QString &cor) {
    QJsonObject row{{u"id"_s, id},         {u"codigo"_s, codigo}, {u"modelo"_s, modelo},
                    {u"medidas"_s, medidas}, {u"tara"_s, tara},     {u"status"_s, status}};
    if (!cor.isEmpty()) {
        row.insert(u"cor_marcador"_s, cor);
    }
    return row;
}

// Builds an address row with the city, state and empty complement fixed. The client's name is
// stored beside its id, since the yard keeps no list of clients to look it up in.
QJsonObject endereco(qint64 id, qint64 clienteId, const QString &cliente, const QString &local, const QString &rua,
                     const QString &numero, const QString &bairro, const QString &cep, double lat, double lng,
                     bool principal) {
    return QJsonObject{{u"id"_s, id},           {u"cliente_id"_s, clienteId}, {u"nome_cliente"_s, cliente},
                       {u"nome_local"_s, local}, {u"rua"_s, rua},             {u"numero"_s, numero},
                       {u"complemento"_s, u""_s}, {u"bairro"_s, bairro},       {u"cidade"_s, u"São Paulo"_s},
                       {u"uf"_s, u"SP"_s},       {u"cep"_s, cep},             {u"latitude"_s, lat},
                       {u"longitude"_s, lng},    {u"principal"_s, principal}};
}

QJsonObject alocacao(qint64 id, qint64 cacambaId, qint64 enderecoId, qint64 clienteId, const QString &entrega,
                     const QString &previsao, const QString &finalizacao, const QString &status) {
    // The id, the delivery date and the end date are each written under two names with the same
    // value. Lookups go through "id", so it has to be there even for readers that use
    // "alocacao_id".
    QJsonObject row{{u"id"_s, id},
                    {u"alocacao_id"_s, id},
                    {u"cacamba_id"_s, cacambaId},
                    {u"endereco_id"_s, enderecoId},
                    {u"cliente_id"_s, clienteId},
                    {u"data_entrega"_s, entrega},
                    {u"data_alocacao"_s, entrega},
                    {u"status"_s, status}};
    // A date that is not known is left out of the row, not sent as empty text.
    if (!previsao.isEmpty()) {
        row.insert(u"previsao_coleta"_s, previsao);
    }
    if (!finalizacao.isEmpty()) {
        row.insert(u"data_finalizacao"_s, finalizacao);
        row.insert(u"data_retirada"_s, finalizacao);
    }
    return row;
}

// Builds a new yard at each call, so two services seeded separately share no rows.
std::shared_ptr<Patio> seededPatio() {
    auto patio = std::make_shared<Patio>();
    QJsonObject c1 = cacamba(1, u"C-01"_s, u"5 m³ · entulho"_s, u"3,0 x 1,6 x 1,2 m"_s, 450, u"alocada"_s,
                             u"#1E88E5"_s);
    QJsonObject c4 = cacamba(4, u"C-04"_s, u"4 m³ · sucata"_s, u"2,6 x 1,5 x 1,1 m"_s, 380, u"alocada"_s,
                             u"#E53935"_s);
    patio->cacambas = {
        c1,
        cacamba(2, u"C-02"_s, u"5 m³ · entulho"_s, u"3,0 x 1,6 x 1,2 m"_s, 450, u"disponivel"_s, u"#43A047"_s),
        cacamba(3, u"C-03"_s, u"7 m³ · metal"_s, u"3,6 x 1,8 x 1,4 m"_s, 610.5, u"manutencao"_s, QString()),
        c4,
    };
    patio->enderecos = {
        endereco(301, 12, u"Metais Paraná Ltda"_s, u"Obra Av. Paulista"_s, u"Avenida Paulista"_s, u"1578"_s,
                 u"Bela Vista"_s, u"01310-200"_s, -23.561414, -46.655881, true),
        endereco(302, 11, u"Sucataria Boa Vista"_s, u"Pátio Mooca"_s, u"Rua da Mooca"_s, u"2500"_s, u"Mooca"_s,
                 u"03104-002"_s, -23.556600, -46.599700, true),
        endereco(303, 12, u"Metais Paraná Ltda"_s, u"Depósito Lapa"_s, u"Rua Guaicurus"_s, u"1000"_s, u"Lapa"_s,
                 u"05033-002"_s, -23.527500, -46.702000, false),
    };
    // Two of the four are active, 502 and 501. The other two fail ativa() for different reasons:
    // 490 still says "ativa" but has an end date, and 480 has no end date but says "finalizada".
    // Keep both when changing the seed, as they cover the two halves of that test.
    patio->alocacoes = {
        alocacao(502, 4, 302, 11, u"2025-03-12T08:30:00"_s, u"2025-03-19T17:00:00"_s, QString(), u"ativa"_s),
        alocacao(501, 1, 301, 12, u"2025-03-10T09:00:00"_s, u"2025-03-17T12:00:00"_s, QString(), u"ativa"_s),
        alocacao(490, 2, 303, 12, u"2025-02-20T10:00:00"_s, QString(), u"2025-02-27T15:20:00"_s, u"ativa"_s),
        alocacao(480, 3, 302, 11, u"2025-02-01T07:45:00"_s, QString(), QString(), u"finalizada"_s),
    };
    // The dumpsters' side of the links, set by position: index 0 is C-01 and index 3 is C-04.
    // Reordering the list above without changing these lines would tie the allocations to the
    // wrong dumpsters.
    patio->cacambas[0].insert(u"alocacao_id"_s, 501);
    patio->cacambas[3].insert(u"alocacao_id"_s, 502);
    return patio;
}

// Scans for the first row with this id and gives its position, or -1. The position holds only
// until the list is next changed, so the handlers look it up again in each request.
qsizetype indexById(const QList<QJsonObject> &rows, qint64 id) {
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (rows.at(i).value(u"id"_s).toInteger() == id) {
            return i;
        }
    }
    return -1;
}

// The number after the last slash: "/api/cacambas/7" gives 7. Text that is not a number gives 0,
// an id that neither the seed nor the counters hand out, so the callers answer it with their usual
// 404.
qint64 idOfPath(const RecordedRequest &r) {
    bool ok = false;
    const qint64 id = r.path.section(u'/', -1).toLongLong(&ok);
    return ok ? id : 0;
}

FakeReply refusal(const char *code, int status) { return FakeReply::json(QJsonObject{{u"error"_s, code}}, status); }

// Answers a list filtered by "q" and cut at "limit". The text may appear in any of three fields,
// whatever its case; a row lacking a field simply does not match on it, which lets one function
// serve dumpsters, addresses and allocations.
FakeReply items(const QList<QJsonObject> &rows, const RecordedRequest &r) {
    const QString q = r.query.queryItemValue(u"q"_s, QUrl::FullyDecoded).trimmed();
    bool ok = false;
    const int limit = r.query.queryItemValue(u"limit"_s).toInt(&ok);
    QJsonArray out;
    for (const QJsonObject &row : rows) {
        if (!q.isEmpty() && !row.value(u"codigo"_s).toString().contains(q, Qt::CaseInsensitive) &&
            !row.value(u"modelo"_s).toString().contains(q, Qt::CaseInsensitive) &&
            !row.value(u"nome_local"_s).toString().contains(q, Qt::CaseInsensitive)) {
            continue;
        }
        // Tested after the filter, so the limit counts matching rows, not rows looked at. A limit
        // that is missing, not a number, zero or negative means no limit.
        if (ok && limit > 0 && out.size() >= limit) {
            break;
        }
        out.append(row);
    }
    return FakeReply::json(QJsonObject{{u"items"_s, out}});
}

// An allocation is active only when both signs agree: no end date and the status "ativa". The map,
// finishing and the two deletions that protect active placements all rely on this test.
bool ativa(const QJsonObject &alocacao) {
    return alocacao.value(u"data_finalizacao"_s).toString().isEmpty() &&
           alocacao.value(u"status"_s).toString() == u"ativa"_s;
}

// An allocation with the fields of its dumpster and address, as the map and
// the history answer it.
QJsonObject juntar(const Patio &patio, QJsonObject row) {
    // The row came in by value, so the joined fields go into a copy and the stored allocation
    // stays flat. If the dumpster has since been deleted, its fields are left out and the rest is
    // still answered.
    const qsizetype c = indexById(patio.cacambas, row.value(u"cacamba_id"_s).toInteger());
    if (c >= 0) {
        const QJsonObject &dumpster = patio.cacambas.at(c);
        row.insert(u"codigo_cacamba"_s, dumpster.value(u"codigo"_s));
        row.insert(u"modelo"_s, dumpster.value(u"modelo"_s));
        if (dumpster.contains(u"cor_marcador"_s)) {
            row.insert(u"cor_marcador"_s, dumpster.value(u"cor_marcador"_s));
        }
    }
    const qsizetype e = indexById(patio.enderecos, row.value(u"endereco_id"_s).toInteger());
    if (e >= 0) {
        const QJsonObject &address = patio.enderecos.at(e);
        // Addresses added through the POST route carry no "nome_cliente". Their value is then
        // undefined, and inserting an undefined value into a QJsonObject removes the key, so the
        // reply has no such field rather than a null.
        for (const char *key : {"nome_cliente", "nome_local", "rua", "numero", "bairro", "cidade", "uf", "latitude",
                                "longitude"}) {
            row.insert(QLatin1String(key), address.value(QLatin1String(key)));
        }
        // One line for display: address 301 gives "Obra Av. Paulista - Avenida Paulista, 1578".
        row.insert(u"endereco_descricao"_s, address.value(u"nome_local"_s).toString() + u" - "_s +
                                                 address.value(u"rua"_s).toString() + u", "_s +
                                                 address.value(u"numero"_s).toString());
    }
    return row;
}

// The registry's copy of a dumpster: where it is and for whom while allocated.
QList<QJsonObject> registro(const Patio &patio) {
    QList<QJsonObject> rows;
    // Each dumpster is copied by the loop, so the place and client are worked out afresh from the
    // current allocations at every call and are not written back to the yard.
    for (QJsonObject dumpster : patio.cacambas) {
        dumpster.remove(u"endereco_descricao"_s);
        dumpster.remove(u"nome_cliente"_s);
        const qint64 alocacaoId = dumpster.value(u"alocacao_id"_s).toInteger();
        const qsizetype a = indexById(patio.alocacoes, alocacaoId);
        // A dumpster without a link reads as 0 and keeps no place. A link whose allocation is not
        // found is treated the same way.
        if (alocacaoId > 0 && a >= 0) {
            const QJsonObject joined = juntar(patio, patio.alocacoes.at(a));
            dumpster.insert(u"endereco_descricao"_s, joined.value(u"endereco_descricao"_s));
            dumpster.insert(u"nome_cliente"_s, joined.value(u"nome_cliente"_s));
        }
        rows.append(dumpster);
    }
    return rows;
}

// Copies the listed keys that the body has and leaves the others as they were, which makes the PUT
// routes partial updates. A key sent as null counts as present and overwrites. Since "id" and
// "alocacao_id" are in none of the lists, a client can neither renumber a row nor forge a
// placement.
void copyFields(QJsonObject &into, const QJsonObject &from, const QList<const char *> &keys) {
    for (const char *key : keys) {
        if (from.contains(QLatin1String(key))) {
            into.insert(QLatin1String(key), from.value(QLatin1String(key)));
        }
    }
}

const QStringList kStatusCacamba{u"disponivel"_s, u"alocada"_s, u"manutencao"_s};

// Compares codes without regard to case, skipping the row with the id "exceto" so that a dumpster
// can be saved again under its own code. A new dumpster passes 0, which skips none.
bool codigoEmUso(const Patio &patio, const QString &codigo, qint64 exceto) {
    for (const QJsonObject &row : patio.cacambas) {
        if (row.value(u"id"_s).toInteger() != exceto &&
            row.value(u"codigo"_s).toString().compare(codigo, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

void seedDumpsters(FakeService &service, const std::shared_ptr<Patio> &patio) {
    // The list is rebuilt by registro() for each request, so a placement or its end shows up in
    // the next GET.
    service.on("GET", u"/api/cacambas"_s,
               [patio](const RecordedRequest &r) { return items(registro(*patio), r); });
    service.on("POST", u"/api/cacambas"_s, [patio](const RecordedRequest &r) {
        const QJsonObject body = r.json().toObject();
        const QString codigo = body.value(u"codigo"_s).toString().trimmed().toUpper();
        if (codigo.isEmpty()) {
            return FakeReply::json(QJsonObject{{u"error"_s, u"campos_obrigatorios"_s},
                                               {u"fields"_s, QJsonArray{u"codigo"_s}}},
                                   400);
        }
        if (codigoEmUso(*patio, codigo, 0)) {
            return refusal("cacamba_ja_cadastrada", 409);
        }
        // The default covers a status that is missing or not text. Empty text is not replaced by
        // it and is refused below.
        const QString status = body.value(u"status"_s).toString(u"disponivel"_s).trimmed().toLower();
        if (!kStatusCacamba.contains(status)) {
            return refusal("status_invalido", 400);
        }
        // The id is taken only after the checks, so a refused request uses up no number.
        QJsonObject row{{u"id"_s, patio->nextCacamba++}, {u"codigo"_s, codigo}, {u"status"_s, status}};
        copyFields(row, body, {"modelo", "medidas", "tara", "cor_marcador"});
        patio->cacambas.append(row);
        return FakeReply::json(QJsonObject{{u"item"_s, row}}, 201);
    });
    service.on("PUT", u"/api/cacambas/*"_s, [patio](const RecordedRequest &r) {
        const qsizetype i = indexById(patio->cacambas, idOfPath(r));
        if (i < 0) {
            return refusal("cacamba_nao_encontrada", 404);
        }
        const QJsonObject body = r.json().toObject();
        QJsonObject &row = patio->cacambas[i];
        // Whether a dumpster is placed is told by its link, not by its status text.
        const bool alocada = row.value(u"alocacao_id"_s).toInteger() > 0;
        if (body.contains(u"status"_s)) {
            const QString status = body.value(u"status"_s).toString().trimmed().toLower();
            if (!kStatusCacamba.contains(status)) {
                return refusal("status_invalido", 400);
            }
            // The status of a placed dumpster may be sent again unchanged but not altered here:
            // sending "alocada" for C-01 passes, "disponivel" gives 409. Otherwise the status
            // would contradict the active allocation; finishing the allocation is what frees it.
            if (alocada && status != row.value(u"status"_s).toString()) {
                return refusal("cacamba_alocada_ativa", 409);
            }
            row.insert(u"status"_s, status);
        }
        if (body.contains(u"codigo"_s)) {
            const QString codigo = body.value(u"codigo"_s).toString().trimmed().toUpper();
            if (codigoEmUso(*patio, codigo, row.value(u"id"_s).toInteger())) {
                return refusal("cacamba_ja_cadastrada", 409);
            }
            row.insert(u"codigo"_s, codigo);
        }
        copyFields(row, body, {"modelo", "medidas", "tara", "cor_marcador"});
        return FakeReply::json(QJsonObject{{u"item"_s, row}});
    });
    service.on("PATCH", u"/api/cacambas/*"_s, [patio](const RecordedRequest &r) {
        const qsizetype i = indexById(patio->cacambas, idOfPath(r));
        if (i < 0) {
            return refusal("cacamba_nao_encontrada", 404);
        }
        // Only the colour is taken and other fields in the body are ignored, so this also works on
        // a placed dumpster.
        copyFields(patio->cacambas[i], r.json().toObject(), {"cor_marcador"});
        return FakeReply::json(QJsonObject{{u"item"_s, patio->cacambas.at(i)}});
    });
    service.on("DELETE", u"/api/cacambas/*"_s, [patio](const RecordedRequest &r) {
        const qsizetype i = indexById(patio->cacambas, idOfPath(r));
        if (i < 0) {
            return refusal("cacamba_nao_encontrada", 404);
        }
        // Only a current placement blocks the deletion. Finished allocations keep the id of the
        // deleted dumpster and stay in the history without its code and model.
        if (patio->cacambas.at(i).value(u"alocacao_id"_s).toInteger() > 0) {
            return refusal("cacamba_alocada_ativa", 409);
        }
        patio->cacambas.removeAt(i);
        return FakeReply::json(QJsonObject{{u"ok"_s, true}});
    });
    // Later routes win over the prefix above.
    service.on("GET", u"/api/cacambas/mapa"_s, [patio](const RecordedRequest &) {
        QJsonArray out;
        // Follows the stored order, newest first: the seed gives 502 and then 501. The search text
        // and the limit are not applied here.
        for (const QJsonObject &row : patio->alocacoes) {
            if (ativa(row)) {
                out.append(juntar(*patio, row));
            }
        }
        return FakeReply::json(QJsonObject{{u"items"_s, out}});
    });
    service.on("GET", u"/api/cacambas/historico"_s, [patio](const RecordedRequest &r) {
        QList<QJsonObject> rows;
        // Active and finished allocations alike. They are joined before items() filters them,
        // because the model and the place name it searches come from the join.
        for (const QJsonObject &row : patio->alocacoes) {
            rows.append(juntar(*patio, row));
        }
        return items(rows, r);
    });
    // The path also fits the dumpsters' DELETE route. Registered before that one, a request for
    // allocation 480 would be taken as dumpster 480 and answered 404.
    service.on("DELETE", u"/api/cacambas/alocacoes/*"_s, [patio](const RecordedRequest &r) {
        const qsizetype i = indexById(patio->alocacoes, idOfPath(r));
        if (i < 0) {
            return refusal("alocacao_nao_encontrada", 404);
        }
        if (ativa(patio->alocacoes.at(i))) {
            return refusal("alocacao_ativa_nao_pode_excluir", 409);
        }
        patio->alocacoes.removeAt(i);
        return FakeReply::json(QJsonObject{{u"ok"_s, true}});
    });
}

void seedAllocations(FakeService &service, const std::shared_ptr<Patio> &patio,
                     const std::shared_ptr<YardCacambasFalhas> &falhas) {
    // The answers stored per Idempotency-Key of the placements.
    auto chaves = std::make_shared<QHash<QByteArray, FakeReply>>();
    service.on("POST", u"/api/cacamba/alocar"_s, [patio, falhas, chaves](const RecordedRequest &r) {
        // An induced failure comes before any other step: nothing is placed or stored under the
        // key, so the retry starts clean once the counter has run out.
        if (falhas->alocar500 > 0) {
            --falhas->alocar500;
            return refusal("erro_interno", 500);
        }
        const QByteArray chave = r.header("Idempotency-Key");
        // The stored answer has to be looked for before the dumpster is checked. After a
        // successful placement the dumpster is linked, and a repeat of the same request would
        // otherwise get 409 in place of its original 201. Refusals are not stored, so a repeated
        // key is judged anew after one.
        if (!chave.isEmpty() && chaves->contains(chave)) {
            return chaves->value(chave);
        }
        const QJsonObject body = r.json().toObject();
        const qsizetype c = indexById(patio->cacambas, body.value(u"cacamba_id"_s).toInteger());
        const qsizetype e = indexById(patio->enderecos, body.value(u"endereco_id"_s).toInteger());
        if (c < 0) {
            return refusal("cacamba_nao_encontrada", 404);
        }
        if (e < 0) {
            return refusal("endereco_nao_encontrado", 404);
        }
        if (patio->cacambas.at(c).value(u"alocacao_id"_s).toInteger() > 0) {
            return refusal("cacamba_alocada_ativa", 409);
        }
        const qint64 id = patio->nextAlocacao++;
        QJsonObject row = alocacao(id, patio->cacambas.at(c).value(u"id"_s).toInteger(),
                                   patio->enderecos.at(e).value(u"id"_s).toInteger(),
                                   patio->enderecos.at(e).value(u"cliente_id"_s).toInteger(),
                                   body.value(u"data_entrega"_s).toString(),
                                   body.value(u"previsao_coleta"_s).toString(), QString(), u"ativa"_s);
        // Runs after the row is built, so a "cliente_id" in the body replaces the client taken
        // from the address; without one, the address's client stays.
        copyFields(row, body, {"observacao", "cliente_id"});
        // Added at the front to keep the list newest first, the order that the map, the history
        // and the fallback search of the finishing route go by.
        patio->alocacoes.prepend(row);
        // The dumpster's half of the placement. Without the link a second placement would be
        // accepted, and the registry would show no address.
        patio->cacambas[c].insert(u"status"_s, u"alocada"_s);
        patio->cacambas[c].insert(u"alocacao_id"_s, id);
        FakeReply reply = FakeReply::json(QJsonObject{{u"alocacao"_s, juntar(*patio, row)}}, 201);
        if (!chave.isEmpty()) {
            // Stored before the connection may be marked as dropped, so the copy is an intact
            // answer. With one lost answer asked for, the first POST on a fresh yard creates
            // allocation 510 and its reply is lost; the retry with the same key gets the 201 for
            // 510, and no 511 is made.
            chaves->insert(chave, reply);
        }
        if (falhas->alocarPerdidas > 0) {
            --falhas->alocarPerdidas;
            reply.dropConnection = true;
        }
        return reply;
    });
    service.on("POST", u"/api/cacamba/finalizar"_s, [patio, falhas](const RecordedRequest &r) {
        if (falhas->finalizar500 > 0) {
            --falhas->finalizar500;
            return refusal("erro_interno", 500);
        }
        const QJsonObject body = r.json().toObject();
        // The allocation may be named by its own id or, when that is missing or unknown, by its
        // dumpster. The second search accepts active allocations only, so old ones of the same
        // dumpster are passed over.
        qsizetype a = indexById(patio->alocacoes, body.value(u"alocacao_id"_s).toInteger());
        if (a < 0) {
            const qint64 cacambaId = body.value(u"cacamba_id"_s).toInteger();
            for (qsizetype i = 0; i < patio->alocacoes.size(); ++i) {
                if (ativa(patio->alocacoes.at(i)) &&
                    patio->alocacoes.at(i).value(u"cacamba_id"_s).toInteger() == cacambaId) {
                    a = i;
                    break;
                }
            }
        }
        // Covers both an allocation that was not found and one found by id but already finished.
        // Finishing the same one twice therefore gives 404 the second time and leaves its dates
        // alone.
        if (a < 0 || !ativa(patio->alocacoes.at(a))) {
            return refusal("alocacao_nao_encontrada", 404);
        }
        QJsonObject &row = patio->alocacoes[a];
        const QString retirada = body.value(u"data_retirada"_s).toString();
        // Both signs read by ativa() are changed. If the body has no "data_retirada" the date is
        // empty, and the status alone marks the allocation as finished.
        row.insert(u"data_finalizacao"_s, retirada);
        row.insert(u"data_retirada"_s, retirada);
        row.insert(u"status"_s, u"finalizada"_s);
        copyFields(row, body, {"observacao"});
        const qsizetype c = indexById(patio->cacambas, row.value(u"cacamba_id"_s).toInteger());
        // Frees the dumpster by removing the link as well as changing the status; with the link
        // left in place the next placement would be refused with 409.
        if (c >= 0) {
            patio->cacambas[c].insert(u"status"_s, u"disponivel"_s);
            patio->cacambas[c].remove(u"alocacao_id"_s);
        }
        FakeReply reply = FakeReply::json(QJsonObject{{u"alocacao"_s, juntar(*patio, row)}});
        // The allocation is already finished when the answer is dropped, and no answer is stored
        // here as it is for placements. A retry with the same "alocacao_id" finds it inactive and
        // gets 404.
        if (falhas->finalizarPerdidas > 0) {
            --falhas->finalizarPerdidas;
            reply.dropConnection = true;
        }
        return reply;
    });
}

void seedAddresses(FakeService &service, const std::shared_ptr<Patio> &patio) {
    service.on("GET", u"/api/enderecos"_s, [patio](const RecordedRequest &r) { return items(patio->enderecos, r); });
    // Held by the handlers (a braced list would leave them a dangling array).
    const QList<const char *> fields{"cliente_id", "nome_local", "rua",       "numero",    "complemento", "bairro",
                                     "cidade",     "uf",         "cep",       "latitude",  "longitude",   "principal"};
    service.on("POST", u"/api/enderecos"_s, [patio, fields](const RecordedRequest &r) {
        const QJsonObject body = r.json().toObject();
        // A missing or non-numeric client reads as 0 and is refused together with zero and
        // negative ids.
        if (body.value(u"cliente_id"_s).toInteger() < 1) {
            return refusal("cliente_id e obrigatorio", 400);
        }
        // Either the place name or the street is enough; only when both are blank is the address
        // refused.
        if (body.value(u"nome_local"_s).toString().trimmed().isEmpty() &&
            body.value(u"rua"_s).toString().trimmed().isEmpty()) {
            return refusal("nome_local ou rua e obrigatorio", 400);
        }
        QJsonObject row{{u"id"_s, patio->nextEndereco++}};
        copyFields(row, body, fields);
        patio->enderecos.append(row);
        return FakeReply::json(QJsonObject{{u"item"_s, row}}, 201);
    });
    service.on("PUT", u"/api/enderecos/*"_s, [patio, fields](const RecordedRequest &r) {
        const qsizetype i = indexById(patio->enderecos, idOfPath(r));
        if (i < 0) {
            return refusal("endereco_nao_encontrado", 404);
        }
        copyFields(patio->enderecos[i], r.json().toObject(), fields);
        return FakeReply::json(QJsonObject{{u"item"_s, patio->enderecos.at(i)}});
    });
    service.on("DELETE", u"/api/enderecos/*"_s, [patio](const RecordedRequest &r) {
        const qint64 id = idOfPath(r);
        const qsizetype i = indexById(patio->enderecos, id);
        if (i < 0) {
            return refusal("endereco_nao_encontrado", 404);
        }
        // Only active allocations hold an address. In the seed, 301 and 302 are refused with 409,
        // while 303 can go because its one allocation, 490, is finished; that row then stays in
        // the history without address fields.
        for (const QJsonObject &row : patio->alocacoes) {
            if (ativa(row) && row.value(u"endereco_id"_s).toInteger() == id) {
                return refusal("endereco_em_uso_alocacao_ativa", 409);
            }
        }
        patio->enderecos.removeAt(i);
        return FakeReply::json(QJsonObject{{u"ok"_s, true}});
    });
}

// The public postal-code and geocoding services, as the stand-in yard answers
// them when the program's QV_VIACEP_BASE_URL, QV_NOMINATIM_BASE_URL,
// QV_PHOTON_BASE_URL and QV_MAPS_CO_BASE_URL point at it: two postal codes of
// São Paulo, a street search and the address of any point.
void seedPublicGeocoders(FakeService &service) {
    // Looks for the eight digits anywhere in the path, so a code written with its hyphen does not
    // match. Any other code gets a body with "erro", the way ViaCEP reports a postal code it does
    // not know.
    service.on("GET", u"/ws/*"_s, [](const RecordedRequest &r) {
        if (r.path.contains(u"01310100"_s)) {
            return FakeReply::json(QJsonObject{{u"cep"_s, u"01310-100"_s},
                                               {u"logradouro"_s, u"Avenida Paulista"_s},
                                               {u"complemento"_s, u"de 612 a 1510 - lado par"_s},
                                               {u"bairro"_s, u"Bela Vista"_s},
                                               {u"localidade"_s, u"São Paulo"_s},
                                               {u"uf"_s, u"SP"_s}});
        }
        if (r.path.contains(u"03103000"_s)) {
            return FakeReply::json(QJsonObject{{u"cep"_s, u"03103-000"_s},
                                               {u"logradouro"_s, u"Rua da Mooca"_s},
                                               {u"bairro"_s, u"Mooca"_s},
                                               {u"localidade"_s, u"São Paulo"_s},
                                               {u"uf"_s, u"SP"_s}});
        }
        return FakeReply::json(QJsonObject{{u"erro"_s, true}});
    });
    // Builds one result in the shape of Nominatim, where the coordinates are text and not numbers.
    // The handlers below capture it by copy, as this local is gone by the time they run.
    const auto place = [](const QString &road, const QString &number, const QString &suburb, const QString &postcode,
                          const char *lat, const char *lon) {
        // The filter keeps parts with at least one character, so an empty one leaves no doubled
        // comma. The first search result reads "Avenida Paulista, 1000, Bela Vista, São Paulo, SP,
        // 01310-100, Brasil".
        const QString name = QStringList{road, number, suburb, u"São Paulo"_s, u"SP"_s, postcode, u"Brasil"_s}
                                 .filter(QRegularExpression(u"."_s))
                                 .join(u", "_s);
        return QJsonObject{{u"display_name"_s, name},
                           {u"lat"_s, QString::fromLatin1(lat)},
                           {u"lon"_s, QString::fromLatin1(lon)},
                           {u"class"_s, u"place"_s},
                           {u"type"_s, u"house"_s},
                           {u"addresstype"_s, u"place"_s},
                           {u"address"_s, QJsonObject{{u"road"_s, road},
                                                      {u"house_number"_s, number},
                                                      {u"suburb"_s, suburb},
                                                      {u"city"_s, u"São Paulo"_s},
                                                      {u"state"_s, u"São Paulo"_s},
                                                      {u"postcode"_s, postcode}}}};
    };
    service.on("GET", u"/search"_s, [place](const RecordedRequest &r) {
        const QString q = r.query.queryItemValue(u"q"_s, QUrl::FullyDecoded).toLower();
        QJsonArray found;
        // The two tests are independent: a query naming both streets gets two results, and one
        // naming neither gets an empty array. The five digits match a postal code with or without
        // its hyphen.
        if (q.contains(u"paulista"_s) || q.contains(u"01310"_s)) {
            found.append(place(u"Avenida Paulista"_s, u"1000"_s, u"Bela Vista"_s, u"01310-100"_s, "-23.5647", "-46.6527"));
        }
        if (q.contains(u"mooca"_s) || q.contains(u"03103"_s)) {
            found.append(place(u"Rua da Mooca"_s, u"2500"_s, u"Mooca"_s, u"03103-000"_s, "-23.5556", "-46.5957"));
        }
        return FakeReply::json(found);
    });
    service.on("GET", u"/reverse"_s, [place](const RecordedRequest &r) {
        // The coordinates asked for are echoed as the text they came in, so the result lies
        // exactly on the requested point while the street stays the same.
        const QByteArray lat = r.query.queryItemValue(u"lat"_s, QUrl::FullyDecoded).toLatin1();
        const QByteArray lon = r.query.queryItemValue(u"lon"_s, QUrl::FullyDecoded).toLatin1();
        return FakeReply::json(place(u"Rua Augusta"_s, u"500"_s, u"Consolação"_s, u"01305-000"_s, lat.constData(),
                                     lon.constData()));
    });
    // A fixed reply with no features: a Photon search succeeds and finds nothing.
    service.on("GET", u"/api"_s, FakeReply::json(QJsonObject{{u"features"_s, QJsonArray{}}}));
    // OSRM, when QV_OSRM_BASE_URL points here: a bowed line of 40 points from
    // the origin to the destination, 12.3 km and 25 min whatever the points.
    service.on("GET", u"/route/v1/driving/*"_s, [](const RecordedRequest &r) {
        // The path starts with a slash, so field 0 is empty and the coordinates are field 4, as in
        // "lon,lat;lon,lat". Exactly two points are accepted, so a route with stops in between
        // gets 400.
        const QStringList ends = r.path.section(u'/', 4).split(u';');
        if (ends.size() != 2) {
            return FakeReply::json(QJsonObject{{u"code"_s, u"InvalidQuery"_s}}, 400);
        }
        const QStringList from = ends[0].split(u',');
        const QStringList to = ends[1].split(u',');
        if (from.size() != 2 || to.size() != 2) {
            return FakeReply::json(QJsonObject{{u"code"_s, u"InvalidQuery"_s}}, 400);
        }
        // Longitude comes first in the request and again in the GeoJSON points below; swapping
        // them in one place would move the line elsewhere.
        const double lon0 = from[0].toDouble(), lat0 = from[1].toDouble();
        const double lon1 = to[0].toDouble(), lat1 = to[1].toDouble();
        QJsonArray coordinates;
        constexpr int kPoints = 40;
        for (int i = 0; i < kPoints; ++i) {
            // Divided by 39, not 40, so that t runs from 0 to exactly 1 and the last point is the
            // destination.
            const double t = double(i) / (kPoints - 1);
            // The sideways shift, as a share of the line's length: zero at both ends and at most
            // 0.0375 in the middle. It is applied at right angles to the line. From (0, 0) to
            // (0.3, 0), point 13 has t = 1/3 and a bow of about 0.0333, which puts it at longitude
            // 0.1 and latitude 0.01.
            const double bow = 0.15 * t * (1 - t);
            coordinates.append(QJsonArray{lon0 + (lon1 - lon0) * t - (lat1 - lat0) * bow,
                                          lat0 + (lat1 - lat0) * t + (lon1 - lon0) * bow});
        }
        const QJsonObject route{{u"distance"_s, 12345.0},
                                {u"duration"_s, 1500.0},
                                {u"geometry"_s, QJsonObject{{u"type"_s, u"LineString"_s}, {u"coordinates"_s, coordinates}}}};
        return FakeReply::json(QJsonObject{{u"code"_s, u"Ok"_s}, {u"routes"_s, QJsonArray{route}}});
    });
}

}  // namespace yard_cacambas

// The counters made here are reachable only from the handlers. A caller that wants to induce
// failures keeps its own and uses the overload below.
void seedYardCacambas(FakeService &service) { seedYardCacambas(service, std::make_shared<YardCacambasFalhas>()); }

// The handlers read the counters through the shared pointer at each request, so the caller can
// raise them while the service is running. The yard outlives this call because the handlers hold
// it.
void seedYardCacambas(FakeService &service, std::shared_ptr<YardCacambasFalhas> falhas) {
    const auto patio = yard_cacambas::seededPatio();
    yard_cacambas::seedDumpsters(service, patio);
    yard_cacambas::seedAllocations(service, patio, falhas);
    yard_cacambas::seedAddresses(service, patio);
    yard_cacambas::seedPublicGeocoders(service);
}

// The dumpsters as first seeded, in the form the registry route gives them. They come from a yard
// of their own, so writes made through a service do not show here.
QList<QJsonObject> yardCacambas() { return yard_cacambas::registro(*yard_cacambas::seededPatio()); }

}  // namespace qv::test
