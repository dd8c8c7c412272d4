#pragma once

// The stock line the stock screen's tests build their lists from: a
// material's code, name, balance and unit, the rest left at zero. No widget,
// so the rules' tests use it too.
#include "domain/entities/inventory_item.h"

#include <QString>

namespace qv::test {

inline InventoryItem stockItem(const QString &code, const QString &name, double quantity,
                               const QString &unit = QStringLiteral("KG")) {
    InventoryItem item;
    item.code = code;
    item.name = name;
    item.quantity = quantity;
    item.unit = unit;
    return item;
}

}  // namespace qv::test
