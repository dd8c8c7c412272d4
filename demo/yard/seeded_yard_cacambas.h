#pragma once

#include "fake_service.h"

#include <QJsonObject>
#include <QList>

#include <memory>

namespace qv::test {

// The yard's dumpsters, their clients' delivery addresses and the
// allocations, kept as the service keeps them:
//   GET    /api/cacambas?q=&limit=       {"items": [...]} (q looks in the code and model)
//   POST   /api/cacambas                 201 {"item": {...}}; 400 campos_obrigatorios without a code,
//                                        409 cacamba_ja_cadastrada for a code in use
//   PUT    /api/cacambas/{id}            {"item": {...}}; 409 cacamba_alocada_ativa for a status change of an
//                                        allocated one, 409 cacamba_ja_cadastrada, 400 status_invalido
//   PATCH  /api/cacambas/{id}            {"item": {...}} with the new cor_marcador
//   DELETE /api/cacambas/{id}            409 cacamba_alocada_ativa while allocated
//   GET    /api/cacambas/mapa            the active allocations with their dumpster and address fields
//   GET    /api/cacambas/historico       every allocation, newest first
//   DELETE /api/cacambas/alocacoes/{id}  409 alocacao_ativa_nao_pode_excluir while active
//   POST   /api/cacamba/alocar           201 {"alocacao": {...}}; the dumpster becomes "alocada"
//   POST   /api/cacamba/finalizar        {"alocacao": {...}}; the dumpster is "disponivel" again
//   GET/POST /api/enderecos, PUT/DELETE /api/enderecos/{id}  ({"item": ...}; 409 endereco_em_uso_alocacao_ativa)
// An unknown id is answered 404 with the family's "..._nao_encontrada" code.
// Every write changes what the next read answers.
//
// Seeded: C-01 (id 1, blue, allocated at Av. Paulista to Metais Paraná),
// C-02 (id 2, green, available), C-03 (id 3, in maintenance, no colour),
// C-04 (id 4, red, allocated at the Mooca yard to Sucataria Boa Vista);
// three addresses around São Paulo with coordinates (301 to 303); two active
// allocations (501, 502) and two finished ones (490 by its finishing date,
// 480 by its status).
void seedYardCacambas(FakeService &service);

// What the allocate and pick-up routes do with their next requests, for a
// test to set between requests. A 500 changes nothing. A lost answer does the
// write, then closes the connection without answering. POST
// /api/cacamba/alocar keeps the answer of each Idempotency-Key it stored: a
// repeat under the same key is answered the same and places nothing.
struct YardCacambasFalhas {
    int alocar500 = 0;
    int alocarPerdidas = 0;
    int finalizar500 = 0;
    int finalizarPerdidas = 0;
};
void seedYardCacambas(FakeService &service, std::shared_ptr<YardCacambasFalhas> falhas);

// The seeded dumpsters as the registry first answers them.
QList<QJsonObject> yardCacambas();

}  // namespace qv::test
