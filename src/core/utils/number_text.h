#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace qv {

// The number a text means, read the way Brazilian users and the service write
// numbers, and the way scales and keypads type them:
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

// A number the service wrote itself: a JSON number as it is; a text with its
// comma taken as the decimal point ("3,5" is 3.5, "1.125" is 1.125); anything
// else, and a text that does not read, 0.
double parseServiceDecimal(const QJsonValue &value);

// The decimal digits 0-9 of a text, in order: a CPF, CNPJ, phone or CEP
// without its mask.
QString digitsOnly(const QString &text);

}  // namespace qv
