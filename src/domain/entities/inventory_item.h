#pragma once

#include <QHashFunctions>
#include <QString>
#include <QVariantList>

#include <optional>

namespace qv {

// The stock line of one material: its balance and prices as the service keeps
// them. The one stock record of the whole system (the stock screen, transfers,
// physical counts, production and the finance and order figures read it). A
// value: two lines are equal when all nine fields are equal.
struct InventoryItem {
    QString code;                 // material code, trimmed
    QString name;                 // material name, trimmed
    QString unit;                 // unit of measure as the service sends it, trimmed; may be empty
    double quantity = 0;          // balance in the material's unit; may be zero or negative
    double purchasePrice = 0;     // per unit, R$
    double salePrice = 0;         // per unit, R$
    double averageCost = 0;       // per unit, R$
    double stockGainToday = 0;    // quantity that entered the stock today
    std::optional<qint64> materialId;  // the service's id; none when unknown

    // The nine fields in order: what equality and the hash are made of
    // (none as an invalid value).
    QVariantList props() const;

    bool operator==(const InventoryItem &other) const = default;
};

size_t qHash(const InventoryItem &item, size_t seed = 0) noexcept;

}  // namespace qv
