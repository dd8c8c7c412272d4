// The production history's list against the loopback fake service: the rows
// under any of the service's keys, a failed read told from an empty history
// and keeping what was shown, overlapping reads where only the newest counts,
// and a page closed before its answer.
#include "async_helpers.h"
#include "service_test_fixture.h"

#include "core/async/spawn.h"
#include "presentation/features/inventory/controller/production_history_controller.h"
#include "presentation/features/inventory/state/production_history_rules.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Runs a ProductionHistoryController against the fake service and checks its rows, its error and
// its loading flag after reads that succeed, fail, overlap or outlive it. Each test puts a whole
// response body in `answer` and a code in `status`, from which the GET handler builds its reply.
// Runs are told apart by `producao_id` alone, which one helper writes and another reads back.
// Where the order of replies matters, the test holds the path before it spawns the reads and then
// releases the replies one at a time.
const QString kProdHistoryControllerPath = u"/api/materials/production/history"_s;

// Keeps the ids in the order given, so a test can tell the service's order from a sorted one.
QJsonArray prodHistoryControllerRuns(std::initializer_list<int> ids) {
    QJsonArray runs;
    for (int id : ids) {
        runs.append(QJsonObject{{"producao_id", id}, {"tipo_producao", "DESMANCHE"}});
    }
    return runs;
}

// toInteger() gives 0 for a missing or non-numeric id, so such a row shows up as 0 in the
// comparison instead of being skipped.
QList<qint64> prodHistoryControllerIds(const ProductionHistoryController &controller) {
    QList<qint64> ids;
    for (const QJsonObject &row : controller.rows()) {
        ids.append(row.value(u"producao_id"_s).toInteger());
    }
    return ids;
}

class ProductionHistoryControllerTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"12"_s);
        service.on("GET", kProdHistoryControllerPath, [this](const RecordedRequest &) {
            // With a status other than 200 `answer` is ignored and a message object is sent, so a
            // test need not clear `answer` to make a read fail.
            if (status != 200) {
                return FakeReply::json(QJsonObject{{"message", "indisponível"}}, status);
            }
            return FakeReply::json(answer);
        });
    }

    // The whole body and not just the list, so that a test can choose the key or put something
    // under it that is no list.
    QJsonObject answer;
    int status = 200;
};

TEST_F(ProductionHistoryControllerTest, RowsUnderAnyOfTheServicesKeysListAlike) {
    for (const char *key : {"history", "ordens", "items"}) {
        SCOPED_TRACE(key);
        answer = QJsonObject{{QLatin1String(key), prodHistoryControllerRuns({3, 2, 1})}};
        // A new controller for each key: rows kept from the key before could otherwise pass for
        // this one's.
        ProductionHistoryController controller{SalesLocalDataSource{}};
        // The flag is on before load() has been called, so an unread history is not taken for an
        // empty one.
        EXPECT_TRUE(controller.isLoading()) << "the page opens loading";
        runTask(controller.load());
        EXPECT_FALSE(controller.isLoading());
        EXPECT_FALSE(controller.error());
        // The ids go down, so a controller that sorted them upwards would fail here.
        EXPECT_EQ(prodHistoryControllerIds(controller), (QList<qint64>{3, 2, 1})) << "in the service's order";
    }
    // An answer without runs is an empty history, not a failure.
    answer = QJsonObject{{"history", QJsonArray{}}};
    ProductionHistoryController empty{SalesLocalDataSource{}};
    runTask(empty.load());
    // A controller that has read nothing has no rows either; it is the missing error together with
    // the cleared loading flag that marks an answered, empty history.
    EXPECT_FALSE(empty.error());
    EXPECT_TRUE(empty.rows().isEmpty());
}

TEST_F(ProductionHistoryControllerTest, AFailedReadSaysSoAndKeepsTheRowsItHad) {
    status = 500;
    ProductionHistoryController controller{SalesLocalDataSource{}};
    runTask(controller.load());
    EXPECT_EQ(controller.error(), inventory::ProductionHistoryTexts::kLoadFailed);
    // The first read failed, so there is nothing to keep. Only error() tells this from an empty
    // history.
    EXPECT_TRUE(controller.rows().isEmpty());
    EXPECT_FALSE(controller.isLoading());

    status = 200;
    answer = QJsonObject{{"history", prodHistoryControllerRuns({5, 4})}};
    runTask(controller.load());
    EXPECT_FALSE(controller.error());
    ASSERT_EQ(prodHistoryControllerIds(controller), (QList<qint64>{5, 4}));

    // Another failure code than the 500 above, with the same text expected for both.
    status = 503;
    runTask(controller.load());
    EXPECT_EQ(controller.error(), inventory::ProductionHistoryTexts::kLoadFailed);
    EXPECT_EQ(prodHistoryControllerIds(controller), (QList<qint64>{5, 4})) << "the rows from before stay";

    // A list under the key that is no list is no answer either.
    status = 200;
    answer = QJsonObject{{"history", "indisponível"}};
    runTask(controller.load());
    EXPECT_TRUE(controller.error());
    // The status was 200, yet text under a known key counts as a failed read, so runs 5 and 4
    // stay.
    EXPECT_EQ(controller.rows().size(), 2);
}

TEST_F(ProductionHistoryControllerTest, OnlyTheNewestReadsAnswerCountsAndTheLoadingFlagFollowsIt) {
    ProductionHistoryController controller{SalesLocalDataSource{}};
    service.hold(kProdHistoryControllerPath);
    answer = QJsonObject{{"history", prodHistoryControllerRuns({1})}};
    spawn(controller.load());
    // The first request must be held before the second is spawned, or the two could reach the
    // service in either order.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kProdHistoryControllerPath) == 1; }));
    answer = QJsonObject{{"history", prodHistoryControllerRuns({2})}};
    spawn(controller.load());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kProdHistoryControllerPath) == 2; }));

    // The older answer first: dropped, and the flag stays on for the newer one.
    ASSERT_TRUE(service.releaseOne(kProdHistoryControllerPath));
    // The count falls from 2 to 1 once the older reply has left the service. The pump that follows
    // gives the controller time to receive and drop it.
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kProdHistoryControllerPath) == 1; }));
    pumpEvents(std::chrono::milliseconds(60));
    EXPECT_TRUE(controller.isLoading()) << "a newer read is still on its way";
    // Run 1 was dropped and run 2 is still held, so nothing has been accepted so far.
    EXPECT_TRUE(controller.rows().isEmpty());
    service.release(kProdHistoryControllerPath);
    ASSERT_TRUE(waitUntil([&] { return !controller.isLoading(); }));
    EXPECT_EQ(prodHistoryControllerIds(controller), QList<qint64>{2});

    // The newer answer first: the older one that arrives after changes nothing.
    int looked = 0;
    // Answers false, then true, so releaseOne takes the second reply it looks at, the newer one.
    // The counter runs on, so the predicate serves a single release.
    const auto secondHeld = [&looked](const RecordedRequest &) { return looked++ == 1; };
    service.hold(kProdHistoryControllerPath);
    answer = QJsonObject{{"history", prodHistoryControllerRuns({3})}};
    spawn(controller.load());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kProdHistoryControllerPath) == 1; }));
    answer = QJsonObject{{"history", prodHistoryControllerRuns({4})}};
    spawn(controller.load());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kProdHistoryControllerPath) == 2; }));
    ASSERT_TRUE(service.releaseOne(kProdHistoryControllerPath, secondHeld));
    // The newer answer alone ends the loading; the older reply is still held at this point.
    ASSERT_TRUE(waitUntil([&] { return !controller.isLoading(); }));
    EXPECT_EQ(prodHistoryControllerIds(controller), QList<qint64>{4});
    service.release(kProdHistoryControllerPath);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kProdHistoryControllerPath) == 0; }));
    // Lets the client handle the older reply before the rows are checked again. Without it, run 4
    // would still be there just because nothing had arrived.
    pumpEvents();
    ASSERT_TRUE(waitForPostedEvents());
    EXPECT_EQ(prodHistoryControllerIds(controller), QList<qint64>{4}) << "the older answer was dropped";
    EXPECT_FALSE(controller.isLoading());
}

TEST_F(ProductionHistoryControllerTest, APageClosedBeforeTheAnswerLeavesNothingToUpdate) {
    answer = QJsonObject{{"history", prodHistoryControllerRuns({1})}};
    service.hold(kProdHistoryControllerPath);
    auto controller = std::make_unique<ProductionHistoryController>(SalesLocalDataSource{});
    spawn(controller->load());
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kProdHistoryControllerPath) == 1; }));
    // Destroys the controller while its read waits for the held reply, so the read resumes with no
    // controller to update.
    controller.reset();
    service.release(kProdHistoryControllerPath);
    ASSERT_TRUE(waitUntil([&] { return service.heldCount(kProdHistoryControllerPath) == 0; }));
    pumpEvents();
    // The check is that the event loop still runs its posted events after the late answer.
    EXPECT_TRUE(waitForPostedEvents());
}

}  // namespace
