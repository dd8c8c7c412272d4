/*
 * Loads the packaging choices in dependent steps: the categories give the category id and names,
 * the id narrows the item request, and each item that passes the filters gets its own balance
 * request. Every request is awaited before the next begins, and the result keeps the order in
 * which the items arrived.
 */
#include "presentation/features/sales/balanceiro/controller/embalagens_carga_loader.h"

#include "core/utils/json_values.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/features/supplies/state/embalagens_logistica_catalog.h"

#include <QHash>

namespace qv {

// Null, missing, array and object values read as false, as does any text outside the list.
bool suprimentoFlagVerdadeira(const QJsonValue &value) {
    if (value.isBool()) {
        return value.toBool();
    }
    if (value.isDouble()) {
        return value.toDouble() != 0;
    }
    if (value.isString()) {
        const QString text = value.toString().trimmed().toLower();
        return text == QLatin1String("1") || text == QLatin1String("true") || text == QLatin1String("t") ||
               text == QLatin1String("s") || text == QLatin1String("sim");
    }
    return false;
}

// The controller is held by reference across every suspension, so it must outlive the task.
QCoro::Task<QList<QJsonObject>> carregarEmbalagensCarga(SuppliesController &supplies) {
    auto readingCategories = supplies.fetchCategories();
    const QList<QJsonObject> categorias = co_await std::move(readingCategories);
    const std::optional<qint64> categoriaId = idCategoriaEmbalagensLogistica(categorias);
    // Names by category id, for the membership test below. Categories without a readable id are
    // skipped, and a repeated id keeps the last name.
    QHash<qint64, QString> nomes;
    for (const QJsonObject &categoria : categorias) {
        if (const std::optional<qint64> id = jsonIdFromText(categoria.value(QLatin1String("id")))) {
            nomes.insert(*id, jsonTextForm(categoria.value(QLatin1String("nome"))));
        }
    }
    auto readingItems = supplies.fetchItems(categoriaId);
    const QList<QJsonObject> itens = co_await std::move(readingItems);
    QList<QJsonObject> oferecidos;
    for (const QJsonObject &item : itens) {
        if (!suprimentoFlagVerdadeira(item.value(QLatin1String("controla_estoque")))) {
            continue;
        }
        // A missing "ativo" counts as active, whereas a missing "controla_estoque" above drops the
        // item.
        if (item.contains(QLatin1String("ativo")) && !suprimentoFlagVerdadeira(item.value(QLatin1String("ativo")))) {
            continue;
        }
        if (!itemPertenceEmbalagensLogistica(item, categoriaId, nomes)) {
            continue;
        }
        const std::optional<qint64> id = jsonIdFromText(item.value(QLatin1String("id")));
        if (!id) {
            continue;
        }
        // One request per remaining item, which is why the filters that need no request run first.
        auto readingSaldo = supplies.fetchStockSaldo(*id);
        const double saldo = co_await std::move(readingSaldo);
        if (saldo <= 0) {
            continue;
        }
        QJsonObject oferecido = item;
        oferecido.insert(QStringLiteral("_saldo"), saldo);
        oferecidos.append(oferecido);
    }
    co_return oferecidos;
}

}  // namespace qv
