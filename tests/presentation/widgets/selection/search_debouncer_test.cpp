/*
 * Checks on a fake clock that a debouncer runs the last action it was given, one delay after that
 * call, and drops it when disposed or destroyed.
 */
#include "core/clock/clock.h"
#include "presentation/widgets/selection/search_debouncer.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace std::chrono_literals;

TEST(SearchDebouncerTest, OnlyTheLastOfAQuickSeriesRunsOnceOneDelayAfterIt) {
    FakeClock clock;
    // Puts the fake clock in place for this scope, so time moves just when the test advances it.
    ScopedClock scoped(&clock);
    SearchDebouncer debouncer(450ms);
    QStringList ran;
    debouncer.run([&] { ran.append(QStringLiteral("a")); });
    clock.advance(200ms);
    debouncer.run([&] { ran.append(QStringLiteral("b")); });
    clock.advance(200ms);
    debouncer.run([&] { ran.append(QStringLiteral("c")); });
    // The third call came at 400 ms and is due at 850; this stops at 849, well past the 450 of the
    // first.
    clock.advance(449ms);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(debouncer.isPending());
    clock.advance(1ms);
    EXPECT_EQ(ran, QStringList{QStringLiteral("c")});
    clock.advance(5000ms);
    EXPECT_EQ(ran.size(), 1);
    EXPECT_FALSE(debouncer.isPending());
}

TEST(SearchDebouncerTest, DisposeCancelsThePendingAction) {
    FakeClock clock;
    ScopedClock scoped(&clock);
    int runs = 0;
    {
        SearchDebouncer debouncer(400ms);
        debouncer.run([&] { ++runs; });
        clock.advance(100ms);
        debouncer.dispose();
        clock.advance(1000ms);
        EXPECT_EQ(runs, 0);
        // Usable again after dispose.
        debouncer.run([&] { ++runs; });
        clock.advance(400ms);
        EXPECT_EQ(runs, 1);
        // Still pending when the scope ends, so the destructor has to cancel it.
        debouncer.run([&] { ++runs; });
    }
    clock.advance(1000ms);
    EXPECT_EQ(runs, 1) << "destroying it cancels too";
    EXPECT_EQ(clock.pendingCount(), 0);
}
