/*
 * Checks when the automatic catalogue copy runs: at a login or an hourly tick once the last copy
 * is twelve hours old, but not while the offline shell is open. The fixture puts a fake clock in
 * place of the real one, and the tests age the last copy through the store's meta values. A
 * CatalogueService answers the downloads, and the number of price-table requests tells how many
 * copies were started.
 */
#include "offline/offline_catalog_fake.h"
#include "offline/offline_test_support.h"

#include "async_helpers.h"
#include "service_test_fixture.h"

#include "core/clock/clock.h"
#include "offline/services/offline_catalog_auto_sync_service.h"
#include "offline/storage/offline_database.h"

#include <gtest/gtest.h>

#include <chrono>

namespace qv::test {
namespace {

using namespace std::chrono_literals;

class OfflineCatalogAutoSyncTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        // A session that outlives the hours the clock is moved by.
        saveTestSession("tok-1", "1007", "key-9", 30 * 24 * 3600);
    }
    // The flag is set through a static function and would otherwise carry over into the next test.
    void TearDown() override { OfflineCatalogAutoSyncService::setOfflineShellOpen(false); }

    // Counts failed copies too: with kMaterials failing, the price tables are still asked for.
    int copies() const { return service.count("GET", CatalogueService::kTables); }
    // Counts back from the fake clock, so 11.99 hours ends up about 36 seconds short of twelve.
    void lastCopyHoursAgo(double hours) {
        db().setMeta(QStringLiteral("catalog_updated_at"),
                     clock.now().addSecs(static_cast<qint64>(-hours * 3600)).toString(Qt::ISODateWithMs));
    }
    void login() { runTask(OfflineCatalogAutoSyncService::onAuthenticatedOnline(UserAccount{.userId = 3})); }
    // Moves the clock by whole hours, letting each hourly tick's copy end.
    void advanceHours(int hours) {
        for (int i = 0; i < hours; ++i) {
            clock.advance(1h);
            ASSERT_TRUE(waitUntil([] { return !OfflineCatalogAutoSyncService::running(); })) << "a copy did not end";
        }
    }

    // Declared before the ScopedClock that points to it, so it is built first and destroyed last.
    FakeClock clock{QDateTime(QDate(2026, 1, 15), QTime(10, 0))};
    ScopedClock scoped{&clock};
};

TEST_F(OfflineCatalogAutoSyncTest, ALoginCopiesOnlyWhenTheLastCopyIsTwelveHoursOld) {
    CatalogueService catalogue(service);
    const struct {
        double hours;
        int copies;
    } rows[] = {{11, 0}, {11.99, 0}, {12, 1}, {30, 1}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.hours);
        const int before = copies();
        lastCopyHoursAgo(row.hours);
        // The copy of an earlier row leaves this mark; without it, only the age in
        // catalog_updated_at decides.
        db().removeMeta(QStringLiteral("catalog_auto_sync_last_at"));
        login();
        EXPECT_EQ(copies() - before, row.copies);
    }
    // A copy puts the next one off by twelve hours.
    const int before = copies();
    // The clock has not moved since the copy made for the 30-hour row.
    login();
    EXPECT_EQ(copies(), before);
}

TEST_F(OfflineCatalogAutoSyncTest, HourlyTicksCopyTwelveHoursAfterTheLastCopy) {
    CatalogueService catalogue(service);
    // A copy made by hand at 10:00.
    lastCopyHoursAgo(0);
    login();
    EXPECT_EQ(copies(), 0);
    EXPECT_TRUE(OfflineCatalogAutoSyncService::timerStarted());
    advanceHours(1);  // 11:00
    EXPECT_EQ(copies(), 0);
    advanceHours(10);  // 21:00
    EXPECT_EQ(copies(), 0);
    // Exactly twelve hours after 10:00, so the limit itself already counts as due.
    advanceHours(1);  // 22:00
    EXPECT_EQ(copies(), 1);
    advanceHours(11);  // 09:00 the next day
    EXPECT_EQ(copies(), 1);
}

TEST_F(OfflineCatalogAutoSyncTest, WhileTheOfflineShellIsOpenNeitherLoginNorTickCopies) {
    CatalogueService catalogue(service);
    lastCopyHoursAgo(1);
    login();
    ASSERT_TRUE(OfflineCatalogAutoSyncService::timerStarted());
    OfflineCatalogAutoSyncService::setOfflineShellOpen(true);
    // The last copy is 15 hours old by the end of this, so a copy is due and only the open shell
    // holds it back.
    advanceHours(14);
    login();
    EXPECT_EQ(copies(), 0);
    OfflineCatalogAutoSyncService::setOfflineShellOpen(false);
    advanceHours(1);
    EXPECT_EQ(copies(), 1);
}

TEST_F(OfflineCatalogAutoSyncTest, AFailedCopyIsTriedAgainAtTheNextTick) {
    CatalogueService catalogue(service);
    catalogue.failing = {CatalogueService::kMaterials};
    // No time of an earlier copy is set in this test, so the login copies at once.
    login();
    EXPECT_EQ(copies(), 1);
    // The mark is missing after a failure, so the next tick does not have to wait out twelve
    // hours.
    EXPECT_FALSE(db().getMeta(QStringLiteral("catalog_auto_sync_last_at")));
    catalogue.failing.clear();
    advanceHours(1);
    EXPECT_EQ(copies(), 2);
    EXPECT_TRUE(db().getMeta(QStringLiteral("catalog_auto_sync_last_at")));
}

}  // namespace
}  // namespace qv::test
