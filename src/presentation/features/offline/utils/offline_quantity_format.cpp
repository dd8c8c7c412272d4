/*
 * Turns a quantity into text with QString::number and puts a unit after it, parted by one space.
 */
#include "presentation/features/offline/utils/offline_quantity_format.h"

namespace qv {

int offlineQuantityDecimalPlaces() { return 2; }
QString formatOfflineQuantity(double quantity) { return QString::number(quantity); }
QString formatOfflineQuantityWithUnit(const QString &unit, double quantity) {
    return formatOfflineQuantity(quantity) + QStringLiteral(" ") + unit;
}

}  // namespace qv
