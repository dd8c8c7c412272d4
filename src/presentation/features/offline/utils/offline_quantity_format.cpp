#include "presentation/features/offline/utils/offline_quantity_format.h"

#include "utils/preferences/sales_mobile_special_preferences.h"
#include "utils/receipts/coupon_shared.h"

namespace qv {

int offlineQuantityDecimalPlaces() { return SalesMobileSpecialPreferences::quantityDecimalPlaces() == 3 ? 3 : 2; }

QString formatOfflineQuantity(double quantity) {
    // The receipts' quantity text, with the offline screens' decimals.
    return formatCouponQuantity(quantity, offlineQuantityDecimalPlaces());
}

QString formatOfflineQuantityWithUnit(const QString &unit, double quantity) {
    const QString trimmed = unit.trimmed();
    return formatOfflineQuantity(quantity) + QStringLiteral(" ") +
           (trimmed.isEmpty() ? QStringLiteral("KG") : trimmed.toUpper());
}

}  // namespace qv
