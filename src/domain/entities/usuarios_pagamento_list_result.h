#pragma once

// The records of the payee ("Conta/PIX") endpoints. A payee itself stays the
// service's JSON object, copied as it came.
#include <QJsonObject>
#include <QList>

#include <optional>

namespace qv {

// One page of the payee list.
struct UsuariosPagamentoListResult {
    QList<QJsonObject> usuarios;    // in the service's order
    qint64 quantidadeCadastros = 0; // how many payees the tenant has
    qint64 quantidadeFiltrados = 0; // how many match the query

    // Reads the list answer: the object rows of "data" and the totals
    // "total_cadastros" and "total_filtrados" (numbers, truncated). A missing
    // total is the number of rows; without a "data" list there are no rows and
    // a missing total is 0.
    static UsuariosPagamentoListResult fromJson(const QJsonObject &body);
};

// What adding a PIX key to a payee gives back.
struct UsuarioPagamentoPixAdicionado {
    std::optional<qint64> pixId;  // the new key's id, when the answer gave one
    QJsonObject usuario;          // the payee with its updated keys
};

}  // namespace qv
