#include "presentation/features/offline/state/offline_purchase_form_format.h"

#include "core/utils/money_cents.h"
#include "presentation/features/offline/utils/offline_quantity_format.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

QString commaFixed(double value, int decimals) {
    if (!std::isfinite(value)) {
        value = 0;
    }
    // Through 6 decimals first, so 0.1 + 0.2 writes as 0,30 and not from the
    // binary neighbour of 0.3.
    const double rounded = QString::number(value, 'f', 6).toDouble();
    QString text = QString::number(rounded, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
    // A tiny negative writes as "-0,00": zero has no sign.
    if (text.startsWith(QLatin1Char('-')) &&
        std::none_of(text.cbegin() + 1, text.cend(), [](QChar c) { return c.isDigit() && c != QLatin1Char('0'); })) {
        text.remove(0, 1);
    }
    return text;
}

}  // namespace

QString formatOfflineQuantityEditable(double value, int decimals) {
    return commaFixed(value, decimals == 3 ? 3 : 2);
}

QString formatOfflineQuantityEditable(double value) {
    return formatOfflineQuantityEditable(value, offlineQuantityDecimalPlaces());
}

QString formatOfflinePriceEditable(double value) {
    // The fewest decimals from 2 up that keep the price as it is kept.
    int decimals = 2;
    if (std::isfinite(value)) {
        const double kept = QString::number(value, 'f', kOfflinePriceDecimals).toDouble();
        while (decimals < kOfflinePriceDecimals && QString::number(kept, 'f', decimals).toDouble() != kept) {
            ++decimals;
        }
    }
    return commaFixed(value, decimals);
}

std::optional<double> readOfflinePrice(const QString &text) {
    const std::optional<qint64> units = readMoneyUnits(text, kOfflinePriceDecimals);
    if (!units) {
        return std::nullopt;
    }
    return static_cast<double>(*units) / 10000.0;
}

}  // namespace qv
