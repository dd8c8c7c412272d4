// The dashboard's loader against the fake service: the eight reads of a load,
// their periods and sides, and what an unanswered read does.
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"

#include "core/clock/clock.h"
#include "core/errors/message_error.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/dashboard/controller/dashboard_summary_loader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

const QString kLoaderSummary = u"/api/orders/applied-summary"_s;
const QString kLoaderQuantities = u"/api/orders/material-quantities"_s;
// The HTTP/1.1 connections the network layer keeps open to one host.
constexpr int kConnectionsPerHost = 6;

bool loaderToday(const RecordedRequest &r) { return r.query.queryItemValue(u"start"_s, QUrl::FullyDecoded) == u"2028-02-29 00:00:00"_s; }
bool loaderSale(const RecordedRequest &r) { return r.query.queryItemValue(u"status"_s) == u"sale"_s; }

// Each read answers figures that tell its period and side apart.
FakeReply dashboardSummaryReply(const RecordedRequest &r) {
    const double base = (loaderToday(r) ? 1 : 10) * (loaderSale(r) ? 2 : 1);
    return FakeReply::json(QJsonObject{{u"order_count"_s, base},
                                       {u"total_compras"_s, loaderSale(r) ? 0.0 : base * 100},
                                       {u"total_vendas"_s, loaderSale(r) ? base * 100 : 0.0},
                                       {u"total_geral"_s, 99999}});
}

FakeReply dashboardQuantitiesReply(const RecordedRequest &r) {
    const double base = (loaderToday(r) ? 1 : 10) * (loaderSale(r) ? 2 : 1);
    QJsonArray data{QJsonObject{{u"material"_s, loaderSale(r) ? u"Vendido"_s : u"Cobre"_s},
                                {u"quantity"_s, 100},
                                {u"totalValue"_s, 4000}},
                    QJsonObject{{u"material"_s, u"Alumínio"_s}, {u"quantity"_s, 100}, {u"totalValue"_s, 900}}};
    return FakeReply::json(QJsonObject{{u"data"_s, data}, {u"totalWeight"_s, base * 10}, {u"matchedOrders"_s, 1}});
}

class DashboardSummaryLoaderTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok-1"_s, u"1005"_s);
        service.on(u"GET"_s, kLoaderSummary, dashboardSummaryReply);
        service.on(u"GET"_s, kLoaderQuantities, dashboardQuantitiesReply);
    }

    // 29 February of a leap year, in the afternoon.
    FakeClock clock{QDateTime(QDate(2028, 2, 29), QTime(15, 40))};
    ScopedClock installed{&clock};
};

}  // namespace

TEST_F(DashboardSummaryLoaderTest, EightReadsGoOutTogetherForBothPeriodsAndSides) {
    service.hold(kLoaderSummary);
    service.hold(kLoaderQuantities);
    std::optional<DashboardBundle> bundle;
    bool done = false;
    auto run = [](DashboardSummaryLoader loader, std::optional<DashboardBundle> &out, bool &finished) -> QCoro::Task<> {
        out = co_await loader.carregar();
        finished = true;
    };
    auto running = run(DashboardSummaryLoader(SalesLocalDataSource()), bundle, done);

    // Every read goes out before any is answered: as many wait at the service
    // as the network layer opens connections to one host (six over HTTP/1.1),
    // the other two queued behind them in the client.
    const auto heldNow = [&] { return service.heldCount(kLoaderSummary) + service.heldCount(kLoaderQuantities); };
    ASSERT_TRUE(waitUntil([&] { return heldNow() == kConnectionsPerHost; }));
    pumpEvents(std::chrono::milliseconds(50));
    EXPECT_EQ(heldNow(), kConnectionsPerHost);
    EXPECT_FALSE(done);

    clock.advance(std::chrono::minutes(2));
    service.release(kLoaderSummary);
    service.release(kLoaderQuantities);
    ASSERT_TRUE(waitUntil([&] { return done; }));

    QSet<QString> seen;
    for (const QString &path : {kLoaderSummary, kLoaderQuantities}) {
        for (const RecordedRequest &r : service.requestsTo(u"GET"_s, path)) {
            const QString start = r.query.queryItemValue(u"start"_s, QUrl::FullyDecoded);
            const QString end = r.query.queryItemValue(u"end"_s, QUrl::FullyDecoded);
            if (!loaderToday(r)) {
                EXPECT_EQ(start, u"2028-02-01 00:00:00"_s);
            }
            EXPECT_EQ(end, u"2028-02-29 23:59:59"_s);
            EXPECT_FALSE(r.query.hasQueryItem(u"usuario"_s));
            seen.insert(path + u' ' + start + u' ' + r.query.queryItemValue(u"status"_s));
        }
    }
    EXPECT_EQ(service.requests().size(), 8);
    EXPECT_EQ(seen.size(), 8) << "each period and side read once from each summary";

    EXPECT_EQ(bundle->hoje.compras, (DashboardSideSummary{10000, 10, 1}));
    EXPECT_EQ(bundle->hoje.vendas, (DashboardSideSummary{20000, 20, 2}));
    EXPECT_EQ(bundle->mes.compras, (DashboardSideSummary{100000, 100, 10}));
    EXPECT_EQ(bundle->mes.vendas, (DashboardSideSummary{200000, 200, 20}));
    // The highlights come from the purchases: a tie on 100 kg goes to the
    // name first in order, the amount to Cobre.
    for (const DashboardPeriodSummary *period : {&bundle->hoje, &bundle->mes}) {
        EXPECT_EQ(period->maisComprado.material, u"Alumínio"_s);
        EXPECT_EQ(period->maiorGasto.material, u"Cobre"_s);
        EXPECT_EQ(period->maiorGasto.valorTotalCentavos, 400000);
    }
    EXPECT_EQ(bundle->atualizadoEm, QDateTime(QDate(2028, 2, 29), QTime(15, 42)));
}

TEST_F(DashboardSummaryLoaderTest, AnyUnansweredReadFailsTheLoadInsteadOfShowingZeros) {
    // One read of the eight fails each time, in a different way.
    const struct {
        const char *what;
        QString path;
        std::function<bool(const RecordedRequest &)> which;
        FakeReply reply;
    } cases[] = {
        {"today's purchase summary answers 500", kLoaderSummary, [](const RecordedRequest &r) { return loaderToday(r) && !loaderSale(r); },
         FakeReply::json(QJsonObject{{u"error"_s, u"boom"_s}}, 500)},
        {"the month's sale quantities answer a list", kLoaderQuantities,
         [](const RecordedRequest &r) { return !loaderToday(r) && loaderSale(r); }, FakeReply::json(QJsonArray{})},
        {"the month's purchase summary drops the connection", kLoaderSummary,
         [](const RecordedRequest &r) { return !loaderToday(r) && !loaderSale(r); }, FakeReply{.dropConnection = true}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        service.on(u"GET"_s, c.path, [c](const RecordedRequest &r) {
            if (c.which(r)) {
                return c.reply;
            }
            return c.path == kLoaderSummary ? dashboardSummaryReply(r) : dashboardQuantitiesReply(r);
        });
        const DashboardSummaryLoader loader{SalesLocalDataSource()};
        EXPECT_THROW(runTask(loader.carregar()), MessageError);
    }
}
