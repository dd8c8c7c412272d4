#pragma once

#include <QJsonObject>
#include <QList>
#include <QJsonValue>
#include <QLocale>
#include <QString>

#include <initializer_list>
#include <optional>

namespace qv {

// Readers for the service's loosely typed JSON answers.

// How jsonText writes a value. Each reader names its own rule.
struct JsonTextOptions {
    // Trim the result (only a JSON text can carry blanks around it).
    bool trim = false;
    // QString::number's format and precision for a number that is not whole.
    char realFormat = 'g';
    int realPrecision = QLocale::FloatingPointShortest;
};

// A JSON value as text: a text as it is, "true"/"false", a whole number in plain
// decimal (exactly as written, or a real without fraction below 9e15), any other
// number by the options' real format, arrays and objects as compact JSON; empty
// for null or a missing key.
QString jsonText(const QJsonValue &value, const JsonTextOptions &options = {});

// jsonText with the default rule: untrimmed, shortest form for reals.
QString jsonTextForm(const QJsonValue &value);

// Neither null nor missing.
inline bool jsonIsPresent(const QJsonValue &value) { return !value.isNull() && !value.isUndefined(); }

// The JSON boolean true; a text "true", the number 1 or a missing value are not.
inline bool jsonIsTrue(const QJsonValue &value) { return value.isBool() && value.toBool(); }

// A number the JSON text wrote without a fraction or exponent.
bool jsonIsIntegerNumber(const QJsonValue &value);

// A real truncated toward zero when the result fits in 64 bits; none for NaN,
// the infinities and values out of range. The one way a JSON number becomes an
// integer: a plain cast of an out-of-range real is undefined behaviour.
std::optional<qint64> truncatedInteger(double value);

// A JSON number as an integer: a whole number exactly as written, a real
// truncated toward zero (truncatedInteger); none for anything else.
std::optional<qint64> jsonInteger(const QJsonValue &value);

// A count as the analytics answers send it: a number (jsonInteger) or a text
// of a decimal integer, trimmed; 0 for anything else ("3.9" as text, null).
qint64 jsonLenientInteger(const QJsonValue &value);

// A figure as the analytics answers send it: a number, or a text read in the C
// locale ("12.5"; a decimal comma does not read); 0 for anything else and for
// NaN or the infinities.
double jsonLenientReal(const QJsonValue &value);

// An id as the service may send it, a number or a text: the value's text form
// (jsonText), trimmed, read as a decimal integer; none when it does not read as
// one (12 and "12" give 12; 4.5, "12a" and null give none).
std::optional<qint64> jsonIdFromText(const QJsonValue &value);

// The value of the first key present and not null (a blank text counts);
// undefined when there is none.
QJsonValue jsonFirstOf(const QJsonObject &map, std::initializer_list<const char *> keys);

// The object elements of a JSON list, copied, in order; empty for anything
// that is not a list.
QList<QJsonObject> jsonObjects(const QJsonValue &list);

}  // namespace qv
