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

// The compact JSON text of the fields, keeping their order (QJsonObject sorts
// its keys); an undefined value is written as null. A repeated key is written once per entry, so callers give each once.
inline QByteArray encodeOrderedJson(const OrderedJsonFields &fields) {
    QByteArray out("{");
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += encodeJsonCompact(QJsonValue(fields.at(i).first));
        out += ':';
        const QJsonValue &value = fields.at(i).second;
        out += value.isUndefined() ? QByteArrayLiteral("null") : encodeJsonCompact(value);
    }
    out += '}';
    return out;
}

// A JSON request body whose members keep the order the service documents.
inline HttpBody orderedJsonBody(const OrderedJsonFields &fields) {
    return HttpBody::bytes(encodeOrderedJson(fields), QByteArrayLiteral("application/json"));
}

}  // namespace qv
