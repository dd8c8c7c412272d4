#include "presentation/features/materials/state/material_price_rules.h"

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
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    return QStringLiteral("R$ ") + brazil.toString(value, 'f', 2);
}

}  // namespace qv
