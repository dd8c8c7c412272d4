/*
 * Builds a JSON object's text piece by piece. Each insert overload turns its value into compact
 * JSON at once and hands the bytes to insertEncoded; toJson then only joins them with the keys. A
 * nested object is thus a snapshot: changing it after the insert does not change the parent.
 */
#include "core/utils/ordered_json_object.h"

#include "core/http/http_body.h"

namespace qv {

OrderedJsonObject &OrderedJsonObject::insertEncoded(const QString &key, QByteArray encoded) {
    for (auto &entry : m_entries) {
        // A repeated key keeps its first position: inserting a, b, then a again writes the new a
        // before b.
        if (entry.first == key) {
            entry.second = std::move(encoded);
            return *this;
        }
    }
    m_entries.append({key, std::move(encoded)});
    return *this;
}

OrderedJsonObject &OrderedJsonObject::insert(const QString &key, const QJsonValue &value) {
    // A missing value is written as null, as QJsonObject would store it.
    return insertEncoded(key, value.isUndefined() ? QByteArray("null") : encodeJsonCompact(value));
}

OrderedJsonObject &OrderedJsonObject::insert(const QString &key, const OrderedJsonObject &value) {
    return insertEncoded(key, value.toJson());
}

OrderedJsonObject &OrderedJsonObject::insert(const QString &key, const QList<OrderedJsonObject> &values) {
    QByteArray list("[");
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0) {
            list += ',';
        }
        list += values.at(i).toJson();
    }
    list += ']';
    return insertEncoded(key, std::move(list));
}

QByteArray OrderedJsonObject::toJson() const {
    QByteArray out("{");
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        // The key goes through the JSON encoder too, so quotes and backslashes in it come out
        // escaped.
        out += encodeJsonCompact(QJsonValue(m_entries.at(i).first));
        out += ':';
        out += m_entries.at(i).second;
    }
    out += '}';
    return out;
}

}  // namespace qv
