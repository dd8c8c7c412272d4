#pragma once

#include "utils/receipts/coupon_layout_settings.h"
#include "utils/receipts/coupon_shared.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qv {

// The lines every receipt renderer prints, and the rules that read numbers
// back out of their texts.

// The receipt's own lines, or, in the grouped mode, the lines of a material
// sold by weight merged into one at the place of its first line.
QList<CouponLine> resolveCouponDisplayLines(const CouponData &data, const CouponLayoutSettings &settings);

// The texts printed under a line: its detail split into lines, then its
// detail lines; blank ones dropped.
QStringList couponLineDetailLines(const CouponLine &line);

// The receipt's fixed total weight, else the sum of the weights of the given
// lines in kilograms (a weight word or no unit at all): a line in units or
// litres adds nothing.
double couponTotalWeightKg(const CouponData &data, const QList<CouponLine> &lines);

// The unit word after a quantity text's number ("UN" of "3 UN"), trimmed; ""
// when the text has none.
QString couponQuantityUnit(const QString &quantity);
// The quantity is in kilograms: its unit is a weight word, or there is none.
bool isKilogramCouponQuantity(const QString &quantity);

// How a roll receipt prints a line's quantity. A line in kilograms: its kg
// with `weightDecimals` decimals and " KG" ("12,50 KG"), with three when
// fewer would change the weight ("0,556 KG"), so the quantity times the price
// gives the line's total. A line in another unit: its own number as written
// and its unit upper-cased ("3 UN", "2,500 L").
QString formatQuantityForCoupon(const QString &quantity, int weightDecimals);
// A weight as those lines print it, without the unit: "12,50", "0,556".
QString formatCouponWeightKg(double kg, int weightDecimals);

// Words joined by one blank while they fit the width; a longer word cut into
// pieces of the width; an empty text gives one empty line.
QStringList wrapCouponText(const QString &text, int width);
// The same rule by drawn width: words joined by one blank while `widthOf` the
// row stays within maxWidth; a word wider than that is broken where it stops
// fitting (at least one character a row), never clipped.
QStringList wrapCouponTextToWidth(const QString &text, double maxWidth,
                                  const std::function<double(const QString &)> &widthOf);

// A material or weight text with pt_BR grouping and up to 3 decimals
// ("1.300,5").
QString formatGroupedKg(double kg);

// ---- text readers ----

// A description made only of hyphens and blanks.
bool isSeparatorCouponLineText(const QString &text);
// The quantity names a weight unit (kg, quilo(s), g, gr, grama(s)) as a word.
bool isWeightQuantityLabel(const QString &text);
// The quantity's number in kg (grams divided by 1000).
double quantityLabelToKg(const QString &text);
// The first number of a text, in Brazilian or plain form; 0 when none.
double extractNumeric(const QString &text);
// The amount of a currency text ("R$ 1.200,50"); 0 when it does not read.
double parseCurrencyLabel(const QString &text);

}  // namespace qv
