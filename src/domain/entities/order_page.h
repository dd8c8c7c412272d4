#pragma once

#include "core/http/http_request.h"
#include "domain/entities/order_summary.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>

namespace qv {

// The service's rows of a page as JSON maps, canonical keys first. A page read
// from the answer's bytes keeps each row's own JSON text and builds the maps
// the first time a reader asks for them (the list reads OrderPage::rows and
// never does); copies share what was built.
class OrderPageRows {
public:
    // Where maps kept as text come from.
    class Source {
    public:
        virtual ~Source() = default;
        virtual qsizetype size() const = 0;
        virtual QJsonObject row(qsizetype index) const = 0;
    };

    OrderPageRows() = default;
    OrderPageRows(QList<QJsonObject> rows);  // NOLINT(google-explicit-constructor): a list is rows
    OrderPageRows(std::initializer_list<QJsonObject> rows) : OrderPageRows(QList<QJsonObject>(rows)) {}
    explicit OrderPageRows(std::shared_ptr<const Source> source);

    qsizetype size() const;
    bool isEmpty() const { return size() == 0; }
    const QJsonObject &at(qsizetype index) const { return list().at(index); }
    const QJsonObject &last() const { return list().last(); }
    // One row's map, without building the others.
    QJsonObject value(qsizetype index) const;
    const QList<QJsonObject> &list() const;
    operator const QList<QJsonObject> &() const { return list(); }  // NOLINT(google-explicit-constructor)
    QList<QJsonObject>::const_iterator begin() const { return list().begin(); }
    QList<QJsonObject>::const_iterator end() const { return list().end(); }
    // The rows in another order: the row at i is the one that was at order[i].
    OrderPageRows reordered(const QList<qsizetype> &order) const;

    bool operator==(const OrderPageRows &other) const { return list() == other.list(); }

private:
    struct Built {
        std::once_flag once;
        QList<QJsonObject> rows;
    };
    std::shared_ptr<const Source> m_source;
    std::shared_ptr<Built> m_built = std::make_shared<Built>();
};

// One page of the service's orders: rows with their canonical keys first and
// every other key of the service's row after them, and the page's meta data
// ("page", "pageSize", "total", "totalPages", the totals, "has_more",
// "last_id", "last_ts").
//
// A request that failed (no answer, an error status, a cancellation or a body
// that could not be read) gives an empty page with `failed` set, so a caller
// tells it from a page that is empty because there are no more orders.
//
// `rows` are the list's rows of the same orders, in the same order, read once
// where the page was read (OrderSummary::fromJson of each of `orders`).
struct OrderPage {
    OrderPageRows orders;
    QJsonObject meta;
    bool failed = false;
    QList<OrderSummary> rows;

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
