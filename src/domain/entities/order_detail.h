#pragma once

#include <QJsonObject>
#include <QList>
#include <QVariantMap>

namespace qv {

// A stored order as read for showing, printing, editing, reopening or paying it.
// The header holds texts, reals, flags, a date-time ("timestamp"), lists and the
// service's raw values under normalised keys, with the order's payment data
// merged in; an absent raw value or date-time is an invalid QVariant. The items
// are the order's item rows exactly as the service sent them.
struct OrderDetail {
    QVariantMap header;
    QList<QJsonObject> items;

    bool operator==(const OrderDetail &other) const = default;
};

}  // namespace qv
