#include "domain/entities/inventory_item.h"

namespace qv {

QVariantList InventoryItem::props() const {
    return {code,        name,           unit,
            quantity,    purchasePrice,  salePrice,
            averageCost, stockGainToday, materialId ? QVariant(*materialId) : QVariant()};
}

size_t qHash(const InventoryItem &item, size_t seed) noexcept {
    const size_t texts = qHashMulti(seed, item.code, item.name, item.unit);
    const size_t numbers =
        qHashMulti(texts, item.quantity, item.purchasePrice, item.salePrice, item.averageCost, item.stockGainToday);
    return qHashMulti(numbers, item.materialId.has_value(), item.materialId.value_or(0));
}

}  // namespace qv
