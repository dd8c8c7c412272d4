// The audit report against the loopback fake service: overlapping reads where
// only the newest counts and holds the loading flag, a failed read that keeps
// the rows, and a material's movements told apart from a failed read.
#include "async_helpers.h"
#include "service_test_fixture.h"

#include "core/async/spawn.h"
#include "presentation/features/inventory/controller/inventory_audit_controller.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString kAuditControllerPath = u"/api/inventory/audit"_s;

// A report with a single row whose material is the given name. The id 9 and the negative count of
// 1 are fixed, and the tests check both.
QJsonObject auditControllerReport(const QString &name) {
    return QJsonObject{{"resumo", QJsonObject{{"materiaisNegativos", 1}}},
                       {"materiais", QJsonArray{QJsonObject{{"material", name}, {"materialId", 9}}}}};
}

// One path serves both the report and the movements; the query tells them apart. The handler looks
// at status on each request, so a test can switch between failure and success without setting the
// route again.
class InventoryAuditControllerTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"12"_s);
        // The report names its period, so each answer tells which read it was.
        service.on("GET", kAuditControllerPath, [this](const RecordedRequest &request) {
            // Checked first, so a failure status applies to movement reads as well as to the
            // report.
            if (status != 200) {
                return FakeReply::json(QJsonObject{{"message", "falhou"}}, status);
            }
            if (request.query.hasQueryItem(u"material_id"_s)) {
                return FakeReply::json(QJsonObject{
                    {"movimentacoes", QJsonArray{QJsonObject{{"tipo", "entrada"}}, QJsonObject{{"tipo", "saida"}}}}});
            }
            const QString start = request.query.queryItemValue(u"start"_s, QUrl::FullyDecoded);
            return FakeReply::json(auditControllerReport(start.isEmpty() ? u"todo"_s : start.left(10)));
        });
    }

    // An empty string when there are no rows.
    QString shownName(const InventoryAuditController &controller) const {
        return controller.items().isEmpty() ? QString() : controller.items().first().material;
    }

    int status = 200;
};

// Both orders of arrival must end with the period's report, though an old answer that comes last
// would be the easy one to show by mistake.
TEST_F(InventoryAuditControllerTest, OnlyTheNewestOfOverlappingReadsCounts) {
    for (const bool newestFirst : {true, false}) {
        SCOPED_TRACE(newestFirst ? "newest answers first" : "oldest answers first");
        InventoryAuditController controller{SalesLocalDataSource{}};
        // Held before either read starts, so both stay unanswered until the test picks one.
        service.hold(kAuditControllerPath);
        spawn(controller.load());
        // Spawned and not run to the end, because a held read would never finish. This second read
        // carries a start, unlike the first, and is the newest.
        spawn(controller.setPeriod(inventory::auditPeriodOfDays(QDate(2025, 3, 3), QDate(2025, 3, 5))));
        // Both requests must be waiting before one is released, or the reads would not overlap.
        ASSERT_TRUE(waitUntil([&] { return service.heldCount(kAuditControllerPath) == 2; }));
        const auto isNewest = [](const RecordedRequest &r) { return r.query.hasQueryItem(u"start"_s); };
        const auto isOldest = [](const RecordedRequest &r) { return !r.query.hasQueryItem(u"start"_s); };

        ASSERT_TRUE(service.releaseOne(kAuditControllerPath, newestFirst ? isNewest : isOldest));
        if (newestFirst) {
            // Loading ends with the newest answer, even though the older read is still held.
            ASSERT_TRUE(waitUntil([&] { return !controller.isLoading(); }));
            EXPECT_EQ(shownName(controller), u"2025-03-03"_s);
        } else {
            // A dropped answer changes nothing that could be waited for, so it gets a fixed time
            // to arrive.
            pumpEvents(std::chrono::milliseconds(50));
            EXPECT_TRUE(controller.isLoading()) << "the flag follows the newest read";
            EXPECT_TRUE(controller.items().isEmpty()) << "an outrun answer is dropped";
        }
        service.release(kAuditControllerPath);
        ASSERT_TRUE(waitUntil([&] { return service.heldCount(kAuditControllerPath) == 0 && !controller.isLoading(); }));
        pumpEvents(std::chrono::milliseconds(50));
        EXPECT_EQ(shownName(controller), u"2025-03-03"_s);
        EXPECT_EQ(controller.state().summary.negativeCount, 1);
    }
}

TEST_F(InventoryAuditControllerTest, AFailedReadKeepsTheRowsAndMovementsTellAFailure) {
    InventoryAuditController controller{SalesLocalDataSource{}};
    runTask(controller.load());
    ASSERT_EQ(shownName(controller), u"todo"_s);
    EXPECT_FALSE(controller.error());

    // The result is optional, so a material without movements (an empty list) differs from a
    // failed read (no value).
    std::optional<QList<inventory::AuditMovement>> movements = runTask(controller.fetchMovements(controller.items().first()));
    ASSERT_TRUE(movements);
    EXPECT_EQ(movements->size(), 2);
    const RecordedRequest read = service.lastRequest(u"GET"_s, kAuditControllerPath);
    // The id comes from the row handed in, the 9 of the report.
    EXPECT_EQ(read.query.queryItemValue(u"material_id"_s), u"9"_s);
    EXPECT_EQ(read.query.queryItemValue(u"movements_limit"_s), u"1500"_s);

    status = 500;
    runTask(controller.load());
    // The row comes from the first load; the failure sets the error and leaves the items alone.
    EXPECT_EQ(shownName(controller), u"todo"_s);
    EXPECT_EQ(controller.error(), InventoryAuditController::kLoadFailed);
    EXPECT_FALSE(controller.isLoading());
    EXPECT_FALSE(runTask(controller.fetchMovements(controller.items().first())).has_value());

    status = 200;
    runTask(controller.load());
    EXPECT_FALSE(controller.error()) << "a good read clears the failure";
}

}  // namespace
