#pragma once

#include <QString>

namespace qv {

// Quantities of the offline screens and receipt, pt_BR ("1.234,500"), with the
// operation screen's quantity decimals.

// 3 when the operation screen is set to 3 quantity decimals, else 2.
int offlineQuantityDecimalPlaces();
// Rounded to 6 decimals first (so 0.1 + 0.2 shows 0,300); NaN and infinities
// show as zero.
QString formatOfflineQuantity(double quantity);
// The quantity and the trimmed unit in capitals; " KG" when the unit is blank.
QString formatOfflineQuantityWithUnit(const QString &unit, double quantity);

}  // namespace qv
