#pragma once

#include "core/http/http_body.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

namespace qv {

// Members of a JSON object in the order they are written.
using OrderedJsonFields = QList<QPair<QString, QJsonValue>>;

// Members of a JSON object whose values are already JSON text, in the order they
// are written: how an ordered object or list nests inside another.
using OrderedJsonParts = QList<QPair<QString, QByteArray>>;

inline QByteArray encodeOrderedJsonParts(const OrderedJsonParts &parts) {
    QByteArray out("{");
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += encodeJsonCompact(QJsonValue(parts.at(i).first));
        out += ':';
        out += parts.at(i).second;
    }
    out += '}';
    return out;
}

// The compact JSON text of the fields, keeping their order (QJsonObject sorts
// its keys); an undefined value is written as null. A repeated key is written once per entry, so callers give each once.
inline QByteArray encodeOrderedJson(const OrderedJsonFields &fields) {
    OrderedJsonParts parts;
    parts.reserve(fields.size());
    for (const auto &field : fields) {
        parts.append({field.first, field.second.isUndefined() ? QByteArrayLiteral("null")
                                                              : encodeJsonCompact(field.second)});
    }
    return encodeOrderedJsonParts(parts);
}

// A JSON list of objects, each keeping the order of its fields.
inline QByteArray encodeOrderedJsonList(const QList<OrderedJsonFields> &objects) {
    QByteArray out("[");
    for (qsizetype i = 0; i < objects.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += encodeOrderedJson(objects.at(i));
    }
    out += ']';
    return out;
}

// A JSON request body whose members keep the order the service documents.
inline HttpBody orderedJsonBody(const OrderedJsonFields &fields) {
    return HttpBody::bytes(encodeOrderedJson(fields), QByteArrayLiteral("application/json"));
}

}  // namespace qv
