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

// A number as it is, a text in Brazilian notation (parseToDouble: "1.500" is
// 1500, "1.234,56" is 1234.56, "12.5" is 12.5); else 0. The records read
// here (the cash desk's sessions, movements, summaries, receivables and
// payment lookups) get their numbers in that notation; a field the service
// writes with a comma or a point as the decimal separator is read by
// parseServiceDecimal instead (see number_text.h).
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
