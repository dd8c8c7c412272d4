// The stock list against the loopback fake service: the whole list past the
// service's first limit, a failed read that keeps what was shown, overlapping
// reads where only the newest counts, and the refresh counter.
#include "async_helpers.h"
#include "presentation/features/inventory/inventory_test_lines.h"
#include "service_test_fixture.h"

#include "core/async/spawn.h"
#include "core/logging/logger.h"
#include "core/state/app_data_refresh.h"
#include "presentation/features/inventory/controller/inventory_stock_controller.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Runs an InventoryStockController against the fixture's fake service and checks the list, the
// error and the loading flag it exposes. A test sets `rows` and `status`, which the GET handler
// uses to build its reply, and then starts a read with load(). Simple tests run that read to its
// end with runTask. Tests about overlap or lifetime spawn it instead and use hold, releaseOne and
// release to choose when each reply leaves. The refresh test shares a counter with the controller
// and compares the requests that reached the service with the loads it started.
const QString kControllerStockPath = u"/api/materials"_s;

QJsonObject controllerStockRow(const QString &code, const QString &name, double quantity) {
    return QJsonObject{{"code", code}, {"name", name}, {"unit", "KG"}, {"quantity", quantity}};
}

// Zero padding makes the order of the names as text equal the order of the numbers: 9 gives M0009
// and 10 gives M0010, where unpadded "M10" would sort before "M9". It holds up to 10000 rows.
QJsonArray controllerNumberedRows(int count, const QString &prefix) {
    QJsonArray rows;
    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(i).rightJustified(4, u'0');
        rows.append(controllerStockRow(prefix + n, prefix + u" material "_s + n, i));
    }
    return rows;
}

// Keeps the order of the list, so a comparison checks the sorting as well as the content.
QStringList controllerCodesOf(const QList<InventoryItem> &items) {
    QStringList codes;
    for (const InventoryItem &item : items) {
        codes.append(item.code);
    }
    return codes;
}

class InventoryStockControllerTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base SetUp only returns from that function. The macro makes this
        // one stop too, so no handler is registered on a fixture that is half set up.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"12"_s);
        // The service answers at most `limit` rows, as the real one does.
        service.on("GET", kControllerStockPath,
                   [this](const RecordedRequest &request) { return stockListReply(rows, status, request); });
    }

    // Counts requests that reached the service, not loads the controller began; loadsStarted()
    // gives the latter.
    int reads() const { return service.count(u"GET"_s, kControllerStockPath); }

    QJsonArray rows;
    // Any value but 200 makes stockListReply send a message object in place of the rows.
    int status = 200;
    // As a fixture member it outlives the controller a test creates locally with its address.
    AppDataRefreshController refresh;
};

TEST_F(InventoryStockControllerTest, ReadsEveryMaterialEvenPastTheServicesFirstLimit) {
    rows = controllerNumberedRows(600, u"M"_s);
    InventoryStockController controller{SalesLocalDataSource{}};
    runTask(controller.load());
    // stockListReply cuts its answer at the request's `limit`, so 600 items can only arrive if the
    // controller asks for enough rows.
    EXPECT_EQ(controller.items().size(), 600);
    EXPECT_FALSE(controller.isLoading());
    EXPECT_FALSE(controller.error());
    // Sorted by name: the last numbered one last.
    EXPECT_EQ(controller.items().last().code, u"M0599"_s);
}

TEST_F(InventoryStockControllerTest, AFailedReadKeepsTheListShownAndTellsItUntilAReadAnswers) {
    rows = QJsonArray{controllerStockRow(u"CU"_s, u"Cobre"_s, 10), controllerStockRow(u"FE"_s, u"Ferro"_s, 4)};
    InventoryStockController controller{SalesLocalDataSource{}};
    runTask(controller.load());
    // Fatal on purpose: the checks after the failed read only mean something if these two items
    // were shown first.
    ASSERT_EQ(controllerCodesOf(controller.items()), (QStringList{u"CU"_s, u"FE"_s}));

    status = 500;
    runTask(controller.load());
    EXPECT_EQ(controllerCodesOf(controller.items()), (QStringList{u"CU"_s, u"FE"_s})) << "the list from before stays";
    EXPECT_EQ(controller.error(), InventoryStockController::kLoadFailed);
    EXPECT_FALSE(controller.isLoading());

    // A body that is no list is no answer either.
    status = 200;
    // Replaces the fixture's handler for the rest of the test. The reply has status 200, so only
    // its body can tell the controller that the read failed.
    service.on("GET", kControllerStockPath, FakeReply::text("<html>proxy</html>", 200, "text/html"));
    runTask(controller.load());
    EXPECT_EQ(controller.error(), InventoryStockController::kLoadFailed);
    EXPECT_EQ(controller.items().size(), 2);

    service.on("GET", kControllerStockPath, FakeReply::json(QJsonArray{controllerStockRow(u"AL"_s, u"Alumínio"_s, 3)}));
    runTask(controller.load());
    // A good read clears the error left by the two failures and replaces the list as a whole: CU
    // and FE are gone.
    EXPECT_FALSE(controller.error());
    EXPECT_EQ(controllerCodesOf(controller.items()), QStringList{u"AL"_s});

    // An empty list that the service answered is an empty stock, not a failure.
    service.on("GET", kControllerStockPath, FakeReply::json(QJsonArray{}));
    runTask(controller.load());
    EXPECT_FALSE(controller.error());
    // Only an accepted answer can empty the list, since a failed read would have left AL in it.
    EXPECT_TRUE(controller.items().isEmpty());
}

TEST_F(InventoryStockControllerTest, OnlyTheNewestReadsAnswerCountsAndTheLoadingFlagFollowsIt) {
    InventoryStockController controller{SalesLocalDataSource{}};
    // The second of the two waiting replies.
    int looked = 0;
    // False on the first call and true on the second, so releaseOne passes over one held reply and
    // picks the next. `looked` is not reset, which makes the predicate good for one release only.
    const auto secondHeld = [&looked](const RecordedRequest &) { return looked++ == 1; };

    // The newer answer first, then the older one: the older changes nothing.
    service.hold(kControllerStockPath);
    rows = QJsonArray{controllerStockRow(u"A1"_s, u"Unidade A"_s, 1)};
    spawn(controller.load());
    // Waiting until the first request is held before spawning the second fixes which of the two is
    // the older.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kControllerStockPath) == 1; }));
    rows = QJsonArray{controllerStockRow(u"B1"_s, u"Unidade B"_s, 2)};
    spawn(controller.load());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kControllerStockPath) == 2; }));
    EXPECT_TRUE(controller.isLoading());
    ASSERT_TRUE(service.releaseOne(kControllerStockPath, secondHeld));
    // The flag goes off with the newest answer, although the older reply is still held.
    ASSERT_TRUE(waitUntil([&] { return !controller.isLoading(); }));
    EXPECT_EQ(controllerCodesOf(controller.items()), QStringList{u"B1"_s});
    service.release(kControllerStockPath);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kControllerStockPath) == 0; }));
    // An empty hold list only says that the reply has left the service. The client must still get
    // to process it, or the next check would pass merely because the older answer had not arrived
    // yet.
    pumpEvents();
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_EQ(controllerCodesOf(controller.items()), QStringList{u"B1"_s}) << "the older answer was dropped";
    EXPECT_FALSE(controller.isLoading());

    // The older answer first: dropped, and the flag stays until the newer one.
    service.hold(kControllerStockPath);
    rows = QJsonArray{controllerStockRow(u"A2"_s, u"Unidade A"_s, 1)};
    spawn(controller.load());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kControllerStockPath) == 1; }));
    rows = QJsonArray{controllerStockRow(u"B2"_s, u"Unidade B"_s, 2)};
    spawn(controller.load());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kControllerStockPath) == 2; }));
    ASSERT_TRUE(service.releaseOne(kControllerStockPath));
    // A dropped answer changes nothing that could be waited for, so the test gives it a fixed time
    // to arrive.
    pumpEvents(std::chrono::milliseconds(60));
    EXPECT_TRUE(controller.isLoading()) << "a newer read is still on its way";
    // B1 is left from the first half: A2 was dropped and B2 is still held.
    EXPECT_EQ(controllerCodesOf(controller.items()), QStringList{u"B1"_s});
    service.release(kControllerStockPath);
    ASSERT_TRUE(waitUntil([&] { return !controller.isLoading(); }));
    EXPECT_EQ(controllerCodesOf(controller.items()), QStringList{u"B2"_s});
}

TEST_F(InventoryStockControllerTest, ATransfersPostHoldsTheFlagAndItsBalancesShowAtOnce) {
    rows = QJsonArray{controllerStockRow(u"CU"_s, u"Cobre"_s, 10)};
    InventoryStockController controller{SalesLocalDataSource{}};
    runTask(controller.load());
    // The flag goes on with no read running, so it stands for a read or a post in progress.
    controller.setPosting(true);
    EXPECT_TRUE(controller.isLoading());
    runTask(controller.load());
    EXPECT_TRUE(controller.isLoading()) << "the read ended, the post did not";
    QList<InventoryItem> moved = controller.items();
    moved[0].quantity = 7.5;
    // The 7.5 can only come from this call, as the service would still answer 10.
    controller.replaceItems(moved);
    EXPECT_EQ(controller.items().at(0).quantity, 7.5);
    controller.setPosting(false);
    EXPECT_FALSE(controller.isLoading());
}

TEST_F(InventoryStockControllerTest, ARefreshCounterChangeReloadsOnceWhileShownAndOnTheNextShowOtherwise) {
    rows = QJsonArray{controllerStockRow(u"CU"_s, u"Cobre"_s, 10)};
    InventoryStockController controller{SalesLocalDataSource{}, &refresh};
    controller.setShown(true);
    // Lets a load that setShown might have posted run first; without the wait a count of 0 would
    // prove nothing.
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_EQ(reads(), 0) << "the screen asks for the first read itself";

    refresh.bump();
    // The count rises when the request arrives, before its answer is handled, so the wait also
    // needs the flag to go off.
    ASSERT_TRUE(waitUntil([&] { return reads() == 1 && !controller.isLoading(); }));
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_EQ(reads(), 1);
    EXPECT_EQ(controller.loadsStarted(), 1);

    // Hidden: nothing now, one read when shown again, however often it moved.
    controller.setShown(false);
    // Two changes while hidden add up to one read: the count goes from 1 to 2 on the next show,
    // not to 3.
    refresh.bump();
    refresh.bump();
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_EQ(reads(), 1);
    controller.setShown(true);
    ASSERT_TRUE(waitUntil([&] { return reads() == 2 && !controller.isLoading(); }));
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_EQ(reads(), 2);
    // Shown again with no change of the counter since the last read, so no request follows.
    controller.setShown(true);
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_EQ(reads(), 2);
}

TEST_F(InventoryStockControllerTest, AReadThatOutlivesItsControllerTouchesNothing) {
    rows = QJsonArray{controllerStockRow(u"CU"_s, u"Cobre"_s, 10)};
    service.hold(kControllerStockPath);
    // Held by pointer so that the test can destroy the controller in the middle of its read.
    auto controller = std::make_unique<InventoryStockController>(SalesLocalDataSource{});
    spawn(controller->load());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kControllerStockPath) == 1; }));
    controller.reset();
    service.release(kControllerStockPath);
    pumpEvents(std::chrono::milliseconds(60));
    // There is no value to compare: the test passes if the late answer is handled without a crash.
    SUCCEED();
}

}  // namespace
