/*
 * Builds one page of payees from the list answer, with the number of rows standing in for totals
 * that are not given.
 */
#include "domain/entities/usuarios_pagamento_list_result.h"

#include "core/utils/json_values.h"

namespace qv {

UsuariosPagamentoListResult UsuariosPagamentoListResult::fromJson(const QJsonObject &body) {
    UsuariosPagamentoListResult page;
    const QJsonValue data = body.value(QLatin1String("data"));
    page.usuarios = jsonObjects(data);
    const qint64 rowCount = data.isArray() ? page.usuarios.size() : 0;
    auto total = [&](const char *key) {
        const QJsonValue value = body.value(QLatin1String(key));
        // Admits JSON numbers alone: a total sent as the text "25" is treated like a missing one
        // and becomes the row count.
        if (value.isDouble()) {
            if (const auto n = jsonInteger(value)) {
                return *n;
            }
        }
        return rowCount;
    };
    page.quantidadeCadastros = total("total_cadastros");
    page.quantidadeFiltrados = total("total_filtrados");
    return page;
}

}  // namespace qv
