#pragma once

#include "core/utils/number_text.h"

#include <QString>

#include <optional>

namespace qv {

// Money as whole cents: the one rounding rule of every amount that is printed
// or paid (the receipt's total and the PIX code's amount come from it, so they
// always agree). The value is first rounded to millionths, which absorbs the
// binary noise of sums such as 0.1 + 0.2, then to the cent, half away from
// zero (2.675 gives 268, -0.005 gives -1). None for NaN, the infinities and
// amounts whose cents do not fit in 64 bits.
std::optional<qint64> moneyCents(double reais);

// A typed amount in whole cents: the text read as tryParseToDouble reads it
// ("1.500" is 150000, "1.234,56" is 123456), then rounded by moneyCents. None
// for a blank text and for one that does not read ("abc", "1e9").
std::optional<qint64> readMoneyCents(const QString &text);

// A typed amount in whole units of a 10^decimals-th of a real (decimals from 0
// to 6; 4 gives ten-thousandths, for a price per kilogram finer than a cent):
// the text read as tryParseToDouble reads it, taken digit by digit with no
// rounding. None for a blank text, one that does not read, and one with more
// decimals than that, trailing zeros aside: at 4 decimals "1.234,5678" is
// 12345678, "0,12340" is 1234 and "0,12345" is none, never a rounded price.
std::optional<qint64> readMoneyUnits(const QString &text, int decimals);

// Cents as plain decimal text: two decimals, a point, no grouping, a leading
// "-" when negative (123450 gives "1234.50", -5 gives "-0.05").
QString centsDecimalText(qint64 cents);

// How one money field takes what is typed into it.
struct MoneyField {
    bool negativeAllowed = false;
    std::optional<qint64> ceilingCents;  // the highest amount the field takes
};

// A typed amount, in whole cents from the start: the typed reading
// ("1.500" is 150000, "1.234,56" is 123456, "4.90" is 490), at most two
// decimals ("0,001" is refused, never rounded), no exponent, no sign unless
// the field takes a negative, nothing above the field's ceiling.
TypedNumber readMoneyAmount(const QString &text, const MoneyField &field = {});

// A typed price of one unit (a kilogram, a litre, a piece) with the decimals
// its field keeps (two for most, four for purchase prices per kilogram), in
// units of that last decimal.
TypedNumber readUnitPrice(const QString &text, int decimals);

// An amount for a person: "R$ 1.234,56", "-R$ 1.400,00" (a no-break space
// after "R$").
QString moneyText(qint64 cents);
// An amount to pre-fill a field with: "1234,56", "4,90", "-12,00".
QString moneyEditText(qint64 cents);
// A unit price for a person with its field's decimals: "R$ 38,50",
// "R$ 1,2345".
QString unitPriceText(double reais, int decimals);
// A unit price to pre-fill a field with: two decimals at least, the field's
// at most ("4,90", "1,2345").
QString unitPriceEditText(double reais, int decimals);

// An amount in reais as the screens show it: "R$ 1.234,56", "-R$ 1.234,56"
// (pt-BR grouping, two decimals, the sign before the currency).
QString brlCurrencyText(double reais);

}  // namespace qv
