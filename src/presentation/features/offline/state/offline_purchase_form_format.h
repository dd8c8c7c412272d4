#pragma once

#include "core/utils/number_text.h"

#include <QString>

#include <optional>

namespace qv {

// Texts of the offline purchase's editable number fields: a comma before the
// decimals, no grouping, so the text reads back as the same number.

// A quantity with the offline quantity decimals (2, or 3 when the operation
// screen is set to 3), written with exactly that many decimals and no
// grouping ("1234,50"); a value that is not a finite number is zero.
QString formatOfflineQuantityEditable(double value);
QString formatOfflineQuantityEditable(double value, int decimals);

// The decimals a unit price of the offline mode keeps: a price per kilogram
// may be finer than a cent ("0,045").
inline constexpr int kOfflinePriceDecimals = 4;

// A unit price with 2 decimals, or with up to 4 when it has them, so that the
// text reads back as the same price ("1234,50", "0,045"); "0,00" for a value
// that is not a finite number.
QString formatOfflinePriceEditable(double value);

// A typed price of the offline mode (the purchase form, its batch insertion,
// the emergency prices), read as every typed amount of the program is
// ("1.000" is 1000, "1.234,56" is 1234.56) with up to 4 decimals. None for a
// blank text, one that does not read ("1,2,3", "4..2", "4,2,") and one with
// more decimals ("0,12345"): such a price is refused, never rounded.
std::optional<double> readOfflinePrice(const QString &text);

// What a price field shows for a text readOfflinePrice refuses.
inline const QString kOfflinePriceUnreadable =
    QStringLiteral("Valor inválido. Digite, por exemplo, 12,50 ou 1.234,56 (até 4 casas decimais).");

// A typed quantity of the offline mode with its decimals (2, or 3 when the
// operation screen is set to 3), read as every typed number is ("1.500" is
// 1500, "1.234,5" is 1234.5): an exponent, a sign, letters or more decimals
// are refused, never read as 0.
TypedNumber readOfflineQuantity(const QString &text, int decimals);

// What a quantity field shows for a text readOfflineQuantity refuses.
QString offlineQuantityUnreadableText(int decimals);

}  // namespace qv
