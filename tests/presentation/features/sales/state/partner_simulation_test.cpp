/*
 * Checks the arithmetic and the data sent for a purchase and sale whose profit is divided with a
 * partner. Lines, a share between 0 and 1 and expenses go into computePartnerSimulation(), and the
 * totals it returns feed both the cost per line and the payload. Those two take the totals as
 * given, so the totals must come from the same lines and expenses. The remaining tests cover the
 * typed percentage and the editing of the expense list. Each test builds its own input and shares
 * no state with the others.
 */
#include "presentation/features/sales/state/partner_simulation.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace qv {
namespace {

using namespace Qt::Literals::StringLiterals;

// Both prices are per unit: simLine(10, 10, 12) is bought for 100 and sold for 120.
PartnerLine simLine(double quantity, double purchase, double sale) {
    PartnerLine made;
    made.material = u"Cobre"_s;
    made.quantity = quantity;
    made.purchaseUnitPrice = purchase;
    made.saleUnitPrice = sale;
    return made;
}

PartnerExpenseEntry simExpense(const QString &id, double amount, const QString &description = u"Diesel"_s) {
    return {.id = id, .type = u"Combustível"_s, .description = description, .amount = amount};
}

// The totals are compared as a whole, so a figure not named in `expected` must come out at its
// default value.
struct PartnerSimulationCase {
    const char *name;
    QList<PartnerLine> lines;
    double share;
    QList<PartnerExpenseEntry> expenses;
    PartnerSimulationTotals expected;
};

// In the 40% case the net profit is 500 - 100 = 400, of which the partner gets 160 and the company
// 240. The effective cost adds up what was paid out: 1000 + 100 + 160 = 1260. In the loss case the
// partner's part stops at 0, so the company carries the whole -30 and the cost is 100 + 50 = 150.
TEST(PartnerSimulationTest, TheProfitDividesByTheShareAfterTheExpenses) {
    const QList<PartnerSimulationCase> cases{
        {"nothing entered", {}, 0.5, {}, {}},
        {"a profit with expenses and 40%",
         {simLine(100, 6, 9), simLine(40, 10, 15)},  // bought 1000, sold 1500
         0.4,
         {simExpense(u"1"_s, 100)},
         {.purchaseTotal = 1000,
          .saleTotal = 1500,
          .grossProfit = 500,
          .expensesTotal = 100,
          .netProfit = 400,
          .partnerShareAmount = 160,
          .companyShareAmount = 240,
          .effectiveCostTotal = 1260}},
        {"expenses above the profit: the partner gets nothing, the company takes the loss",
         {simLine(10, 10, 12)},
         0.5,
         {simExpense(u"1"_s, 50)},
         {.purchaseTotal = 100,
          .saleTotal = 120,
          .grossProfit = 20,
          .expensesTotal = 50,
          .netProfit = -30,
          .partnerShareAmount = 0,
          .companyShareAmount = -30,
          .effectiveCostTotal = 150}},
    };
    for (const PartnerSimulationCase &c : cases) {
        EXPECT_EQ(computePartnerSimulation(c.lines, c.share, c.expenses), c.expected) << c.name;
    }
}

TEST(PartnerSimulationTest, EachLineCarriesItsPartOfTheExpensesAndThePartnerAmount) {
    // Gross profits 300 and 100; expenses 40 and a partner amount of 120
    // (net 360 at one third) spread 3 to 1.
    const QList<PartnerLine> lines{simLine(10, 10, 40), simLine(10, 5, 15)};
    const PartnerSimulationTotals totals =
        computePartnerSimulation(lines, 1.0 / 3.0, {simExpense(u"1"_s, 40)});
    ASSERT_DOUBLE_EQ(totals.partnerShareAmount, 120);
    // Expenses and partner amount make 40 + 120 = 160, spread by gross profit: 300/400 of it is
    // 120 and 100/400 is 40. Added to the purchases of 100 and 50, that gives 220 and 90, which
    // sum to the effective total of 310.
    const QList<double> costs = partnerLineEffectiveCosts(lines, totals);
    ASSERT_EQ(costs.size(), 2);
    EXPECT_DOUBLE_EQ(costs.at(0), 100 + 120);
    EXPECT_DOUBLE_EQ(costs.at(1), 50 + 40);
    EXPECT_DOUBLE_EQ(costs.at(0) + costs.at(1), totals.effectiveCostTotal);

    // No positive gross profit overall: each line costs what it was bought for.
    const QList<PartnerLine> losing{simLine(10, 10, 12), simLine(10, 10, 7)};
    // Gross profits of 20 and -30 make -10, which gives no usable proportion to spread by. The
    // expense of 10 is then left out of the line costs, which sum to 200.
    const QList<double> flat =
        partnerLineEffectiveCosts(losing, computePartnerSimulation(losing, 0.5, {simExpense(u"1"_s, 10)}));
    EXPECT_EQ(flat, (QList<double>{100, 100}));
}

// The number is divided by 100 and then limited: "150" ends at 1 and "-3" at 0. "1.500" reads as
// 1500, so it also ends at 1 and not at 0.015. Text with an exponent or too many decimals gives no
// share at all, so "0,00001" is not rounded to 0.
TEST(PartnerSimulationTest, ATypedPercentageBecomesAShareWithinZeroAndOne) {
    const QList<std::pair<QString, std::optional<double>>> cases{
        {u"12,5"_s, 0.125},       {u"12.5"_s, 0.125},        {u"40"_s, 0.4},
        {u"150"_s, 1.0},          {u"1.500"_s, 1.0},         {u"-3"_s, 0.0},
        {u"abc"_s, std::nullopt}, {u"1e3"_s, std::nullopt},  {u""_s, std::nullopt},
        {u"0,00001"_s, std::nullopt}};
    for (const auto &[text, share] : cases) {
        EXPECT_EQ(partnerShareFromPercentText(text), share) << text.toStdString();
    }
    EXPECT_EQ(partnerSharePercentText(0.125), u"12,5"_s);
    EXPECT_EQ(partnerSharePercentText(0.5), u"50,0"_s);
}

// The id decides: "2" is in the list, so its entry is replaced at index 1, while "9" is not and
// goes to the end. The result is a new list; the original is used again for each call.
TEST(PartnerSimulationTest, AnEditedExpenseKeepsItsPlaceAndANewOneGoesLast) {
    const QList<PartnerExpenseEntry> list{simExpense(u"1"_s, 10), simExpense(u"2"_s, 20), simExpense(u"3"_s, 30)};
    const QList<PartnerExpenseEntry> edited = withPartnerExpense(list, simExpense(u"2"_s, 25, u"Pedágio BR"_s));
    ASSERT_EQ(edited.size(), 3);
    EXPECT_EQ(edited.at(1), simExpense(u"2"_s, 25, u"Pedágio BR"_s));
    const QList<PartnerExpenseEntry> added = withPartnerExpense(list, simExpense(u"9"_s, 5));
    ASSERT_EQ(added.size(), 4);
    EXPECT_EQ(added.last().id, u"9"_s);
    EXPECT_EQ(withoutPartnerExpense(list, u"1"_s).size(), 2);

    // Both ids are made back to back, so an id resting on the time alone could repeat.
    EXPECT_NE(newPartnerExpenseId(), newPartnerExpenseId()) << "two expenses made at once keep their own ids";
}

TEST(PartnerSimulationTest, AnExpenseNeedsADescriptionAndAnAmountAboveZero) {
    EXPECT_EQ(partnerExpenseError(u"  "_s, 10), kPartnerExpenseInvalid);
    EXPECT_EQ(partnerExpenseError(u"Diesel"_s, 0), kPartnerExpenseInvalid);
    EXPECT_EQ(partnerExpenseError(u"Diesel"_s, -1), kPartnerExpenseInvalid);
    EXPECT_FALSE(partnerExpenseError(u"Diesel"_s, 0.01));
}

TEST(PartnerSimulationTest, ThePayloadCarriesTheExpensesAndTheTenFigures) {
    const QList<PartnerExpenseEntry> expenses{simExpense(u"1"_s, 100)};
    const PartnerSimulationTotals totals =
        computePartnerSimulation({simLine(100, 6, 9), simLine(40, 10, 15)}, 0.4, expenses);
    const QJsonObject payload = partnerSimulationPayload(0.4, totals, expenses);
    // QJsonObject returns its keys sorted, so this order does not depend on how the payload was
    // filled.
    EXPECT_EQ(payload.keys(), (QStringList{u"division"_s, u"expenses"_s}));
    const QJsonArray sent = payload.value(u"expenses"_s).toArray();
    ASSERT_EQ(sent.size(), 1);
    // The whole object is compared, so this also shows that the expense's id is not sent.
    EXPECT_EQ(sent.at(0).toObject(),
              (QJsonObject{{u"type"_s, u"Combustível"_s}, {u"description"_s, u"Diesel"_s}, {u"amount"_s, 100}}));
    const QJsonObject division = payload.value(u"division"_s).toObject();
    const QList<std::pair<QString, double>> figures{
        {u"shareFraction"_s, 0.4},       {u"sharePercent"_s, 40},        {u"purchaseTotal"_s, 1000},
        {u"saleTotal"_s, 1500},          {u"grossProfit"_s, 500},        {u"expensesTotal"_s, 100},
        {u"netProfit"_s, 400},           {u"partnerShareAmount"_s, 160}, {u"companyShareAmount"_s, 240},
        {u"effectiveCostTotal"_s, 1260}};
    // The loop below looks only at the keys it knows; the size catches a figure added to the
    // payload but not listed here.
    EXPECT_EQ(division.size(), figures.size());
    for (const auto &[key, value] : figures) {
        EXPECT_DOUBLE_EQ(division.value(key).toDouble(), value) << key.toStdString();
    }
}

}  // namespace
}  // namespace qv
