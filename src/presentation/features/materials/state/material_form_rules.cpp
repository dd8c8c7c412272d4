/*
 * Supplies the material form with its next free code, its number texts and its status, and reads
 * typed numbers back.
 */
#include "presentation/features/materials/state/material_form_rules.h"

#include "core/utils/number_text.h"

#include <QSet>

namespace qv {

QString nextMaterialCode(const QList<MaterialItem> &materials) {
    QSet<qint64> used;
    for (const MaterialItem &material : materials) {
        const QString digits = digitsOnly(material.code);
        if (digits.isEmpty()) {
            continue;
        }
        bool ok = false;
        const qint64 value = digits.toLongLong(&ok);
        // Codes without a positive number that fits 64 bits reserve nothing.
        if (ok && value > 0) {
            used.insert(value);
        }
    }
    // Takes the lowest gap, not the highest plus one: codes 01, 02 and 4 give "03".
    qint64 next = 1;
    while (used.contains(next)) {
        ++next;
    }
    return next < 10 ? QStringLiteral("0") + QString::number(next) : QString::number(next);
}

QString materialFormNumberText(double value) {
    if (value == 0) {
        return {};
    }
    return decimalEditText(value, 2, QuantityDecimals::fixed);
}

QString normalizeMaterialFormStatus(const QString &status) {
    const QString key = status.trimmed().toLower();
    if (key == QLatin1String("inativo") || key == QLatin1String("inactive") || key == QLatin1String("desativado")) {
        return QStringLiteral("Inativo");
    }
    // Every other text, the empty one included, counts as active.
    return QStringLiteral("Ativo");
}

std::optional<double> readMaterialFormNumber(const QString &text) {
    // An empty field means 0 here, matching materialFormNumberText, which shows 0 as empty.
    if (text.trimmed().isEmpty()) {
        return 0.0;
    }
    // Prices per kilogram keep four decimals; no sign, no exponent.
    return readTypedNumber(text, TypedNumberRule{.decimals = kMaterialPriceDecimals}).value();
}

}  // namespace qv
