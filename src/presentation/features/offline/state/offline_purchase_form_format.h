#pragma once

#include <QString>

namespace qv {

// Texts of the offline purchase's editable number fields: a comma before the
// decimals, no grouping, so the text reads back as the same number.

// A quantity with the offline quantity decimals (2, or 3 when the operation
// screen is set to 3): rounded to 6 decimals first, then written with exactly
// that many decimals; a value that is not a finite number is zero.
QString formatOfflineQuantityEditable(double value);
QString formatOfflineQuantityEditable(double value, int decimals);

// Money with exactly 2 decimals ("1234,50"); "0,00" for a value that is not a
// finite number.
QString formatOfflinePriceEditable(double value);

}  // namespace qv
