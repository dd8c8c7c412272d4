/*
 * Pins down the arithmetic behind the score evolution chart without drawing anything. A series
 * gives a scale with a top and a step, the scale gives the ticks, and each tick becomes a label
 * whose form depends on the chosen series. The width gives a label step that thins both dots and
 * labels, and a tooltip turns a fractional position back into one period.
 */
#include "presentation/features/clients/state/client_score_evolution_chart_rules.h"

#include "core/utils/money_cents.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace {

// Puts the same number in closedCycles and purchases, so one list can feed the count series and
// the money series alike.
QList<ClientEvolutionPeriod> chartRulesSeries(const QList<int> &counts) {
    QList<ClientEvolutionPeriod> series;
    for (int c : counts) {
        ClientEvolutionPeriod p;
        p.label = u"01/2025"_s;
        p.closedCycles = c;
        p.purchases = c;
        series.append(p);
    }
    return series;
}

// The rounding goes upwards: 1150 / 4 = 287.5 becomes 500, and 8 / 4 = 2 stays 2. A top of zero or
// less has no usable quarter and gives 1.
TEST(ClientScoreEvolutionChartRulesTest, GridStepRoundsAQuarterOfTheTopToOneTwoOrFive) {
    const struct {
        double rawTop;
        double step;
    } cases[] = {{1.15, 0.5}, {1, 0.5}, {1150, 500}, {11500, 5000}, {0, 1}, {-3, 1}, {4, 1}, {8, 2}, {0.04, 0.01}};
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(clientScoreNiceYInterval(c.rawTop), c.step) << c.rawTop;
    }
}

TEST(ClientScoreEvolutionChartRulesTest, ValueAxisTopTicksAndLabels) {
    // A largest count of 1: top 1.15, step 0.5; the count reads its whole parts, money its short form.
    const ClientScoreChartScale one = clientScoreChartScale(chartRulesSeries({0, 1}), kClientEvolutionCountSeries);
    EXPECT_DOUBLE_EQ(one.top, 1.15);
    EXPECT_DOUBLE_EQ(one.step, 0.5);
    QStringList counts, money;
    // The ticks are 0, 0.5 and 1; the next one, 1.5, would pass the top of 1.15. Cut to whole
    // parts, 0.5 reads "0", which is why the counts show "0" twice.
    for (double v : clientScoreChartValueTicks(one)) {
        counts.append(clientScoreChartValueLabel(v, kClientEvolutionCountSeries));
        money.append(clientScoreChartValueLabel(v, 0));
    }
    EXPECT_EQ(counts, (QStringList{u"0"_s, u"0"_s, u"1"_s}));
    EXPECT_EQ(money, (QStringList{u"0"_s, u"0.5"_s, u"1"_s}));

    // All figures 0: the axis runs to 1 with a step of 1, reading 0 and 1.
    const ClientScoreChartScale zero = clientScoreChartScale(chartRulesSeries({0, 0}), 0);
    EXPECT_DOUBLE_EQ(zero.top, 1);
    // The step follows the raw top of 0, not the displayed top of 1, which would have given 0.5.
    EXPECT_DOUBLE_EQ(zero.step, 1);
    EXPECT_EQ(clientScoreChartValueTicks(zero), (QList<double>{0, 1}));
    // No periods: a raw top of 1, so a step of 0.5.
    const ClientScoreChartScale none = clientScoreChartScale({}, 0);
    EXPECT_DOUBLE_EQ(none.top, 1);
    EXPECT_DOUBLE_EQ(none.step, 0.5);
}

TEST(ClientScoreEvolutionChartRulesTest, DotsAndLabelsFollowTheLabelStepOfTheWidth) {
    // The last period always keeps its dot and label. With 9 periods and step 3 the dots are 0, 3,
    // 6 and then 8; label 6 is dropped because it stands closer than one step to label 8. Eight
    // periods keep all their dots even at step 3, while their labels are still thinned.
    const struct {
        int periods;
        double width;
        int step;
        QList<int> dots;
        QList<int> labels;
    } cases[] = {
        {9, 300, 3, {0, 3, 6, 8}, {0, 3, 8}},
        {12, 300, 3, {0, 3, 6, 9, 11}, {0, 3, 6, 11}},
        {9, 800, 1, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {8, 200, 3, {0, 1, 2, 3, 4, 5, 6, 7}, {0, 3, 7}},
        {1, 300, 1, {0}, {0}},
        {0, 300, 1, {}, {}},
    };
    for (const auto &c : cases) {
        const int step = clientScoreChartLabelStep(c.periods, c.width);
        EXPECT_EQ(step, c.step) << c.periods << " in " << c.width;
        EXPECT_EQ(clientScoreChartDotIndices(c.periods, step), c.dots) << c.periods << " in " << c.width;
        EXPECT_EQ(clientScoreChartLabelIndices(c.periods, step), c.labels) << c.periods << " in " << c.width;
    }
    EXPECT_TRUE(clientScoreChartCompact(419));
    EXPECT_FALSE(clientScoreChartCompact(420));
}

TEST(ClientScoreEvolutionChartRulesTest, CompactMoney) {
    const struct {
        double value;
        QString text;
    } cases[] = {
        {1500, u"1,5k"_s},  {2'000'000, u"2M"_s}, {999, u"999"_s},   {12.5, u"12.5"_s},  {2040, u"2k"_s},
        {-1500, u"-1,5k"_s}, {150.4, u"150"_s},   {7, u"7"_s},       {0, u"0"_s},        {1'250'000, u"1,3M"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(clientScoreCompactMoney(c.value), c.text) << c.value;
    }
}

TEST(ClientScoreEvolutionChartRulesTest, TooltipHoldsTheIndexWithinTheSeries) {
    QList<ClientEvolutionPeriod> series = chartRulesSeries({2, 5});
    series[0].label = u"12/2024"_s;
    series[1].label = u"01/2025"_s;
    // Only the money changes; closedCycles stays 5, so the two series must give different tooltips
    // for this period.
    series[1].purchases = 1234.5;
    // Position 0.4 goes to index 0. Below, 7 is held to the last index and -2 to the first.
    EXPECT_EQ(clientScoreChartTooltip(series, 0.4, kClientEvolutionCountSeries), u"12/2024\n2"_s);
    EXPECT_EQ(clientScoreChartTooltip(series, 7, kClientEvolutionCountSeries), u"01/2025\n5"_s);
    EXPECT_EQ(clientScoreChartTooltip(series, -2, 0), u"12/2024\n"_s + brlCurrencyText(2));
    EXPECT_EQ(clientScoreChartTooltip(series, 1, 0), u"01/2025\n"_s + brlCurrencyText(1234.5));
}

}  // namespace
