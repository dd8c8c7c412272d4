/*
 * Produces a new orders-list state from the current one plus a set of optional changes, and
 * decides when two states count as equal. copyWith copies the whole state first and then
 * overwrites what was given, so a new field needs a line there and in operator== as well.
 */
#include "presentation/features/orders/state/orders_state.h"

namespace qv {

namespace {

template <typename T>
void take(T &field, const std::optional<T> &change) {
    if (change) {
        field = *change;
    }
}

// Serves the fields that are optional themselves, such as startDateRange. The template above
// cannot match them, because T would be deduced differently from its two arguments.
template <typename T>
void take(std::optional<T> &field, const std::optional<T> &change) {
    if (change) {
        field = *change;
    }
}

}  // namespace

OrdersState OrdersState::copyWith(const OrdersStateChanges &c) const {
    OrdersState next = *this;
    take(next.orders, c.orders);
    take(next.loading, c.loading);
    take(next.loadProgress, c.loadProgress);
    take(next.query, c.query);
    take(next.filter, c.filter);
    take(next.transactionFilter, c.transactionFilter);
    take(next.editingOrders, c.editingOrders);
    take(next.startDateRange, c.startDateRange);
    take(next.endDateRange, c.endDateRange);
    take(next.totalCount, c.totalCount);
    take(next.totalValor, c.totalValor);
    take(next.totalSales, c.totalSales);
    take(next.totalPurchases, c.totalPurchases);
    take(next.totalQuantity, c.totalQuantity);
    take(next.lastPageLoadMs, c.lastPageLoadMs);
    take(next.isLoadingPage, c.isLoadingPage);
    take(next.hasMore, c.hasMore);
    take(next.loadFailure, c.loadFailure);
    return next;
}

// The order list comes last, so a difference in a cheaper field settles the answer before any rows
// are compared.
bool OrdersState::operator==(const OrdersState &o) const {
    // lastPageLoadMs is a measurement, not something the list shows.
    return loading == o.loading && loadProgress == o.loadProgress && query == o.query && filter == o.filter &&
           transactionFilter == o.transactionFilter && startDateRange == o.startDateRange &&
           endDateRange == o.endDateRange && totalCount == o.totalCount && totalValor == o.totalValor &&
           totalSales == o.totalSales && totalPurchases == o.totalPurchases && totalQuantity == o.totalQuantity &&
           isLoadingPage == o.isLoadingPage && hasMore == o.hasMore && loadFailure == o.loadFailure &&
           editingOrders == o.editingOrders && orders == o.orders;
}

}  // namespace qv
