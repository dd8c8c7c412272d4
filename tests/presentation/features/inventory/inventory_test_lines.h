#pragma once

// The stock line the stock screen's tests build their lists from, and the
// stock list the fake service answers. No widget, so the rules' tests use it
// too.
#include "fake_service.h"

#include "domain/entities/inventory_item.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace qv::test {

inline InventoryItem stockItem(const QString &code, const QString &name, double quantity,
                               const QString &unit = QStringLiteral("KG")) {
    InventoryItem item;
    item.code = code;
    item.name = name;
    item.quantity = quantity;
    item.unit = unit;
    return item;
}

// The stock list as the service answers it: at most the request's `limit`
// rows, or a failure with its message when `status` is not 200.
inline FakeReply stockListReply(const QJsonArray &rows, int status, const RecordedRequest &request) {
    if (status != 200) {
        return FakeReply::json(QJsonObject{{"message", "indisponível"}}, status);
    }
    const int limit = request.query.queryItemValue(QStringLiteral("limit")).toInt();
    QJsonArray out;
    for (const QJsonValue &row : rows) {
        if (limit > 0 && out.size() >= limit) {
            break;
        }
        out.append(row);
    }
    return FakeReply::json(out);
}

}  // namespace qv::test
