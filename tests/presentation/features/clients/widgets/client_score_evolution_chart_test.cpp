/*
 * Shows the client evolution chart in a real window and checks what its canvas reports and paints.
 * Each test builds a predictable monthly series, hands it to a host that owns the chart and
 * records the chips picked, then reads labels, dots, tooltip or pixels back. Layout, hover and
 * animation settle through the event loop, so the tests wait for them before checking.
 */
#include "async_helpers.h"
#include "widget_helpers.h"

#include "core/utils/money_cents.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/clients/widgets/client_score_evolution_chart.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

using ChartFilter = ClientEvolutionFilter;

// Purchases rise by 1000 a month and closed cycles alternate 0, 1, so expected values can be
// worked out by hand: chartMonths(3) has purchases 1000, 2000, 3000 and cycles 0, 1, 0. Months are
// padded to two digits, as in "01/2025".
QList<ClientEvolutionPeriod> chartMonths(int count) {
    QList<ClientEvolutionPeriod> series;
    for (int i = 0; i < count; ++i) {
        ClientEvolutionPeriod p;
        p.label = u"%1/2025"_s.arg(i + 1, 2, 10, QLatin1Char('0'));
        p.purchases = 1000.0 * (i + 1);
        p.closedCycles = i % 2;
        series.append(p);
    }
    return series;
}

// The chart has no parent, so the host owns and deletes it. The chart's callback captures this, so
// the host must stay where it was built; the destructor deletes the chart before picked goes away.
struct ChartHost {
    QList<ChartFilter> picked;
    ClientScoreEvolutionChart *chart;
    explicit ChartHost(QList<ClientEvolutionPeriod> series, int width, ChartFilter filter = ChartFilter::m12)
        : chart(new ClientScoreEvolutionChart(std::move(series), filter, [this](ChartFilter f) { picked.append(f); })) {
        chart->setFixedWidth(width);
        chart->show();
        // An EXPECT, because ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(chart));
    }
    ~ChartHost() { delete chart; }
};

TEST(ClientScoreEvolutionChartTest, NinePeriodsInA300WideChartDotAndLabelByThree) {
    ChartHost host(chartMonths(9), 300);
    ClientScoreChartCanvas *canvas = host.chart->canvas();
    ASSERT_EQ(canvas->width(), 300);
    EXPECT_TRUE(canvas->isCompact());
    EXPECT_EQ(canvas->height(), 240);
    // Every third index gets a dot, 0, 3 and 6, and the last period, 8, is added so that the
    // line's end is marked too.
    EXPECT_EQ(canvas->dotIndices(), (QList<int>{0, 3, 6, 8}));
    // Index 6 has a dot but no label; the label goes to the last period instead.
    EXPECT_EQ(canvas->periodLabels(), (QStringList{u"01/2025"_s, u"04/2025"_s, u"09/2025"_s}));
    // Top 9000 x 1.15 = 10350: a step of 5000.
    EXPECT_EQ(canvas->valueLabels(), (QStringList{u"0"_s, u"5k"_s, u"10k"_s}));

    host.chart->setFixedWidth(800);
    // The canvas gets its new width from the layout, so the compact state is read only after that
    // has arrived.
    ASSERT_TRUE(waitUntil([&] { return canvas->width() == 800; }));
    EXPECT_FALSE(canvas->isCompact());
    EXPECT_EQ(canvas->height(), 220);
    EXPECT_EQ(canvas->dotIndices().size(), 9);
    EXPECT_EQ(canvas->periodLabels().size(), 9);
}

TEST(ClientScoreEvolutionChartTest, ChipsPassThePeriodUpAndTheChoiceRedrawsAnotherSeries) {
    ChartHost host(chartMonths(3), 600, ChartFilter::d90);
    EXPECT_TRUE(host.chart->chip(ChartFilter::d90)->isChecked());
    clickThroughWindow(host.chart->chip(ChartFilter::d30));
    clickThroughWindow(host.chart->chip(ChartFilter::d30));  // the selected one answers too
    EXPECT_EQ(host.picked, (QList<ChartFilter>{ChartFilter::d30, ChartFilter::d30}));
    // The chips change at once on the click, without waiting for a new series from the owner.
    EXPECT_TRUE(host.chart->chip(ChartFilter::d30)->isChecked());
    EXPECT_FALSE(host.chart->chip(ChartFilter::d90)->isChecked());

    // A largest count of 1: the axis reads whole parts of 0, 0.5 and 1.
    host.chart->seriesChoice()->setFocus();
    pressKeyThroughWindow(host.chart, Qt::Key_Down);
    pressKeyThroughWindow(host.chart, Qt::Key_Down);
    pressKeyThroughWindow(host.chart, Qt::Key_Down);
    // Three steps down from the first entry reach the closed cycles, which are 0, 1, 0 here.
    ASSERT_EQ(host.chart->seriesIndex(), 3);
    EXPECT_EQ(host.chart->canvas()->valueLabels(), (QStringList{u"0"_s, u"0"_s, u"1"_s}));

    // A new series from the tab is drawn at once; an empty one shows the notice and keeps the controls.
    host.chart->setSeries({});
    EXPECT_TRUE(host.chart->showsEmptyText());
    EXPECT_FALSE(host.chart->canvas()->isVisible());
    EXPECT_TRUE(host.chart->seriesChoice()->isVisible());
    clickThroughWindow(host.chart->chip(ChartFilter::all));
    EXPECT_EQ(host.picked.last(), ChartFilter::all);
    host.chart->setSeries(chartMonths(1));
    EXPECT_FALSE(host.chart->showsEmptyText());
    // With a single period the first and last index are the same, and it must appear only once.
    EXPECT_EQ(host.chart->canvas()->dotIndices(), (QList<int>{0}));
    EXPECT_EQ(host.chart->canvas()->periodLabels(), (QStringList{u"01/2025"_s}));
}

TEST(ClientScoreEvolutionChartTest, HoverShowsThePeriodAndItsValue) {
    ChartHost host(chartMonths(4), 600);
    ClientScoreChartCanvas *canvas = host.chart->canvas();
    const QPoint at = canvas->pointPosition(2).toPoint();
    QTest::mouseMove(canvas, at);
    ASSERT_TRUE(waitUntil([&] { return canvas->tooltip()->isVisible(); }));
    // Index 2 is the third month, worth 1000 x 3.
    EXPECT_EQ(canvas->tooltip()->text(), u"03/2025\n"_s + brlCurrencyText(3000));
}

TEST(ClientScoreEvolutionChartTest, DrawsTheLineAndAGridLineAtEachValueLabelInsideThePlot) {
    ChartHost host(chartMonths(4), 600);
    ClientScoreChartCanvas *canvas = host.chart->canvas();
    // A picture grabbed during the animation could lack part of the line.
    ASSERT_TRUE(waitUntil([&] { return !canvas->isAnimating(); }));
    const QImage picture = canvas->grab().toImage();
    const QRectF plot = canvas->plotArea();
    const QColor background = picture.pixelColor(2, 2);
    // Purchases grow evenly, so the midpoint of two neighbouring points lies on the line.
    const QPointF between = (canvas->pointPosition(1) + canvas->pointPosition(2)) / 2;
    EXPECT_TRUE(coloursNear(picture.pixelColor(between.toPoint()), AppColors::current().primary));

    // Top 4000 x 1.15 = 4600 with a step of 2000: lines at 2000 and 4000, where
    // their labels are, over the empty plot above the line's start.
    const ClientScoreChartScale scale = canvas->scale();
    ASSERT_EQ(canvas->valueLabels(), (QStringList{u"0"_s, u"2k"_s, u"4k"_s}));
    const int x = qRound(plot.left()) + 3;
    for (double v : {2000.0, 4000.0}) {
        SCOPED_TRACE(v);
        // Pixel rows grow downwards, so the value's share of the height is taken off the bottom
        // edge; 4000 lands twice as far up as 2000.
        const int row = qFloor(plot.bottom() - v / scale.top * plot.height());
        EXPECT_FALSE(coloursNear(picture.pixelColor(x, row), picture.pixelColor(x, row + 4), 4)) << "a grid line";
        EXPECT_TRUE(coloursNear(picture.pixelColor(x, row + 4), background));
        // Left of the plot only the label: the line stops at the plot.
        EXPECT_TRUE(coloursNear(picture.pixelColor(qRound(plot.left()) - 2, row), background));
    }
}

}  // namespace
