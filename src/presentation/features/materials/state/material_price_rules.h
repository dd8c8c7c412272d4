#pragma once

// The price rules shared by the materials screen's price dialogs: when two
// prices count as different, when a purchase price is above a sale price, and
// the lines of a summary of price changes.
#include "domain/entities/material_item.h"

#include <QString>

namespace qv {

inline constexpr double kMaterialPriceTolerance = 0.0001;

// Differ by more than a ten-thousandth.
bool materialPricesDiffer(double a, double b);
// The purchase price exceeds the sale price by more than a ten-thousandth.
bool purchaseAboveSale(double purchase, double sale);

// One line of a summary of changed prices.
struct MaterialPriceChange {
    QString label;  // the material as the user knows it
    QString kind;   // "Compra" or "Venda"
    double before = 0;
    double after = 0;
};

// The name, with " (code)" when the trimmed code is not empty.
QString materialPriceChangeLabel(const MaterialItem &material);
// "1 material", "3 materiais".
QString materialPriceChangesChip(qsizetype count);
// "R$ 1.234,50" in Brazilian notation.
QString materialPriceMoney(double value);

}  // namespace qv
