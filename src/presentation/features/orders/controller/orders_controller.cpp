/*
 * Keeps the orders list filled page by page and publishes each step through setState(). load()
 * starts a new generation, resets the cursor and reads the first page with totals; loadNextPage()
 * and the background prefetch() then continue from the same cursor. Both must hold the page turn
 * while they read, because readPage() moves the cursor, the has-more flag and the set of seen
 * numbers. load() takes no turn: raising m_generation makes older reads come back stale before
 * they touch that shared state. After a suspension the coroutines test a QPointer before they use
 * a member, since the controller may be gone.
 */
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/controller/orders_controller_parts.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/http/http_request.h"
#include "core/state/app_data_refresh.h"
#include "core/state/app_scope.h"
#include "core/state/order_payment_changed.h"
#include "domain/entities/order_page.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_orders_analytics.h"
#include "infrastructure/sales/sales_local_data_source_orders_read.h"
#include "infrastructure/sales/sales_local_data_source_payments.h"

#include <QPointer>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <memory>

namespace qv {

namespace {

using orders_controller_parts::ordersLogFailure;
using orders_controller_parts::OrdersQueueWaiter;
using orders_controller_parts::ordersWakeFirst;

// Other holders of the shared token still see it as cancelled after the reset. An exception from
// cancel() is swallowed so that the pointer is cleared in any case and none leaves the destructor,
// which calls this too.
void ordersCancelToken(std::shared_ptr<CancelToken> &token) {
    if (token) {
        try {
            token->cancel();
        } catch (...) {
        }
        token.reset();
    }
}

std::optional<QString> ordersStatusWordOf(OrdersTransactionFilter filter) {
    switch (filter) {
    case OrdersTransactionFilter::sale:
        return QStringLiteral("sale");
    case OrdersTransactionFilter::purchase:
        return QStringLiteral("purchase");
    case OrdersTransactionFilter::all:
        break;
    }
    return std::nullopt;
}

// A meta value as a real total: a number as it is, else its text.
std::optional<double> ordersRealTotal(const QJsonObject &meta, const char *key, const char *alias) {
    // The alias is read when the key is absent or null, but not when the key holds something
    // unreadable. The text " 12.5 " gives 12.5, while "12,5" does not parse and gives none.
    const QLatin1String k(key);
    const QLatin1String a(alias);
    if (!meta.contains(k) && !meta.contains(a)) {
        return std::nullopt;
    }
    QJsonValue value = meta.value(k);
    if (value.isUndefined() || value.isNull()) {
        value = meta.value(a);
    }
    if (value.isDouble()) {
        return value.toDouble();
    }
    if (value.isString()) {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        if (ok) {
            return d;
        }
    }
    return std::nullopt;
}

// Accepts whole numbers only: 42.0 gives 42 and 42.5 gives none. Text must be a plain integer once
// trimmed, so "42" is read and "42.0" is not.
std::optional<int> ordersCountTotal(const QJsonObject &meta) {
    const QJsonValue value = meta.value(QLatin1String("total"));
    if (value.isDouble()) {
        const double d = value.toDouble();
        if (std::floor(d) == d) {
            return static_cast<int>(d);
        }
        return std::nullopt;
    }
    if (value.isString()) {
        bool ok = false;
        const int n = value.toString().trimmed().toInt(&ok);
        if (ok) {
            return n;
        }
    }
    return std::nullopt;
}

}  // namespace

// One page as the list reads it.
struct OrdersController::PageRead {
    // A row without an order number cannot be recognised as a repeat, so it is kept here each time
    // it arrives.
    QList<OrderSummary> rows;  // the rows not listed yet
    qsizetype received = 0;    // rows the page held
    bool failed = false;       // the request failed: nothing else changed
    bool stale = false;        // a reload started meanwhile: dropped
    OrdersStateChanges totals;
};

OrdersController::OrdersController(AppScope &scope) : OrdersController(ordersLocalDataSourceProvider(scope)) {
    // What other screens change reaches the list through these two: the data
    // refresh reloads it, and a payment taken at the cash desk drops the
    // paid mark the list kept of that order.
    connect(&appDataRefreshProvider(scope), &NotifierBase::changed, this, [this] { spawn(load()); });
    connect(&orderPaymentChangedProvider(scope), &OrderPaymentChangedNotifier::paymentChanged, this,
            [this](const std::optional<QString> &orderNumber) { invalidateOrderPaidCache(orderNumber); });
}

OrdersController::OrdersController(SalesLocalDataSource client) : m_client(std::move(client)) {
    // Connected during construction, so that it runs ahead of listeners attached later: by the
    // time they ask for the filtered rows, the kept result is already marked out of date.
    connect(this, &NotifierBase::changed, this, [this] { m_filteredDirty = true; });
}

OrdersController::~OrdersController() {
    ordersCancelToken(m_loadToken);
    ordersCancelToken(m_prefetchToken);
    ordersCancelToken(m_firstPageToken);
    // Paid lookups and page turns still parked in the queues are woken once
    // the object is gone, when their guards read null, so that each ends
    // instead of staying suspended for the rest of the program.
    auto parked = std::make_shared<std::deque<std::function<void()>>>();
    // The queues are members and would be destroyed before QObject emits destroyed, so their
    // entries move to a deque owned by the lambda. Moved-from entries stay behind in the source,
    // hence the clear().
    for (std::deque<std::function<void()>> *queue : {&m_slotQueue, &m_pageQueue}) {
        std::move(queue->begin(), queue->end(), std::back_inserter(*parked));
        queue->clear();
    }
    if (!parked->empty()) {
        connect(this, &QObject::destroyed, [parked] {
            while (!parked->empty()) {
                orders_controller_parts::ordersWakeFirst(*parked);
            }
        });
    }
}

// ---- pages ----------------------------------------------------------------------

QCoro::Task<OrdersController::PageRead> OrdersController::readPage(std::shared_ptr<CancelToken> token,
                                                                  bool includeTotals,
                                                                  std::optional<int> limitOverride) {
    const QPointer<OrdersController> self(this);
    // Taken before the request leaves. A load() that runs while this read is suspended raises
    // m_generation, and the comparison after the await then tells that the answer belongs to an
    // older list.
    const quint64 generation = m_generation;
    const OrdersState &s = state();
    const int limit = limitOverride.value_or(m_pageSize);

    OrderPageQuery query;
    query.lastId = m_lastId.value_or(QString());
    query.lastTs = m_lastTs;
    query.q = s.query.trimmed();
    query.status = ordersStatusWordOf(s.transactionFilter).value_or(QString());
    query.includeTotals = includeTotals;
    query.cancelToken = std::move(token);
    // Only the calendar day of each bound goes into the request; the time of day is dropped.
    const std::optional<QDate> start =
        s.startDateRange ? std::optional<QDate>(s.startDateRange->date()) : std::nullopt;
    const std::optional<QDate> end = s.endDateRange ? std::optional<QDate>(s.endDateRange->date()) : std::nullopt;

    // The copy lives in the coroutine's frame, so the request does not depend on a member of a
    // controller that may be destroyed while it runs.
    SalesLocalDataSource client = m_client;
    auto fetching = client.fetchRecentOrdersPage(limit, start, end, std::move(query));
    const OrderPage page = co_await std::move(fetching);

    PageRead read;
    // The guard has to be tested first, because m_generation is itself a member. A stale answer
    // returns before the cursor or the seen numbers change, as these already belong to the newer
    // list.
    if (!self || generation != m_generation) {
        read.stale = true;
        co_return read;
    }
    // Cursor and has-more flag stay untouched, so a later request can ask for this same page
    // again.
    if (page.failed) {
        read.failed = true;
        co_return read;
    }
    try {
        const QList<OrderSummary> &rows = page.rows;  // read on the worker with the page
        read.received = rows.size();
        const QJsonObject &meta = page.meta;

        if (includeTotals) {
            // The totals have their own handler: a failure here drops all of them together and
            // still lets the rows through.
            try {
                read.totals.totalCount = ordersCountTotal(meta);
                read.totals.totalValor = ordersRealTotal(meta, "totalValor", "total_valor");
                read.totals.totalSales = ordersRealTotal(meta, "totalSales", "total_sales");
                read.totals.totalPurchases = ordersRealTotal(meta, "totalPurchases", "total_purchases");
                read.totals.totalQuantity = ordersRealTotal(meta, "totalQuantidade", "total_quantidade");
            } catch (...) {
                read.totals = {};
            }
        }

        QJsonValue more = meta.value(QLatin1String("has_more"));
        if (more.isUndefined()) {
            more = meta.value(QLatin1String("hasMore"));
        }
        if (more.isBool()) {
            m_hasMore = more.toBool();
        } else {
            // Without a boolean from the service, a full page means that more may follow: with a
            // limit of 30, 30 rows keep paging on and 29 end it. The raw row count is used, before
            // repeats are removed.
            m_hasMore = rows.size() >= std::clamp(limit, 1, 1000);
        }

        QJsonValue lastId = meta.value(QLatin1String("last_id"));
        if (lastId.isUndefined()) {
            lastId = meta.value(QLatin1String("lastId"));
        }
        // The service's cursor wins; without one, the last row's number becomes the cursor. An
        // empty page without a cursor leaves the old one in place.
        const QString lastIdText = SalesLocalDataSource::stringValue(lastId);
        if (!lastIdText.isEmpty()) {
            m_lastId = lastIdText;
        } else if (!rows.isEmpty()) {
            m_lastId = rows.last().orderNumber;
        }
        QJsonValue lastTs = meta.value(QLatin1String("last_ts"));
        if (lastTs.isUndefined()) {
            lastTs = meta.value(QLatin1String("lastTs"));
        }
        const QString lastTsText = SalesLocalDataSource::stringValue(lastTs);
        const QDateTime parsedTs = QDateTime::fromString(lastTsText, Qt::ISODateWithMs);
        // Text that is not a valid ISO date counts as missing, and the last row's time is used if
        // it has one. Otherwise the previous time stays.
        if (!lastTsText.isEmpty() && parsedTs.isValid()) {
            m_lastTs = parsedTs;
        } else if (!rows.isEmpty() && rows.last().timestamp) {
            m_lastTs = rows.last().timestamp;
        }

        // A service that ignores the cursor sends the same rows again: they
        // are listed once, and a page that brings nothing new ends paging.
        for (const OrderSummary &row : rows) {
            if (!row.orderNumber.isEmpty()) {
                if (m_seenOrderNumbers.contains(row.orderNumber)) {
                    continue;
                }
                m_seenOrderNumbers.insert(row.orderNumber);
            }
            read.rows.append(row);
        }
        // This overrides the service's own flag: if it reports more but all 30 rows were seen
        // before, paging ends here instead of asking for the same rows forever.
        if (read.rows.isEmpty()) {
            m_hasMore = false;
        }
    } catch (...) {
        // An error while the answer is being read yields an empty page that ends paging; it is not
        // reported as a failed request.
        m_hasMore = false;
        read.rows.clear();
    }
    co_return read;
}

// Admits one page read at a time, so that two reads never start from the same cursor. A caller
// that gets true must call releasePageTurn() once; one that gets false holds nothing and must not
// release.
QCoro::Task<bool> OrdersController::acquirePageTurn(quint64 generation) {
    const QPointer<OrdersController> self(this);
    if (m_pageTurnTaken) {
        OrdersQueueWaiter waiting(m_pageQueue);
        co_await waiting;
        if (!self) {
            co_return false;
        }
        // The turn was handed over to this waiter.
    }
    m_pageTurnTaken = true;
    // A reload happened while this caller waited. The turn is passed on rather than kept, so that
    // the waiters behind it are woken as well.
    if (generation != m_generation) {
        releasePageTurn();
        co_return false;
    }
    co_return true;
}

// While somebody waits, m_pageTurnTaken stays true through the handover; clearing it would let a
// newcomer take the turn ahead of the woken waiter, and two reads would overlap.
void OrdersController::releasePageTurn() {
    if (!m_pageQueue.empty()) {
        // Handed over: the turn stays taken for the next one.
        ordersWakeFirst(m_pageQueue);
        return;
    }
    m_pageTurnTaken = false;
}

// Without a duration the previous lastPageLoadMs stays. Background and extra pages pass none, so
// they do not influence when loadNextPage() halves the page size.
void OrdersController::appendRows(const QList<OrderSummary> &rows, std::optional<qint64> elapsedMs) {
    OrdersState next = state();
    next.orders.append(rows);
    next.hasMore = m_hasMore;
    if (elapsedMs) {
        next.lastPageLoadMs = elapsedMs;
    }
    setState(std::move(next));
}

// Reads the filter from the current state, so a count taken after a filter change follows the new
// filter, whatever the page was requested for.
bool OrdersController::passesTypeFilter(const OrderSummary &row) const {
    switch (state().transactionFilter) {
    case OrdersTransactionFilter::sale:
        return isSaleTransactionType(row.transactionType);
    case OrdersTransactionFilter::purchase:
        return isPurchaseTransactionType(row.transactionType);
    case OrdersTransactionFilter::all:
        break;
    }
    return true;
}

int OrdersController::countOfType(const QList<OrderSummary> &rows) const {
    return static_cast<int>(std::count_if(rows.begin(), rows.end(),
                                          [this](const OrderSummary &row) { return passesTypeFilter(row); }));
}

QCoro::Task<> OrdersController::load() {
    const QPointer<OrdersController> self(this);
    // Raised before anything else, so that every read still in flight is stale from here on.
    const quint64 generation = ++m_generation;
    // While loading is set, loadNextPage() returns at once, so no further page is requested from
    // the cursor that is being reset below.
    setState(state().copyWith({.loading = true, .loadProgress = 0.0, .loadFailure = OrdersLoadFailure::none}));

    const qint64 started = Clock::current().nowMs();
    m_lastId.reset();
    m_lastTs.reset();
    m_hasMore = true;
    // Cleared here because a loadNextPage() overtaken by this reload returns without touching the
    // flag; left set, it would block paging for good.
    m_nextPageRunning = false;
    m_seenOrderNumbers.clear();
    ordersCancelToken(m_loadToken);
    ordersCancelToken(m_prefetchToken);
    ordersCancelToken(m_firstPageToken);
    // Undoes earlier halving: the clamp of 30 between 10 and 50 gives 30 again.
    m_pageSize = std::clamp(kDefaultPageSize, kMinPageSize, 50);
    m_firstPageToken = std::make_shared<CancelToken>();

    PageRead read;
    bool failed = false;
    try {
        auto reading = readPage(m_firstPageToken, true, std::nullopt);
        read = co_await std::move(reading);
    } catch (...) {
        failed = true;
        ordersLogFailure(QStringLiteral("OrdersController: erro ao carregar pedidos: "), std::current_exception());
    }
    // A newer load() owns the state and m_firstPageToken by now, so this one leaves without
    // changing either.
    if (!self || generation != m_generation || read.stale) {
        co_return;
    }
    m_firstPageToken.reset();
    failed = failed || read.failed;

    if (failed) {
        m_hasMore = false;
        OrdersState next = state().copyWith(read.totals);
        // A failed first page empties the list and switches paging off. The firstPage mark makes
        // retry() go through load(), which sets the cursor and the flag anew.
        next.orders = {};
        next.hasMore = false;
        next.loading = false;
        next.loadProgress = 0;
        next.loadFailure = OrdersLoadFailure::firstPage;
        setState(std::move(next));
        co_return;
    }

    OrdersState next = state().copyWith(read.totals);
    next.orders = read.rows;
    next.editingOrders = {};
    next.lastPageLoadMs = Clock::current().nowMs() - started;
    next.hasMore = m_hasMore;
    next.loading = false;
    next.loadProgress = 0;
    setState(std::move(next));

    // A type filter may leave few of the first page's rows visible, so more are read in the
    // background: for sales up to 10 pages of at most 15 rows until 20 match, for purchases up to
    // 5 pages until 10 match.
    switch (state().transactionFilter) {
    case OrdersTransactionFilter::sale:
        m_prefetchToken = std::make_shared<CancelToken>();
        spawn(prefetch(generation, 10, 20, std::clamp(m_pageSize, 8, 15)));
        break;
    case OrdersTransactionFilter::purchase:
        m_prefetchToken = std::make_shared<CancelToken>();
        spawn(prefetch(generation, 5, 10, m_pageSize));
        break;
    case OrdersTransactionFilter::all:
        break;
    }
}

// Stops at the page limit, the target, the end of the list, a cancelled token or a failure. With a
// target of 20, 8 sales on the first page and 12 on the next make 20, and no third page is
// requested.
QCoro::Task<> OrdersController::prefetch(quint64 generation, int maxPages, int target, int limit) {
    const QPointer<OrdersController> self(this);
    const std::shared_ptr<CancelToken> token = m_prefetchToken;
    int matching = countOfType(state().orders);
    int pages = 0;
    try {
        while (token && !token->isCancelled() && pages < maxPages && matching < target && m_hasMore) {
            // The turn is taken anew for each page, so a loadNextPage() that is waiting gets in
            // between two background pages.
            auto waiting = acquirePageTurn(generation);
            const bool turn = co_await std::move(waiting);
            if (!self || !turn) {
                co_return;
            }
            // Checked again because the wait may have been long: another read may have reached the
            // last page or failed, or the token may have been cancelled.
            if (token->isCancelled() || !m_hasMore || state().loadFailure != OrdersLoadFailure::none) {
                releasePageTurn();
                break;
            }
            PageRead read;
            try {
                auto reading = readPage(token, false, limit);
                read = co_await std::move(reading);
            } catch (...) {
                read.failed = true;
            }
            if (!self) {
                co_return;
            }
            ++pages;
            if (read.stale) {
                releasePageTurn();
                co_return;
            }
            // A background failure ends the prefetch without marking the state. The cursor has not
            // moved, so the next loadNextPage() asks for the same page.
            if (read.failed || read.rows.isEmpty()) {
                releasePageTurn();
                break;
            }
            // The rows are appended before the turn is released, which keeps the list in the order
            // of the cursor.
            appendRows(read.rows, std::nullopt);
            releasePageTurn();
            matching = countOfType(state().orders);
        }
    } catch (...) {
    }
    // Only the run that still owns the token clears it; after a reload the member may hold the
    // token of a newer prefetch.
    if (self && generation == m_generation && m_prefetchToken == token) {
        ordersCancelToken(m_prefetchToken);
    }
}

QCoro::Task<> OrdersController::loadNextPage() {
    const QPointer<OrdersController> self(this);
    if (!m_hasMore || m_nextPageRunning || state().loading || state().loadFailure != OrdersLoadFailure::none) {
        co_return;
    }
    const quint64 generation = m_generation;
    // After a page slower than 8 seconds the size is halved, but not below 10: 30 becomes 15, then
    // 7 is raised to 10, where it stays until a reload.
    if (state().lastPageLoadMs && *state().lastPageLoadMs > kSlowPageMs && m_pageSize > kMinPageSize) {
        m_pageSize = std::clamp(m_pageSize / 2, kMinPageSize, m_pageSize);
    }
    // Set before the first suspension, so that a second call made while this one waits for its
    // turn returns at the guard above.
    m_nextPageRunning = true;
    setState(state().copyWith({.isLoadingPage = true}));
    ordersCancelToken(m_loadToken);
    const auto token = std::make_shared<CancelToken>();
    m_loadToken = token;
    const OrdersTransactionFilter filter = state().transactionFilter;
    // Pages under the sale filter hold 8 to 15 rows: a page size of 30 asks for 15, and one of 10
    // stays at 10.
    const int limit = filter == OrdersTransactionFilter::sale ? std::clamp(m_pageSize, 8, 15) : m_pageSize;

    auto waiting = acquirePageTurn(generation);
    const bool turn = co_await std::move(waiting);
    // No turn means the list was reloaded, and load() has already cleared m_nextPageRunning.
    // Clearing it here could unmark a page started since.
    if (!self || !turn) {
        co_return;
    }
    bool failed = false;
    std::optional<qint64> elapsed;
    try {
        const qint64 started = Clock::current().nowMs();
        auto reading = readPage(token, false, limit);
        PageRead read = co_await std::move(reading);
        if (!self) {
            co_return;
        }
        if (read.stale) {
            releasePageTurn();
            co_return;
        }
        failed = read.failed;
        elapsed = Clock::current().nowMs() - started;
        if (!failed) {
            // The rows are shown at once, while isLoadingPage stays set until the extra pages
            // below are done.
            OrdersState next = state();
            next.orders.append(read.rows);
            next.lastPageLoadMs = elapsed;
            next.hasMore = m_hasMore;
            setState(std::move(next));

            if (filter != OrdersTransactionFilter::all) {
                try {
                    // If the page brought no row of the wanted type, the user would see no change,
                    // so up to 6 more pages for sales or 3 for purchases are read, ending at the
                    // first that holds a match. The turn is kept throughout.
                    const int maxExtra = filter == OrdersTransactionFilter::sale ? 6 : 3;
                    int matching = countOfType(read.rows);
                    int extra = 0;
                    while (matching == 0 && extra < maxExtra && m_hasMore) {
                        auto more = readPage(token, false, limit);
                        PageRead extraRead = co_await std::move(more);
                        if (!self) {
                            co_return;
                        }
                        ++extra;
                        if (extraRead.stale) {
                            releasePageTurn();
                            co_return;
                        }
                        if (extraRead.failed) {
                            // Rows already appended stay in the list; the failure is marked at the
                            // end, and m_hasMore still allows another try.
                            failed = true;
                            break;
                        }
                        if (extraRead.rows.isEmpty()) {
                            break;
                        }
                        appendRows(extraRead.rows, std::nullopt);
                        matching = countOfType(extraRead.rows);
                    }
                } catch (...) {
                }
            }
        }
    } catch (...) {
        if (!self) {
            co_return;
        }
        // Cancelling the token is a deliberate stop, so an error that follows it is not logged.
        if (!token->isCancelled()) {
            ordersLogFailure(QStringLiteral("OrdersController: erro ao carregar próxima página: "),
                       std::current_exception());
        }
    }
    // Released before the generation is compared: the turn outlives a reload, and leaving without
    // releasing it would block the pages of the new list.
    releasePageTurn();
    if (generation != m_generation) {
        co_return;
    }
    m_nextPageRunning = false;
    if (m_loadToken == token) {
        m_loadToken.reset();
    }
    // The state is read afresh, since it may have changed during the awaits; an older copy would
    // undo those changes.
    OrdersState next = state();
    next.isLoadingPage = false;
    next.hasMore = m_hasMore;
    if (elapsed && !failed) {
        // Set with the flag's change: a duration alone is no change of the state.
        next.lastPageLoadMs = elapsed;
    }
    if (failed && !token->isCancelled()) {
        next.loadFailure = OrdersLoadFailure::nextPage;
    }
    setState(std::move(next));
}

// Counts the rows left after period, type and search text, so pages that bring only hidden rows do
// not bring it closer to 30; maxRounds limits the effort.
QCoro::Task<> OrdersController::fillVisibleForTransaction(int maxRounds) {
    const QPointer<OrdersController> self(this);
    for (int round = 0; round < maxRounds; ++round) {
        if (filtered().size() >= 30 || !m_hasMore || state().loadFailure != OrdersLoadFailure::none) {
            break;
        }
        // While another call is loading a page, the round only waits 50 ms, yet it counts: with
        // maxRounds at 4 and a page running throughout, this ends after about 200 ms without a
        // request.
        if (!m_nextPageRunning) {
            auto loading = loadNextPage();
            co_await std::move(loading);
            if (!self) {
                co_return;
            }
        }
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));
        if (!self) {
            co_return;
        }
    }
}

QCoro::Task<> OrdersController::retry() {
    const OrdersLoadFailure failure = state().loadFailure;
    if (failure == OrdersLoadFailure::nextPage) {
        // The mark must go first, because loadNextPage() refuses to run while a failure is set.
        // The cursor still points at the page that failed, so the rows already shown are kept.
        setState(state().copyWith({.loadFailure = OrdersLoadFailure::none}));
        auto loading = loadNextPage();
        co_await std::move(loading);
        co_return;
    }
    auto loading = load();
    co_await std::move(loading);
}

bool OrdersController::pageMayCome() const {
    const OrdersState &s = state();
    // A marked failure answers false even though m_hasMore may still be true, since nothing more
    // is read until retry() clears it.
    return s.isLoadingPage || (m_hasMore && !s.loading && s.loadFailure == OrdersLoadFailure::none);
}

// ---- editing --------------------------------------------------------------------

void OrdersController::addEditingOrder(const QString &orderNumber) {
    // A copy is changed and handed to setState(), so listeners learn of it. Adding a number twice,
    // or removing one that is not there, leaves the set as it was.
    QSet<QString> editing = state().editingOrders;
    editing.insert(orderNumber);
    setState(state().copyWith({.editingOrders = editing}));
}

void OrdersController::removeEditingOrder(const QString &orderNumber) {
    QSet<QString> editing = state().editingOrders;
    editing.remove(orderNumber);
    setState(state().copyWith({.editingOrders = editing}));
}

OrdersController &ordersControllerProvider(AppScope &scope) { return scope.get<OrdersController>(); }

}  // namespace qv
