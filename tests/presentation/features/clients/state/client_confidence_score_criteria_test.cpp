// The confidence score's criteria: purchase measures and points, credit
// cycles and their measures, the account criteria and the discipline inputs.
#include "pinned_time_zone.h"

#include "presentation/features/clients/state/client_confidence_score_criteria.h"

#include "core/utils/money_cents.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <optional>

using namespace qv;
using namespace qv::client_score;
using namespace Qt::Literals::StringLiterals;

// The test programs build in unity batches: the helpers keep to a namespace of their own.
namespace score_criteria_test {

// Local days matter here: a fixed zone, three hours behind UTC all year.
class ClientScoreCriteriaTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The zone must be in place before a test builds its first local date, since the dates and
        // the code under test both turn instants into local days.
        m_zone.emplace();
    }
    void TearDown() override {
        // Destroys the zone object when the test ends, also after a failed assertion has left the
        // test body early.
        m_zone.reset();
    }

private:
    std::optional<qv::test::PinnedTimeZone> m_zone;
};

// Qt::LocalTime takes the zone in force when the date is used, so this belongs inside a test of
// the fixture and not in a static table. The time left out is midnight.
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

// Saturday 15 March 2025, 14:30.
QDateTime now() { return local(2025, 3, 15, 14, 30); }

// An empty number or an invalid date leaves its key out altogether, which is how the tests make
// unnumbered and undated orders. The default total of 100 lets totals be counted in orders.
QJsonObject order(const QString &number, const QDateTime &at, const QJsonValue &total = 100) {
    QJsonObject o{{u"total"_s, total}};
    if (!number.isEmpty()) {
        o.insert(u"numero_pedido"_s, number);
    }
    if (at.isValid()) {
        // The instant is written as milliseconds in a JSON number; a double holds today's values
        // exactly, so nothing is lost on the way back.
        o.insert(u"timestamp"_s, static_cast<double>(at.toMSecsSinceEpoch()));
    }
    return o;
}

// Credits are passed with a negative amount and repayments with a positive one. The date may be
// absent, and the creation date is not filled here, so a movement without a date has no other day
// to fall back on.
ClientAccountEntry movement(qint64 id, const QString &kind, double valor, const std::optional<QDateTime> &at,
                            std::optional<qint64> pedidoId = std::nullopt, const QString &tipoPedido = QString()) {
    ClientAccountEntry e;
    e.id = id;
    e.tipoMovimento = kind;
    e.valor = valor;
    e.dataMovimento = at;
    e.pedidoId = pedidoId;
    if (!tipoPedido.isEmpty()) {
        e.tipoPedido = tipoPedido;
    }
    return e;
}

// The order count comes first, then the distinct days, then the length of the period. The profit
// is not set, as the criteria tested with these metrics look at visits and purchases.
ClientPeriodMetrics metrics(int orderCount, int distinctDays, int periodDays, double purchased = 0) {
    ClientPeriodMetrics m;
    m.orderCount = orderCount;
    m.distinctDays = distinctDays;
    m.periodDays = periodDays;
    m.purchasedTotal = purchased;
    m.visitsPerWeek = periodDays > 0 ? distinctDays * 7.0 / periodDays : 0;
    return m;
}

// ---- purchases -----------------------------------------------------------------

TEST_F(ClientScoreCriteriaTest, FrequencyFromTheOrdersOfTheTwoWindows) {
    // Two days in the last 15 days and four in the last 30: 0.93 a week, 108 × 1.05.
    const QList<QJsonObject> last15{order(u"1"_s, local(2025, 3, 14, 9)), order(u"2"_s, local(2025, 3, 14, 16)),
                                    order(u"3"_s, local(2025, 3, 5, 9))};
    // The longer window contains the shorter one, so the three recent orders must be in both
    // lists.
    QList<QJsonObject> last30 = last15;
    last30 << order(u"4"_s, local(2025, 2, 25, 9)) << order(u"5"_s, local(2025, 2, 20, 9));
    const ClientPeriodMetrics m15 = buildPeriodMetrics({}, last15, 15, {});
    const ClientPeriodMetrics m30 = buildPeriodMetrics({}, last30, 30, {});
    // Orders 1 and 2 fall on the same 14 March, so three orders make only two visit days. The
    // frequency rests on the days: 2 × 7 / 15 = 0.93.
    EXPECT_EQ(m15.orderCount, 3);
    EXPECT_EQ(m15.distinctDays, 2);
    EXPECT_EQ(m30.distinctDays, 4);
    EXPECT_DOUBLE_EQ(m15.purchasedTotal, 300);
    // 108 × 1.05 = 113.4, rounded to 113.
    EXPECT_EQ(scoreOperationalFrequency(m15, m30), 113);
    // The 30-day metrics also stand in for the 90-day ones, so the last figure in the text is
    // again 4.
    EXPECT_EQ(frequencyDetail(m15, m30, m30), u"0.9 visitas/sem (15d) • 0.9 visitas/sem (30d) • 4 dia(s) distintos em 90d"_s);

    struct Case {
        ClientPeriodMetrics m15;
        ClientPeriodMetrics m30;
        int points;
    };
    // The weekly rate in these rows is the higher one of the two windows: 5 × 7 / 15 = 2.33
    // against 6 × 7 / 30 = 1.4 in the second row. In the first only the longer window has a sale,
    // and 18 × 0.85 = 15.3 gives 15 points.
    const QList<Case> cases{
        // Sold in the last 30 days but not in the last 15: 0.23 a week, 18 × 0.85.
        {metrics(0, 0, 15), metrics(1, 1, 30), 15},
        // 2.33 a week with the bonus stays at 180.
        {metrics(5, 5, 15), metrics(6, 6, 30), 180},
        {metrics(0, 0, 15), metrics(0, 0, 30), 0},
        {metrics(1, 1, 15), metrics(2, 2, 30), 36},  // 0.47 a week, no factor
    };
    for (const Case &c : cases) {
        EXPECT_EQ(scoreOperationalFrequency(c.m15, c.m30), c.points) << c.m15.distinctDays << "/" << c.m30.distinctDays;
    }
}

TEST_F(ClientScoreCriteriaTest, ProfitAndVolumePoints) {
    // The points move in steps, not in proportion: 1999.99 is still at 162 while 2500 is at 171.
    // Zero and a loss both give 0, and 3000 reaches the full 180.
    const QList<std::pair<double, int>> profit{{350, 72},  {1999.99, 162}, {3000, 180}, {-10, 0},
                                               {0, 0},     {100, 36},      {2500, 171}, {200, 54}};
    for (const auto &[value, points] : profit) {
        EXPECT_EQ(scoreOperationalProfit(value), points) << value;
    }
    // A step begins at its own limit: 100 kg earns 48 points, 99.9 kg only 24.
    const QList<std::pair<double, int>> volume{{100, 48}, {99.9, 24}, {0, 0}, {10000, 120}, {4999.99, 96}};
    for (const auto &[kg, points] : volume) {
        EXPECT_EQ(scoreOperationalVolume(kg), points) << kg;
    }
    EXPECT_EQ(volumeDetail(1234.5), u"1.234,50 kg"_s);
    EXPECT_EQ(profitDetail(350), brlCurrencyText(350));
}

TEST_F(ClientScoreCriteriaTest, ItemRowsGiveProfitAndKilograms) {
    // One table serves two kinds of key, the normalised material name and the material id written
    // as text.
    const ClientMaterialPrices prices{{u"cobre"_s, 40.0}, {u"7"_s, 3.25}};
    struct Case {
        QJsonObject item;
        double profit;
    };
    // With a sale price and a price paid, the profit is quantity × (sale - paid): 2.5 × (40 - 30)
    // = 25 in the second row and 100 × (2.50 - 2) = 50 in the fourth. An unknown sale price gives
    // 0 and not the -30 that a price of 0 would give. The last row has a sale price but names no
    // material, and so earns nothing.
    const QList<Case> cases{
        // Its own loss wins whatever the prices.
        {{{u"quantidade"_s, 10}, {u"lucro"_s, -5}, {u"valor_venda"_s, 99}}, -5},
        // The catalogue's price under the normalised name, less the price paid.
        {{{u"quantity"_s, u"2,5"_s}, {u"material"_s, u"  COBRE "_s}, {u"valor"_s, u"30"_s}}, 25},
        // Under the material id; "1.234,56" is read as 1234.56 kg.
        {{{u"quantity"_s, u"1.234,56"_s}, {u"materialId"_s, 7}, {u"valor_unitario"_s, 0}}, 1234.56 * 3.25},
        // The row's own sale price comes before the catalogue's.
        {{{u"quantity"_s, 100}, {u"material"_s, u"cobre"_s}, {u"preco_venda"_s, u"2,50"_s}, {u"valor"_s, 2}}, 50},
        // No sale price anywhere.
        {{{u"quantity"_s, 10}, {u"material"_s, u"latão"_s}, {u"valor"_s, 3}}, 0},
        // No key.
        {{{u"quantity"_s, 10}, {u"valor_venda"_s, 5}}, 0},
    };
    for (const Case &c : cases) {
        // The quantity is read from the row first and passed in, under either spelling of its key
        // and as number or text. The tolerance covers the rounding of products such as 1234.56 ×
        // 3.25.
        EXPECT_NEAR(profitFromPurchaseItem(c.item, prices, readItemQuantity(c.item)), c.profit, 1e-9)
            << QJsonDocument(c.item).toJson(QJsonDocument::Compact).constData();
    }

    // The second row of order 10 has a negative quantity, so neither its -4 kg nor its profit of
    // 99 may count.
    const ClientOrderItems items{
        {u"10"_s, {QJsonObject{{u"quantity"_s, 60}, {u"lucro"_s, 12}}, QJsonObject{{u"quantity"_s, -4}, {u"lucro"_s, 99}}}},
        {u"11"_s, {QJsonObject{{u"quantidade"_s, u"40"_s}, {u"lucro"_s, 8}}}},
    };
    // The same number twice weighs once in kilograms; a row without a quantity adds nothing.
    const QList<QJsonObject> orders{order(u"10"_s, local(2025, 3, 1)), order(u"11"_s, local(2025, 3, 2)),
                                    order(u"10"_s, local(2025, 3, 3)), order(QString(), local(2025, 3, 4))};
    // 60 kg from order 10 and 40 kg from order 11. The repeated order 10 and the order without a
    // number leave the sum at 100.
    EXPECT_DOUBLE_EQ(purchasedKilograms(items, orders), 100);
    // 12 + 8 = 20, taken from the rows' own profits.
    EXPECT_DOUBLE_EQ(buildPeriodMetrics(items, {orders.at(0), orders.at(1)}, 90, prices).profitTotal, 20);
}

TEST_F(ClientScoreCriteriaTest, RecencyGapAndVisitInterval) {
    // Four visit days leave three intervals in the period, 30 / 3 = 10. One day gives the whole
    // period, and no day gives the fixed 15 instead of a division by zero.
    EXPECT_DOUBLE_EQ(avgVisitIntervalDays(metrics(1, 1, 30)), 30);
    EXPECT_DOUBLE_EQ(avgVisitIntervalDays(metrics(0, 0, 30)), 15);
    EXPECT_DOUBLE_EQ(avgVisitIntervalDays(metrics(4, 4, 30)), 10);

    // The last sale late on 12 March is three calendar days before the 15th.
    const QList<QJsonObject> orders{order(u"1"_s, local(2025, 3, 1, 8)), order(u"2"_s, local(2025, 3, 12, 23, 50)),
                                    order(u"3"_s, local(2025, 3, 3, 8)), order(u"4"_s, QDateTime())};
    const std::optional<int> days = daysSinceLastSale(orders, now());
    ASSERT_EQ(days, 3);
    // 3 days over an interval of 2 is a ratio of 1.5, one step below the full 120.
    EXPECT_EQ(scoreOperationalRecency(days, 2), 90);
    EXPECT_EQ(recencyDetail(days), u"3 dia(s) desde a última venda"_s);
    // The points follow days / interval: 15 / 12 = 1.25 is still full, 30 / 10 = 3 gives 60, 45 /
    // 10 = 4.5 gives 30, and 4.6 gives nothing. An interval of 0 does not spoil the result, and a
    // sale dated after now, the -2, counts as recent.
    const QList<std::tuple<std::optional<int>, double, int>> recency{
        {std::nullopt, 10, 0}, {15, 12, 120}, {5, 0, 120}, {30, 10, 60}, {45, 10, 30}, {46, 10, 0}, {-2, 10, 120}};
    for (const auto &[d, interval, points] : recency) {
        EXPECT_EQ(scoreOperationalRecency(d, interval), points) << d.value_or(-999) << " " << interval;
    }
    EXPECT_EQ(daysSinceLastSale({order(u"1"_s, QDateTime())}, now()), std::nullopt);
    EXPECT_EQ(recencyDetail(std::nullopt), u"Sem data de venda identificada"_s);

    // 1, 3 and 20 March: 17 days between the 3rd and the 20th.
    EXPECT_EQ(maxPurchaseGapDays({order(u"1"_s, local(2025, 3, 1, 18)), order(u"2"_s, local(2025, 3, 20, 7)),
                                  order(u"3"_s, local(2025, 3, 3, 9))}),
              17);
    // Two sales on one day are no gap, however many hours lie between them.
    EXPECT_EQ(maxPurchaseGapDays({order(u"1"_s, local(2025, 3, 1, 8)), order(u"2"_s, local(2025, 3, 1, 19))}), 0);
}

TEST_F(ClientScoreCriteriaTest, RelationshipFromTheFirstOrderElseTheClientSince) {
    // Without a dated order there is no first purchase, which is when the client's own starting
    // date is used instead.
    const QList<QJsonObject> undated{order(u"1"_s, QDateTime())};
    ASSERT_EQ(firstOrderDate(undated), std::nullopt);
    const std::optional<QDateTime> since = parseClientSince(u" 01/01/2020 "_s);
    ASSERT_TRUE(since);
    EXPECT_EQ(since->date(), QDate(2020, 1, 1));
    const int days = relationshipDays(since, now());
    // Comes to 1900 days, well past the last step of the table below.
    EXPECT_EQ(days, QDate(2020, 1, 1).daysTo(QDate(2025, 3, 15)));
    EXPECT_EQ(scoreConfidenceRelationship(days), 120);
    EXPECT_EQ(relationshipDetail(since, days), QString::number(days) + u" dia(s) desde o primeiro pedido (01/01/2020)"_s);
    EXPECT_EQ(parseClientSince(u"  "_s), std::nullopt);
    // A missing date counts as no relationship at all, and the text then says that no order was
    // found instead of printing a day count.
    EXPECT_EQ(relationshipDays(std::nullopt, now()), 0);
    EXPECT_EQ(relationshipDetail(std::nullopt, 0), u"Nenhum pedido encontrado no histórico"_s);

    // The earlier order is the second in the list, so the first date has to be found by
    // comparison, not by position.
    const QList<QJsonObject> orders{order(u"1"_s, local(2025, 2, 10, 20)), order(u"2"_s, local(2024, 12, 15, 9))};
    EXPECT_EQ(firstOrderDate(orders), local(2024, 12, 15, 9));
    // The upper ends belong to their step: day 30 still earns 20 and day 31 earns 40; the same
    // holds at 90, 365 and 730. A brand-new client already has 20.
    const QList<std::pair<int, int>> table{{0, 20}, {30, 20}, {31, 40}, {90, 40}, {91, 70},
                                           {181, 100}, {365, 100}, {366, 110}, {730, 110}, {731, 120}};
    for (const auto &[d, points] : table) {
        EXPECT_EQ(scoreConfidenceRelationship(d), points) << d;
    }
}

// ---- cycles ----------------------------------------------------------------------

TEST_F(ClientScoreCriteriaTest, CycleAgeAndSettlementSpeed) {
    // The payment brings the running balance from -500 back to 0, which is what closes the cycle
    // and sets its end.
    const QList<ClientAccountEntry> closed{movement(1, u"ADIANTAMENTO"_s, -500, local(2025, 3, 1, 10)),
                                           movement(2, u"PAGAMENTO_CLIENTE"_s, 500, local(2025, 3, 20, 10))};
    // This lies after the cycle's end on purpose: the 19 days must run from 1 March to 20 March,
    // not to this date.
    const QDateTime later = local(2025, 4, 2, 9);
    const QList<ClientLoanCycle> cycles = buildCreditCycles(closed, later);
    // Stops the test when the count is wrong, because the at(0) calls that follow need an element.
    ASSERT_EQ(cycles.size(), 1);
    EXPECT_FALSE(cycles.at(0).isOpen);
    EXPECT_EQ(cycles.at(0).end, local(2025, 3, 20, 10));
    EXPECT_DOUBLE_EQ(cycles.at(0).amount, 500);
    const ClientScoreAccountIndex account(closed);
    const CreditCycleMetrics settled = computeCreditCycleMetrics(cycles.at(0), account, later, ClientScoreOrderIndex());
    EXPECT_EQ(settled.cycleDays, 19);
    // 19 days fall in the step that ends at 30 days, worth 78.
    EXPECT_DOUBLE_EQ(settled.speedScore, 78);
    EXPECT_DOUBLE_EQ(settled.abatedTotal, 500);
    // Nothing was bought in the cycle, so the repaid amount is measured against the credit itself,
    // 500 / 500.
    EXPECT_DOUBLE_EQ(settled.abatedRatio, 1);
    EXPECT_DOUBLE_EQ(maiorEmprestimoQuitado(cycles), 500);

    const QList<ClientAccountEntry> open{movement(1, u"PERMUTA"_s, -300, now().addDays(-45))};
    const QList<ClientLoanCycle> openCycles = buildCreditCycles(open, now());
    ASSERT_EQ(openCycles.size(), 1);
    EXPECT_TRUE(openCycles.at(0).isOpen);
    EXPECT_EQ(openCycles.at(0).end, std::nullopt);
    const CreditCycleMetrics running =
        computeCreditCycleMetrics(openCycles.at(0), ClientScoreAccountIndex(open), now(), ClientScoreOrderIndex());
    EXPECT_EQ(running.cycleDays, 45);
    // 45 days fall in the step worth 62, and a cycle still open at that age keeps 85 % of it: 62 ×
    // 0.85 = 52.7.
    EXPECT_NEAR(running.speedScore, 52.7, 1e-9);
    // Only closed cycles count as proof of a settled credit, so an open 300 gives 0.
    EXPECT_DOUBLE_EQ(maiorEmprestimoQuitado(openCycles), 0);
    EXPECT_FALSE(isImmatureOpenCycle(openCycles.at(0), now()));
    // Seen 16 days earlier the same cycle is 29 days old and still too young to judge.
    EXPECT_TRUE(isImmatureOpenCycle(openCycles.at(0), now().addDays(-16)));

    // Each limit belongs to the better step, so 120 days give 32 and 121 give 18. The open cycle
    // of exactly 30 days keeps its 78 without the reduction that an open one of 121 days gets.
    const QList<std::tuple<int, bool, double>> speed{{0, false, 100}, {1, false, 100}, {7, false, 95}, {14, false, 88},
                                                     {30, true, 78},  {60, false, 62}, {90, false, 48}, {120, false, 32},
                                                     {121, false, 18}, {121, true, 18 * 0.85}};
    for (const auto &[days, isOpen, score] : speed) {
        EXPECT_NEAR(settlementSpeedScore(days, isOpen), score, 1e-9) << days << " " << isOpen;
    }
}

TEST_F(ClientScoreCriteriaTest, TheCycleRangeRunsFromMidnightToTheEndOfTheLastDay) {
    const QDateTime start = local(2025, 3, 1, 10);
    const QDateTime end = local(2025, 3, 5, 8);
    // The end is passed before the start here and in the calls below; both are dates, so the
    // compiler would not notice a swap. Midnight counts although the credit began only at 10:00,
    // because the range is widened to whole days.
    EXPECT_TRUE(isWithinCycleRange(local(2025, 3, 1), end, start));
    EXPECT_TRUE(isWithinCycleRange(local(2025, 3, 5, 23, 59, 59, 999), end, start));
    EXPECT_FALSE(isWithinCycleRange(local(2025, 3, 6), end, start));
    EXPECT_FALSE(isWithinCycleRange(local(2025, 2, 28, 23, 59, 59, 999), end, start));
    // A time given in UTC is placed on its local day.
    EXPECT_TRUE(isWithinCycleRange(QDateTime(QDate(2025, 3, 6), QTime(2, 0), Qt::UTC), end, start));

    // Order 1 lies an hour before the first day and order 4 has no date; the other three must
    // pass, including the one exactly at midnight.
    const ClientScoreOrderIndex orders({order(u"3"_s, local(2025, 3, 5, 23)), order(u"1"_s, local(2025, 2, 28, 23)),
                                        order(u"2"_s, local(2025, 3, 1, 0)), order(u"4"_s, QDateTime()),
                                        order(u"5"_s, local(2025, 3, 2))});
    QStringList numbers;
    for (const QJsonObject &o : ordersBetween(orders, end, start)) {
        numbers << o.value(u"numero_pedido"_s).toString();
    }
    EXPECT_EQ(numbers, (QStringList{u"3"_s, u"2"_s, u"5"_s}));  // in the list's order
}

TEST_F(ClientScoreCriteriaTest, PurchasedRepaidAndKeptBackInACycle) {
    const QDateTime start = local(2025, 2, 1, 9);
    // Built by hand as an open credit of 200 with no end, so the ratios depend only on the orders
    // and movements of each row.
    const ClientLoanCycle cycle{start, std::nullopt, 200, true};
    struct Case {
        const char *name;
        QList<QJsonObject> orders;
        QList<ClientAccountEntry> movements;
        double purchased;
        double abated;
        double pct;
        double ratio;
    };
    // Repaid money is set against purchases, 700 / 500 = 1.4, and against the credit when nothing
    // was bought, 300 / 200 = 1.5. The ratio may pass 1, but the share per order stops at 100 %.
    // In the last row order 1 counts 100 of its 150 and order 2 counts 60, as the undated 40 is
    // left out: 160 / 400 = 40 %. The unnumbered 600 still belongs to the purchases, so 210 / 1000
    // = 0.21.
    const QList<Case> cases{
        {"700 repaid on an order of 500 keeps all of it",
         {order(u"77"_s, local(2025, 2, 10), 500)},
         {movement(2, u"ABATIMENTO_DIVIDA"_s, 700, local(2025, 2, 10, 11), 77, u"COMPRA"_s)},
         500, 700, 100, 1.4},
        {"300 repaid without purchases on a credit of 200",
         {},
         {movement(2, u"PAGAMENTO_CLIENTE"_s, 300, local(2025, 2, 3))},
         0, 300, 0, 1.5},
        {"an order dated before the credit, linked by a repayment inside it",
         {order(u"50"_s, local(2025, 1, 20), 400), order(u"51"_s, local(2025, 2, 12), 100)},
         {movement(2, u"ABATIMENTO_DIVIDA"_s, 100, local(2025, 2, 5), 50, u"c"_s),
          movement(3, u"ABATIMENTO_DIVIDA"_s, 50, local(2025, 2, 6), 50, u"C"_s),
          movement(4, u"ABATIMENTO_DIVIDA"_s, 10, local(2025, 2, 7), 60, u"COMPRA"_s)},
         500, 160, 0, 0.32},
        {"a link to a sale, or from before the cycle, brings no order",
         {order(u"50"_s, local(2025, 1, 20), 400)},
         {movement(2, u"ABATIMENTO_DIVIDA"_s, 100, local(2025, 2, 5), 50, u"VENDA"_s),
          movement(3, u"ABATIMENTO_DIVIDA"_s, 100, local(2025, 1, 31, 23), 50, u"COMPRA"_s)},
         0, 100, 0, 0.5},
        {"kept back order by order, each within its total",
         {order(u"1"_s, local(2025, 2, 2), 100), order(u"2"_s, local(2025, 2, 3), 300), order(QString(), local(2025, 2, 4), 600)},
         {movement(2, u"ABATIMENTO_DIVIDA"_s, 150, local(2025, 2, 2), 1, u"COMPRA"_s),
          movement(3, u"ABATIMENTO_DIVIDA"_s, 60, local(2025, 2, 3), 2, u"COMPRA"_s),
          movement(4, u"ABATIMENTO_DIVIDA"_s, 40, std::nullopt, 2, u"COMPRA"_s)},
         1000, 210, 40, 0.21},
    };
    // Serves as the end of the range, since the cycle itself has none.
    const QDateTime at = local(2025, 2, 20, 12);
    for (const Case &c : cases) {
        // Each row starts with the credit that opened the cycle, under id 1; the rows therefore
        // number their own movements from 2.
        QList<ClientAccountEntry> movements{movement(1, u"ADIANTAMENTO"_s, -200, start)};
        movements << c.movements;
        const ClientScoreAccountIndex account(movements);
        const ClientScoreOrderIndex orders(c.orders);
        EXPECT_NEAR(purchasedTotalInCycle(cycle, account, at, orders), c.purchased, 1e-9) << c.name;
        EXPECT_NEAR(cycleAbatedTotal(account, at, start), c.abated, 1e-9) << c.name;
        EXPECT_NEAR(weightedOrderAbatementPctInCycle(cycle, account, at, orders), c.pct, 1e-9) << c.name;
        EXPECT_NEAR(computeCreditCycleMetrics(cycle, account, at, orders).abatedRatio, c.ratio, 1e-9) << c.name;
    }
}

TEST_F(ClientScoreCriteriaTest, AReversedRepaymentRepaysNothing) {
    const QDateTime start = local(2025, 2, 1, 9);
    // Linked to order 9, which is older than the credit. If the reversed payment still counted, it
    // would bring that order's 800 into the cycle.
    ClientAccountEntry reversed = movement(2, u"PAGAMENTO_CLIENTE"_s, 300, local(2025, 2, 5), 9, u"COMPRA"_s);
    reversed.status = u"ESTORNADO"_s;
    const QList<ClientAccountEntry> movements{movement(1, u"ADIANTAMENTO"_s, -500, start), reversed,
                                              movement(3, u"ESTORNO_ABATIMENTO"_s, 300, local(2025, 2, 6), 9, u"COMPRA"_s)};
    const QList<QJsonObject> orderList{order(u"9"_s, local(2025, 1, 10), 800)};
    const ClientScoreAccountIndex account(movements);
    const ClientScoreOrderIndex orders(orderList);
    const QList<ClientLoanCycle> cycles = buildCreditCycles(movements, now());
    ASSERT_EQ(cycles.size(), 1);
    // Neither the reversed payment nor the entry that reverses it may reduce the debt, so the
    // cycle stays open.
    EXPECT_TRUE(cycles.at(0).isOpen);
    EXPECT_DOUBLE_EQ(cycleAbatedTotal(account, now(), start), 0);
    EXPECT_DOUBLE_EQ(purchasedTotalInCycle(cycles.at(0), account, now(), orders), 0);
    const CreditCycleMetrics m = computeCreditCycleMetrics(cycles.at(0), account, now(), orders);
    EXPECT_DOUBLE_EQ(m.abatedTotal, 0);
    EXPECT_DOUBLE_EQ(m.abatedRatio, 0);

    const FinancialScoreResult financial = scoreConfidenceFinancial(local(2025, 3, 15, 23, 59, 59, 999), account,
                                                                    local(2024, 4, 1), -500);
    // 52 is the value of this debt with no repayment. The same balance with one repayment is worth
    // 54 in the financial history test, so a reversed payment earns no bonus.
    EXPECT_EQ(financial.points, 52);
    EXPECT_EQ(financial.detail, u"Saldo devedor (-R$\u00A0500,00)"_s);

    const QList<PaymentDisciplineCycleInput> inputs =
        buildPaymentDisciplineInputs(cycles, {}, {}, {}, movements, now(), orderList);
    ASSERT_EQ(inputs.size(), 1);
    // The discipline inputs are built from the raw movements and must leave the reversed payment
    // out just as the index does.
    EXPECT_DOUBLE_EQ(inputs.at(0).abatedTotal, 0);
    EXPECT_DOUBLE_EQ(inputs.at(0).orderAbatementPct, 0);
    EXPECT_FALSE(inputs.at(0).settled);
}

TEST_F(ClientScoreCriteriaTest, RepaymentEstimateAtTheRecentRhythm) {
    struct Case {
        const char *name;
        ClientPeriodMetrics m15;
        ClientPeriodMetrics m30;
        ClientPeriodMetrics m90;
        double amount;
        int days;
    };
    // The amount per visit is half the average purchase of a visit day: 2000 / 4 / 2 = 250. That
    // makes 1000 / 250 = 4 visits, one every 30 / 4 = 7.5 days, or 30 days. Visits are rounded up:
    // 1000 / 150 = 6.67 becomes 7, times 90 / 3 = 30 days. A result of 0 means there is no
    // estimate.
    const QList<Case> cases{
        {"250 a visit, 4 visits of 7.5 days", metrics(1, 1, 15, 300), metrics(4, 4, 30, 2000), metrics(9, 9, 90, 9000), 1000, 30},
        {"no sale anywhere", metrics(0, 0, 15), metrics(0, 0, 30), metrics(0, 0, 90), 1000, 0},
        {"no amount", metrics(1, 1, 15, 300), metrics(4, 4, 30, 2000), metrics(9, 9, 90, 9000), 0, 0},
        // One day in 30 is not enough while the 90 days have three: 150 a visit, 7 visits of 30 days.
        {"the 90 days before a single day in 30", metrics(0, 0, 15), metrics(1, 1, 30, 500), metrics(3, 3, 90, 900), 1000, 210},
        {"a single day in 90 days", metrics(0, 0, 15), metrics(0, 0, 30), metrics(1, 1, 90, 400), 100, 90},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(computeRepaymentEstimate(c.m15, c.m30, c.m90, c.amount).days, c.days) << c.name;
    }
}

// ---- account and credit criteria ------------------------------------------------

TEST_F(ClientScoreCriteriaTest, FinancialHistoryByBalanceAndRepayments) {
    const QDateTime endOfToday = local(2025, 3, 15, 23, 59, 59, 999);
    const QDateTime start12 = local(2024, 4, 1);
    // Makes the given number of repayments on successive January days, switching between the two
    // kinds and their letter case, as both kinds count.
    auto repayments = [](int count) {
        QList<ClientAccountEntry> list;
        for (int i = 0; i < count; ++i) {
            list << movement(i + 1, i % 2 ? u"pagamento_cliente"_s : u"ABATIMENTO_DIVIDA"_s, 50, local(2025, 1, 1 + i));
        }
        return list;
    };
    struct Case {
        double balance;
        int repayments;
        int points;
    };
    // A debt of half a cent scores 55, more than the 52 that a debt of 500 has without repayments,
    // and three repayments lift a debt of 300 to 58. Larger debts start lower: 2000 gives 48.
    const QList<Case> cases{{-300, 3, 58}, {-3000, 6, 50}, {-0.005, 0, 55}, {1, 7, 80}, {-2000, 0, 48}, {-500, 1, 54}};
    for (const Case &c : cases) {
        EXPECT_EQ(scoreConfidenceFinancial(endOfToday, ClientScoreAccountIndex(repayments(c.repayments)), start12, c.balance)
                      .points,
                  c.points)
            << c.balance;
    }
    // The points treat half a cent as no real debt, but the text still goes by the sign of the
    // balance.
    EXPECT_TRUE(scoreConfidenceFinancial(endOfToday, ClientScoreAccountIndex(), start12, -0.005)
                    .detail.startsWith(u"Saldo devedor ("_s));

    // Outside the window, a payment of 0 and undated movements: one repayment, two payments.
    const QList<ClientAccountEntry> mixed{
        movement(1, u"PAGAMENTO_CLIENTE"_s, 80, local(2024, 4, 1)),
        movement(2, u"PAGAMENTO_CLIENTE"_s, 0, local(2025, 3, 15, 23, 59)),
        movement(3, u"ABATIMENTO_DIVIDA"_s, 80, local(2024, 3, 31, 23, 59)),
        movement(4, u"ABATIMENTO_DIVIDA"_s, 80, local(2025, 3, 16)),
        movement(5, u"ABATIMENTO_DIVIDA"_s, 80, std::nullopt),
    };
    // Movement 1 lies exactly on the start and counts both as repayment and as payment. The
    // payment of 0 counts only as a payment, which gives the one and the two in the text.
    const FinancialScoreResult result = scoreConfidenceFinancial(endOfToday, ClientScoreAccountIndex(mixed), start12, 0);
    EXPECT_EQ(result.points, 57);
    EXPECT_EQ(result.detail, u"Saldo credor ("_s + brlCurrencyText(0) +
                                 u") • 1 abatimento(s) em 12 meses • 2 pagamento(s) em 12 meses"_s);
}

TEST_F(ClientScoreCriteriaTest, CreditExperienceAndSettlementHistory) {
    // Settled today after 10 days, everything repaid: (0.6 × 88 + 40) × 0.88 + 2.5.
    const QList<ClientAccountEntry> repaid{movement(1, u"ADIANTAMENTO"_s, -400, now().addDays(-10)),
                                           movement(2, u"ABATIMENTO_DIVIDA"_s, 400, now())};
    const QList<ClientLoanCycle> repaidCycles = buildCreditCycles(repaid, now());
    const CreditExperienceResult experience =
        scoreCreditExperience(repaidCycles, ClientScoreAccountIndex(repaid), now(), ClientScoreOrderIndex(), 0);
    // 10 days are worth 88, so the sum is (52.8 + 40) × 0.88 + 2.5 = 84.16, rounded to 84.
    EXPECT_EQ(experience.points, 84);
    EXPECT_EQ(experience.detail, u"Em média quita ~100% do que compra • paga em ritmo 88/100 • já quitou 1 vez(es)"_s);

    // With no cycle at all, a debt of two cents means movements are missing and gives 0; a debt of
    // one cent is within the tolerance and gives the neutral 25.
    const CreditExperienceResult none = scoreCreditExperience({}, ClientScoreAccountIndex(), now(), ClientScoreOrderIndex(), -0.02);
    EXPECT_EQ(none.points, 0);
    EXPECT_EQ(none.detail, u"Tem saldo em aberto, mas sem movimentos claros do empréstimo."_s);
    EXPECT_EQ(scoreCreditExperience({}, ClientScoreAccountIndex(), now(), ClientScoreOrderIndex(), -0.01).points, 25);
    const RecoveryHistoryResult noCycles = scoreRecoveryHistory({}, now());
    EXPECT_EQ(noCycles.points, 25);
    EXPECT_FALSE(noCycles.measured);
    EXPECT_EQ(noCycles.detail, u"Sem operações de crédito — 25 pts (sem prova de quitação). Índice de quitação: n/a"_s);

    // An open credit of ten days is too young to prove anything, so both criteria give 40 instead
    // of punishing it.
    const QList<ClientLoanCycle> recent{{now().addDays(-10), std::nullopt, 300, true}};
    const CreditExperienceResult young = scoreCreditExperience(recent, ClientScoreAccountIndex(), now(), ClientScoreOrderIndex(), -300);
    EXPECT_EQ(young.points, 40);
    EXPECT_EQ(young.detail, u"Empréstimo recente — histórico de quitação ainda em formação."_s);
    const RecoveryHistoryResult youngRecovery = scoreRecoveryHistory(recent, now());
    EXPECT_EQ(youngRecovery.points, 40);
    // The young credit is still counted here although nothing was measured; callers have to look
    // at the measured flag before they trust the ratio.
    EXPECT_EQ(youngRecovery.evaluableCount, 1);
    EXPECT_FALSE(youngRecovery.measured);
    EXPECT_EQ(youngRecovery.detail, u"Empréstimo recente — ainda cedo para medir se paga bem (1 crédito(s) em aberto)."_s);

    // Two settled and one open for 40 days.
    const QList<ClientLoanCycle> three{{local(2025, 1, 1), local(2025, 1, 5), 100, false},
                                       {local(2025, 1, 10), local(2025, 1, 20), 100, false},
                                       {now().addDays(-40), std::nullopt, 100, true}};
    const RecoveryHistoryResult twoOfThree = scoreRecoveryHistory(three, now());
    // Two of three is a ratio of 0.67, and that earns only 20 points: the scale is steep and not
    // proportional.
    EXPECT_EQ(twoOfThree.points, 20);
    EXPECT_EQ(twoOfThree.settledCount, 2);
    EXPECT_EQ(twoOfThree.evaluableCount, 3);
    EXPECT_NEAR(twoOfThree.settledRatio, 2.0 / 3.0, 1e-12);
    EXPECT_TRUE(twoOfThree.measured);
    EXPECT_EQ(twoOfThree.detail, u"Pagou 2 de 3 crédito(s) já avaliáveis (67%)."_s);
    // An immature open one is left out of the evaluable ones.
    const QList<ClientLoanCycle> settledAndYoung{three.at(0), recent.at(0)};
    // One settled credit out of one that can be judged gives the full 100; counting the young one
    // would have made it one of two.
    EXPECT_EQ(scoreRecoveryHistory(settledAndYoung, now()).points, 100);

    // Open for 40 days with a debt above 500 and almost nothing repaid.
    const QList<ClientAccountEntry> stuck{movement(1, u"ADIANTAMENTO"_s, -1000, now().addDays(-40)),
                                          movement(2, u"ABATIMENTO_DIVIDA"_s, 20, now().addDays(-5))};
    const CreditExperienceResult low = scoreCreditExperience(buildCreditCycles(stuck, now()), ClientScoreAccountIndex(stuck),
                                                             now(), ClientScoreOrderIndex(), -980);
    // 20 repaid of 1000 is 2 %. With the age and the debt of 980 this overrides the usual sum and
    // leaves nothing.
    EXPECT_EQ(low.points, 0);
    EXPECT_EQ(low.detail, u"Empréstimo em aberto e ainda pagou pouco do que deve."_s);
}

TEST_F(ClientScoreCriteriaTest, CurrentUseOfCredit) {
    const QList<ClientLoanCycle> overdue{{now().addDays(-31), std::nullopt, 500, true}};
    // After the cycles come the days since the last sale, the longest gap, now, the usual
    // interval, the limit and the balance. The two day counts are easily swapped: 70 days over an
    // interval of 15 is the broken rhythm, 95 the long absence.
    const BehavioralAdjustResult worst = computeBehavioralAdjustments(overdue, 70, 95, now(), 15, 1000, -500);
    EXPECT_EQ(worst.points, -80);
    EXPECT_EQ(worst.detail, u"adiantamento/permuta atrasado no prazo combinado • ficou 95 dia(s) sem comprar (ausência "
                            u"grave no histórico) • sumiu bem além do ritmo usual (70 dia(s); médio ≈ 15.0d)"_s);

    const BehavioralAdjustResult calm = computeBehavioralAdjustments({}, 2, 10, now(), 7, 0, 150);
    EXPECT_EQ(calm.points, 0);
    EXPECT_EQ(calm.detail, u"Sem atraso relevante de adiantamento nem queda anômala de ritmo."_s);

    // Five days old, so lateness adds nothing and each row shows only the effect of its own
    // balance, gap and rhythm.
    const QList<ClientLoanCycle> fresh{{now().addDays(-5), std::nullopt, 500, true}};
    struct Case {
        double limit;
        double balance;
        int gap;
        std::optional<int> days;
        double interval;
        int points;
    };
    // The comparison with the limit includes its edge: 800 of 1000 costs 20 points and 799 only 8.
    // A gap of 29 days is not yet a pause, so the last row loses 15 for its rhythm alone, 59 / 15
    // = 3.9.
    const QList<Case> cases{
        {1000, -800, 0, 1, 10, -20},           // 80 % of the limit
        {1000, -799, 0, 1, 10, -8},            // below it
        {0, -800, 0, 1, 10, -8},               // no limit to compare with
        {1000, -0.005, 60, std::nullopt, 10, -35},  // no debt to speak of
        {1000, 0, 45, 25, 10, -40},            // a relevant pause and a slower rhythm
        {1000, 0, 30, 39, 0, -30},             // the interval taken as 15: 2.6 → -15, pause -15
        {1000, 0, 29, 59, 15, -15},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(computeBehavioralAdjustments(fresh, c.days, c.gap, now(), c.interval, c.limit, c.balance).points, c.points)
            << c.limit << " " << c.balance << " " << c.gap;
    }
}

// ---- discipline inputs ------------------------------------------------------------

TEST_F(ClientScoreCriteriaTest, AgreedDaysFromTheCreditOfTheCycleDay) {
    const QDateTime start = local(2025, 2, 1, 9);
    // An empty note leaves the field absent instead of storing an empty text, and an absent term
    // stays absent, so each source of the agreed days can be tested alone.
    auto credit = [](qint64 id, const QDateTime &at, std::optional<qint64> prazo, const QString &note) {
        ClientAccountEntry e = movement(id, u"ADIANTAMENTO"_s, -100, at);
        e.prazoDias = prazo;
        if (!note.isEmpty()) {
            e.observacao = note;
        }
        return e;
    };
    struct Case {
        const char *name;
        QList<ClientAccountEntry> movements;
        std::optional<int> days;
    };
    ClientAccountEntry byCreation = credit(1, QDateTime(), std::nullopt, u"prazo de 60 dias"_s);
    // The invalid date passed above would still fill the optional; the reset makes the movement
    // truly undated, so the creation date decides its day.
    byCreation.dataMovimento.reset();
    byCreation.criadoEm = local(2025, 2, 1, 18);
    // Its term of 15 would be found if the status were ignored, as it lies on the right day.
    ClientAccountEntry reversed = credit(1, local(2025, 2, 1, 8), 15, QString());
    reversed.status = u"ESTORNADO"_s;
    ClientAccountEntry permuta = credit(2, local(2025, 2, 1, 20), std::nullopt, u"pagar em 10 dias"_s);
    permuta.tipoMovimento = u"permuta"_s;
    const QList<Case> cases{
        {"a note on a credit later that day", {credit(1, local(2025, 2, 1, 17), std::nullopt, u"prazo de 60 dias"_s)}, 60},
        {"a term of 0 falls to the note", {credit(1, local(2025, 2, 1, 9), 0, u"prazo 20 dias"_s)}, 20},
        {"the term before the note", {credit(1, local(2025, 2, 1, 9), 12, u"prazo 20 dias"_s)}, 12},
        {"dated by its creation", {byCreation}, 60},
        {"a bare 60 dias is no term", {credit(1, local(2025, 2, 1, 9), std::nullopt, u"60 dias"_s)}, std::nullopt},
        {"the next candidate when the first says nothing",
         {credit(1, local(2025, 2, 1, 9), std::nullopt, u"sem prazo"_s), permuta},
         10},
        {"a credit of another day", {credit(1, local(2025, 2, 2, 0, 30), 30, QString())}, std::nullopt},
        {"a repayment is no credit", {[&] {
              // Day and term both fit the cycle, so the changed kind is the only thing that rules
              // this movement out.
              ClientAccountEntry e = credit(1, local(2025, 2, 1, 9), 30, QString());
              e.tipoMovimento = u"ABATIMENTO_DIVIDA"_s;
              return e;
          }()},
         std::nullopt},
        {"a reversed credit", {reversed}, std::nullopt},
    };
    for (const Case &c : cases) {
        // Only the day of the start matters: a credit at 17:00 belongs to a cycle begun at 09:00,
        // while one at 00:30 the next day does not.
        EXPECT_EQ(parseAgreedDaysForCycle(c.movements, start), c.days) << c.name;
    }
}

TEST_F(ClientScoreCriteriaTest, DisciplineInputsOfEachCycle) {
    ClientAccountEntry advance = movement(1, u"ADIANTAMENTO"_s, -1000, local(2025, 2, 1, 9));
    // Together with the term of 0 below, this makes the agreed 20 days come from the note.
    advance.observacao = u"prazo 20 dias"_s;
    advance.prazoDias = 0;
    // Listed by date, not by id. The first repayment clears the 200 exactly and closes one cycle;
    // the second leaves 20 of 1000 owing, so the other stays open.
    const QList<ClientAccountEntry> movements{
        movement(3, u"PERMUTA"_s, -200, local(2025, 1, 2, 9)),
        movement(4, u"ABATIMENTO_DIVIDA"_s, 200, local(2025, 1, 9, 9), 70, u"COMPRA"_s),
        advance,
        movement(2, u"ABATIMENTO_DIVIDA"_s, 980, local(2025, 3, 1, 9), 80, u"COMPRA"_s),
    };
    const QList<QJsonObject> orders{order(u"70"_s, local(2025, 1, 9, 8), 400), order(u"80"_s, local(2025, 3, 1, 8), 980)};
    const QList<ClientLoanCycle> cycles = buildCreditCycles(movements, now());
    ASSERT_EQ(cycles.size(), 2);
    const ClientPeriodMetrics m30 = metrics(4, 4, 30, 2000);
    const QList<PaymentDisciplineCycleInput> inputs =
        buildPaymentDisciplineInputs(cycles, metrics(0, 0, 15), m30, metrics(0, 0, 90), movements, now(), orders);
    ASSERT_EQ(inputs.size(), 2);

    const PaymentDisciplineCycleInput &closed = inputs.at(0);
    EXPECT_EQ(closed.start, local(2025, 1, 2, 9));
    EXPECT_FALSE(closed.isOpen);
    EXPECT_TRUE(closed.settled);
    EXPECT_EQ(closed.elapsedDays, 7);
    EXPECT_DOUBLE_EQ(closed.purchasedTotal, 400);
    EXPECT_DOUBLE_EQ(closed.abatedTotal, 200);
    // 200 kept back from an order of 400.
    EXPECT_DOUBLE_EQ(closed.orderAbatementPct, 50);
    EXPECT_EQ(closed.agreedDays, std::nullopt);
    EXPECT_EQ(closed.estimatedDays, 8);  // 200 at 250 a visit: one visit of 7.5 days

    // Open with 98 % repaid: settled; elapsed to now.
    const PaymentDisciplineCycleInput &open = inputs.at(1);
    // Open and settled are separate facts: the balance has not reached zero, but 980 / 1000 is
    // exactly the 98 % that counts as paid.
    EXPECT_TRUE(open.isOpen);
    EXPECT_TRUE(open.settled);
    EXPECT_DOUBLE_EQ(open.amount, 1000);
    // From 1 February to 15 March, the day of now; the repayment of 1 March does not stop the
    // count.
    EXPECT_EQ(open.elapsedDays, 42);
    EXPECT_DOUBLE_EQ(open.purchasedTotal, 980);
    EXPECT_DOUBLE_EQ(open.abatedTotal, 980);
    EXPECT_DOUBLE_EQ(open.orderAbatementPct, 100);
    EXPECT_EQ(open.agreedDays, 20);
    // Estimated on the whole credit and not on the 20 left: 1000 / 250 = 4 visits of 7.5 days.
    EXPECT_EQ(open.estimatedDays, 30);

    // Without any sale the estimate is absent; below 98 % an open cycle is not settled.
    QList<ClientAccountEntry> less = movements;
    // Index 3 is the repayment of 980, so the order of the list above matters. 979 / 1000 = 97.9 %
    // falls just short.
    less[3].valor = 979;
    const QList<PaymentDisciplineCycleInput> slower =
        buildPaymentDisciplineInputs(buildCreditCycles(less, now()), {}, {}, {}, less, now(), orders);
    ASSERT_EQ(slower.size(), 2);
    EXPECT_FALSE(slower.at(1).settled);
    // The estimate itself answers 0 days when there is no sale; here that becomes an absent value,
    // so it cannot be taken for a term of zero days.
    EXPECT_EQ(slower.at(1).estimatedDays, std::nullopt);
}

// A run reads each order's date once, in its index; what the index gives
// must be what the list gives, the first of equal instants kept as written.
TEST_F(ClientScoreCriteriaTest, TheOrdersIndexedGiveTheListsDates) {
    // Writes the date as text and so keeps its offset, which the helper with milliseconds cannot
    // carry.
    const auto texted = [](const QString &number, const QString &at) {
        return QJsonObject{{u"numero_pedido"_s, number}, {u"total"_s, 10}, {u"timestamp"_s, at}};
    };
    // Covers no order, no usable date, mixed dates, and a list with an unreadable date and an
    // order with an empty number that still has a valid day.
    const QList<QList<QJsonObject>> lists{
        {},
        {order(u"1"_s, QDateTime())},
        {order(u"1"_s, local(2025, 3, 1, 8)), order(u"2"_s, local(2025, 3, 12, 23, 50)),
         order(u"3"_s, local(2025, 3, 3, 8)), order(u"4"_s, QDateTime())},
        // One instant written twice: the first written keeps its offset.
        {texted(u"5"_s, u"2025-03-12T23:50:00-03:00"_s), texted(u"6"_s, u"2025-03-13T02:50:00Z"_s),
         texted(u"7"_s, u"2024-12-15T09:00:00Z"_s), texted(u"8"_s, u"2024-12-15T06:00:00-03:00"_s),
         texted(u"9"_s, u"sem data"_s), order(u""_s, local(2025, 1, 2, 3))},
    };
    for (const QList<QJsonObject> &orders : lists) {
        const ClientScoreOrderIndex index(orders);
        // Undated orders keep a place too, so a position in the dates matches the same position in
        // the list.
        ASSERT_EQ(index.dates().size(), static_cast<size_t>(orders.size()));
        EXPECT_EQ(daysSinceLastSale(index, now()), daysSinceLastSale(orders, now())) << orders.size();
        EXPECT_EQ(maxPurchaseGapDays(index), maxPurchaseGapDays(orders)) << orders.size();
        const std::optional<QDateTime> first = firstOrderDate(index);
        const std::optional<QDateTime> listFirst = firstOrderDate(orders);
        // Both must agree on whether a date exists before either is read; an empty list and an
        // undated one give none.
        ASSERT_EQ(first.has_value(), listFirst.has_value()) << orders.size();
        if (first) {
            // Compared as text because two QDateTime values are equal when their instants are,
            // which would hide a change of offset. 09:00Z and 06:00-03:00 are one instant, and the
            // first written, 09:00Z, has to be kept.
            EXPECT_EQ(first->toString(Qt::ISODateWithMs), listFirst->toString(Qt::ISODateWithMs));
        }
    }
    // 15 December, 2 January and 12 March: the widest step is the last.
    EXPECT_EQ(maxPurchaseGapDays(ClientScoreOrderIndex(lists.at(3))), QDate(2025, 1, 2).daysTo(QDate(2025, 3, 12)));
}

}  // namespace score_criteria_test
