#pragma once

// How the credit records read the service's loosely typed values. Only the
// credit records' own sources include this.
#include "core/utils/json_values.h"
#include "core/utils/number_text.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <optional>

namespace qv::credito_values {

// A number truncated toward zero; any other value's text read as a decimal
// integer; none when that fails.
inline std::optional<qint64> integerOrNone(const QJsonValue &value) {
    if (value.isDouble()) {
        return jsonInteger(value);
    }
    if (!jsonIsPresent(value)) {
        return std::nullopt;
    }
    return jsonIdFromText(value);
}

inline qint64 integer(const QJsonValue &value) { return integerOrNone(value).value_or(0); }

// A number as it is; a text the service wrote with a comma or a point as the
// decimal separator ("1.500" is 1.5, "1.500,50" is 1500.5); 0 otherwise.
inline double decimal(const QJsonValue &value) { return parseServiceDecimal(value); }

inline double decimalOfFirst(const QJsonObject &map, std::initializer_list<const char *> keys) {
    return decimal(jsonFirstOf(map, keys));
}

// The value's text; empty when absent or null.
inline QString text(const QJsonValue &value) { return jsonTextForm(value); }

inline std::optional<QString> textOrNone(const QJsonValue &value) {
    if (!jsonIsPresent(value)) {
        return std::nullopt;
    }
    return jsonTextForm(value);
}

// True only for the JSON boolean true.
inline bool flag(const QJsonValue &value) { return jsonIsTrue(value); }

// The object under the key; an empty object when it is absent or not an object.
inline QJsonObject objectAt(const QJsonObject &map, const char *key) {
    const QJsonValue value = map.value(QLatin1String(key));
    return value.isObject() ? value.toObject() : QJsonObject();
}

// The text of every element of a list ("null" for a null element); empty for
// anything that is not a list.
inline QStringList texts(const QJsonValue &list) {
    QStringList out;
    if (!list.isArray()) {
        return out;
    }
    for (const QJsonValue &element : list.toArray()) {
        out.append(element.isNull() ? QStringLiteral("null") : jsonTextForm(element));
    }
    return out;
}

}  // namespace qv::credito_values
