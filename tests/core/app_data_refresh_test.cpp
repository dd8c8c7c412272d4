/*
 * Checks that bumps made through the scope function and on the controller itself advance one
 * shared counter, signalling each time.
 */
#include "core/state/app_data_refresh.h"
#include "core/state/app_scope.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace qv;

TEST(AppDataRefreshTest, BumpsGrowTheOneProcessCounterAndNotifyWatchers) {
    AppDataRefreshController &counter = appDataRefreshProvider(AppScope::root());
    // Holds only while nothing earlier in this process has bumped the counter.
    EXPECT_EQ(counter.state(), 0);
    QSignalSpy changed(&counter, &NotifierBase::changed);
    EXPECT_EQ(bumpAppDataRefresh(AppScope::root()), 1);
    EXPECT_EQ(counter.bump(), 2);
    EXPECT_EQ(&appDataRefreshProvider(AppScope::root()), &counter) << "one entry per process";
    EXPECT_EQ(changed.count(), 2);
}
