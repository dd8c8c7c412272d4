/*
 * Plays the field-collection service over one YardColetas, which the route handlers share with the
 * caller that gets it back. Collections are JSON objects changed in place, so a write shows in the
 * next read and in the returned struct alike. One wildcard handler serves everything below a
 * single collection: it finds the collection first, then chooses by the rest of the path and the
 * method. Vehicles, materials and the GPS batch are fixed answers that keep no state.
 */
#include "seeded_yard_coletas.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonValue>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace qv::test {

// Named, not anonymous: the support library is built in unity batches.
namespace yard_coletas {

// The material id is a JSON value so that a mixed load can carry null: the key stays in the row,
// with no catalogue entry behind it. The description is left out when empty.
QJsonObject item(qint64 id, const QString &modo, const QJsonValue &materialId, const QString &nome, double peso,
                 const QString &descricao = {}) {
    QJsonObject row{{u"id"_s, id},
                    {u"modo"_s, modo},
                    {u"material_id"_s, materialId},
                    {u"material_nome"_s, nome},
                    {u"peso_estimado_kg"_s, peso}};
    if (!descricao.isEmpty()) {
        row.insert(u"descricao"_s, descricao);
    }
    return row;
}

// Counts back from today, so the seeded collections stay recent whenever the yard is built.
QString stamp(int daysAgo, int hour) {
    return QDateTime(QDate::currentDate().addDays(-daysAgo), QTime(hour, 0)).toString(Qt::ISODate);
}

}  // namespace yard_coletas

std::shared_ptr<YardColetas> seedYardColetas(FakeService &service) {
    using namespace yard_coletas;
    auto yard = std::make_shared<YardColetas>();
    const auto operacao = [](qint64 id, const QString &status, const QString &cliente, const QString &placa,
                             QJsonArray itens, int daysAgo, int hour) {
        return QJsonObject{{u"id"_s, id},
                           {u"codigo_operacao"_s, u"COL-%1"_s.arg(id)},
                           {u"status"_s, status},
                           {u"cliente_nome"_s, cliente},
                           {u"placa"_s, placa},
                           {u"motorista_nome"_s, u"João Pereira"_s},
                           {u"criado_em"_s, stamp(daysAgo, hour)},
                           {u"itens"_s, itens}};
    };
    // Listed oldest first, as new ones are appended, because the listing gets its newest-first
    // order by walking backwards. The ids 11 to 14 and 101 to 104 stay below the counters' starts
    // of 20 and 200, so a created id cannot clash with a seeded one.
    yard->operacoes = {
        operacao(11, u"REGISTRADA"_s, u"Metais Paraná Ltda"_s, u"ABC1D23"_s,
                 QJsonArray{item(101, u"CATALOGO"_s, 1, u"Cobre"_s, 120.5), item(102, u"CATALOGO"_s, 3, u"Alumínio lata"_s, 64)},
                 4, 9),
        operacao(12, u"REGISTRADA"_s, u"Sucataria Boa Vista"_s, u"ABC1D23"_s,
                 QJsonArray{item(103, u"LOTE_MISTO"_s, QJsonValue(), QString(), 350, u"Sucata mista de oficina"_s)}, 2,
                 14),
        operacao(13, u"RASCUNHO"_s, u"Ferro Velho Central"_s, u"QWE4R56"_s, QJsonArray{}, 1, 8),
        operacao(14, u"REGISTRADA"_s, u"Metais Paraná Ltda"_s, u"QWE4R56"_s,
                 QJsonArray{item(104, u"CATALOGO"_s, 5, u"Ferro"_s, 1234.5)}, 0, 7),
    };
    // Returns a pointer into the list, or null for an unknown id. It holds until the next append
    // to operacoes, so a handler uses it within its own request and does not keep it.
    const auto achar = [yard](qint64 id) -> QJsonObject * {
        for (QJsonObject &op : yard->operacoes) {
            if (op.value(u"id"_s).toInteger() == id) {
                return &op;
            }
        }
        return nullptr;
    };
    const auto naoEncontrada = [] {
        return FakeReply::json(QJsonObject{{u"error"_s, u"Operação não encontrada"_s}}, 404);
    };

    service.on("GET", u"/api/coletas/veiculos"_s,
               FakeReply::json(QJsonObject{
                   {u"items"_s, QJsonArray{QJsonObject{{u"id"_s, 12}, {u"rotulo"_s, u"Caminhão 1 — VW 24.280"_s},
                                                       {u"placa"_s, u"ABC1D23"_s}},
                                           QJsonObject{{u"id"_s, 13}, {u"rotulo"_s, u"Caminhão 2 — Volvo VM"_s},
                                                       {u"placa"_s, u"QWE4R56"_s}},
                                           QJsonObject{{u"id"_s, 14}, {u"rotulo"_s, u"Utilitário — Fiorino"_s},
                                                       {u"placa"_s, u"FGH7J89"_s}}}}}));
    QJsonArray materiais;
    const QStringList nomes{u"Cobre"_s, u"Cobre mel"_s, u"Alumínio lata"_s, u"Alumínio perfil"_s, u"Ferro"_s,
                            u"Ferro fundido"_s, u"Inox"_s, u"Latão"_s, u"Bateria"_s, u"Papelão"_s,
                            u"Plástico PET"_s, u"Motor elétrico"_s};
    // Ids follow the position in the list, starting at 1. The seeded items refer to 1, 3 and 5 by
    // these ids, so a name inserted ahead of them would make those items point at other materials.
    for (int at = 0; at < nomes.size(); ++at) {
        materiais.append(QJsonObject{{u"id"_s, at + 1}, {u"nome"_s, nomes.at(at)}});
    }
    service.on("GET", u"/api/coletas/materiais"_s, FakeReply::json(QJsonObject{{u"items"_s, materiais}}));

    service.on("GET", u"/api/coletas/operacoes"_s, [yard](const RecordedRequest &r) {
        const QString status = r.query.queryItemValue(u"status"_s).trimmed();
        const int limit = r.query.queryItemValue(u"limit"_s).toInt();
        QJsonArray rows;
        for (auto it = yard->operacoes.crbegin(); it != yard->operacoes.crend(); ++it) {
            // Filtering comes before the cap, so the limit counts matches: status REGISTRADA with
            // limit 2 gives 14 and 12, passing over the draft 13. A missing limit reads as 0 and
            // means no cap.
            if (!status.isEmpty() && it->value(u"status"_s).toString() != status) {
                continue;
            }
            if (limit > 0 && rows.size() >= limit) {
                break;
            }
            rows.append(*it);
        }
        return FakeReply::json(QJsonObject{{u"items"_s, rows}});
    });
    service.on("POST", u"/api/coletas/operacoes"_s, [yard, achar](const RecordedRequest &r) {
        const QByteArray chave = r.header("Idempotency-Key").trimmed();
        // A repeated key answers the collection as it stands now, with items and status gained
        // since, not a copy of the first reply.
        if (!chave.isEmpty() && yard->operacaoPorChave.contains(chave)) {
            if (const QJsonObject *feita = achar(yard->operacaoPorChave.value(chave))) {
                return FakeReply::json(QJsonObject{{u"operacao"_s, *feita}}, 200);
            }
        }
        QJsonObject body = r.json().toObject();
        const qint64 id = yard->nextOperacao++;
        if (!chave.isEmpty()) {
            yard->operacaoPorChave.insert(chave, id);
        }
        // Inserted over the sent body, so the service's id, code and time win over any the client
        // sent. Items and images start empty because they arrive through their own routes.
        body.insert(u"id"_s, id);
        body.insert(u"codigo_operacao"_s, u"COL-%1"_s.arg(id));
        body.insert(u"criado_em"_s, QDateTime::currentDateTime().toString(Qt::ISODate));
        body.insert(u"itens"_s, QJsonArray{});
        body.insert(u"imagens"_s, QJsonArray{});
        yard->operacoes.append(body);
        return FakeReply::json(QJsonObject{{u"operacao"_s, body}}, 201);
    });
    service.on("*", u"/api/coletas/operacoes/*"_s, [yard, achar, naoEncontrada](const RecordedRequest &r) {
        // Section 4 onwards is what follows "operacoes/": "12/itens/103" splits into the
        // collection, the part below it and the item. value() gives an empty string for a missing
        // piece, which the checks below rely on.
        const QStringList parts = r.path.section(u'/', 4).split(u'/');
        QJsonObject *op = achar(parts.value(0).toLongLong());
        if (!op) {
            return naoEncontrada();
        }
        const QString below = parts.value(1);
        const QJsonObject body = r.json().toObject();
        if (below.isEmpty() && r.method == "GET") {
            return FakeReply::json(QJsonObject{{u"operacao"_s, *op}});
        }
        if (below.isEmpty() && r.method == "PATCH") {
            // Other keys in the body are ignored. The contains() test matters because inserting an
            // undefined value into a QJsonObject removes the key.
            for (const QString &key : {u"status"_s, u"cliente_nome"_s}) {
                if (body.contains(key)) {
                    op->insert(key, body.value(key));
                }
            }
            return FakeReply::json(QJsonObject{{u"operacao"_s, *op}});
        }
        if (below == u"cancelar"_s && r.method == "POST") {
            op->insert(u"status"_s, u"CANCELADA"_s);
            op->insert(u"motivo_cancelamento"_s, body.value(u"motivo"_s));
            return FakeReply::json(QJsonObject{{u"operacao"_s, *op}});
        }
        if (below == u"imagens"_s && r.method == "POST") {
            // The collection lists the photos it took.
            const QJsonObject imagem{{u"id"_s, yard->nextRegistro++},
                                     {u"tipo"_s, body.value(u"tipo"_s)},
                                     {u"caminho_arquivo"_s, body.value(u"caminho_arquivo"_s)}};
            // toArray() returns a copy, so the grown array has to be put back into the collection.
            // The item branches below do the same with theirs.
            QJsonArray imagens = op->value(u"imagens"_s).toArray();
            imagens.append(imagem);
            op->insert(u"imagens"_s, imagens);
            return FakeReply::json(QJsonObject{{u"imagem"_s, imagem}}, 201);
        }
        if (below == u"itens"_s) {
            QJsonArray itens = op->value(u"itens"_s).toArray();
            const qint64 itemId = parts.value(2).toLongLong();
            QJsonObject novo = body;
            // These two keys come with the request but are not kept on the stored item.
            for (const QString &key : {u"codigo_cliente"_s, u"machine_id"_s}) {
                novo.remove(key);
            }
            // An item id of 0 means the path named none. A POST that does name one falls through
            // to the loop, matches neither method there and ends in the 404.
            if (r.method == "POST" && itemId == 0) {
                novo.insert(u"id"_s, yard->nextItem++);
                itens.append(novo);
                op->insert(u"itens"_s, itens);
                return FakeReply::json(QJsonObject{{u"item"_s, novo}}, 201);
            }
            for (qsizetype at = 0; at < itens.size(); ++at) {
                if (itens.at(at).toObject().value(u"id"_s).toInteger() != itemId) {
                    continue;
                }
                if (r.method == "DELETE") {
                    // Removing while looping by index is fine here, as the handler returns at
                    // once.
                    itens.removeAt(at);
                    op->insert(u"itens"_s, itens);
                    return FakeReply::json(QJsonObject{{u"ok"_s, true}});
                }
                if (r.method == "PATCH") {
                    // The body replaces the stored item whole, so a field it leaves out is gone
                    // afterwards. The id comes from the path, whatever the body says.
                    novo.insert(u"id"_s, itemId);
                    itens.replace(at, novo);
                    op->insert(u"itens"_s, itens);
                    return FakeReply::json(QJsonObject{{u"item"_s, novo}});
                }
            }
            return FakeReply::json(QJsonObject{{u"error"_s, u"Item não encontrado"_s}}, 404);
        }
        // The collection exists, but the part below it or the method is not one handled above.
        return FakeReply::json(QJsonObject{{u"error"_s, u"Rota desconhecida"_s}}, 404);
    });
    service.on("POST", u"/api/coletas/gps/batch"_s, FakeReply::json(QJsonObject{{u"status"_s, u"ok"_s}}));
    service.on("POST", u"/api/coletas/abastecimentos"_s, [yard](const RecordedRequest &r) {
        QJsonObject body = r.json().toObject();
        // Photos, refuellings and checklists draw on the same counter, so an id is unique across
        // the three and not consecutive within one of them.
        body.insert(u"id"_s, yard->nextRegistro++);
        yard->abastecimentos.append(body);
        return FakeReply::json(QJsonObject{{u"ok"_s, true}, {u"id"_s, body.value(u"id"_s)}}, 201);
    });
    service.on("POST", u"/api/coletas/checklist"_s, [yard](const RecordedRequest &r) {
        QJsonObject body = r.json().toObject();
        body.insert(u"id"_s, yard->nextRegistro++);
        yard->checklists.append(body);
        return FakeReply::json(QJsonObject{{u"ok"_s, true}, {u"id"_s, body.value(u"id"_s)}}, 201);
    });
    // The handlers hold the same object, so the caller can inspect what was sent or change the
    // data between requests.
    return yard;
}

}  // namespace qv::test
