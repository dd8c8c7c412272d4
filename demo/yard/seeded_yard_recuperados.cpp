/*
 * Serves the recovered-products catalogue, stock and sales of a FakeService from one
 * YardRecuperados, which the handlers share and the caller also receives. Products and sales are
 * kept as the JSON objects the routes answer with, so an edit to the stored object shows up in the
 * next reply. A sale checks its lines before it takes stock, and a cancellation puts that stock
 * back; both touch only products of type REVENDA. Ids and quantities go through idOf() and
 * numberOf(), because stored and incoming values may be numbers or text.
 */
#include "seeded_yard_recuperados.h"

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonValue>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace qv::test {

// Named, not anonymous: the support library is built in unity batches.
namespace yard_recuperados {

// Accepts 3 as well as "3", since an upsert stores the id in whatever form the client sent. A
// missing or unreadable value gives 0, which no seeded product or sale uses.
qint64 idOf(const QJsonValue &value) {
    if (value.isDouble()) {
        return static_cast<qint64>(value.toDouble());
    }
    return value.toString().trimmed().toLongLong();
}

// Text may use a decimal comma: "2,5" reads as 2.5. A missing value or text that is not a number
// gives 0.
double numberOf(const QJsonValue &value) {
    return value.isDouble() ? value.toDouble() : value.toString().trimmed().replace(u',', u'.').toDouble();
}

QJsonObject produto(qint64 id, const QString &codigo, const QString &nome, const QString &unidade, double preco,
                    const QString &tipo, QJsonObject extra = {}) {
    QJsonObject p{{u"id"_s, id},
                  {u"codigo"_s, codigo},
                  {u"nome"_s, nome},
                  {u"unidade_medida"_s, unidade},
                  {u"preco_sugerido"_s, preco},
                  {u"tipo_estoque"_s, tipo},
                  {u"ativo"_s, true},
                  {u"estoque_proprio"_s, 0},
                  {u"exigir_cliente"_s, false},
                  {u"imagem_content_url"_s, u"/api/produtos-recuperados/imagens/content?id=%1"_s.arg(id)}};
    // The extras come last so that they override the defaults above, as the seeds do with ativo,
    // exigir_cliente and estoque_proprio.
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        p.insert(it.key(), it.value());
    }
    return p;
}

// Draws a plain square whose colour depends only on the id, so a product keeps its picture between
// requests. The palette has eight entries, so products 1 and 9 share a colour.
QByteArray picture(qint64 id) {
    static const QList<QColor> colours{QColor(0x8D6E63), QColor(0x42A5F5), QColor(0x66BB6A), QColor(0xFFA726),
                                       QColor(0xAB47BC), QColor(0x26A69A), QColor(0xEF5350), QColor(0x78909C)};
    QImage image(192, 192, QImage::Format_RGB32);
    image.fill(colours.at(static_cast<int>(id % colours.size())));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds a quarter past the given local hour and writes it in UTC: with a local offset of -3
// hours, hour 9 becomes 12:15Z. Counting back from today keeps the seeded sales recent.
QString localStamp(int daysAgo, int hour) {
    QDateTime at(QDate::currentDate().addDays(-daysAgo), QTime(hour, 15));
    return at.toUTC().toString(Qt::ISODate);
}

// Builds one sale line, copying the product's name, unit and origin so that later product edits
// don't change the sale.
QJsonObject vendaItem(const QJsonObject &p, double quantidade, double pesoOrigem, double preco) {
    const QString unidade = p.value(u"unidade_medida"_s).toString().trimmed().toUpper();
    // Units sold by measure are priced on pesoOrigem, others on the count. Wire in KG gives 3.2 ×
    // 38.5 = 123.2; two radiators in UN weighing 3 in all give 2 × 45 = 90, with the weight kept
    // only as information.
    const bool continuo = unidade == u"KG"_s || unidade == u"L"_s || unidade == u"LT"_s;
    return QJsonObject{{u"produto_recuperado_id"_s, p.value(u"id"_s)},
                       {u"produto_nome"_s, p.value(u"nome"_s)},
                       {u"unidade_medida"_s, p.value(u"unidade_medida"_s)},
                       {u"quantidade"_s, quantidade},
                       {u"peso_origem"_s, pesoOrigem},
                       {u"material_origem_nome"_s, p.value(u"material_origem_nome"_s)},
                       {u"preco_unitario"_s, preco},
                       {u"valor_total"_s, preco * (continuo ? pesoOrigem : quantidade)}};
}

}  // namespace yard_recuperados

std::shared_ptr<YardRecuperados> seedYardRecuperados(FakeService &service) {
    using namespace yard_recuperados;
    auto yard = std::make_shared<YardRecuperados>();
    const QJsonObject cobre{{u"material_origem_id"_s, 12}, {u"material_origem_nome"_s, u"Cobre mel"_s},
                            {u"material_origem_unidade"_s, u"KG"_s}};
    // The RECICLAVEL products name a source material, while the REVENDA ones carry their own
    // stock. Product 8 is inactive, and product 6 is sold by the unit although its material is
    // kept in KG. The sales below refer to these by position, so reordering the list changes what
    // was sold.
    yard->produtos = {
        produto(1, u"001"_s, u"Fio de cobre recuperado"_s, u"KG"_s, 38.5, u"RECICLAVEL"_s, cobre),
        produto(2, u"002"_s, u"Óleo lubrificante usado"_s, u"L"_s, 2.2, u"RECICLAVEL"_s,
                {{u"material_origem_id"_s, 30}, {u"material_origem_nome"_s, u"Óleo"_s},
                 {u"material_origem_unidade"_s, u"L"_s}}),
        produto(3, u"003"_s, u"Motor elétrico 1cv"_s, u"UN"_s, 150.0, u"REVENDA"_s,
                {{u"estoque_proprio"_s, 4}, {u"preco_compra"_s, 90.0}, {u"exigir_cliente"_s, true},
                 {u"descricao"_s, u"Revisado, 220 V"_s}}),
        produto(4, u"004"_s, u"Parafusos sortidos"_s, u"KG"_s, 12.0, u"REVENDA"_s,
                {{u"estoque_proprio"_s, 35.5}, {u"preco_compra"_s, 6.0}}),
        produto(5, u"005"_s, u"Bateria automotiva"_s, u"UN"_s, 60.0, u"RECICLAVEL"_s,
                {{u"material_origem_id"_s, 41}, {u"material_origem_nome"_s, u"Baterias"_s},
                 {u"material_origem_unidade"_s, u"UN"_s}}),
        produto(6, u"006"_s, u"Radiador de alumínio"_s, u"UN"_s, 45.0, u"RECICLAVEL"_s,
                {{u"material_origem_id"_s, 7}, {u"material_origem_nome"_s, u"Alumínio"_s},
                 {u"material_origem_unidade"_s, u"KG"_s}, {u"peso_padrao"_s, 1.5}}),
        produto(7, u"007"_s, u"Panela de alumínio"_s, u"UN"_s, 8.0, u"RECICLAVEL"_s,
                {{u"material_origem_id"_s, 7}, {u"material_origem_nome"_s, u"Alumínio"_s},
                 {u"material_origem_unidade"_s, u"KG"_s}}),
        produto(8, u"008"_s, u"Roda de liga leve"_s, u"UN"_s, 70.0, u"REVENDA"_s,
                {{u"ativo"_s, false}, {u"estoque_proprio"_s, 2}}),
        produto(9, u"009"_s, u"Óleo hidráulico a granel"_s, u"L"_s, 4.9, u"REVENDA"_s,
                {{u"estoque_proprio"_s, 180}, {u"preco_compra"_s, 3.1}}),
    };
    // Sums the total from the lines, so the two can't drift apart: sale 56 gets 150 + 90 = 240.
    const auto vendaDe = [&](qint64 id, const QString &cliente, QJsonArray itens, int daysAgo, int hour,
                             bool cancelada) {
        double total = 0;
        for (const QJsonValue &item : itens) {
            total += item.toObject().value(u"valor_total"_s).toDouble();
        }
        return QJsonObject{{u"id"_s, id},
                           {u"cliente_id"_s, 12},
                           {u"nome_cliente"_s, cliente},
                           {u"total"_s, total},
                           {u"usuario_login"_s, u"marta"_s},
                           {u"criado_em"_s, localStamp(daysAgo, hour)},
                           {u"cancelada"_s, cancelada},
                           {u"itens"_s, itens}};
    };
    // Kept oldest first, as new sales are appended; the listing depends on this order. These sales
    // take nothing from the stock figures given above.
    yard->vendas = {
        vendaDe(55, u"Metais Paraná Ltda"_s, QJsonArray{vendaItem(yard->produtos.at(0), 3.2, 3.2, 38.5)}, 3, 9,
                false),
        vendaDe(56, u"Sucataria Boa Vista"_s,
                QJsonArray{vendaItem(yard->produtos.at(2), 1, 1, 150.0), vendaItem(yard->produtos.at(5), 2, 3, 45.0)},
                1, 14, true),
        vendaDe(57, u"Metais Paraná Ltda"_s, QJsonArray{vendaItem(yard->produtos.at(3), 2.5, 2.5, 12.0)}, 0, 10,
                false),
    };
    // Gives a position rather than a pointer, so callers can choose between reading and writing.
    // It stays valid between requests' steps because these routes append or replace products but
    // don't remove them; -1 means not found.
    const auto produtoIndex = [yard](qint64 id) -> qsizetype {
        for (qsizetype at = 0; at < yard->produtos.size(); ++at) {
            if (idOf(yard->produtos.at(at).value(u"id"_s)) == id) {
                return at;
            }
        }
        return -1;
    };

    service.on("GET", u"/api/produtos-recuperados"_s, [yard](const RecordedRequest &r) {
        // Only ativo=0 includes the inactive products; any other value, or none, hides them.
        const bool todos = r.query.queryItemValue(u"ativo"_s) == u"0"_s;
        const QString q = r.query.queryItemValue(u"q"_s, QUrl::FullyDecoded).trimmed().toLower();
        QJsonArray rows;
        for (const QJsonObject &p : yard->produtos) {
            // Only an explicit false hides a product, so one created without the ativo key is
            // still listed.
            if (!todos && p.value(u"ativo"_s) == QJsonValue(false)) {
                continue;
            }
            // A row stays if the text is found in its name or its code, ignoring case: "óleo"
            // finds products 2 and 9.
            if (!q.isEmpty() && !p.value(u"nome"_s).toString().toLower().contains(q) &&
                !p.value(u"codigo"_s).toString().toLower().contains(q)) {
                continue;
            }
            rows.append(p);
        }
        return FakeReply::json(rows);
    });
    service.on("POST", u"/api/produtos-recuperados/upsert"_s, [yard, produtoIndex](const RecordedRequest &r) {
        QJsonObject body = r.json().toObject();
        const qint64 id = idOf(body.value(u"id"_s));
        // An id that is missing, zero or unknown leads to a new product.
        const qsizetype at = id > 0 ? produtoIndex(id) : -1;
        if (at >= 0) {
            QJsonObject merged = yard->produtos.at(at);
            // Keys the client left out keep their stored values, so an edit of the price alone
            // doesn't lose the stock.
            for (auto it = body.begin(); it != body.end(); ++it) {
                merged.insert(it.key(), it.value());
            }
            yard->produtos[at] = merged;
            return FakeReply::json(QJsonObject{{u"id"_s, id}});
        }
        const qint64 novo = yard->nextProduto++;
        // Replaces any id the client sent, so the product is stored under the number that is
        // answered.
        body.insert(u"id"_s, novo);
        body.insert(u"imagem_content_url"_s, u"/api/produtos-recuperados/imagens/content?id=%1"_s.arg(novo));
        yard->produtos.append(body);
        return FakeReply::json(QJsonObject{{u"id"_s, novo}});
    });
    service.on("POST", u"/api/produtos-recuperados/estoque/entrada"_s, [yard, produtoIndex](const RecordedRequest &r) {
        const QJsonObject body = r.json().toObject();
        const qsizetype at = produtoIndex(idOf(body.value(u"produto_recuperado_id"_s)));
        if (at < 0) {
            return FakeReply::json(QJsonObject{{u"error"_s, u"Produto não encontrado"_s}}, 404);
        }
        QJsonObject &p = yard->produtos[at];
        // Both sides are converted first, because the stored stock may be text after an upsert:
        // 35.5 plus "4,5" is saved as the number 40.
        p.insert(u"estoque_proprio"_s, numberOf(p.value(u"estoque_proprio"_s)) + numberOf(body.value(u"quantidade"_s)));
        return FakeReply::json(QJsonObject{{u"ok"_s, true}, {u"estoque_proprio"_s, p.value(u"estoque_proprio"_s)}});
    });
    // A fixed answer that stores nothing; the picture served for a product still follows from its
    // id alone.
    service.on("POST", u"/api/produtos-recuperados/imagem"_s, FakeReply::json(QJsonObject{{u"ok"_s, true}}));
    service.on("POST", u"/api/produtos-recuperados/venda"_s, [yard, produtoIndex](const RecordedRequest &r) {
        const QByteArray chave = r.header("Idempotency-Key").trimmed();
        // A repeat under the same key gets the first answer back, without a second sale or a
        // second stock deduction.
        if (!chave.isEmpty() && yard->vendaPorChave.contains(chave)) {
            return FakeReply::json(yard->vendaPorChave.value(chave));
        }
        const QJsonObject body = r.json().toObject();
        QJsonArray itens;
        double total = 0;
        // First pass: look up, check and price the lines without changing anything, so a refusal
        // at the third line leaves the stock of the first two untouched.
        for (const QJsonValue &value : body.value(u"itens"_s).toArray()) {
            const QJsonObject item = value.toObject();
            const qsizetype at = produtoIndex(idOf(item.value(u"produto_recuperado_id"_s)));
            if (at < 0) {
                return FakeReply::json(QJsonObject{{u"error"_s, u"Produto não encontrado"_s}}, 404);
            }
            const QJsonObject &p = yard->produtos.at(at);
            const double quantidade = numberOf(item.value(u"quantidade"_s));
            // The small margin lets the whole stock be sold even when earlier additions and
            // subtractions left a tiny rounding error in it.
            if (p.value(u"tipo_estoque"_s).toString() == u"REVENDA"_s &&
                quantidade > numberOf(p.value(u"estoque_proprio"_s)) + 1e-9) {
                return FakeReply::json(QJsonObject{{u"error"_s, u"Estoque insuficiente"_s}}, 422);
            }
            const double preco = numberOf(item.value(u"valor"_s));
            QJsonObject linha = vendaItem(p, quantidade, numberOf(item.value(u"peso_origem"_s)), preco);
            // Overwrites the value from vendaItem() so that the line totals add up to the sale's
            // total, which is summed from the same product.
            linha.insert(u"valor_total"_s, preco * quantidade);
            total += preco * quantidade;
            itens.append(linha);
        }
        // Second pass, reached only when the lines were accepted. The product lookup needs no
        // check for -1 here, since an unknown id has already returned 404.
        for (const QJsonValue &value : body.value(u"itens"_s).toArray()) {
            const QJsonObject item = value.toObject();
            QJsonObject &p = yard->produtos[produtoIndex(idOf(item.value(u"produto_recuperado_id"_s)))];
            if (p.value(u"tipo_estoque"_s).toString() == u"REVENDA"_s) {
                p.insert(u"estoque_proprio"_s,
                         numberOf(p.value(u"estoque_proprio"_s)) - numberOf(item.value(u"quantidade"_s)));
            }
        }
        const qint64 id = yard->nextVenda++;
        yard->vendas.append(QJsonObject{{u"id"_s, id},
                                        {u"cliente_id"_s, body.value(u"cliente_id"_s)},
                                        {u"nome_cliente"_s, body.value(u"nome_cliente"_s)},
                                        {u"total"_s, total},
                                        {u"usuario_login"_s, body.contains(u"usuario_login"_s) ? body.value(u"usuario_login"_s) : body.value(u"usuario"_s)},
                                        {u"criado_em"_s, QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
                                        {u"cancelada"_s, false},
                                        {u"itens"_s, itens}});
        const QJsonObject resposta{{u"vendaId"_s, id}, {u"orderNumber"_s, id}, {u"total"_s, total}};
        // Refusals return before this point, so a sale refused for lack of stock can be sent again
        // under its key once stock has come in.
        if (!chave.isEmpty()) {
            yard->vendaPorChave.insert(chave, resposta);
        }
        return FakeReply::json(resposta);
    });
    service.on("GET", u"/api/produtos-recuperados/vendas"_s, [yard](const RecordedRequest &) {
        QJsonArray rows;
        // Walks the list backwards to answer newest first: 57, 56, 55 before any new sale.
        for (auto it = yard->vendas.crbegin(); it != yard->vendas.crend(); ++it) {
            rows.append(*it);
        }
        return FakeReply::json(QJsonObject{{u"vendas"_s, rows}});
    });
    service.on("GET", u"/api/produtos-recuperados/vendas/*"_s, [yard](const RecordedRequest &r) {
        // The leading slash makes section 0 empty, so the id in
        // /api/produtos-recuperados/vendas/55 is section 4. Text that is not a number reads as 0
        // and ends in the 404.
        const qint64 id = r.path.section(u'/', 4, 4).toLongLong();
        for (const QJsonObject &venda : yard->vendas) {
            if (idOf(venda.value(u"id"_s)) == id) {
                return FakeReply::json(venda);
            }
        }
        return FakeReply::json(QJsonObject{{u"error"_s, u"Venda não encontrada"_s}}, 404);
    });
    service.on("POST", u"/api/produtos-recuperados/cancelar/*"_s, [yard, produtoIndex](const RecordedRequest &r) {
        const qint64 id = r.path.section(u'/', 4, 4).toLongLong();
        // Taken by reference, so the cancelled mark lands in the stored sale and both sale routes
        // show it.
        for (QJsonObject &venda : yard->vendas) {
            if (idOf(venda.value(u"id"_s)) != id) {
                continue;
            }
            // Tested before the stock is returned, so a second cancel can't add the same
            // quantities again.
            if (venda.value(u"cancelada"_s).toBool()) {
                return FakeReply::json(QJsonObject{{u"error"_s, u"Venda já cancelada"_s}}, 409);
            }
            venda.insert(u"cancelada"_s, true);
            for (const QJsonValue &value : venda.value(u"itens"_s).toArray()) {
                const QJsonObject item = value.toObject();
                const qsizetype at = produtoIndex(idOf(item.value(u"produto_recuperado_id"_s)));
                // Mirrors the deduction made by the sale: cancelling a line of 2 REVENDA units
                // adds 2 back, while other types had nothing taken. A line whose product isn't
                // found is passed over and the rest is still returned.
                if (at >= 0 && yard->produtos.at(at).value(u"tipo_estoque"_s).toString() == u"REVENDA"_s) {
                    QJsonObject &p = yard->produtos[at];
                    p.insert(u"estoque_proprio"_s,
                             numberOf(p.value(u"estoque_proprio"_s)) + numberOf(item.value(u"quantidade"_s)));
                }
            }
            return FakeReply::json(QJsonObject{{u"ok"_s, true}});
        }
        return FakeReply::json(QJsonObject{{u"error"_s, u"Venda não encontrada"_s}}, 404);
    });
    // Both image searches answer with an empty result list, whatever the query.
    for (const QString &fonte : {u"openverse"_s, u"wikimedia"_s}) {
        service.on("GET", u"/api/produtos-recuperados/imagens/%1/search"_s.arg(fonte),
                   FakeReply::json(QJsonObject{{u"results"_s, QJsonArray{}}}));
    }
    service.on("GET", u"/api/produtos-recuperados/imagens/content"_s, [](const RecordedRequest &r) {
        FakeReply reply;
        // A missing or non-numeric id reads as 0 and gets the first colour, so this route gives an
        // image even for a product that doesn't exist.
        reply.body = picture(r.query.queryItemValue(u"id"_s).toLongLong());
        reply.contentType = "image/png";
        return reply;
    });
    // The caller shares this state with the handlers, so it can inspect what requests changed, and
    // its own changes show in later answers.
    return yard;
}

}  // namespace qv::test
