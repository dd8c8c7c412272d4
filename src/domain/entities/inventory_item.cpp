/*
 * Gives the nine fields of a stock line as variants and hashes the same nine in stages, each
 * seeding the next, with the optional material id last through the record_props helpers.
 */
#include "domain/entities/inventory_item.h"

#include "domain/entities/record_props.h"

namespace qv {

QVariantList InventoryItem::props() const {
    return {code,        name,           unit,
            quantity,    purchasePrice,  salePrice,
            averageCost, stockGainToday, record_props::of(materialId)};
}

size_t qHash(const InventoryItem &item, size_t seed) noexcept {
    const size_t texts = qHashMulti(seed, item.code, item.name, item.unit);
    const size_t numbers =
        qHashMulti(texts, item.quantity, item.purchasePrice, item.salePrice, item.averageCost, item.stockGainToday);
    return record_props::hashOptional(numbers, item.materialId);
}

}  // namespace qv
