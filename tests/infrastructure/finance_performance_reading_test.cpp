// The performance read that tells an answer from a failure: an answered map
// (an empty stock too) is marked answered; a refusal, a lost connection or a
// body that is not a map gives the all-zero figures, not answered.
#include "async_helpers.h"
#include "endpoint_test_fixture.h"
#include "fake_service.h"

#include "infrastructure/sales/sales_local_data_source_finance.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

class FinancePerformanceReadingTest : public EndpointTestFixture {};

TEST_F(FinancePerformanceReadingTest, AnAnswerIsMarkedAndAFailureIsNot) {
    SalesLocalDataSource ds;
    const QJsonObject empty{{"materiais", QJsonArray{}}, {"receitaPotencial", 0}};
    service.on("GET", "/api/finance/performance", FakeReply::json(empty));
    const auto answered = runTask(ds.fetchFinancePerformanceReading());
    EXPECT_TRUE(answered.answered);
    EXPECT_EQ(answered.figures, empty);
    EXPECT_EQ(service.count("GET", "/api/finance/performance"), 1);

    FakeReply dropped = FakeReply::empty(200);
    dropped.dropConnection = true;
    for (const FakeReply &reply : {FakeReply::json(QJsonObject{{"error", "x"}}, 500), FakeReply::json(QJsonArray{}),
                                   dropped}) {
        service.on("GET", "/api/finance/performance", reply);
        const auto failed = runTask(ds.fetchFinancePerformanceReading());
        EXPECT_FALSE(failed.answered);
        EXPECT_EQ(failed.figures.value("materiais").toArray(), QJsonArray{});
        EXPECT_EQ(failed.figures.value("lucroProjetadoTotal").toDouble(-1), 0);
        // The old form answers the same zeros.
        EXPECT_EQ(runTask(ds.fetchFinancePerformance()), failed.figures);
    }
}

}  // namespace
