// The order read with its financial status: one payment read serves both, and
// the rows and the payment are asked together.
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"

#include "infrastructure/sales/sales_local_data_source_orders_read.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class OrderWithFinancialStatusTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // ASSERT_* inside a called function returns from that function alone. Without the wrapper
        // a failed base set-up would go on to store a session in a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
    }
};

TEST_F(OrderWithFinancialStatusTest, TheOrderReadAsksItsRowsAndPaymentTogether) {
    service.on("GET", u"/api/orders/8"_s, FakeReply::json(QJsonObject{{"orderNumber", 8}, {"type", "venda"}}));
    service.on("GET", u"/api/orders/8/details"_s, FakeReply::json(QJsonArray{QJsonObject{{"material", "Cobre"}}}));
    service.on("GET", u"/api/orders/8/payment"_s,
               FakeReply::json(QJsonObject{{"statusPagamento", "pago"}, {"authCode", "K1"}}));
    // With the rows held back the read cannot finish. If the payment were asked only after the
    // rows arrived, its count would stay at 0 and the wait below would fail.
    service.hold(u"/api/orders/8/details"_s);
    SalesLocalDataSource source;
    auto reading = source.fetchOrderWithFinancialStatus(u"8"_s);
    // The payment is asked while the rows are still on their way.
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", u"/api/orders/8/payment"_s) == 1; }));
    // One held request means the rows were asked and are still unanswered, so both questions are
    // open at once.
    EXPECT_EQ(service.heldCount(u"/api/orders/8/details"_s), 1);
    // The release must come before runTask, which needs the rows' reply to finish.
    service.release(u"/api/orders/8/details"_s);
    const SalesLocalDataSource::OrderWithFinancialStatus read = runTask(std::move(reading));
    ASSERT_TRUE(read.order);
    EXPECT_EQ(read.order->items.size(), 1);
    ASSERT_TRUE(read.financialStatus);
    EXPECT_EQ(read.financialStatus->value(u"statusPagamento"_s).toString(), u"pago"_s);
    // The count is still 1 once the read has ended: no second payment request followed the rows.
    EXPECT_EQ(service.count("GET", u"/api/orders/8/payment"_s), 1);
}

TEST_F(OrderWithFinancialStatusTest, AnOrderNotFoundHasNeitherOrderNorStatus) {
    // The fallback answers 404 for whatever path is asked, so the result does not depend on which
    // parts are requested.
    service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}, 404); });
    SalesLocalDataSource source;
    const SalesLocalDataSource::OrderWithFinancialStatus read =
        runTask(source.fetchOrderWithFinancialStatus(u"404"_s));
    EXPECT_FALSE(read.order);
    EXPECT_FALSE(read.financialStatus);
}

}  // namespace
