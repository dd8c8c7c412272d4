#include "presentation/features/materials/state/material_price_rules.h"

#include "core/utils/money_cents.h"

#include <QLocale>

#include <cmath>

namespace qv {

bool materialPricesDiffer(double a, double b) { return std::abs(a - b) > kMaterialPriceTolerance; }

bool purchaseAboveSale(double purchase, double sale) { return purchase - sale > kMaterialPriceTolerance; }

QString materialPriceChangeLabel(const MaterialItem &material) {
    const QString code = material.code.trimmed();
    return code.isEmpty() ? material.name : material.name + QStringLiteral(" (") + code + QStringLiteral(")");
}

QString materialPriceChangesChip(qsizetype count) {
    return count == 1 ? QStringLiteral("1 material") : QString::number(count) + QStringLiteral(" materiais");
}

QString materialPriceMoney(double value) {
    // With a plain blank after "R$": the same text goes out in the shared price list.
    return brlCurrencyText(value).replace(QChar(0x00A0), u' ');
}

}  // namespace qv
