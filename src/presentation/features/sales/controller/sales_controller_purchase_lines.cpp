/*
 * Prices purchase lines against the price tables and materials held in the state, and reports
 * lines whose unit price strays from the table. The divergence check picks the supplier's table,
 * matches each line to a material, resolves that material's table price and compares. These steps
 * are synchronous and change nothing; the two requests at the end ask the data source about the
 * prices tied to a payee.
 */
#include "presentation/features/sales/controller/sales_controller.h"

#include "domain/entities/price_tables_load_result.h"
#include "utils/purchase_price_vigente.h"

#include <cmath>

namespace qv {

namespace {

// Above this difference a line's unit price is not the table's.
constexpr double kDivergenceTolerance = 0.009;

// A name of spaces only counts as no name.
QString tableOrDefault(const QString &name) {
    const QString trimmed = name.trimmed();
    return trimmed.isEmpty() ? tabelaPrecoPadrao() : trimmed;
}

}  // namespace

QString SalesController::resolveCounterpartyPriceTableName(std::optional<QString> counterparty) const {
    // The same exact-key rule as the active table: a supplier whose name only
    // contains another's is not priced at the other's table.
    return resolvePriceTableFor(counterparty);
}

// Tries the resolved price in the table first, then the material's own price, and answers nullopt
// only when neither a positive price nor a material was found.
std::optional<double> SalesController::resolveTableUnitPriceForMaterial(const QString &materialName,
                                                                        std::optional<qint64> materialId,
                                                                        const QString &preferredTableName) const {
    const SalesState &current = state();
    // The given table wins, then the active purchase table, then the default one.
    const QString table =
        preferredTableName.trimmed().isEmpty() ? tableOrDefault(current.activePurchasePriceTable)
                                               : preferredTableName.trimmed();
    const QString givenId = materialId ? QString::number(*materialId) : QString();
    const QString wanted = materialName.trimmed().toLower();

    // Points into the state's own list, so it holds only while the state is not replaced; nothing
    // here suspends or sets it.
    const MaterialItem *material = nullptr;
    for (const MaterialItem &item : current.materials) {
        // With an id only the id is compared, and the name is not tried if it matches nothing.
        // Without one, the name or the code must be equal, ignoring case; a blank name matches no
        // material, not even one with a blank code.
        const bool same = materialId ? item.id.trimmed() == givenId
                                     : (!wanted.isEmpty() && (item.name.trimmed().toLower() == wanted ||
                                                              item.code.trimmed().toLower() == wanted));
        if (same) {
            material = &item;
            break;
        }
    }

    const QMap<QString, double> *prices = priceTableMapForName(current.priceTables, table);
    // The price is resolved even when no material matched, from the given id and name alone, with
    // 0 as the material's price.
    const double candidate = resolvePurchasePriceVigente(
        material ? material->code : QString(), !givenId.isEmpty() ? givenId : (material ? material->id : QString()),
        material ? material->name : materialName, prices, table, material ? material->price : 0);
    if (candidate > 0) {
        return candidate;
    }
    // This price is returned unchecked, so a known material can answer 0; callers have to test for
    // a positive value.
    if (material) {
        return material->price;
    }
    return std::nullopt;
}

// Returns the resolved price as it is, without the positive test and fallbacks of
// resolveTableUnitPriceForMaterial.
double SalesController::effectivePurchasePriceForItem(const MaterialItem &material) const {
    const SalesState &current = state();
    const QString table = tableOrDefault(current.activePurchasePriceTable);
    const QMap<QString, double> *prices = priceTableMapForName(current.priceTables, table);
    return resolvePurchasePriceVigente(material.code, material.id, material.name, prices, table, material.price);
}

// Here an id that matches nothing does fall back to the name, and the code is not compared. The
// material is returned as a copy, so it stays valid after the state changes.
std::optional<MaterialItem> SalesController::resolveMaterialForPurchaseLine(const PurchaseLine &line) const {
    const SalesState &current = state();
    if (line.materialId) {
        const QString id = QString::number(*line.materialId);
        for (const MaterialItem &item : current.materials) {
            if (item.id.trimmed() == id) {
                return item;
            }
        }
    }
    const QString name = line.material.trimmed();
    for (const MaterialItem &item : current.materials) {
        if (item.name.trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            return item;
        }
    }
    return std::nullopt;
}

// The table follows the selected supplier and not the active purchase table, which can be a
// different one.
QString SalesController::purchaseDivergenceTableName() const {
    const QString supplier = state().selectedSupplier.value_or(QString()).trimmed();
    return supplier.isEmpty() ? tabelaPrecoPadrao() : resolveCounterpartyPriceTableName(supplier);
}

// The table is chosen once for all lines, and the result keeps the order of the lines.
QList<SalesController::PurchasePriceDivergence> SalesController::collectPurchasePriceDivergences() const {
    const QString table = purchaseDivergenceTableName();
    QList<PurchasePriceDivergence> found;
    for (const PurchaseLine &line : state().purchases) {
        const std::optional<MaterialItem> material = resolveMaterialForPurchaseLine(line);
        const QString name = material && !material->name.isEmpty() ? material->name : line.material;
        const std::optional<double> tablePrice = resolveTableUnitPriceForMaterial(name, line.materialId, table);
        // A material priced nowhere (0) has no table price to differ from.
        if (!tablePrice || !(*tablePrice > 0)) {
            continue;
        }
        const double difference = line.unitPrice - *tablePrice;
        // Measured in whole ten-thousandths: 10.009 − 10 is a little above
        // 0.009 in binary and must not count.
        const double rounded = std::round(std::abs(difference) * 10000.0) / 10000.0;
        // The sign does not matter: against a table price of 10, both 10.02 and 9.98 differ by
        // 0.02 and are reported, while 10.005 rounds to 0.005 and is not.
        if (difference != 0 && rounded > kDivergenceTolerance) {
            // The entry carries the name written on the line, even when the price was looked up
            // under the material's registered name.
            found.append({line.material, line.unitPrice, *tablePrice});
        }
    }
    return found;
}

// A failure is neither passed on nor printed: the caller gets an empty list, as if no client were
// tied to the payee.
QCoro::Task<QList<QJsonObject>> SalesController::fetchClientesTabelaDoPagamento(qint64 pagamentoId) {
    SalesLocalDataSource source = m_dataSource;
    try {
        auto reading = source.fetchClientesTabelaDoPagamento(pagamentoId);
        QList<QJsonObject> clients = co_await std::move(reading);
        co_return clients;
    } catch (...) {
    }
    co_return QList<QJsonObject>{};
}

// A failure reaches the caller here, so missing prices are not confused with a request that did
// not succeed.
QCoro::Task<SalesLocalDataSource::TablePrices> SalesController::fetchPrecosTabelaClientePagamento(
    qint64 clienteId, QList<qint64> materialIds, qint64 pagamentoId) {
    SalesLocalDataSource source = m_dataSource;
    auto reading = source.fetchPrecosTabelaClientePagamento(clienteId, std::move(materialIds), pagamentoId);
    SalesLocalDataSource::TablePrices prices = co_await std::move(reading);
    co_return prices;
}

}  // namespace qv
