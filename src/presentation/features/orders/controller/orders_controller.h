#pragma once

// The orders list's controller: the one writer of OrdersState. It reads the
// list from the service one page at a time (keyset cursor, adaptive page size),
// fills type-filtered lists in the background, computes the rows to show, loads
// whole date ranges for the exports, and answers whether an order is paid from
// a cache of the service's financial status.
//
// Failures: no operation fails towards its caller. A page that could not be
// read leaves the rows and the has-more flag as they were and marks the state
// (OrdersState::loadFailure) so the list can offer to try again; the single
// order requests answer their fallbacks; a failed paid-status lookup answers
// "not paid" and is not remembered.
//
// An entry of the session scope: another login or a unit switch starts with
// an empty list and an empty paid cache.
#include "core/state/notifier.h"
#include "core/state/scope_lifetime.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/orders/state/orders_state.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <coroutine>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace qv {

class AppScope;
class CancelToken;
struct OrderDetail;

// What a whole-range load gathered, and whether it is the whole range: a page
// request that failed, or the cap on rows or pages, stops it early.
struct OrdersRangeLoad {
    QList<OrderSummary> orders;
    bool failed = false;        // a page request failed: the rows after it are missing
    bool stoppedAtCap = false;  // the row or page cap stopped it while more pages could follow

    bool complete() const { return !failed && !stoppedAtCap; }
};

class OrdersController : public Notifier<OrdersState> {
    Q_OBJECT
public:
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;

    static constexpr int kDefaultPageSize = 30;
    static constexpr int kMinPageSize = 10;
    static constexpr int kSlowPageMs = 8000;
    static constexpr int kRangeRowCap = 5000;
    static constexpr int kPaidLookupSlots = 2;

    // Takes the service client of ordersLocalDataSourceProvider, reloads the
    // list whenever the scope's data-refresh counter moves, and forgets the
    // paid mark of an order whose payment the scope's notifier announces
    // changed (every mark when it names none).
    explicit OrdersController(AppScope &scope);
    explicit OrdersController(SalesLocalDataSource client);
    ~OrdersController() override;

    SalesLocalDataSource &dataSource() { return m_client; }

    // ----- the list -----

    // Reloads from the first page with the service's totals. Rows of a page
    // asked for before the reload are never shown.
    QCoro::Task<> load();
    // Appends the next page (under a type filter, up to a few more until one
    // holds a row of the type). Nothing while a reload or a page runs, or
    // when there are no more pages.
    QCoro::Task<> loadNextPage();
    // Reads next pages, up to maxRounds, while fewer than 30 rows are shown.
    QCoro::Task<> fillVisibleForTransaction(int maxRounds);
    // Asks again for what failed: the first page (a reload) or the next page.
    QCoro::Task<> retry();

    void setFilter(OrdersFilter filter);
    void setTransactionFilter(OrdersTransactionFilter filter);
    void applyQuery(const QString &query);
    void setCustomRange(const QDateTime &start, const QDateTime &end);
    void clearCustomRange();

    // The rows to show now (period, type and search text). Computed once per
    // state change.
    const QList<OrderSummary> &filtered() const;
    // The same rule over any state, for a given "now".
    static QList<OrderSummary> filterOrders(const OrdersState &state, const QDateTime &now);
    // Whether a further page may still come (the footer's spinner).
    bool pageMayCome() const;

    // The page size the next page asks for (30, halved after slow pages).
    int pageSize() const { return m_pageSize; }

    // Every order of the range, without duplicates, at most about 5,000.
    QCoro::Task<OrdersRangeLoad> loadAllOrdersInRange(QDateTime start, QDateTime end, int maxPages, int pageSize);

    // ----- single-order and summary requests (fallbacks on failure) -----

    // The two figures reads of a period, marked answered or not; a read the
    // service did not answer holds the neutral map (zeros, an empty "data").
    QCoro::Task<SalesLocalDataSource::OrdersFiguresReading> fetchOrdersAppliedSummary(QDateTime start, QDateTime end,
                                                                                      QString type, QString usuario);
    QCoro::Task<SalesLocalDataSource::OrdersFiguresReading> fetchOrderMaterialQuantities(QDateTime start,
                                                                                         QDateTime end, QString type,
                                                                                         QString usuario);
    QCoro::Task<QMap<QString, QList<QJsonObject>>> fetchOrderItemsBatch(QStringList orderNumbers);
    // A map with "header" and "items", or none.
    QCoro::Task<std::optional<QJsonObject>> fetchOrderSnapshot(QString orderNumber);
    QCoro::Task<std::optional<QJsonObject>> fetchOrderFull(QString orderNumber);
    QCoro::Task<std::optional<QString>> fetchOrderPaymentCode(QString orderNumber);

    // ----- orders reopened for editing (emptied by every reload) -----

    void addEditingOrder(const QString &orderNumber);
    void removeEditingOrder(const QString &orderNumber);

    // ----- paid status -----

    // Whether the order's finances are closed. What the row already knows
    // (its flag, then its status word) answers first; otherwise the cache, a
    // lookup in flight for the same order, or a new lookup (at most two run at
    // once, the others wait in arrival order).
    QCoro::Task<bool> isOrderPaid(QString orderNumber, std::optional<bool> knownPaid = std::nullopt,
                                  std::optional<QString> authenticationCode = std::nullopt,
                                  std::optional<QString> paymentStatus = std::nullopt);
    // Forgets one order's answer, or every answer without a number.
    void invalidateOrderPaidCache(const std::optional<QString> &orderNumber = std::nullopt);
    // The strict check before an order is changed or deleted: always asks the
    // service, and anything that cannot be learned counts as locked.
    QCoro::Task<bool> confirmOrderLockedForMutation(QString orderNumber,
                                                    std::optional<QString> authenticationCode = std::nullopt);
    // The cached answer of an order, if any.
    std::optional<bool> cachedOrderPaid(const QString &orderNumber) const;
    // Whether a status word counts as paid (paid, partly paid, cancelled).
    static bool isPaidStatusValue(const QString &status);

    // Lookups running now and waiting for a slot (tests and the badge's tests).
    int paidLookupsRunning() const { return m_slotsRunning; }
    int paidLookupsWaiting() const { return static_cast<int>(m_slotQueue.size()); }

private:
    struct PageRead;
    struct InFlightPaid;

    QCoro::Task<PageRead> readPage(std::shared_ptr<CancelToken> token, bool includeTotals,
                                   std::optional<int> limitOverride);
    // Waits for the page queue; false when a reload made the wait pointless.
    QCoro::Task<bool> acquirePageTurn(quint64 generation);
    void releasePageTurn();
    QCoro::Task<> prefetch(quint64 generation, int maxPages, int target, int limit);
    void appendRows(const QList<OrderSummary> &rows, std::optional<qint64> elapsedMs);
    int countOfType(const QList<OrderSummary> &rows) const;
    bool passesTypeFilter(const OrderSummary &row) const;

    // The service's answer, or none when nothing could be learned (a request
    // failed, or the order is unknown to it).
    QCoro::Task<std::optional<bool>> resolveOrderPaidFallback(QString orderNumber,
                                                              std::optional<QString> authenticationCode,
                                                              bool unknownAsLocked);
    // Runs a lookup within the limit of running lookups; the others wait in
    // arrival order.
    QCoro::Task<std::optional<bool>> withOrderPaidFallbackSlot(
        std::function<QCoro::Task<std::optional<bool>>()> lookup);
    bool cacheOrderPaid(const QString &key, bool paid);

    SalesLocalDataSource m_client;

    int m_pageSize = kDefaultPageSize;
    std::optional<QString> m_lastId;
    std::optional<QDateTime> m_lastTs;
    bool m_hasMore = true;
    bool m_nextPageRunning = false;
    quint64 m_generation = 0;
    QSet<QString> m_seenOrderNumbers;
    std::shared_ptr<CancelToken> m_loadToken;
    std::shared_ptr<CancelToken> m_prefetchToken;
    std::shared_ptr<CancelToken> m_firstPageToken;
    bool m_pageTurnTaken = false;
    std::deque<std::function<void()>> m_pageQueue;

    mutable bool m_filteredDirty = true;
    mutable QList<OrderSummary> m_filtered;

    QHash<QString, bool> m_paidCache;
    QHash<QString, std::shared_ptr<InFlightPaid>> m_paidInFlight;
    int m_slotsRunning = 0;
    std::deque<std::function<void()>> m_slotQueue;
};

OrdersController &ordersControllerProvider(AppScope &scope);

}  // namespace qv
