/*
 * Tests a line chart at two levels. The plain functions that turn values and widths into a scale,
 * ticks, label texts and a layout are checked with tables of numbers. The widget is then built in
 * a real window and asked for its labels, its scrolling, its tooltip and the pixels it paints,
 * which have to agree with those same numbers. Painting depends on an entrance animation, so a
 * test that reads pixels either waits for its end or drives it with a fake clock, installed before
 * the chart exists.
 */
#include "async_helpers.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "presentation/widgets/quarvex_series_line_chart.h"

#include <QLabel>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>

using namespace qv;
using namespace qv::test;

namespace {

// Makes points named M1, M2 and so on, each with a tooltip of two lines. The value 20 in second
// place gives "M2" and "Mês 2", a line break, "R$ 20".
QList<QuarvexLineChartPoint> series(const QList<double> &values) {
    QList<QuarvexLineChartPoint> out;
    for (qsizetype i = 0; i < values.size(); ++i) {
        out.append({QStringLiteral("M%1").arg(i + 1), values.at(i), QStringLiteral("Mês %1\nR$ %2").arg(i + 1).arg(values.at(i))});
    }
    return out;
}

// A window of the given width holding only the chart.
struct ChartWindow {
    // Returns with the window on screen and its events handled, so a test can read sizes and
    // positions at once. The window owns the chart through its layout; the chart pointer is just a
    // way to reach it.
    explicit ChartWindow(int width, QuarvexSeriesLineChart::Config config) {
        window.resize(width, 400);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        chart = new QuarvexSeriesLineChart(std::move(config));
        layout->addWidget(chart);
        // Takes up the height the chart leaves free in the 400 pixels, so the chart is not
        // stretched and keeps its configured height.
        layout->addStretch(1);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
        pumpEvents();
    }
    QWidget window;
    QuarvexSeriesLineChart *chart = nullptr;
};

}  // namespace

// The expected top is the highest value times 1.2 but at least 4, and the step is a fifth of the
// top rounded up: 10 gives 12, and 12 / 5 = 2.4 gives 3. maxX is the index of the last point, 0
// when there is none.
TEST(QuarvexChartScaleTest, TopAndStepFromTheHighestValue) {
    struct Case {
        QList<double> values;
        double top;
        double step;
        double maxX;
    };
    const QList<Case> cases = {
        {{}, 4, 1, 0},
        {{0, -5, -1}, 4, 1, 2},
        {{3}, 4, 1, 0},
        {{1, 10, 2}, 12, 3, 2},
        {{100, 20}, 120, 24, 1},
        {{-50, 12.5 / 1.2}, 12.5, 3, 1},
        {{4.5}, 5.4, 2, 0},
    };
    for (const Case &c : cases) {
        const QuarvexChartScale s = quarvexChartScale(series(c.values));
        // The top comes from a multiplication that may not be exact, as with 12.5 / 1.2 times 1.2,
        // so it gets a small tolerance. The step and maxX are whole numbers.
        EXPECT_NEAR(s.top, c.top, 1e-9);
        EXPECT_DOUBLE_EQ(s.step, c.step);
        EXPECT_DOUBLE_EQ(s.maxX, c.maxX);
    }
}

TEST(QuarvexChartScaleTest, FixedAxisTicksAndTheirLabels) {
    // Compares the ticks as the axis writes them, so a tiny rounding remainder in a tick matters
    // only if it shows in a label.
    auto labels = [](const QList<double> &ticks) {
        QStringList out;
        for (double v : ticks) {
            out.append(quarvexLeftTitle(v));
        }
        return out;
    };
    struct Case {
        double top;
        double step;
        QStringList expected;
    };
    // Ticks go down from the top by the step and end with 0: from 12.5 by 3 they reach 0.5, the
    // next would be negative, and 0 closes the list. A step of 0 could never get down there, so it
    // gives 0 alone.
    const QList<Case> cases = {
        {12.5, 3, {"12.5", "9.5", "6.5", "3.5", "0.5", "0"}},
        {120, 24, {"120", "96", "72", "48", "24", "0"}},
        {4, 1, {"4", "3", "2", "1", "0"}},
        {0.3, 0.1, {"0.3", "0.2", "0.1", "0"}},  // no second zero from rounding
        {5, 0, {"0"}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(labels(quarvexYTicks(c.top, c.step)), c.expected) << c.top << " / " << c.step;
    }
    // Labels have at most one decimal and drop a zero after the point. 2.996 rounds to 3, -0.004
    // loses its minus sign, and 7.25 goes up to 7.3.
    EXPECT_EQ(quarvexLeftTitle(2.996), QStringLiteral("3"));
    EXPECT_EQ(quarvexLeftTitle(-0.004), QStringLiteral("0"));
    EXPECT_EQ(quarvexLeftTitle(7.25), QStringLiteral("7.3"));
    EXPECT_EQ(quarvexLeftTitle(12, [](double v) { return QStringLiteral("R$ %1").arg(v); }), QStringLiteral("R$ 12"));

    EXPECT_TRUE(quarvexIsOnStep(9, 3));
    // 8.995 is 0.005 away from 9 and still counts as on the step. 12.5 is half a unit past 12 and
    // does not.
    EXPECT_TRUE(quarvexIsOnStep(8.995, 3));
    EXPECT_FALSE(quarvexIsOnStep(12.5, 3));
    // The widget tests below meet both widths: 72 for a chart with a value formatter, 40 for one
    // without.
    EXPECT_EQ(quarvexAxisWidth(true), 72);
    EXPECT_EQ(quarvexAxisWidth(false), 40);
}

TEST(QuarvexChartScaleTest, ScrollingLayoutAndFixedAxisPlaces) {
    struct Case {
        double width;
        int points;
        double minPointWidth;
        int maxWithoutScroll;
        double axis;
        bool scrolls;
        double chartWidth;
    };
    // Two things can make a chart scroll: points that need more than the box, or more points than
    // allowed. In the third row 9 × 56 is 504, less than 600 - 40 = 560, so the larger 560 is
    // used.
    const QList<Case> cases = {
        {600, 8, 72, 8, 72, false, 600},   // 576 fits
        {500, 8, 72, 8, 72, true, 576},    // too narrow: n × width
        {600, 9, 56, 8, 40, true, 560},    // over the count: at least the box less the axis
        {300, 1, 500, 8, 40, false, 300},  // one point never scrolls by width
        {300, 0, 500, 8, 40, false, 300},
    };
    for (const Case &c : cases) {
        const QuarvexChartLayout l = quarvexChartLayout(c.width, c.points, c.minPointWidth, c.maxWithoutScroll, c.axis);
        EXPECT_EQ(l.scrolls, c.scrolls) << c.width << " " << c.points;
        EXPECT_DOUBLE_EQ(l.chartWidth, c.chartWidth) << c.width << " " << c.points;
    }
    // The tops spread evenly from 0 to 14 less than the height: 114 leaves 100, so three labels
    // stand at 0, 50 and 100. A single label goes to the middle.
    EXPECT_EQ(quarvexFixedAxisLabelTops(3, 114), (QList<double>{0, 50, 100}));
    EXPECT_EQ(quarvexFixedAxisLabelTops(1, 114), QList<double>{50});
    EXPECT_TRUE(quarvexFixedAxisLabelTops(3, 0).isEmpty());
    // NaN is false in every ordinary comparison, so a check such as height <= 0 alone would let it
    // through.
    EXPECT_TRUE(quarvexFixedAxisLabelTops(3, std::nan("")).isEmpty());
    EXPECT_TRUE(quarvexFixedAxisLabelTops(0, 100).isEmpty());
}

TEST(QuarvexSeriesLineChartTest, NoPointsShowOnlyTheEmptyText) {
    ChartWindow w(800, {.points = {}, .height = 180, .emptyText = QStringLiteral("Sem serie mensal.")});
    EXPECT_TRUE(w.chart->isEmptyChart());
    EXPECT_EQ(w.chart->height(), 180);
    EXPECT_FALSE(w.chart->canvas());
    QLabel *label = findLabel(w.chart, QStringLiteral("Sem serie mensal."));
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->alignment() & Qt::AlignHCenter);
}

TEST(QuarvexSeriesLineChartTest, WideBoxShowsItsOwnAxisAtTheSteps) {
    // The highest value 10 gives a top of 12 and a step of 3, hence the labels 0 to 12. This axis
    // lists them from the bottom up, while the fixed axis of a scrolling chart goes from the top
    // down.
    ChartWindow w(800, {.points = series({1, 10, 4}), .height = 280, .emptyText = QStringLiteral("Sem dados no periodo.")});
    ASSERT_TRUE(w.chart->canvas());
    EXPECT_FALSE(w.chart->isScrolling());
    EXPECT_EQ(w.chart->yAxisLabels(), (QStringList{"0", "3", "6", "9", "12"}));
    EXPECT_EQ(w.chart->xAxisLabels(), (QStringList{"M1", "M2", "M3"}));
    EXPECT_DOUBLE_EQ(w.chart->chartWidth(), 800);
    const QRectF plot = w.chart->canvas()->plotArea();
    EXPECT_DOUBLE_EQ(plot.left(), 40) << "room for the axis labels";
    EXPECT_NEAR(plot.bottom(), w.chart->canvas()->height() - QuarvexSeriesLineChart::xLabelsHeight, 1);
}

TEST(QuarvexSeriesLineChartTest, MorePointsThanAllowedScrollWithAFixedAxis) {
    // 10.4167 × 1.2 is just over 12.5, which gives the fixed axis a top that is not a multiple of
    // its step of 3. Nine values are one more than the eight allowed below.
    const QList<double> values = {10.4167, 2, 3, 4, 5, 6, 7, 8, 9};
    ChartWindow w(1000, {.points = series(values), .height = 220, .maxPointsWithoutScroll = 8, .minPointWidth = 56});
    ASSERT_TRUE(w.chart->isScrolling());
    EXPECT_DOUBLE_EQ(w.chart->chartWidth(), 1000 - 40) << "the box less the axis, wider than 9 × 56";
    EXPECT_TRUE(w.chart->yAxisLabels().isEmpty()) << "the scrolled chart has no left labels";
    EXPECT_EQ(w.chart->fixedAxisLabels(), (QStringList{"12.5", "9.5", "6.5", "3.5", "0.5", "0"}));
    ASSERT_TRUE(w.chart->scrollArea());
    EXPECT_EQ(w.chart->canvas()->width(), 960);
    EXPECT_FALSE(w.chart->showsSwipeHint()) << "the hint is for narrow windows";
    EXPECT_TRUE(w.chart->canvas()->isTouchEnabled());
}

TEST(QuarvexSeriesLineChartTest, NarrowWindowScrollsWithAHintAndWithoutTooltips) {
    // Eight points are within the limit of eight, so here the width decides: 8 × 72 = 576 does not
    // fit in 420.
    ChartWindow w(420, {.points = series({1, 2, 3, 4, 5, 6, 7, 8}),
                        .height = 180,
                        .valueFormatter = [](double v) { return QStringLiteral("R$ %1").arg(v); },
                        .maxPointsWithoutScroll = 8,
                        .minPointWidth = 72});
    ASSERT_TRUE(w.chart->isScrolling());
    EXPECT_DOUBLE_EQ(w.chart->chartWidth(), 8 * 72);
    EXPECT_EQ(w.chart->axisWidth(), 72);
    EXPECT_TRUE(w.chart->showsSwipeHint());
    EXPECT_TRUE(findLabel(w.chart, QStringLiteral("Arraste para os lados para ver todo o grafico")));
    EXPECT_FALSE(w.chart->canvas()->isTouchEnabled()) << "dragging scrolls";
    // Touches the exact place of a point, where a tooltip would be due, so its absence is down to
    // touch being off.
    w.chart->canvas()->touchAt(w.chart->canvas()->pointPosition(2));
    EXPECT_FALSE(w.chart->canvas()->isTooltipShown());
}

TEST(QuarvexSeriesLineChartTest, HoverNearAPointShowsItsTooltipInsideTheChart) {
    ChartWindow w(800, {.points = series({5, 20, 8}), .height = 220});
    QuarvexChartCanvas *canvas = w.chart->canvas();
    ASSERT_TRUE(canvas);
    const QPointF second = canvas->pointPosition(1);
    // The pointer is 6 pixels beside the point and 30 below it: the tooltip has to come up near a
    // point, not just right on it.
    QTest::mouseMove(canvas, (second + QPointF(6, 30)).toPoint());
    ASSERT_TRUE(waitUntil([&] { return canvas->isTooltipShown(); }));
    EXPECT_TRUE(canvas->tooltip()->text().contains(QStringLiteral("Mês 2<br>R$ 20")));
    EXPECT_LE(canvas->tooltip()->width(), 120);
    const QRect tip = canvas->tooltip()->geometry();
    // The plot area has fractions and a widget's geometry has whole pixels, so the bounds are
    // rounded outwards.
    EXPECT_GE(tip.left(), qFloor(canvas->plotArea().left()));
    EXPECT_LE(tip.right(), qCeil(canvas->plotArea().right()));
    EXPECT_GE(tip.top(), qFloor(canvas->plotArea().top()));

    QTest::mouseMove(canvas, ((canvas->pointPosition(0) + second) / 2).toPoint());
    EXPECT_FALSE(canvas->isTooltipShown()) << "too far from every point";
}

namespace {

// A colour laid at the opacity over another, as the painter blends it.
QColor blendedOver(const QColor &top, double opacity, const QColor &under) {
    // Each channel is mixed by itself: a red of 229 at 0.18 over 255 is 41.22 + 209.1, rounded to
    // 250.
    const auto mix = [&](int a, int b) { return qRound(a * opacity + b * (1 - opacity)); };
    return QColor(mix(top.red(), under.red()), mix(top.green(), under.green()), mix(top.blue(), under.blue()));
}

}  // namespace

TEST(QuarvexSeriesLineChartTest, PaintsTheLineTheAreaUnderItTheGridAndADotAtEachPoint) {
    const QColor red(0xE5, 0x39, 0x35);
    ChartWindow w(800, {.points = series({5, 20, 8}), .color = red, .height = 220});
    QuarvexChartCanvas *canvas = w.chart->canvas();
    ASSERT_TRUE(canvas);
    // Until the entrance animation has ended, part of the series is missing from the picture.
    ASSERT_TRUE(waitUntil([&] { return !canvas->isAnimating(); }));
    const QImage picture = canvas->grab().toImage();
    const auto at = [&](const QPointF &p) { return picture.pixelColor(p.toPoint()); };
    const QRectF plot = canvas->plotArea();
    const QPointF p0 = canvas->pointPosition(0);
    const QPointF p1 = canvas->pointPosition(1);
    const QPointF p2 = canvas->pointPosition(2);
    // This corner lies left of the plot, which leaves room for the axis labels, so it shows the
    // bare background the blends are worked out from.
    const QColor background = picture.pixelColor(2, 2);

    EXPECT_TRUE(coloursNear(at((p0 + p1) / 2), red)) << "on the line between two points";
    EXPECT_TRUE(coloursNear(at((p1 + p2) / 2), red));
    // A dot of radius 7 at each point, off the line's path; further down only the area.
    EXPECT_TRUE(coloursNear(at(p0 + QPointF(2, 5)), red));
    EXPECT_TRUE(coloursNear(at(p1 + QPointF(0, 5)), red));
    EXPECT_TRUE(coloursNear(at(p2 + QPointF(-2, 5)), red));
    // 10 pixels below the centre is outside the dot's radius of 7, which the sample at 5 was
    // inside.
    EXPECT_FALSE(coloursNear(at(p1 + QPointF(0, 10)), red));
    // The area: the line's colour at 18 % down to the plot's bottom, nothing above the line.
    EXPECT_TRUE(coloursNear(at(QPointF(p1.x(), plot.bottom() - 3)), blendedOver(red, 0.18, background), 3));
    // With a top of 24 the peak at 20 stays a sixth of the plot's height below the top, so this
    // spot is above both the line and the area.
    EXPECT_TRUE(coloursNear(at(QPointF(p1.x() + 60, plot.top() + 4)), background));
    // The grid line of 20 (steps of 5 up to 24) crosses where the series lies lower.
    const int row20 = qRound(plot.bottom() - 20.0 / 24.0 * plot.height());
    EXPECT_TRUE(coloursNear(picture.pixelColor(600, row20), blendedOver(QColor(0xE0, 0xE0, 0xE0), 0.9, background), 3));
    EXPECT_TRUE(coloursNear(picture.pixelColor(600, row20 + 4), background));
}

TEST(QuarvexSeriesLineChartTest, TheSeriesComesInFromTheLeftWhenTheChartFirstShows) {
    FakeClock clock;
    // Must come before the window, so that the animation starts on the fake time. It is declared
    // after the clock and is therefore destroyed before it.
    ScopedClock installed(&clock);
    const QColor red(0xE5, 0x39, 0x35);
    ChartWindow w(800, {.points = series({5, 20, 8}), .color = red, .height = 220});
    QuarvexChartCanvas *canvas = w.chart->canvas();
    ASSERT_TRUE(canvas);
    // Samples the middle of the segment that starts at the given point, away from the dots, which
    // are drawn in the same colour.
    const auto segmentDrawn = [&](int from) {
        const QImage picture = canvas->grab().toImage();
        const QPointF middle = (canvas->pointPosition(from) + canvas->pointPosition(from + 1)) / 2;
        return coloursNear(picture.pixelColor(middle.toPoint()), red);
    };
    EXPECT_TRUE(canvas->isAnimating());
    EXPECT_FALSE(segmentDrawn(0));
    EXPECT_FALSE(segmentDrawn(1));
    // Half way through its 350 ms: the first two of the three points.
    clock.advance(std::chrono::milliseconds(176));
    EXPECT_TRUE(segmentDrawn(0));
    EXPECT_FALSE(segmentDrawn(1));
    clock.advance(std::chrono::milliseconds(174));
    // 176 + 174 is exactly 350, so the animation must count as finished at its full time and not
    // one tick later.
    EXPECT_FALSE(canvas->isAnimating());
    EXPECT_TRUE(segmentDrawn(1));
}
