/*
 * Pins down two rules of the orders state: a copy changes the fields it is given and keeps the
 * rest, and equality leaves the last page's load time out while still seeing a load failure, an
 * order being edited or a different row.
 */
#include "presentation/features/orders/state/orders_state.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(OrdersStateTest, ACopyCarriesOverWhatItIsNotGivenAndNoneNeverClearsADate) {
    OrdersState state;
    state.query = QStringLiteral("ana");
    state.startDateRange = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
    state.endDateRange = QDateTime(QDate(2026, 4, 1), QTime(0, 0));
    state.lastPageLoadMs = 120;
    state.totalCount = 7;

    // An empty date counts as "not given", so the start of 1 March stays in the copy.
    const OrdersState copied = state.copyWith({.loading = true, .startDateRange = std::nullopt});
    EXPECT_TRUE(copied.loading);
    EXPECT_EQ(copied.query, QStringLiteral("ana"));
    EXPECT_EQ(copied.startDateRange, state.startDateRange);
    EXPECT_EQ(copied.endDateRange, state.endDateRange);
    EXPECT_EQ(copied.lastPageLoadMs, 120);
    EXPECT_EQ(copied.totalCount, 7);

    const OrdersState moved = state.copyWith(
        {.filter = OrdersFilter::customRange, .endDateRange = QDateTime(QDate(2026, 5, 1), QTime(0, 0))});
    EXPECT_EQ(moved.filter, OrdersFilter::customRange);
    EXPECT_EQ(moved.endDateRange, QDateTime(QDate(2026, 5, 1), QTime(0, 0)));
}

TEST(OrdersStateTest, TheLastPagesDurationTakesNoPartInEquality) {
    OrdersState a;
    OrdersState b;
    a.lastPageLoadMs = 10;
    b.lastPageLoadMs = 9000;
    EXPECT_EQ(a, b);

    // Apart from its duration, a keeps its defaults, so each inequality below comes from one
    // field.
    b.loadFailure = OrdersLoadFailure::nextPage;
    EXPECT_NE(a, b);
    OrdersState c;
    c.editingOrders = {QStringLiteral("45")};
    EXPECT_NE(a, c);
    OrdersState d;
    d.orders = {OrderSummary{.orderNumber = QStringLiteral("1")}};
    EXPECT_NE(a, d);
}
