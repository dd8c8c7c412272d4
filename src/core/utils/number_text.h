#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace qv {

// Which reader serves which field. Two notations meet in this system, and
// each field is read by the one it arrives in:
// - what a person types, and the service's fields that come in Brazilian
//   notation (the records of the service client's own reader, such as a
//   material's price, a stock or a cash-desk record: see record_fields.h),
//   are read by parseToDouble below: "1.500" is 1500, "1.234,56" is 1234.56;
// - the service's fields that come with a comma or a point as the decimal
//   separator (credit profiles and events, the cash desk's amounts read from
//   lookups, parts and receipts, an order's line quantities, the client
//   history's figures, the employees' salaries and payments) are read by
//   parseServiceDecimal: "1.500" is 1.5, "3,5" is 3.5.
// A field never switches readers by its value.

// The number a text means, read the way Brazilian users type numbers (and
// scales and keypads send them):
// - blanks are ignored;
// - with both "," and ".", the later of the two is the decimal separator and
//   the other one groups thousands ("1.234,56" and "1,234.56" are 1234.56);
// - with commas only, the comma is the decimal separator ("3,5" is 3.5; a
//   second comma makes the text unreadable);
// - with points only, the points group thousands when the text is one to three
//   digits followed by groups of a point and exactly three digits ("1.500" is
//   1500, "1.048.576" is 1048576) and the first group does not start with 0;
//   else the point is the decimal separator ("12.5" is 12.5, "1.50" is 1.5,
//   "0.125" is 0.125).
// Nothing else reads: no exponent ("1e9"), no "nan" or "inf", no letters.
// A blank or unreadable text is 0.
double parseToDouble(const QString &text);

// The same reading, telling a blank or unreadable text (none) from 0.
std::optional<double> tryParseToDouble(const QString &text);

// The same reading as plain decimal text, before any conversion to a binary
// number: an optional sign, digits and a point before the decimals
// ("1.234,56" gives "1234.56", "1.500" gives "1500", " 3,5 " gives "3.5");
// none for a blank or unreadable text.
std::optional<QString> plainDecimalText(const QString &text);

// A JSON number as it is; a text read by parseToDouble; anything else
// (missing, null, a flag, a list) 0.
double parseJsonDouble(const QJsonValue &value);

// A number the service wrote with a comma or a point as its decimal
// separator: a JSON number as it is; a text, blanks aside, read this way:
// - a point alone is the decimal point ("1.500" is 1.5, "12.5" is 12.5);
// - a comma alone is the decimal separator ("3,5" is 3.5);
// - with both, the later one is the decimal separator and the other groups
//   thousands ("1.234,56" and "1,234.56" are 1234.56);
// - a second decimal separator, an exponent ("1e3"), letters, "nan" or "inf"
//   do not read.
// Anything else (missing, null, a flag, a list), and a text that does not
// read, is 0.
double parseServiceDecimal(const QJsonValue &value);
// The same reading, telling a value that does not read (none) from 0.
std::optional<double> tryParseServiceDecimal(const QJsonValue &value);

// ---------------------------------------------------------------------------
// Numbers a person types into a field and reads on a screen.
//
// Every typed number is read by one rule: the reading of parseToDouble above
// ("1.500" is 1500, "1.234,56" is 1234.56, "12.5" and "4.90" carry a decimal
// point), taken digit by digit into whole units of the field's last decimal,
// with the refusals a field needs: no exponent, no more decimals than the
// field keeps (trailing zeros aside), no sign unless the field takes a
// negative, nothing outside the field's bounds. A refused text is a field
// error, never a silent 0.

// Why a typed text was not taken.
enum class TypedNumberError {
    none,
    blank,            // nothing typed
    unreadable,       // "abc", "1,2,3", ","
    exponent,         // "1e3"
    tooManyDecimals,  // "0,001" where the field keeps two
    negative,         // "-5" where the field takes no negative
    outOfRange,       // below the field's floor, above its ceiling, or beyond 18 digits
};

// How one field reads what is typed into it.
struct TypedNumberRule {
    int decimals = 2;  // decimals kept, 0 to 6
    bool negativeAllowed = false;
    // Inclusive bounds in units of the last decimal (at 2 decimals, 10000 is 100).
    std::optional<qint64> minimumUnits;
    std::optional<qint64> maximumUnits;
    // A stricter field: a text holding both a point and a comma ("1.234,5")
    // is refused instead of read.
    bool groupingWithDecimalsRefused = false;
};

// A typed number: its value in units of the rule's last decimal, or the
// reason it was refused.
struct TypedNumber {
    std::optional<qint64> units;
    TypedNumberError error = TypedNumberError::none;
    int decimals = 0;

    bool ok() const { return units.has_value(); }
    bool blank() const { return error == TypedNumberError::blank; }
    // The value as a double (exact for every value a field takes), none when refused.
    std::optional<double> value() const;
};

TypedNumber readTypedNumber(const QString &text, const TypedNumberRule &rule);

// The field error for a refused text when the screen has no words of its own.
QString typedNumberErrorText(TypedNumberError error);

// Quantities: "kg", "L" and "UN" as their screens keep them (the store three
// decimals, stock two, the receipts their setting); never negative.
TypedNumber readQuantity(const QString &text, int decimals);

// How many decimals a written quantity shows.
enum class QuantityDecimals {
    fixed,         // always all of them: "2,500", "1.234,50"
    wholeOrFixed,  // none when whole, else all: "2", "2,500"
    upTo,          // trailing zeros dropped: "1.200", "2,5", "0,556"
};

// A quantity for a person: a point between thousands, a comma before the
// decimals, rounded half away from zero at the last decimal after the binary
// noise is absorbed (0.1 + 0.2 is "0,30"); "-" before a negative. NaN and the
// infinities are written as 0.
QString quantityText(double value, int decimals, QuantityDecimals shown = QuantityDecimals::fixed);
// The same followed by a blank and the unit: "0,556 kg", "3 UN", "1.200 kg".
QString quantityWithUnitText(double value, int decimals, const QString &unit,
                             QuantityDecimals shown = QuantityDecimals::fixed);
// A number to pre-fill a field with: no grouping, the decimal comma,
// trailing zeros dropped unless all are asked for ("80,25", "1500", "18,5";
// fixed: "80,25", "1500,00"), so that it reads back through readTypedNumber
// to the same value.
QString decimalEditText(double value, int decimals, QuantityDecimals shown = QuantityDecimals::upTo);

// Whole units of the last of 0 to 6 decimals as text: "-" before a negative,
// a point between thousands when grouped, a comma before at least
// minDecimals and at most decimals decimals (trailing zeros dropped down to
// minDecimals): 123450 at 2 gives "1.234,50", or "1234,5" ungrouped with 0.
QString unitsDecimalText(qint64 units, int decimals, bool grouped, int minDecimals);

// Rates: 0 to 100 with up to four decimals (a tax rate, a discount).
TypedNumber readRate(const QString &text);
// "18,00 %", "12,3456 %": two decimals at least, four at most.
QString rateText(double rate);
// "18,5", "18", "12,3456".
QString rateEditText(double rate);

// The decimal digits 0-9 of a text, in order: a CPF, CNPJ, phone or CEP
// without its mask.
QString digitsOnly(const QString &text);

}  // namespace qv
