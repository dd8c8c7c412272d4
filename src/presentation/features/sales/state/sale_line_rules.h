#pragma once

#include "domain/entities/material_item.h"

#include <QString>

namespace qv {

// What a sale line is checked against before it is written.
namespace sale_line_rules {

// Money as the operation window shows it: "R$ 1.234,50".
QString money(double value);

inline const QString kBelowCostTitle = QStringLiteral("Venda abaixo do custo médio");

// The cost of a material: its average cost when above 0, else its purchase
// price when above 0, else 0.
double materialCost(const MaterialItem &material);

// Whether selling at the price loses money on each unit: only with a cost and
// a price above 0, and more than 0.0001 below the cost.
bool sellsBelowCost(double cost, double unitPrice);

// The question of a sale below cost, amounts in money.
QString belowCostMessage(const QString &material, double cost, double unitPrice);

}  // namespace sale_line_rules

}  // namespace qv
