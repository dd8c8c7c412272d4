#pragma once

#include "domain/entities/order_summary.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace qv {

// The period of the orders list.
enum class OrdersFilter { all, today, month, customRange };

// The type of the orders list.
enum class OrdersTransactionFilter { all, purchase, sale };

// Why the list could not load what it asked for. The rows already loaded and
// the has-more flag stay; the list offers to try again.
enum class OrdersLoadFailure {
    none,
    firstPage,  // the reload's first page failed: nothing to show
    nextPage,   // a later page failed: the rows above stay
};

// What OrdersState::copyWith changes: a field left out, or given as none,
// keeps its value. The three nullable dates therefore cannot be cleared
// through it; a page append that must carry every field builds the state from
// the current one instead.
struct OrdersStateChanges {
    std::optional<QList<OrderSummary>> orders;
    std::optional<bool> loading;
    std::optional<double> loadProgress;
    std::optional<QString> query;
    std::optional<OrdersFilter> filter;
    std::optional<OrdersTransactionFilter> transactionFilter;
    std::optional<QSet<QString>> editingOrders;
    std::optional<QDateTime> startDateRange;
    std::optional<QDateTime> endDateRange;
    std::optional<int> totalCount;
    std::optional<double> totalValor;
    std::optional<double> totalSales;
    std::optional<double> totalPurchases;
    std::optional<double> totalQuantity;
    std::optional<qint64> lastPageLoadMs;
    std::optional<bool> isLoadingPage;
    std::optional<bool> hasMore;
    std::optional<OrdersLoadFailure> loadFailure;
};

// Everything the orders list shows. A value: every change makes a new state.
// Two states are equal when every field but lastPageLoadMs is equal.
struct OrdersState {
    QList<OrderSummary> orders;  // every row loaded so far, in page order
    bool loading = false;        // a full reload (first page) is running
    double loadProgress = 0;     // 0..1; a reload sets 0 when it starts and ends
    QString query;
    OrdersFilter filter = OrdersFilter::all;
    OrdersTransactionFilter transactionFilter = OrdersTransactionFilter::all;
    QSet<QString> editingOrders;  // reopened for editing since the last reload
    std::optional<QDateTime> startDateRange;
    std::optional<QDateTime> endDateRange;
    int totalCount = 0;  // the whole result, as the service counts it
    double totalValor = 0;
    double totalSales = 0;
    double totalPurchases = 0;
    double totalQuantity = 0;  // kg
    std::optional<qint64> lastPageLoadMs;
    bool isLoadingPage = false;  // a next-page load is running
    bool hasMore = false;
    OrdersLoadFailure loadFailure = OrdersLoadFailure::none;

    OrdersState copyWith(const OrdersStateChanges &changes) const;

    bool operator==(const OrdersState &other) const;
};

}  // namespace qv
