/*
 * Checks the chart in three stages: the layout computed for a size, the pixels painted from it and
 * the widget around the painter. Helpers build a painter from bare counts and paint it on a white
 * image, so positions taken from the layout can be looked up as coloured pixels. The expected
 * numbers rest on fixed margins around the plot: 44 on the left, 12 on the right and on top, 34
 * below.
 */
#include "widget_helpers.h"

#include "presentation/features/orders/widgets/orders_flow_chart.h"

#include <QImage>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// With the margins taken off, the plot is 544 by 174: x runs from 44 to 588 and y from 12 down to
// 186.
const QSizeF kFlowChartSize(600, 220);
// Line, grid and text each use a colour channel of their own, so a pixel tells which of them
// painted it.
const QColor kFlowChartLine(220, 0, 0);
const QColor kFlowChartGrid(0, 0, 220);
const QColor kFlowChartText(0, 160, 0);

// Labels follow the position, 00h, 01h and so on, and no counts give a painter without points. The
// colours are set here because the tests on pixels look for exactly these.
OrdersFlowChartPainter flowChartPainter(const QList<int> &counts) {
    OrdersFlowChartPainter painter;
    for (int i = 0; i < counts.size(); ++i) {
        painter.points.append({u"%1h"_s.arg(i, 2, 10, QLatin1Char('0')), counts[i]});
    }
    painter.lineColor = kFlowChartLine;
    painter.gridColor = kFlowChartGrid;
    painter.textColor = kFlowChartText;
    return painter;
}

QImage paintedFlowChart(const OrdersFlowChartPainter &painter, const QSizeF &size = kFlowChartSize) {
    QImage image(size.toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    painter.paint(p, size);
    // Ended by hand, as the painter would otherwise still be active on the image while it is being
    // returned.
    p.end();
    return image;
}

// Whether a pixel within `radius` of the point is mostly the line's red.
bool flowChartLineNear(const QImage &image, const QPointF &at, int radius = 1) {
    for (int dx = -radius; dx <= radius; ++dx) {
        for (int dy = -radius; dy <= radius; ++dy) {
            const QPoint p(static_cast<int>(std::lround(at.x())) + dx, static_cast<int>(std::lround(at.y())) + dy);
            // Around a point near the border the search reaches past the image, where there is no
            // pixel to read.
            if (!image.rect().contains(p)) {
                continue;
            }
            const QColor c = image.pixelColor(p);
            // Smoothed edges mix the red with white: green falls below 90 only when the line
            // covers about 65 % of the pixel, so faint fringes don't count. Grid and text fail on
            // their lack of red.
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90) {
                return true;
            }
        }
    }
    return false;
}

// Uses the same threshold as flowChartLineNear, but over the whole image, for charts that have no
// point to search around.
int flowChartRedPixels(const QImage &image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.red() > 180 && c.green() < 90 && c.blue() < 90;
        }
    }
    return n;
}

QList<int> flowChartGridValues(const OrdersFlowChartLayout &layout) {
    QList<int> values;
    for (const auto &g : layout.grid) {
        values.append(g.value);
    }
    return values;
}

}  // namespace

// One bucket has no neighbour to space it from and no span of counts, so it goes to the middle, 44
// + 544 / 2 = 316, and to the bottom, 186, however large its count is.
TEST(OrdersFlowChartTest, ASingleBucketLiesMidWidthOnTheBottomLine) {
    const OrdersFlowChartPainter painter = flowChartPainter({7});
    const OrdersFlowChartLayout layout = painter.layout(kFlowChartSize);
    ASSERT_EQ(layout.line.size(), 1);
    const QPointF point = layout.line.first();
    EXPECT_DOUBLE_EQ(point.x(), 44 + (600 - 56) / 2.0);
    EXPECT_DOUBLE_EQ(point.y(), 220 - 34);
    EXPECT_EQ(layout.plot, QRectF(44, 12, 544, 174));

    const QImage image = paintedFlowChart(painter);
    EXPECT_TRUE(flowChartLineNear(image, point));
    // Only the dot: nothing of the line's colour far from it.
    for (const QPointF &away : {QPointF(60, 186), QPointF(570, 186), QPointF(point.x(), 12)}) {
        EXPECT_FALSE(flowChartLineNear(image, away, 2)) << away.x() << "," << away.y();
    }
    // The lone label stays under its point.
    ASSERT_EQ(layout.labels.size(), 1);
    EXPECT_NEAR(layout.labels.first().rect.center().x(), point.x(), 0.5);
}

// The scale starts at the smallest count, not at zero: 2 lies on the bottom and 10 on top. The 6
// is halfway, 186 - 4 / 8 * 174 = 99.
TEST(OrdersFlowChartTest, TheLineRunsFromTheSmallestCountOnTheBottomToTheLargestOnTop) {
    const OrdersFlowChartPainter painter = flowChartPainter({2, 10, 6, 2});
    const OrdersFlowChartLayout layout = painter.layout(kFlowChartSize);
    ASSERT_EQ(layout.line.size(), 4);
    EXPECT_DOUBLE_EQ(layout.line[0].x(), 44);
    // Four points make three equal steps, so the last one lands on the plot's right edge, 44 +
    // 544.
    EXPECT_DOUBLE_EQ(layout.line[3].x(), 588);
    EXPECT_DOUBLE_EQ(layout.line[0].y(), 186);
    EXPECT_DOUBLE_EQ(layout.line[1].y(), 12);
    EXPECT_DOUBLE_EQ(layout.line[2].y(), 99);

    const QImage image = paintedFlowChart(painter);
    for (const QPointF &p : layout.line) {
        EXPECT_TRUE(flowChartLineNear(image, p)) << p.x() << "," << p.y();
    }
    // Between the points, on the segment from the first to the second.
    EXPECT_TRUE(flowChartLineNear(image, (layout.line[0] + layout.line[1]) / 2));
    // The grid: a faint blue line where the red one is not.
    const QColor grid = image.pixelColor(500, 12);
    // At x 500 the red line is on its way down from the third point to the fourth, well below the
    // top, so the grid line is alone at this pixel.
    EXPECT_GT(grid.blue(), grid.red());
    // At 35 % blue exceeds red by about 77 at most; at full opacity it would be 220.
    EXPECT_LT(grid.blue() - grid.red(), 120);  // 35 % opacity over white
}

TEST(OrdersFlowChartTest, GridLabelsShareTheLinesScale) {
    // The labels are the quarters of the span, rounded, with repeats dropped. For 0 and 3 the
    // quarters are 3, 2.25, 1.5, 0.75 and 0, which leaves 3, 2, 1, 0.
    const struct {
        QList<int> counts;
        QList<int> labels;  // top to bottom
    } cases[] = {
        {{2, 10, 6}, {10, 8, 6, 4, 2}},
        {{0, 3}, {3, 2, 1, 0}},  // 2.25 and 1.5 both round to 2: drawn once
        {{5, 5, 5}, {6, 5}},     // a flat line: the span of one count, the line on the bottom
        {{0}, {1, 0}},
    };
    for (const auto &c : cases) {
        const OrdersFlowChartLayout layout = flowChartPainter(c.counts).layout(kFlowChartSize);
        EXPECT_EQ(flowChartGridValues(layout), c.labels) << c.counts.size();
        const int low = *std::min_element(c.counts.begin(), c.counts.end());
        const int high = *std::max_element(c.counts.begin(), c.counts.end());
        // Equal counts would give a division by zero below. With a span of one, three fives put 5
        // on the bottom and 6 on top.
        const qreal span = high == low ? 1 : high - low;
        // A label sits where its rounded count belongs, not at the exact quarter: for 0 and 3 the
        // label 2 is at 186 - 2 / 3 * 174 = 70, not at the height of 2.25.
        for (const auto &grid : layout.grid) {
            // Each label sits at the height the line has for its count.
            EXPECT_DOUBLE_EQ(grid.y, 186 - (grid.value - low) / span * 174);
            // The labels end 6 short of the plot, and a width of at most 38 keeps them from
            // starting left of the chart.
            EXPECT_DOUBLE_EQ(grid.labelRect.right(), 38);
            EXPECT_LE(grid.labelRect.width(), 38);
            EXPECT_NEAR(grid.labelRect.center().y(), grid.y, 0.01);
        }
        for (int i = 0; i < c.counts.size(); ++i) {
            // Not every count needs a label of its own, so a missing one is passed over. Where
            // there is one, the line must meet it.
            const auto at = std::find_if(layout.grid.begin(), layout.grid.end(),
                                         [&](const auto &g) { return g.value == c.counts[i]; });
            if (at != layout.grid.end()) {
                EXPECT_DOUBLE_EQ(at->y, layout.line[i].y());
            }
        }
    }
}

// 40 buckets still get all their labels. Both 41 and 42 give the even ones from 0 to 40, so with
// 42 the last bucket, 41, goes without.
TEST(OrdersFlowChartTest, PastFortyBucketsEverySecondLabelIsDrawn) {
    const struct {
        int buckets;
        QList<int> drawn;
    } cases[] = {
        {40, [] {
             QList<int> all;
             for (int i = 0; i < 40; ++i) {
                 all.append(i);
             }
             return all;
         }()},
        {41, [] {
             QList<int> even;
             for (int i = 0; i <= 40; i += 2) {
                 even.append(i);
             }
             return even;
         }()},
        {42, [] {
             QList<int> even;
             for (int i = 0; i <= 40; i += 2) {
                 even.append(i);
             }
             return even;
         }()},
    };
    const QSizeF wide(1200, 220);
    for (const auto &c : cases) {
        // All counts are equal because only the number of buckets matters for the labels.
        const OrdersFlowChartLayout layout = flowChartPainter(QList<int>(c.buckets, 1)).layout(wide);
        QList<int> drawn;
        for (const auto &label : layout.labels) {
            drawn.append(label.index);
            EXPECT_DOUBLE_EQ(label.rect.top(), 186 + 8);
            EXPECT_LE(label.rect.width(), 52);
        }
        EXPECT_EQ(drawn, c.drawn) << c.buckets;
        // The first starts on the plot's left edge, the last drawn ends on its
        // right one (with 42 it is not the last bucket's), the others centre.
        EXPECT_DOUBLE_EQ(layout.labels.first().rect.left(), 44);
        EXPECT_DOUBLE_EQ(layout.labels.last().rect.right(), 1188);
        // Taken from the middle since the outer two are aligned to the edges. Its point is found
        // by the label's index, not its place in the list: with 41 buckets the label at place 10
        // belongs to bucket 20.
        const auto &middle = layout.labels[layout.labels.size() / 2];
        EXPECT_NEAR(middle.rect.center().x(), layout.line[middle.index].x(), 0.01);
    }
    // A long label is cut to the width.
    OrdersFlowChartPainter longLabel = flowChartPainter({1, 2});
    longLabel.points[0].label = u"Um rótulo muito mais longo que a largura"_s;
    const OrdersFlowChartLayout cut = longLabel.layout(kFlowChartSize);
    // U+2026 is the ellipsis that marks the cut.
    EXPECT_TRUE(cut.labels.first().text.endsWith(QChar(0x2026)));
}

// 56 is the sum of the side margins and 46 that of the top and bottom ones, so the plot has
// exactly no width or no height left; that already counts as empty. Painting has to cope with it
// as well, not only the layout.
TEST(OrdersFlowChartTest, NothingIsPaintedWithoutPointsOrRoom) {
    EXPECT_TRUE(flowChartPainter({}).layout(kFlowChartSize).isEmpty());
    EXPECT_TRUE(flowChartPainter({1, 2}).layout(QSizeF(56, 220)).isEmpty());
    EXPECT_TRUE(flowChartPainter({1, 2}).layout(QSizeF(600, 46)).isEmpty());
    EXPECT_EQ(flowChartRedPixels(paintedFlowChart(flowChartPainter({1, 2}), QSizeF(56, 220))), 0);
    EXPECT_EQ(flowChartRedPixels(paintedFlowChart(flowChartPainter({}))), 0);
}

// Each variant differs from the base in one respect, so a comparison that forgets a count, a
// label, the number of points or one of the colours fails here.
TEST(OrdersFlowChartTest, RepaintsOnlyForOtherBucketsOrColours) {
    const OrdersFlowChartPainter base = flowChartPainter({1, 2, 3});
    OrdersFlowChartPainter otherCount = base;
    otherCount.points[1].count = 5;
    OrdersFlowChartPainter otherLabel = base;
    otherLabel.points[1].label = u"xx"_s;
    OrdersFlowChartPainter fewer = flowChartPainter({1, 2});
    OrdersFlowChartPainter otherGrid = base;
    otherGrid.gridColor = Qt::black;
    OrdersFlowChartPainter otherText = base;
    otherText.textColor = Qt::black;
    OrdersFlowChartPainter otherLine = base;
    otherLine.lineColor = Qt::black;

    // Built separately from the same counts, so equal values have to be enough.
    EXPECT_FALSE(flowChartPainter({1, 2, 3}).shouldRepaint(base));
    for (const OrdersFlowChartPainter *changed : {&otherCount, &otherLabel, &fewer, &otherGrid, &otherText, &otherLine}) {
        EXPECT_TRUE(changed->shouldRepaint(base));
    }
}

TEST(OrdersFlowChartTest, TheBoxSaysSoWhenThereIsNoBucket) {
    OrdersFlowChart chart;
    chart.resize(600, 220);
    // A child only reports itself visible once its window is shown, so the check on the label
    // needs this.
    chart.show();
    auto *empty = chart.findChild<QLabel *>(u"ordersFlowChartEmpty"_s);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_EQ(empty->text(), u"Sem dados para o período selecionado."_s);
    // A count of zero is still a bucket: both points are kept and the message goes away.
    chart.setPoints({{u"08h"_s, 2}, {u"09h"_s, 0}});
    EXPECT_FALSE(empty->isVisible());
    EXPECT_EQ(chart.painter().points.size(), 2);
    EXPECT_TRUE(chart.painter().lineColor.isValid());
    // Grabbing renders the widget, so its own painting runs once with points and with the colours
    // it chose itself.
    const QImage grabbed = chart.grab().toImage();
    EXPECT_FALSE(grabbed.isNull());
}
