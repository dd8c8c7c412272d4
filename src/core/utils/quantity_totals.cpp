/*
 * Sorts each quantity into the kilogram sum or into a per-unit list, and writes that list as text.
 * Both the kilogram test and the list compare the code from countedUnitCode, so " un" and "UN"
 * share one total.
 */
#include "core/utils/quantity_totals.h"

#include "core/utils/number_text.h"

#include <QStringList>

#include <cmath>

namespace qv {

bool isKilogramUnit(const QString &unit) {
    const QString code = countedUnitCode(unit);
    // A blank unit counts as weight, so no entry in counted has an empty unit.
    if (code.isEmpty()) {
        return true;
    }
    static const QStringList kilograms = {
        QStringLiteral("KG"),        QStringLiteral("KGS"),        QStringLiteral("QUILO"),
        QStringLiteral("QUILOS"),    QStringLiteral("KILO"),       QStringLiteral("KILOS"),
        QStringLiteral("QUILOGRAMA"), QStringLiteral("QUILOGRAMAS"), QStringLiteral("KILOGRAMA"),
        QStringLiteral("KILOGRAMAS"), QStringLiteral("KILOGRAM"),   QStringLiteral("KILOGRAMS"),
    };
    return kilograms.contains(code);
}

QString countedUnitCode(const QString &unit) { return unit.trimmed().toUpper(); }

void QuantityTotals::add(const QString &unit, double quantity) {
    if (isKilogramUnit(unit)) {
        kilograms += quantity;
        return;
    }
    const QString code = countedUnitCode(unit);
    // A linear search keeps the entries in order of first appearance: adding 2 "UN", 1 "CX" and 3
    // "un" leaves UN 5, then CX 1.
    for (UnitQuantity &entry : counted) {
        if (entry.unit == code) {
            entry.quantity += quantity;
            return;
        }
    }
    counted.append({code, quantity});
}

QString QuantityTotals::countedText(const QString &separator, int decimals) const {
    QStringList parts;
    for (const UnitQuantity &entry : counted) {
        parts.append(quantityWithUnitText(entry.quantity, decimals, entry.unit, QuantityDecimals::wholeOrFixed));
    }
    return parts.join(separator);
}

}  // namespace qv
