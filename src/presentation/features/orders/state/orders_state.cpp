#include "presentation/features/orders/state/orders_state.h"

namespace qv {

namespace {

template <typename T>
void takeOrdersChange(T &field, const std::optional<T> &change) {
    if (change) {
        field = *change;
    }
}

template <typename T>
void takeOrdersChange(std::optional<T> &field, const std::optional<T> &change) {
    if (change) {
        field = *change;
    }
}

}  // namespace

OrdersState OrdersState::copyWith(const OrdersStateChanges &c) const {
    OrdersState next = *this;
    takeOrdersChange(next.orders, c.orders);
    takeOrdersChange(next.loading, c.loading);
    takeOrdersChange(next.loadProgress, c.loadProgress);
    takeOrdersChange(next.query, c.query);
    takeOrdersChange(next.filter, c.filter);
    takeOrdersChange(next.transactionFilter, c.transactionFilter);
    takeOrdersChange(next.editingOrders, c.editingOrders);
    takeOrdersChange(next.startDateRange, c.startDateRange);
    takeOrdersChange(next.endDateRange, c.endDateRange);
    takeOrdersChange(next.totalCount, c.totalCount);
    takeOrdersChange(next.totalValor, c.totalValor);
    takeOrdersChange(next.totalSales, c.totalSales);
    takeOrdersChange(next.totalPurchases, c.totalPurchases);
    takeOrdersChange(next.totalQuantity, c.totalQuantity);
    takeOrdersChange(next.lastPageLoadMs, c.lastPageLoadMs);
    takeOrdersChange(next.isLoadingPage, c.isLoadingPage);
    takeOrdersChange(next.hasMore, c.hasMore);
    takeOrdersChange(next.loadFailure, c.loadFailure);
    return next;
}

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
