#include "presentation/features/orders/controller/orders_controller.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/http/http_request.h"
#include "core/logging/logger.h"
#include "core/state/app_data_refresh.h"
#include "core/state/app_scope.h"
#include "core/state/order_payment_changed.h"
#include "domain/entities/caixa_payment_lookup.h"
#include "domain/entities/order_detail.h"
#include "domain/entities/order_page.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_orders_analytics.h"
#include "infrastructure/sales/sales_local_data_source_orders_read.h"
#include "infrastructure/sales/sales_local_data_source_payments.h"

#include <QJsonArray>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace qv {

namespace {

const Logger &ordersLog() {
    static const Logger logger(QStringLiteral("OrdersController"));
    return logger;
}

void ordersLogFailure(const QString &prefix, const std::exception_ptr &error) {
    ordersLog().warning(prefix + describeException(error), describeException(error));
}

// Resumes one coroutine parked in a queue of wake-ups.
class OrdersQueueWaiter {
public:
    explicit OrdersQueueWaiter(std::deque<std::function<void()>> &queue) : m_queue(queue) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        m_queue.push_back([handle] { handle.resume(); });
    }
    void await_resume() const noexcept {}

private:
    std::deque<std::function<void()>> &m_queue;
};

void ordersWakeFirst(std::deque<std::function<void()>> &queue) {
    if (queue.empty()) {
        return;
    }
    std::function<void()> next = std::move(queue.front());
    queue.pop_front();
    next();
}

void ordersCancelToken(std::shared_ptr<CancelToken> &token) {
    if (token) {
        try {
            token->cancel();
        } catch (...) {
        }
        token.reset();
    }
}

QDateTime ordersStartOfDay(const QDate &date) { return QDateTime(date, QTime(0, 0)); }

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

QString ordersRangeKey(const OrderSummary &row) {
    return row.orderNumber + QLatin1Char('|') + (row.timestamp ? row.timestamp->toString(Qt::ISODate) : QString()) +
           QLatin1Char('|') + row.clientName;
}

QString ordersTypeText(const OrderSummary &row) {
    if (isPurchaseTransactionType(row.transactionType)) {
        return QStringLiteral("entrada compra purchase fornecedor");
    }
    if (isSaleTransactionType(row.transactionType)) {
        return QStringLiteral("saida venda sale cliente");
    }
    return row.transactionType.value_or(QString()).toLower();
}

bool ordersPaidStatusWord(const QString &status) {
    const QString s = status.trimmed().toLower();
    if (s.isEmpty()) {
        return false;
    }
    static const QStringList exact{QStringLiteral("pago"),     QStringLiteral("paid"),
                                   QStringLiteral("parcial"),  QStringLiteral("partial"),
                                   QStringLiteral("cancelado"), QStringLiteral("cancelada")};
    if (exact.contains(s)) {
        return true;
    }
    for (const char *word : {"pago", "paid", "parcial", "partial"}) {
        if (s.contains(QLatin1String(word))) {
            return true;
        }
    }
    return false;
}

}  // namespace

// One page as the list reads it.
struct OrdersController::PageRead {
    QList<OrderSummary> rows;  // the rows not listed yet
    qsizetype received = 0;    // rows the page held
    bool failed = false;       // the request failed: nothing else changed
    bool stale = false;        // a reload started meanwhile: dropped
    OrdersStateChanges totals;
};

// A lookup of the paid status that others may join.
struct OrdersController::InFlightPaid {
    bool done = false;
    bool answer = false;
    std::deque<std::function<void()>> waiters;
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
    connect(this, &NotifierBase::changed, this, [this] { m_filteredDirty = true; });
}

OrdersController::~OrdersController() {
    ordersCancelToken(m_loadToken);
    ordersCancelToken(m_prefetchToken);
    ordersCancelToken(m_firstPageToken);
}

// ---- pages ----------------------------------------------------------------------

QCoro::Task<OrdersController::PageRead> OrdersController::readPage(std::shared_ptr<CancelToken> token,
                                                                  bool includeTotals,
                                                                  std::optional<int> limitOverride) {
    const QPointer<OrdersController> self(this);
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
    const std::optional<QDate> start =
        s.startDateRange ? std::optional<QDate>(s.startDateRange->date()) : std::nullopt;
    const std::optional<QDate> end = s.endDateRange ? std::optional<QDate>(s.endDateRange->date()) : std::nullopt;

    SalesLocalDataSource client = m_client;
    auto fetching = client.fetchRecentOrdersPage(limit, start, end, std::move(query));
    const OrderPage page = co_await std::move(fetching);

    PageRead read;
    if (!self || generation != m_generation) {
        read.stale = true;
        co_return read;
    }
    if (page.failed) {
        read.failed = true;
        co_return read;
    }
    try {
        const QList<OrderSummary> &rows = page.rows;  // read on the worker with the page
        read.received = rows.size();
        const QJsonObject &meta = page.meta;

        if (includeTotals) {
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
            m_hasMore = rows.size() >= std::clamp(limit, 1, 1000);
        }

        QJsonValue lastId = meta.value(QLatin1String("last_id"));
        if (lastId.isUndefined()) {
            lastId = meta.value(QLatin1String("lastId"));
        }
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
        if (read.rows.isEmpty()) {
            m_hasMore = false;
        }
    } catch (...) {
        m_hasMore = false;
        read.rows.clear();
    }
    co_return read;
}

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
    if (generation != m_generation) {
        releasePageTurn();
        co_return false;
    }
    co_return true;
}

void OrdersController::releasePageTurn() {
    if (!m_pageQueue.empty()) {
        // Handed over: the turn stays taken for the next one.
        ordersWakeFirst(m_pageQueue);
        return;
    }
    m_pageTurnTaken = false;
}

void OrdersController::appendRows(const QList<OrderSummary> &rows, std::optional<qint64> elapsedMs) {
    OrdersState next = state();
    next.orders.append(rows);
    next.hasMore = m_hasMore;
    if (elapsedMs) {
        next.lastPageLoadMs = elapsedMs;
    }
    setState(std::move(next));
}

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
    const quint64 generation = ++m_generation;
    setState(state().copyWith({.loading = true, .loadProgress = 0.0, .loadFailure = OrdersLoadFailure::none}));

    const qint64 started = Clock::current().nowMs();
    m_lastId.reset();
    m_lastTs.reset();
    m_hasMore = true;
    m_nextPageRunning = false;
    m_seenOrderNumbers.clear();
    ordersCancelToken(m_loadToken);
    ordersCancelToken(m_prefetchToken);
    ordersCancelToken(m_firstPageToken);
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
    if (!self || generation != m_generation || read.stale) {
        co_return;
    }
    m_firstPageToken.reset();
    failed = failed || read.failed;

    if (failed) {
        m_hasMore = false;
        OrdersState next = state().copyWith(read.totals);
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

QCoro::Task<> OrdersController::prefetch(quint64 generation, int maxPages, int target, int limit) {
    const QPointer<OrdersController> self(this);
    const std::shared_ptr<CancelToken> token = m_prefetchToken;
    int matching = countOfType(state().orders);
    int pages = 0;
    try {
        while (token && !token->isCancelled() && pages < maxPages && matching < target && m_hasMore) {
            auto waiting = acquirePageTurn(generation);
            const bool turn = co_await std::move(waiting);
            if (!self || !turn) {
                co_return;
            }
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
            if (read.failed || read.rows.isEmpty()) {
                releasePageTurn();
                break;
            }
            appendRows(read.rows, std::nullopt);
            releasePageTurn();
            matching = countOfType(state().orders);
        }
    } catch (...) {
    }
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
    if (state().lastPageLoadMs && *state().lastPageLoadMs > kSlowPageMs && m_pageSize > kMinPageSize) {
        m_pageSize = std::clamp(m_pageSize / 2, kMinPageSize, m_pageSize);
    }
    m_nextPageRunning = true;
    setState(state().copyWith({.isLoadingPage = true}));
    ordersCancelToken(m_loadToken);
    const auto token = std::make_shared<CancelToken>();
    m_loadToken = token;
    const OrdersTransactionFilter filter = state().transactionFilter;
    const int limit = filter == OrdersTransactionFilter::sale ? std::clamp(m_pageSize, 8, 15) : m_pageSize;

    auto waiting = acquirePageTurn(generation);
    const bool turn = co_await std::move(waiting);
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
            OrdersState next = state();
            next.orders.append(read.rows);
            next.lastPageLoadMs = elapsed;
            next.hasMore = m_hasMore;
            setState(std::move(next));

            if (filter != OrdersTransactionFilter::all) {
                try {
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
        if (!token->isCancelled()) {
            ordersLogFailure(QStringLiteral("OrdersController: erro ao carregar próxima página: "),
                       std::current_exception());
        }
    }
    releasePageTurn();
    if (generation != m_generation) {
        co_return;
    }
    m_nextPageRunning = false;
    if (m_loadToken == token) {
        m_loadToken.reset();
    }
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

QCoro::Task<> OrdersController::fillVisibleForTransaction(int maxRounds) {
    const QPointer<OrdersController> self(this);
    for (int round = 0; round < maxRounds; ++round) {
        if (filtered().size() >= 30 || !m_hasMore || state().loadFailure != OrdersLoadFailure::none) {
            break;
        }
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
    return s.isLoadingPage || (m_hasMore && !s.loading && s.loadFailure == OrdersLoadFailure::none);
}

// ---- filters --------------------------------------------------------------------

void OrdersController::setFilter(OrdersFilter filter) {
    const QDateTime now = Clock::current().now();
    const QDate today = now.date();
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;
    switch (filter) {
    case OrdersFilter::all:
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

const QList<OrderSummary> &OrdersController::filtered() const {
    if (m_filteredDirty) {
        m_filtered = filterOrders(state(), Clock::current().now());
        m_filteredDirty = false;
    }
    return m_filtered;
}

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
            const bool any = std::any_of(tokens.begin(), tokens.end(), [&](const QString &t) {
                return client.contains(t) || number.contains(t) || type.contains(t);
            });
            if (!any) {
                continue;
            }
        }
        if (state.filter != OrdersFilter::all) {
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
    const int size = std::clamp(pageSize, 50, 500);
    const int cap = std::clamp((kRangeRowCap + size - 1) / size, 1, 200);
    const int pages = std::clamp(maxPages, 1, cap);
    SalesLocalDataSource client = m_client;

    OrdersRangeLoad result;
    QSet<QString> seen;
    int offset = 0;
    bool mayHaveMore = true;
    for (int page = 0; page < pages && result.orders.size() < kRangeRowCap; ++page) {
        OrderPageQuery query;
        query.offset = offset;
        const std::optional<QDate> from = start.isValid() ? std::optional<QDate>(start.date()) : std::nullopt;
        const std::optional<QDate> to = end.isValid() ? std::optional<QDate>(end.date()) : std::nullopt;
        auto fetching = client.fetchRecentOrdersPage(size, from, to, std::move(query));
        const OrderPage answer = co_await std::move(fetching);
        if (answer.failed) {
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
        if (added == 0) {
            mayHaveMore = false;
            break;
        }
        const QJsonValue more = answer.meta.value(QLatin1String("has_more"));
        mayHaveMore = more.isBool() ? more.toBool() : answer.rows.size() >= size;
        if (!mayHaveMore) {
            break;
        }
        offset += static_cast<int>(answer.rows.size());
    }
    result.stoppedAtCap = mayHaveMore;
    co_return result;
}

// ---- single-order and summary requests ----------------------------------------

QCoro::Task<SalesLocalDataSource::OrdersFiguresReading> OrdersController::fetchOrdersAppliedSummary(
    QDateTime start, QDateTime end, QString type, QString usuario) {
    SalesLocalDataSource client = m_client;
    try {
        auto fetching = client.fetchOrdersAppliedSummaryReading(start, end, type, usuario);
        co_return co_await std::move(fetching);
    } catch (...) {
        ordersLogFailure(QStringLiteral("OrdersController: erro ao buscar resumo aplicado: "), std::current_exception());
    }
    co_return SalesLocalDataSource::OrdersFiguresReading{QJsonObject{{QStringLiteral("order_count"), 0},
                                                                     {QStringLiteral("total_geral"), 0.0},
                                                                     {QStringLiteral("total_compras"), 0.0},
                                                                     {QStringLiteral("total_vendas"), 0.0}},
                                                         false};
}

QCoro::Task<SalesLocalDataSource::OrdersFiguresReading> OrdersController::fetchOrderMaterialQuantities(
    QDateTime start, QDateTime end, QString type, QString usuario) {
    SalesLocalDataSource client = m_client;
    try {
        auto fetching = client.fetchOrderMaterialQuantitiesReading(start, end, type, usuario);
        co_return co_await std::move(fetching);
    } catch (...) {
        ordersLogFailure(QStringLiteral("OrdersController: erro ao buscar quantidades por material: "),
                   std::current_exception());
    }
    co_return SalesLocalDataSource::OrdersFiguresReading{QJsonObject{{QStringLiteral("data"), QJsonArray()},
                                                                     {QStringLiteral("matchedOrders"), 0},
                                                                     {QStringLiteral("totalWeight"), 0.0}},
                                                         false};
}

QCoro::Task<QMap<QString, QList<QJsonObject>>> OrdersController::fetchOrderItemsBatch(QStringList orderNumbers) {
    SalesLocalDataSource client = m_client;
    try {
        auto fetching = client.fetchOrderItemsBatch(std::move(orderNumbers));
        co_return co_await std::move(fetching);
    } catch (...) {
        ordersLogFailure(QStringLiteral("OrdersController: erro ao buscar itens em batch: "), std::current_exception());
    }
    co_return {};
}

namespace {

QJsonObject ordersSnapshotOf(const OrderDetail &detail) {
    QJsonArray items;
    for (const QJsonObject &item : detail.items) {
        items.append(item);
    }
    return QJsonObject{{QStringLiteral("header"), QJsonObject::fromVariantMap(detail.header)},
                       {QStringLiteral("items"), items}};
}

}  // namespace

QCoro::Task<std::optional<QJsonObject>> OrdersController::fetchOrderSnapshot(QString orderNumber) {
    SalesLocalDataSource client = m_client;
    try {
        auto fetching = client.fetchOrder(std::move(orderNumber));
        const std::optional<OrderDetail> detail = co_await std::move(fetching);
        if (detail) {
            co_return ordersSnapshotOf(*detail);
        }
        co_return std::nullopt;
    } catch (...) {
        ordersLogFailure(QStringLiteral("OrdersController: erro ao ler snapshot do pedido: "), std::current_exception());
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QJsonObject>> OrdersController::fetchOrderFull(QString orderNumber) {
    SalesLocalDataSource client = m_client;
    try {
        auto fetching = client.fetchOrder(std::move(orderNumber));
        const std::optional<OrderDetail> detail = co_await std::move(fetching);
        if (detail) {
            co_return ordersSnapshotOf(*detail);
        }
    } catch (...) {
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> OrdersController::fetchOrderPaymentCode(QString orderNumber) {
    SalesLocalDataSource client = m_client;
    try {
        auto fetching = client.fetchOrderPayment(std::move(orderNumber));
        co_return co_await std::move(fetching);
    } catch (...) {
    }
    co_return std::nullopt;
}

// ---- editing --------------------------------------------------------------------

void OrdersController::addEditingOrder(const QString &orderNumber) {
    QSet<QString> editing = state().editingOrders;
    editing.insert(orderNumber);
    setState(state().copyWith({.editingOrders = editing}));
}

void OrdersController::removeEditingOrder(const QString &orderNumber) {
    QSet<QString> editing = state().editingOrders;
    editing.remove(orderNumber);
    setState(state().copyWith({.editingOrders = editing}));
}

// ---- paid status ----------------------------------------------------------------

bool OrdersController::isPaidStatusValue(const QString &status) { return ordersPaidStatusWord(status); }

std::optional<bool> OrdersController::cachedOrderPaid(const QString &orderNumber) const {
    const auto it = m_paidCache.constFind(orderNumber.trimmed());
    if (it == m_paidCache.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

bool OrdersController::cacheOrderPaid(const QString &key, bool paid) {
    if (!key.isEmpty()) {
        m_paidCache.insert(key, paid);
    }
    return paid;
}

void OrdersController::invalidateOrderPaidCache(const std::optional<QString> &orderNumber) {
    const QString key = orderNumber.value_or(QString()).trimmed();
    if (key.isEmpty()) {
        m_paidCache.clear();
        return;
    }
    m_paidCache.remove(key);
}

QCoro::Task<std::optional<bool>> OrdersController::withOrderPaidFallbackSlot(
    std::function<QCoro::Task<std::optional<bool>>()> lookup) {
    const QPointer<OrdersController> self(this);
    if (m_slotsRunning >= kPaidLookupSlots) {
        OrdersQueueWaiter waiting(m_slotQueue);
        co_await waiting;
        if (!self) {
            co_return std::nullopt;
        }
    }
    ++m_slotsRunning;
    std::optional<bool> answer;
    std::exception_ptr error;
    try {
        auto running = lookup();
        answer = co_await std::move(running);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) {
        co_return std::nullopt;
    }
    --m_slotsRunning;
    ordersWakeFirst(m_slotQueue);
    if (error) {
        std::rethrow_exception(error);
    }
    co_return answer;
}

QCoro::Task<std::optional<bool>> OrdersController::resolveOrderPaidFallback(
    QString orderNumber, std::optional<QString> authenticationCode, bool unknownAsLocked) {
    SalesLocalDataSource client = m_client;
    std::optional<QJsonObject> status;
    auto batching = client.fetchOrderFinancialStatusesBatch(QStringList{orderNumber});
    const QMap<QString, QJsonObject> batch = co_await std::move(batching);
    if (batch.contains(orderNumber)) {
        status = batch.value(orderNumber);
    } else if (batch.contains(orderNumber.trimmed())) {
        status = batch.value(orderNumber.trimmed());
    }
    if (!status) {
        auto single = client.fetchOrderFinancialStatus(orderNumber);
        status = co_await std::move(single);
    }
    if (status) {
        const QJsonValue paid = status->value(QLatin1String("alreadyPaid"));
        if (paid.isBool()) {
            co_return paid.toBool();
        }
        const QJsonValue locked = status->value(QLatin1String("financeiro_imutavel"));
        if (locked.isBool()) {
            co_return locked.toBool();
        }
        QJsonValue word = status->value(QLatin1String("statusPagamento"));
        if (word.isUndefined() || word.isNull()) {
            word = status->value(QLatin1String("status_pagamento"));
        }
        const QString text = SalesLocalDataSource::stringValue(word).trimmed();
        if (!text.isEmpty()) {
            co_return ordersPaidStatusWord(text);
        }
    }
    QString code = authenticationCode.value_or(QString());
    if (!authenticationCode && status) {
        code = SalesLocalDataSource::stringValue(status->value(QLatin1String("authenticationCode")));
    }
    if (!code.trimmed().isEmpty()) {
        auto looking = client.lookupPaymentByAuthCode(code.trimmed());
        const CaixaPaymentLookup payment = co_await std::move(looking);
        if (payment.alreadyPaid) {
            co_return true;
        }
        if (!payment.status.trimmed().isEmpty()) {
            co_return ordersPaidStatusWord(payment.status);
        }
    }
    // Nothing learned: the caller answers with its default and does not keep it.
    (void)unknownAsLocked;
    co_return std::nullopt;
}

QCoro::Task<bool> OrdersController::isOrderPaid(QString orderNumber, std::optional<bool> knownPaid,
                                                std::optional<QString> authenticationCode,
                                                std::optional<QString> paymentStatus) {
    const QPointer<OrdersController> self(this);
    const QString key = orderNumber.trimmed();
    if (!key.isEmpty()) {
        const auto cached = m_paidCache.constFind(key);
        if (cached != m_paidCache.constEnd()) {
            co_return *cached;
        }
    }
    if (knownPaid) {
        co_return cacheOrderPaid(key, *knownPaid);
    }
    if (paymentStatus && !paymentStatus->trimmed().isEmpty()) {
        co_return cacheOrderPaid(key, isPaidStatusValue(*paymentStatus));
    }
    if (!key.isEmpty()) {
        const auto flying = m_paidInFlight.constFind(key);
        if (flying != m_paidInFlight.constEnd()) {
            const std::shared_ptr<InFlightPaid> flight = *flying;
            if (!flight->done) {
                OrdersQueueWaiter waiting(flight->waiters);
                co_await waiting;
            }
            co_return flight->answer;
        }
    }

    const auto flight = std::make_shared<InFlightPaid>();
    if (!key.isEmpty()) {
        m_paidInFlight.insert(key, flight);
    }
    std::optional<bool> answer;
    try {
        auto slot = withOrderPaidFallbackSlot([this, orderNumber, authenticationCode]() {
            return resolveOrderPaidFallback(orderNumber, authenticationCode, false);
        });
        answer = co_await std::move(slot);
    } catch (...) {
        answer.reset();
    }
    const bool paid = answer.value_or(false);
    flight->done = true;
    flight->answer = paid;
    if (self) {
        // A lookup that learned nothing (a failed request among them) is not
        // kept: the row asks again the next time it is shown.
        if (answer) {
            cacheOrderPaid(key, paid);
        }
        if (m_paidInFlight.value(key) == flight) {
            m_paidInFlight.remove(key);
        }
    }
    while (!flight->waiters.empty()) {
        ordersWakeFirst(flight->waiters);
    }
    co_return paid;
}

QCoro::Task<bool> OrdersController::confirmOrderLockedForMutation(QString orderNumber,
                                                                  std::optional<QString> authenticationCode) {
    const QPointer<OrdersController> self(this);
    const QString key = orderNumber.trimmed();
    m_paidCache.remove(key);
    std::optional<bool> answer;
    try {
        auto slot = withOrderPaidFallbackSlot([this, orderNumber, authenticationCode]() {
            return resolveOrderPaidFallback(orderNumber, authenticationCode, true);
        });
        answer = co_await std::move(slot);
    } catch (...) {
        answer.reset();
    }
    if (self && answer) {
        cacheOrderPaid(key, *answer);
    }
    // Whatever could not be learned counts as locked.
    co_return answer.value_or(true);
}

OrdersController &ordersControllerProvider(AppScope &scope) { return scope.get<OrdersController>(); }

}  // namespace qv
