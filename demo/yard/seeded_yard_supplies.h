#pragma once

#include "fake_service.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>

#include <memory>
#include <optional>

namespace qv::test {

struct YardEmployees;

// The yard's supplies (protective equipment, cleaning products, diesel,
// packaging) and its operational expenses, kept as the service keeps them:
//   GET    /api/supplies/categories            the categories with their `subcategorias`
//   POST   /api/supplies/categories/upsert     by exact name: updates `descricao`/`ativo`, else adds one
//   GET    /api/supplies/items?categoria_id=   the items (of that category when given)
//   POST   /api/supplies/items/upsert          updates the record of its `id`, else adds one
//   GET    /api/supplies/items/{id}/variations the item's variations (404 for an unknown item)
//   GET    /api/supplies/stock/saldo?item_id=&variacao_id=  {"saldo": n}, entries minus exits
//   POST   /api/supplies/stock/saldos          {"item_ids": [...]} -> {"saldos": {"id": n}} (known ids only)
//   GET    /api/supplies/stock/movements       every movement, newest first
//   POST   /api/supplies/stock/movements       201; the service sets `id`, `data_movimentacao`,
//                                              `item_nome`, `variacao_descricao`, `funcionario_nome`
//                                              and `matricula_ponto`
//   PUT    /api/supplies/stock/movements/{id}  replaces the movement's keys
//   DELETE /api/supplies/stock/movements/{id}  removes it: its quantity is back in stock
//   GET    /api/supplies/expenses?date_from=&date_to=  {"items": [...]} of those days, newest first,
//                                              with the category and subtype names and icon
//   POST   /api/supplies/expenses/upsert       201; a stock-controlled expense's `itens` enter the
//                                              stock; a recurring one gets its `recorrente_id`
// Refusals: 404 "..._nao_encontrado" for an unknown id; 400 for a movement
// without a positive quantity or a known item, for an expense without a
// positive `valor_total`, a yyyy-MM-dd `data_despesa` or a known category;
// 422 "saldo_insuficiente" for an exit (new or edited) larger than the stock
// of its item, or of its variation when it names one. A refusal stores
// nothing. Every write changes what the next read answers.
//
// The POSTs that create (movements, items, expenses) keep the answer of each
// Idempotency-Key: a repeat under the same key is answered the same and
// stores nothing. Lost and refused answers are the fake service's
// (FakeService::dropAnswers, refuseNext).
//
// Seeded: the 13 predefined expense categories (ids 1 to 13, in their order,
// "Embalagens e Logística" last) with a few subtypes each; 12 items in stock
// (ids 1 to 12: gloves, safety boots and helmets with their sizes as
// variations, goggles, ear plugs, cleaning products, diesel, big bags, stretch
// film, pallets) and an inactive one (13); the stock entries and exits of the
// last 60 days (protective equipment delivered to employees 7 "Ana Souza" and
// 9 "Bruno Lima" of seeded_yard_employees.h, consumption and adjustments); a
// dozen expenses of this month and the last, the rent recurring on the 5th.
struct YardSupplies {
    QList<QJsonObject> categorias;
    QList<QJsonObject> itens;
    QMap<qint64, QList<QJsonObject>> variacoes;  // by item id
    QList<QJsonObject> movimentos;               // in the order recorded
    QList<QJsonObject> despesas;                 // in the order recorded
    // The employees a delivery is named after: code -> {nome, matricula_ponto}.
    // When `registro` is set, its records are looked up first (the badge
    // still comes from here when the record has none).
    QMap<qint64, QJsonObject> funcionarios;
    std::shared_ptr<const YardEmployees> registro;
    QHash<QByteArray, FakeReply> chavesMovimento;
    QHash<QByteArray, FakeReply> chavesItem;
    QHash<QByteArray, FakeReply> chavesDespesa;
    qint64 nextCategoria = 20;
    qint64 nextSubcategoria = 500;
    qint64 nextItem = 100;
    qint64 nextMovimento = 1000;
    qint64 nextDespesa = 1000;

    // Entries minus exits of the item; of one variation when given.
    double saldo(qint64 itemId, std::optional<qint64> variacaoId = std::nullopt) const;
};

// Registers the routes above on the service and answers the yard they keep.
// `employees`, when given, names the deliveries after its registry.
std::shared_ptr<YardSupplies> seedYardSupplies(FakeService &service,
                                               std::shared_ptr<const YardEmployees> employees = {});

}  // namespace qv::test
