#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

namespace qv {

// A JSON object that is written with its keys in the order they were added
// (QJsonObject sorts them), for request bodies whose key order is part of what
// the service expects. Values are plain JSON values or nested ordered objects
// and lists of them.
class OrderedJsonObject {
public:
    // Adds the key at the end, or replaces its value where it stands.
    OrderedJsonObject &insert(const QString &key, const QJsonValue &value);
    OrderedJsonObject &insert(const QString &key, const OrderedJsonObject &value);
    OrderedJsonObject &insert(const QString &key, const QList<OrderedJsonObject> &values);

    // Compact JSON text, keys in order.
    QByteArray toJson() const;

private:
    OrderedJsonObject &insertEncoded(const QString &key, QByteArray encoded);

    // Each value already written as compact JSON.
    QList<QPair<QString, QByteArray>> m_entries;
};

}  // namespace qv
