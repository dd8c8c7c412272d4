#pragma once

// How the records of the service's answers read their fields: each field names
// its keys in order, and the first key present and not null gives the value
// (an empty text does not move on to the next key).
#include "core/utils/json_values.h"
#include "core/utils/number_text.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <initializer_list>

namespace qv::record_fields {

// The trimmed text form; empty when no key has a value.
inline QString text(const QJsonObject &map, std::initializer_list<const char *> keys) {
    return jsonText(jsonFirstOf(map, keys), {.trim = true});
}

// A number as it is, a text in the service's notation (parseToDouble); else 0.
inline double real(const QJsonObject &map, std::initializer_list<const char *> keys) {
    return parseJsonDouble(jsonFirstOf(map, keys));
}

// True when any of the keys holds the JSON boolean true.
inline bool anyTrue(const QJsonObject &map, std::initializer_list<const char *> keys) {
    for (const char *key : keys) {
        if (jsonIsTrue(map.value(QLatin1String(key)))) {
            return true;
        }
    }
    return false;
}

// The value as it came; null when no key has one.
inline QJsonValue raw(const QJsonObject &map, std::initializer_list<const char *> keys) {
    const QJsonValue value = jsonFirstOf(map, keys);
    return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

}  // namespace qv::record_fields
