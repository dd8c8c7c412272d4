// How the confidence score adds its criteria into parts, the local credit
// limit, and the reference instants of a run.
#include "pinned_time_zone.h"

#include "presentation/features/clients/state/client_confidence_score_assembly.h"

#include "core/utils/money_cents.h"

#include <gtest/gtest.h>

#include <optional>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace {

using client_score::ClientPeriodMetrics;

TEST(ClientScorePartsTest, EachSumIsLimitedAsAWhole) {
    struct Case {
        const char *name;
        ClientScorePoints points;
        ClientScoreParts parts;
    };
    // The first row adds up as 180 + 180 + 120 + 120 = 600 for purchases and 120 + 80 + 100 + 100
    // = 400 for credit. The base score is 600 + 400 - 20 = 980, the credit part 400 - 20 + 10 =
    // 390 and the limit score 600 + 390 = 990. In the second row the base score is 100 + 20 - 80 =
    // 40, while the credit part stops at 0 instead of -60, so the limit score stays at 100.
    const QList<Case> cases{
        {"full purchases, credit part lowered by the adjustment and raised by the discipline",
         {180, 180, 120, 120, 120, 80, 100, 100, -20, 10},
         {600, 400, 980, 390, 990}},
        {"the base score clamps the sum, not each part",
         {100, 0, 0, 0, 20, 0, 0, 0, -80, 0},
         {100, 20, 40, 0, 100}},
        {"discipline cannot lift the credit part above 400",
         {0, 0, 0, 0, 120, 80, 100, 100, 0, 40},
         {0, 400, 400, 400, 400}},
    };
    for (const Case &c : cases) {
        const ClientScoreParts got = combineClientScorePoints(c.points);
        EXPECT_EQ(got.purchasePart, c.parts.purchasePart) << c.name;
        EXPECT_EQ(got.creditBase, c.parts.creditBase) << c.name;
        EXPECT_EQ(got.baseScore, c.parts.baseScore) << c.name;
        EXPECT_EQ(got.creditPart, c.parts.creditPart) << c.name;
        EXPECT_EQ(got.limitScore, c.parts.limitScore) << c.name;
    }
}

// Counts one order per visit day, so the order count and the distinct days cannot differ in these
// tests.
ClientPeriodMetrics metrics(int periodDays, int distinctDays, double purchased, double profit) {
    ClientPeriodMetrics m;
    m.periodDays = periodDays;
    m.distinctDays = distinctDays;
    m.orderCount = distinctDays;
    m.purchasedTotal = purchased;
    m.profitTotal = profit;
    // The check avoids dividing by an empty period, and 7.0 keeps the division from being done in
    // whole numbers.
    m.visitsPerWeek = periodDays > 0 ? distinctDays * 7.0 / periodDays : 0;
    return m;
}

TEST(ClientCreditLimitTest, TheSmallerOfProfitAndSettledCreditByTheScoresFactor) {
    // Four visit days in 30 (usual interval 10 days), sixteen in 90.
    const ClientPeriodMetrics m30 = metrics(30, 4, 1200, 800);
    const ClientPeriodMetrics m90 = metrics(90, 16, 5000, 3000);
    struct Case {
        const char *name;
        std::optional<int> days;
        int gap;
        ClientPeriodMetrics m90;
        int score;
        double largestSettled;
        double limit;
        QString detail;
    };
    // Amounts as the screens write them (the currency's own blank after R$).
    const auto amount = [](double reais) {
        // The expected sentence takes its amount from the same formatter the screens use, so it
        // follows that formatter's blank and separators. The last check of this test pins the
        // written digits separately.
        return u"Limite baseado no lucro recente e no maior valor já quitado, ajustado pela nota: "_s +
               brlCurrencyText(reais) + u"."_s;
    };
    // With 3000 of profit and 2000 settled, the candidates are 1.5 × 3000 = 4500 and 2 × 2000 =
    // 4000, and the smaller wins. Eight visit days instead of sixteen give 3000 × 0.5 × 1.5 =
    // 2250. A settled credit of 0.009 counts as none. A missing last sale also ends at 0, but with
    // the ordinary sentence instead of a list of reasons.
    const QList<Case> cases{
        {"850: twice the settled credit is the smaller", 2, 10, m90, 850, 2000, 4000, amount(4000.00)},
        {"650 halves it", 2, 10, m90, 650, 2000, 2000, amount(2000.00)},
        {"1.5 times the profit is the smaller", 2, 10, m90, 850, 5000, 4500, amount(4500.00)},
        {"eight days of sixteen halve the profit", 2, 10, metrics(90, 8, 5000, 3000), 850, 5000, 2250,
         amount(2250.00)},
        {"a last sale 31 days ago", 31, 10, m90, 850, 2000, 0,
         u"Limite R$ 0,00 — inativo há 31 dia(s) desde a última venda."_s},
        {"every reason, in order", 45, 60, metrics(90, 0, 0, 0), 299, 0.009, 0,
         u"Limite R$ 0,00 — sem movimentação nos últimos 90 dias; nota 299 baixa demais; sem crédito já "
         "quitado (adiantamento/permuta); ausência longa de 60 dia(s) no histórico de compras; inativo há 45 "
         "dia(s) desde a última venda."_s},
        {"no known last sale gives no profit to lend on", std::nullopt, 10, m90, 850, 2000, 0, amount(0)},
    };
    for (const Case &c : cases) {
        // The 30-day metrics are the same for every row: they supply the usual interval of 10
        // days, so only the row's own values move the limit.
        const ClientCreditLimitResult got = calculateCreditLimit(c.days, c.gap, m30, c.m90, c.score, c.largestSettled);
        EXPECT_DOUBLE_EQ(got.limit, c.limit) << c.name;
        EXPECT_EQ(got.detail, c.detail) << c.name;
    }
    EXPECT_TRUE(calculateCreditLimit(2, 10, m30, m90, 850, 2000).detail.endsWith(u"4.000,00."_s));
}

TEST(ClientCreditLimitTest, TheProfitIsWeighedByRecencyAgainstTheUsualInterval) {
    const ClientPeriodMetrics m90 = metrics(90, 16, 5000, 1200);
    struct Case {
        const char *name;
        std::optional<int> days;
        ClientPeriodMetrics m30;
        double lucro;
    };
    // The profit is kept or cut by the days since the last sale over the usual interval. 20 / 10 =
    // 2 keeps 75 %, so 1200 becomes 900; 37 / 30 = 1.23 still keeps it whole; 40 / 15 = 2.67 keeps
    // half, 600.
    const QList<Case> cases{
        {"within the interval", 10, metrics(30, 4, 900, 300), 1200},
        {"twice the interval of 10 days", 20, metrics(30, 4, 900, 300), 900},
        {"one day in 30: the interval is 30 days", 37, metrics(30, 1, 900, 300), 1200},
        {"no day in 30: the interval is 15 days", 40, metrics(30, 0, 0, 0), 600},
        {"no last sale", std::nullopt, metrics(30, 4, 900, 300), 0},
    };
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(lucroAjustadoForLimit(c.days, c.m30, m90), c.lucro) << c.name;
    }
    // The sale is one day old, so recency takes nothing away; the 0 comes from the negative profit
    // alone.
    EXPECT_DOUBLE_EQ(lucroAjustadoForLimit(1, metrics(30, 4, 900, 300), metrics(90, 16, 5000, -50)), 0)
        << "a loss lends nothing";
}

// Holds a pinned time zone for the length of each test, because the instants compared below are
// local midnights and ends of day.
class ClientScoreInstantsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_zone.emplace();
    }
    void TearDown() override {
        m_zone.reset();
    }

private:
    // Empty until SetUp fills it and again after TearDown, so the pinned zone lives no longer than
    // one test.
    std::optional<qv::test::PinnedTimeZone> m_zone;
};

TEST_F(ClientScoreInstantsTest, WindowsFromOneNow) {
    // A single instant yields every window, so none of them can disagree about the day. From 20
    // March, 15 days back is 5 March and 90 days back is 20 December; the twelve months count
    // March itself and therefore begin in April.
    const ClientScoreInstants at = ClientScoreInstants::at(QDateTime(QDate(2025, 3, 20), QTime(15, 30)));
    EXPECT_EQ(at.todayMidnight, QDateTime(QDate(2025, 3, 20), QTime(0, 0)));
    EXPECT_EQ(at.endOfToday, QDateTime(QDate(2025, 3, 20), QTime(23, 59, 59, 999)));
    EXPECT_EQ(at.start15d, QDateTime(QDate(2025, 3, 5), QTime(0, 0)));
    EXPECT_EQ(at.start90d, QDateTime(QDate(2024, 12, 20), QTime(0, 0)));
    EXPECT_EQ(at.start12m, QDateTime(QDate(2024, 4, 1), QTime(0, 0))) << "March gives the first of April before";
    EXPECT_EQ(at.historyStart, QDateTime(QDate(2010, 3, 20), QTime(0, 0)));

    // 2009 has no 29 February, and the expected day is 1 March. QDate::addYears would give 28
    // February instead, so the two ways of going back are not interchangeable.
    EXPECT_EQ(ClientScoreInstants::at(QDateTime(QDate(2024, 2, 29), QTime(9, 0))).historyStart,
              QDateTime(QDate(2009, 3, 1), QTime(0, 0)))
        << "a day the year lacks rolls over";
}

TEST(ClientScoreLoadingRulesTest, RecentNumbersOnceAndCataloguePricesByEveryKey) {
    const QDateTime from(QDate(2026, 1, 1), QTime(0, 0));
    const QDateTime to(QDate(2026, 3, 31), QTime(23, 59, 59, 999));
    // Number 5 comes twice and is kept once, at its first place. " 4 " is trimmed and lies exactly
    // on the start. Number 3 is one second too early, and number 2 has no timestamp at all.
    const QList<QJsonObject> orders{
        {{"numero_pedido", "5"}, {"timestamp", "2026-03-31T23:59:59"}},
        {{"numero_pedido", " 4 "}, {"timestamp", "2026-01-01T00:00:00"}},
        {{"numero_pedido", "5"}, {"timestamp", "2026-02-01T00:00:00"}},
        {{"numero_pedido", ""}, {"timestamp", "2026-02-01T00:00:00"}},
        {{"numero_pedido", "3"}, {"timestamp", "2025-12-31T23:59:59"}},
        {{"numero_pedido", "2"}},
    };
    EXPECT_EQ(clientScoreOrderNumbersBetween(orders, from, to), (QStringList{u"5"_s, u"4"_s}))
        << "both ends inside, each number once, no empty or undated one";

    MaterialItem cobre;
    cobre.id = u"1"_s;
    cobre.code = u"01"_s;
    cobre.name = u"  Cobre   Mel "_s;
    cobre.price = 20;
    cobre.salePrice = 30;
    MaterialItem latao;
    latao.id = u"2"_s;
    latao.name = u"Latão"_s;
    latao.price = 12;
    // This material has no price and no id but repeats the code 01. It is listed last, so its 0
    // replaces the 30 under that code, while the first material keeps its price under its id and
    // name.
    MaterialItem sucata;
    sucata.code = u"01"_s;
    sucata.name = u"Sucata"_s;
    const QHash<QString, double> prices = clientScoreMaterialPrices({cobre, latao, sucata});
    EXPECT_EQ(prices.value(u"1"_s), 30) << "the sale price first";
    // The name key is lower-cased, trimmed and has its inner blanks reduced to one, so a lookup
    // needs the same normal form.
    EXPECT_EQ(prices.value(u"cobre mel"_s), 30);
    EXPECT_EQ(prices.value(u"2"_s), 12) << "else the purchase price";
    EXPECT_EQ(prices.value(u"01"_s), 0) << "a later material takes a shared code";
    // Two of the materials lack an id or a code; a missing key must not become an entry of its
    // own.
    EXPECT_FALSE(prices.contains(QString()));
}

TEST(ClientScoreLoadingRulesTest, ProfitEstimateReadsItsKeysInOrder) {
    // The order's own profit comes before the other key, and a text amount is read with the point
    // for thousands and the comma for decimals. A loss passes through as it is, and a total alone
    // is not turned into a profit.
    EXPECT_EQ(clientScoreOrderProfitEstimate({{"lucro", "1.234,56"}, {"profit", 9}}), 1234.56);
    EXPECT_EQ(clientScoreOrderProfitEstimate({{"lucro_aproximado", 12.5}, {"profit", 9}}), 12.5);
    EXPECT_EQ(clientScoreOrderProfitEstimate({{"profit", -3}}), -3);
    EXPECT_EQ(clientScoreOrderProfitEstimate({{"total", 100}}), 0);
}

}  // namespace
