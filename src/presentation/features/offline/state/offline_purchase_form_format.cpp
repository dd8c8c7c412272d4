/*
 * Writes and reads the editable quantities and prices through the shared number helpers, giving
 * both directions the same decimals so that a field's own text can be read back.
 */
#include "presentation/features/offline/state/offline_purchase_form_format.h"

#include "core/utils/money_cents.h"
#include "presentation/features/offline/utils/offline_quantity_format.h"

namespace qv {

QString formatOfflineQuantityEditable(double value, int decimals) {
    // Only 3 selects three decimals; other values, such as 0 or 5, fall back to 2. Reading and the
    // error text apply the same rule.
    return decimalEditText(value, decimals == 3 ? 3 : 2, QuantityDecimals::fixed);
}

QString formatOfflineQuantityEditable(double value) {
    return formatOfflineQuantityEditable(value, offlineQuantityDecimalPlaces());
}

QString formatOfflinePriceEditable(double value) { return unitPriceEditText(value, kOfflinePriceDecimals); }

std::optional<double> readOfflinePrice(const QString &text) {
    // Only the number is passed on, so a caller can't tell a blank text from an unreadable one.
    return readUnitPrice(text, kOfflinePriceDecimals).value();
}

TypedNumber readOfflineQuantity(const QString &text, int decimals) {
    return readQuantity(text, decimals == 3 ? 3 : 2);
}

QString offlineQuantityUnreadableText(int decimals) {
    return QStringLiteral("Quantidade inválida. Digite, por exemplo, 12,5 ou 1.234,5 (até %1 casas decimais).")
        .arg(decimals == 3 ? 3 : 2);
}

}  // namespace qv
