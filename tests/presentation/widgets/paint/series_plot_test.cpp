// The value charts' shared drawing: values onto the plot, and how a series'
// points move in (one by one from the left) or slide to new values.
#include "core/clock/clock.h"
#include "presentation/widgets/paint/series_plot.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace std::chrono_literals;

namespace {

QList<QPointF> fractions(const QList<double> &ys) {
    QList<QPointF> out;
    for (qsizetype i = 0; i < ys.size(); ++i) {
        out.append(QPointF(ys.size() > 1 ? double(i) / double(ys.size() - 1) : 0.5, ys.at(i)));
    }
    return out;
}

}  // namespace

TEST(SeriesPlotTest, ValuesMapOntoThePlotWithYUpAndASinglePointInTheMiddle) {
    const QRectF plot(40, 8, 200, 100);
    const SeriesPlot three = SeriesPlot::forPoints(plot, 3, 0, 10);
    EXPECT_EQ(three.map({0, 0}), QPointF(40, 108));
    EXPECT_EQ(three.map({2, 10}), QPointF(240, 8));
    EXPECT_EQ(three.map({1, 2.5}), QPointF(140, 83));
    EXPECT_EQ(three.fromFraction(three.fraction({1, 2.5})), QPointF(140, 83));
    // Below the range: under the plot (the drawing clips it), not held at its bottom.
    EXPECT_GT(three.mapY(-5), plot.bottom());

    const SeriesPlot one = SeriesPlot::forPoints(plot, 1, 0, 4);
    EXPECT_EQ(one.map({0, 2}), QPointF(140, 58));
    // An empty value range keeps points on the bottom rather than dividing by zero.
    const SeriesPlot flat = SeriesPlot::forPoints(plot, 2, 0, 0);
    EXPECT_EQ(flat.map({1, 0}), QPointF(240, 108));
}

TEST(SeriesMotionTest, ASeriesComesInPointByPointAndNewValuesSlide) {
    FakeClock clock;
    ScopedClock installed(&clock);
    SeriesMotion motion(100ms, nullptr);
    int moves = 0;
    QObject::connect(&motion, &SeriesMotion::moved, [&] { ++moves; });

    // Set at once: drawn whole, nothing running.
    motion.setTarget(fractions({0.2, 0.4, 0.6, 0.8}), false);
    EXPECT_FALSE(motion.isRunning());
    EXPECT_EQ(motion.current().size(), 4);

    // Coming in: none at the start, the points under progress × count, all at the end.
    motion.enter();
    EXPECT_TRUE(motion.isRunning());
    EXPECT_TRUE(motion.current().isEmpty());
    clock.advance(32ms);
    EXPECT_EQ(motion.current().size(), 2) << "ceil(4 × 0.32)";
    EXPECT_EQ(motion.current().first(), QPointF(0, 0.2));
    clock.advance(68ms);
    EXPECT_FALSE(motion.isRunning());
    EXPECT_EQ(motion.current(), fractions({0.2, 0.4, 0.6, 0.8}));

    // The same points with new values slide there from where they were.
    motion.setTarget(fractions({1.0, 0.4, 0.0, 0.8}), true);
    clock.advance(48ms);
    ASSERT_EQ(motion.current().size(), 4);
    EXPECT_NEAR(motion.current().at(0).y(), 0.2 + 0.8 * 0.48, 1e-9);
    EXPECT_NEAR(motion.current().at(2).y(), 0.6 - 0.6 * 0.48, 1e-9);
    EXPECT_DOUBLE_EQ(motion.current().at(1).y(), 0.4);
    // Turned again mid-way: from where the points are now, not from the old target.
    const QPointF midway = motion.current().at(0);
    motion.setTarget(fractions({0.0, 0.4, 0.0, 0.8}), true);
    EXPECT_EQ(motion.current().at(0), midway);
    clock.advance(100ms);
    EXPECT_EQ(motion.current(), fractions({0.0, 0.4, 0.0, 0.8}));

    // Another number of points comes in again from the left.
    motion.setTarget(fractions({0.5, 0.5}), true);
    EXPECT_TRUE(motion.current().isEmpty());
    clock.advance(64ms);
    EXPECT_EQ(motion.current().size(), 2);
    clock.advance(36ms);
    EXPECT_FALSE(motion.isRunning());
    EXPECT_GT(moves, 6) << "every frame asks for a repaint";
}
