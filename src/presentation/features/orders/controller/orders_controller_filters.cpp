// The orders controller's filters, and the reading of whole ranges of orders.
#include "presentation/features/orders/controller/orders_controller.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/http/http_request.h"
#include "core/state/app_scope.h"
#include "domain/entities/caixa_payment_lookup.h"
#include "domain/entities/order_page.h"
#include "infrastructure/sales/sales_local_data_source_orders_analytics.h"
#include "infrastructure/sales/sales_local_data_source_orders_read.h"
#include "infrastructure/sales/sales_local_data_source_payments.h"

#include <QRegularExpression>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// Midnight in local time, because no time zone is passed. The day bounds in these filters are
// built from it.
QDateTime ordersStartOfDay(const QDate &date) { return QDateTime(date, QTime(0, 0)); }

// Identity of a row for loadAllOrdersInRange: number, time and client joined by bars. A row
// without a timestamp leaves the middle part empty, as in "12||Ana". ISODate has no milliseconds,
// so rows that differ only there count as the same row.
QString ordersRangeKey(const OrderSummary &row) {
    return row.orderNumber + QLatin1Char('|') + (row.timestamp ? row.timestamp->toString(Qt::ISODate) : QString()) +
           QLatin1Char('|') + row.clientName;
}

// The text a search is matched against for the kind of transaction. It stays lower case because
// the query tokens are lowered too, and tokens match as substrings, so "vend" finds sales. An
// unrecognised type is searched by its own stored text.
QString ordersTypeText(const OrderSummary &row) {
    if (isPurchaseTransactionType(row.transactionType)) {
        return QStringLiteral("entrada compra purchase fornecedor");
    }
    if (isSaleTransactionType(row.transactionType)) {
        return QStringLiteral("saida venda sale cliente");
    }
    return row.transactionType.value_or(QString()).toLower();
}

}  // namespace

// ---- filters --------------------------------------------------------------------

void OrdersController::setFilter(OrdersFilter filter) {
    // Read once, so that every bound below comes from the same instant even when midnight passes
    // in between.
    const QDateTime now = Clock::current().now();
    const QDate today = now.date();
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    switch (filter) {
    case OrdersFilter::all:
        // Counting from day 1 keeps the date valid on 29 February: from 29/02/2024 it takes
        // 01/02/2014, adds 28 days and gives 01/03/2014, where building 29/02/2014 directly would
        // give an invalid date.
        start = ordersStartOfDay(QDate(today.year() - 10, today.month(), 1).addDays(today.day() - 1));
        end = now;
        break;
    case OrdersFilter::today:
        start = ordersStartOfDay(today);
        end = start->addSecs(86400);
        break;
    case OrdersFilter::month: {
        const QDate first(today.year(), today.month(), 1);
        start = ordersStartOfDay(first);
        end = ordersStartOfDay(first.addMonths(1));
        break;
    }
    case OrdersFilter::customRange:
        start = state().startDateRange;
        end = state().endDateRange;
        break;
    }
    // For today and month, filterOrders works out its own bounds from the clock; it reads these
    // stored dates only under customRange.
    setState(state().copyWith({.filter = filter, .startDateRange = start, .endDateRange = end}));
}

void OrdersController::setTransactionFilter(OrdersTransactionFilter filter) {
    setState(state().copyWith({.transactionFilter = filter}));
}

void OrdersController::applyQuery(const QString &query) { setState(state().copyWith({.query = query})); }

void OrdersController::setCustomRange(const QDateTime &start, const QDateTime &end) {
    setState(state().copyWith({.filter = OrdersFilter::customRange, .startDateRange = start, .endDateRange = end}));
}

void OrdersController::clearCustomRange() {
    // Finds the span of the loaded orders, passing over rows without a timestamp. Orders from 3
    // May 14:00 to 9 May 08:00 give 3 May 00:00 to 10 May 00:00. With no dated row at all, only
    // the filter is put in the changes.
    std::optional<QDateTime> earliest;
    std::optional<QDateTime> latest;
    for (const OrderSummary &row : state().orders) {
        if (!row.timestamp) {
            continue;
        }
        if (!earliest || *row.timestamp < *earliest) {
            earliest = row.timestamp;
        }
        if (!latest || *row.timestamp > *latest) {
            latest = row.timestamp;
        }
    }
    OrdersStateChanges changes{.filter = OrdersFilter::all};
    if (earliest && latest) {
        changes.startDateRange = ordersStartOfDay(earliest->date());
        changes.endDateRange = ordersStartOfDay(latest->date()).addSecs(86400);
    }
    setState(state().copyWith(changes));
}

// Rebuilds the list only when the dirty flag is set, so a state change must set it again or the
// old rows are returned. The reference points at the member and its contents change with the next
// rebuild; copy the list to keep it longer.
const QList<OrderSummary> &OrdersController::filtered() const {
    if (m_filteredDirty) {
        m_filtered = filterOrders(state(), Clock::current().now());
        m_filteredDirty = false;
    }
    return m_filtered;
}

// Depends on its arguments alone and keeps the order of state.orders. A row must pass the text,
// date and transaction tests in turn.
QList<OrderSummary> OrdersController::filterOrders(const OrdersState &state, const QDateTime &now) {
    QStringList tokens;
    for (const QString &piece : state.query.trimmed().toLower().split(QRegularExpression(QStringLiteral("\\s+")),
                                                                      Qt::SkipEmptyParts)) {
        tokens.append(piece);
    }
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    const QDate today = now.date();
    switch (state.filter) {
    case OrdersFilter::today:
        from = ordersStartOfDay(today);
        to = from->addSecs(86400);
        break;
    case OrdersFilter::month: {
        const QDate first(today.year(), today.month(), 1);
        from = ordersStartOfDay(first);
        to = ordersStartOfDay(first.addMonths(1));
        break;
    }
    case OrdersFilter::customRange:
        // Widens the range to whole days with the end day included: 3 May 14:00 to 5 May 09:00
        // becomes 3 May 00:00 up to, but not including, 6 May 00:00. If either date is missing,
        // both are ignored and the range runs from 1970 with no upper end.
        if (state.startDateRange && state.endDateRange) {
            from = ordersStartOfDay(state.startDateRange->date());
            to = ordersStartOfDay(state.endDateRange->date()).addSecs(86400);
        } else {
            from = ordersStartOfDay(QDate(1970, 1, 1));
        }
        break;
    case OrdersFilter::all:
        break;
    }

    QList<OrderSummary> kept;
    kept.reserve(state.orders.size());
    for (const OrderSummary &row : state.orders) {
        if (!tokens.isEmpty()) {
            const QString client = row.clientName.toLower();
            const QString number = row.orderNumber.toLower();
            const QString type = ordersTypeText(row);
            // One matching token is enough, so "ana 120" keeps rows that match either word. More
            // words widen the search.
            const bool any = std::any_of(tokens.begin(), tokens.end(), [&](const QString &t) {
                return client.contains(t) || number.contains(t) || type.contains(t);
            });
            if (!any) {
                continue;
            }
        }
        if (state.filter != OrdersFilter::all) {
            // The start is included and the end is not, so an order at exactly midnight belongs to
            // one day only. Undated rows can pass only under the all filter.
            if (!row.timestamp || (from && *row.timestamp < *from) || (to && *row.timestamp >= *to)) {
                continue;
            }
        }
        if (state.transactionFilter == OrdersTransactionFilter::purchase &&
            !isPurchaseTransactionType(row.transactionType)) {
            continue;
        }
        if (state.transactionFilter == OrdersTransactionFilter::sale && !isSaleTransactionType(row.transactionType)) {
            continue;
        }
        kept.append(row);
    }
    return kept;
}

// ---- whole ranges ---------------------------------------------------------------

QCoro::Task<OrdersRangeLoad> OrdersController::loadAllOrdersInRange(QDateTime start, QDateTime end, int maxPages,
                                                                    int pageSize) {
    // The page size is held to 50..500 before it is used as a divisor. The cap rounds up: at 200
    // rows a page, 1000 rows need 5 pages and 1001 need 6. maxPages can lower that number but not
    // raise it.
    const int size = std::clamp(pageSize, 50, 500);
    const int cap = std::clamp((kRangeRowCap + size - 1) / size, 1, 200);
    const int pages = std::clamp(maxPages, 1, cap);
    // The copy lives in the coroutine's frame, so m_client is not read again after a suspension.
    SalesLocalDataSource client = m_client;

    OrdersRangeLoad result;
    QSet<QString> seen;
    int offset = 0;
    // Stays true when the loop ends by its page or row limit, which is how stoppedAtCap is told
    // from a natural end.
    bool mayHaveMore = true;
    // The row limit is tested between pages, so the last page may carry the result past
    // kRangeRowCap.
    for (int page = 0; page < pages && result.orders.size() < kRangeRowCap; ++page) {
        OrderPageQuery query;
        query.offset = offset;
        // Only the calendar dates are passed on, not the times. An invalid start or end leaves
        // that side without a bound.
        const std::optional<QDate> from = start.isValid() ? std::optional<QDate>(start.date()) : std::nullopt;
        const std::optional<QDate> to = end.isValid() ? std::optional<QDate>(end.date()) : std::nullopt;
        auto fetching = client.fetchRecentOrdersPage(size, from, to, std::move(query));
        const OrderPage answer = co_await std::move(fetching);
        if (answer.failed) {
            // The rows gathered so far are returned with the flag, so a caller must check failed
            // before taking them as the whole range.
            result.failed = true;
            co_return result;
        }
        if (answer.rows.isEmpty()) {
            mayHaveMore = false;
            break;
        }
        int added = 0;
        for (const OrderSummary &listed : answer.rows) {
            OrderSummary row = listed;
            const QString key = ordersRangeKey(row);
            if (seen.contains(key)) {
                continue;
            }
            seen.insert(key);
            result.orders.append(std::move(row));
            ++added;
        }
        // A page of nothing but known rows means the paging is no longer advancing; without this
        // stop the loop would go on asking until the page limit.
        if (added == 0) {
            mayHaveMore = false;
            break;
        }
        const QJsonValue more = answer.meta.value(QLatin1String("has_more"));
        // A boolean has_more decides. Without one, a full page suggests more: with size 100, 100
        // rows continue and 99 end the loop.
        mayHaveMore = more.isBool() ? more.toBool() : answer.rows.size() >= size;
        if (!mayHaveMore) {
            break;
        }
        // Moves by the rows received, duplicates included, because the offset counts positions in
        // the source and not the rows kept.
        offset += static_cast<int>(answer.rows.size());
    }
    result.stoppedAtCap = mayHaveMore;
    co_return result;
}

}  // namespace qv
