#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <initializer_list>

namespace qv {

// Readers for the service's loosely typed JSON answers.

// A JSON value as text: the text itself (untrimmed), a whole number in plain
// decimal (other numbers in their usual form), "true"/"false", arrays and
// objects as compact JSON; empty for null or a missing key.
QString jsonTextForm(const QJsonValue &value);

// Neither null nor missing.
inline bool jsonIsPresent(const QJsonValue &value) { return !value.isNull() && !value.isUndefined(); }

// A number the JSON text wrote without a fraction or exponent.
bool jsonIsIntegerNumber(const QJsonValue &value);

// The value of the first key present and not null (a blank text counts);
// undefined when there is none.
QJsonValue jsonFirstOf(const QJsonObject &map, std::initializer_list<const char *> keys);

}  // namespace qv
