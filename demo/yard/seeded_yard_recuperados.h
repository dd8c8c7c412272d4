#pragma once

#include "fake_service.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>

#include <memory>

namespace qv::test {

// The recovered products store as the service keeps it:
//   GET  /api/produtos-recuperados            the active products (all with ativo=0), "q" filters names
//   POST /api/produtos-recuperados/upsert     updates the product of its `id`, else adds one; {"id": n}
//   POST /api/produtos-recuperados/estoque/entrada  adds to a resale product's own stock
//   POST /api/produtos-recuperados/imagem     stores nothing; {"ok": true}
//   POST /api/produtos-recuperados/venda      takes the items from stock; {"vendaId", "orderNumber", "total"}
//                                              (422 "Estoque insuficiente" for a resale line above its stock);
//                                              a repeat of a stored sale's Idempotency-Key answers that sale
//                                              again and stores nothing
//   GET  /api/produtos-recuperados/vendas     {"vendas": [...]}, newest first
//   GET  /api/produtos-recuperados/vendas/{id} the sale with its `itens`
//   POST /api/produtos-recuperados/cancelar/{id} marks it cancelled and gives the stock back
//   GET  /api/produtos-recuperados/imagens/openverse/search, .../wikimedia/search: no results
//   GET  /api/produtos-recuperados/imagens/content?id=  a small PNG of the product
// Seeded: nine products, one of each way of selling (by kg, by litre, resale
// by unit, by kg and by litre, counted pieces, pieces of a standard and of an
// average weight) and an inactive one, and three sales of this week, one
// cancelled. The resale by litre (id 9) has 180 L in its own stock.
struct YardRecuperados {
    QList<QJsonObject> produtos;
    QList<QJsonObject> vendas;  // in the order made
    QHash<QByteArray, QJsonObject> vendaPorChave;  // the answer of each stored sale by its key
    qint64 nextProduto = 100;
    qint64 nextVenda = 60;
};

std::shared_ptr<YardRecuperados> seedYardRecuperados(FakeService &service);

}  // namespace qv::test
