/*
 * Picks the cost a material is judged by, decides whether a sale price falls below it, and words
 * the question shown in that case.
 */
#include "presentation/features/sales/state/sale_line_rules.h"

#include "core/utils/money_cents.h"

#include <QLocale>

namespace qv::sale_line_rules {

namespace {

constexpr double kSaleCostTolerance = 0.0001;

}  // namespace

QString money(double value) {
    return brlCurrencyText(value);
}

double materialCost(const MaterialItem &material) {
    if (material.averageCost > 0) {
        return material.averageCost;
    }
    return material.price > 0 ? material.price : 0;
}

bool sellsBelowCost(double cost, double unitPrice) {
    // The negated comparisons also send NaN here, so an unknown cost or price raises no question.
    if (!(cost > 0) || !(unitPrice > 0)) {
        return false;
    }
    // The tolerance absorbs tiny differences: against a cost of 10, a price of 9.99995 is not
    // below cost, while 9.99 is.
    return unitPrice + kSaleCostTolerance < cost;
}

QString belowCostMessage(const QString &material, double cost, double unitPrice) {
    return QStringLiteral("O material ") + material +
           QStringLiteral(" será vendido com prejuízo unitário.\n\nCusto médio: ") +
           money(cost) + QStringLiteral("\nVenda: ") + money(unitPrice) +
           QStringLiteral("\nPrejuízo unitário: ") + money(cost - unitPrice) +
           QStringLiteral("\n\nIsso pode ocorrer após queda de preço de mercado. Deseja incluir o item mesmo assim?");
}

}  // namespace qv::sale_line_rules
