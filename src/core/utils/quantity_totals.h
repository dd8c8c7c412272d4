#pragma once

// Sums of order quantities that keep weight and counts apart: a line in
// kilograms (or with no unit at all, which the service writes for weighed
// scrap) adds to the weight; a line in any other unit (UN, PÇ, CX, T, L...)
// adds to a total of its own unit, so 22 batteries never read as 22 kg.
#include <QList>
#include <QString>

namespace qv {

// Whether a unit text stands for kilograms: blank, "KG", "kgs", "Quilo",
// "kilograma"... (trimmed, any letter case).
bool isKilogramUnit(const QString &unit);

// The code a counted unit is totalled under: trimmed and upper-cased.
QString countedUnitCode(const QString &unit);

struct UnitQuantity {
    QString unit;  // the counted unit's code
    double quantity = 0;
    bool operator==(const UnitQuantity &other) const = default;
};

struct QuantityTotals {
    double kilograms = 0;
    // One entry per counted unit, in the order the units first appear.
    QList<UnitQuantity> counted;

    void add(const QString &unit, double quantity);
    bool hasCounted() const { return !counted.isEmpty(); }
    // The counted totals as "22 UN · 3 CX" (joined by `separator`), each
    // quantity with `decimals` places, or without any when it is whole.
    QString countedText(const QString &separator, int decimals) const;
    bool operator==(const QuantityTotals &other) const = default;
};

}  // namespace qv
