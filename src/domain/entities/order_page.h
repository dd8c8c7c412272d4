#pragma once

#include "core/http/http_request.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace qv {

// One page of the service's orders: rows with their canonical keys first and
// every other key of the service's row after them, and the page's meta data
// ("page", "pageSize", "total", "totalPages", the totals, "has_more",
// "last_id", "last_ts").
//
// A request that failed (no answer, an error status, a cancellation or a body
// that could not be read) gives an empty page with `failed` set, so a caller
// tells it from a page that is empty because there are no more orders.
struct OrderPage {
    QList<QJsonObject> orders;
    QJsonObject meta;
    bool failed = false;

    bool operator==(const OrderPage &other) const = default;
};

// Filters and paging cursors of a page request. A non-empty lastId or a lastTs
// switches to keyset paging, where offset is not sent.
struct OrderPageQuery {
    int offset = 0;
    QString lastId;
    std::optional<QDateTime> lastTs;
    QString q;          // search text, sent as "q" and "cliente"
    QString clienteId;
    QString status;     // "purchase", "sale", ...
    bool includeTotals = false;
    // Lets the caller drop a page that a newer query superseded.
    std::shared_ptr<CancelToken> cancelToken;
};

}  // namespace qv
