#include "presentation/features/offline/utils/offline_quantity_format.h"

#include "utils/preferences/sales_mobile_special_preferences.h"

#include <QLocale>

#include <cmath>

namespace qv {

int offlineQuantityDecimalPlaces() { return SalesMobileSpecialPreferences::quantityDecimalPlaces() == 3 ? 3 : 2; }

QString formatOfflineQuantity(double quantity) {
    const int decimals = offlineQuantityDecimalPlaces();
    if (!std::isfinite(quantity)) {
        return decimals == 3 ? QStringLiteral("0,000") : QStringLiteral("0,00");
    }
    // Through six decimals first, so that 0.1 + 0.2 is 0.3 and not 0.30000000000000004.
    const double rounded = QString::number(quantity, 'f', 6).toDouble();
    static const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    return brazil.toString(rounded, 'f', decimals);
}

QString formatOfflineQuantityWithUnit(const QString &unit, double quantity) {
    const QString trimmed = unit.trimmed();
    return formatOfflineQuantity(quantity) + QStringLiteral(" ") +
           (trimmed.isEmpty() ? QStringLiteral("KG") : trimmed.toUpper());
}

}  // namespace qv
