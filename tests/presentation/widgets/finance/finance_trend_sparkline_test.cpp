#include "presentation/widgets/finance/finance_trend_sparkline.h"

#include <QImage>
#include <QPainter>

#include <cmath>

#include <gtest/gtest.h>

using namespace qv;

namespace {

const QColor kArrowColour(0x00, 0x89, 0x7B);

// The arrow painted over a transparent image of the given size.
QImage paintedArrow(const QSize &canvas, bool rising, const QRectF &box = {}) {
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    FinanceTrendSparklinePainter::paint(&p, box.isNull() ? QRectF(QPointF(0, 0), QSizeF(canvas)) : box, rising,
                                        kArrowColour);
    p.end();
    return image;
}

int paintedPixels(const QImage &image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return count;
}

bool inked(const QImage &image, const QPoint &at) { return qAlpha(image.pixel(at)) > 0; }

void expectNear(const QPointF &actual, const QPointF &expected) {
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << "x of " << expected.x() << "," << expected.y();
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << "y of " << expected.x() << "," << expected.y();
}

}  // namespace

TEST(FinanceTrendSparkline, RisingArrowOnTheCardSizeRunsUpAndRightWithItsHead) {
    const QSizeF size(36, 22);
    const QList<QPointF> pts = FinanceTrendSparklinePainter::points(size, true);
    ASSERT_EQ(pts.size(), 4);
    expectNear(pts.first(), QPointF(1.5, 16.32));
    expectNear(pts.last(), QPointF(27.24, 4.92));

    // The head's tip is the last point and its base lies down and to the left.
    const QPolygonF head = FinanceTrendSparklinePainter::head(size, true);
    ASSERT_EQ(head.size(), 3);
    expectNear(head.at(0), pts.last());
    const QPointF base = (head.at(1) + head.at(2)) / 2;
    EXPECT_LT(base.x(), pts.last().x());
    EXPECT_GT(base.y(), pts.last().y());
    EXPECT_NEAR(std::hypot(base.x() - pts.last().x(), base.y() - pts.last().y()), 7.5, 1e-9);
    EXPECT_NEAR(std::hypot(head.at(1).x() - head.at(2).x(), head.at(1).y() - head.at(2).y()), 8.4, 1e-9);

    // Painted: the start, the tip's neighbourhood and the head's body carry
    // the colour; the top left and bottom right corners stay clear.
    const QImage image = paintedArrow(QSize(36, 22), true);
    EXPECT_TRUE(inked(image, QPoint(2, 16)));
    const QPointF centroid = (head.at(0) + head.at(1) + head.at(2)) / 3;
    EXPECT_EQ(image.pixelColor(int(centroid.x()), int(centroid.y())).rgb(), kArrowColour.rgb());
    EXPECT_EQ(image.pixelColor(25, 6).rgb(), kArrowColour.rgb());
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 0);
    EXPECT_EQ(qAlpha(image.pixel(34, 20)), 0);
}

TEST(FinanceTrendSparkline, FallingArrowIsTheRisingOneMirroredAcrossTheMiddle) {
    const QSizeF size(36, 22);
    const QList<QPointF> up = FinanceTrendSparklinePainter::points(size, true);
    const QList<QPointF> down = FinanceTrendSparklinePainter::points(size, false);
    ASSERT_EQ(down.size(), up.size());
    for (qsizetype i = 0; i < up.size(); ++i) {
        expectNear(down.at(i), QPointF(up.at(i).x(), size.height() - up.at(i).y()));
    }
    const QPolygonF upHead = FinanceTrendSparklinePainter::head(size, true);
    const QPolygonF downHead = FinanceTrendSparklinePainter::head(size, false);
    ASSERT_EQ(downHead.size(), 3);
    expectNear(downHead.at(0), QPointF(upHead.at(0).x(), size.height() - upHead.at(0).y()));
    // The head points down and to the right.
    const QPointF base = (downHead.at(1) + downHead.at(2)) / 2;
    EXPECT_LT(base.x(), downHead.at(0).x());
    EXPECT_LT(base.y(), downHead.at(0).y());

    const QImage image = paintedArrow(QSize(36, 22), false);
    EXPECT_TRUE(inked(image, QPoint(2, 22 - 17)));
    EXPECT_EQ(image.pixelColor(25, 22 - 7).rgb(), kArrowColour.rgb());
    EXPECT_EQ(qAlpha(image.pixel(34, 1)), 0);
}

TEST(FinanceTrendSparkline, BoxesTooSmallDrawNoHeadOrNothing) {
    // 3 × 3: every point falls on the centre; the line has no length.
    for (const QPointF &p : FinanceTrendSparklinePainter::points(QSizeF(3, 3), true)) {
        expectNear(p, QPointF(1.5, 1.5));
    }
    EXPECT_TRUE(FinanceTrendSparklinePainter::head(QSizeF(3, 3), true).isEmpty());
    EXPECT_TRUE(FinanceTrendSparklinePainter::head(QSizeF(3, 3), false).isEmpty());

    // No width or no height: nothing at all, even with room around the box.
    for (const QRectF &box : {QRectF(4, 4, 0, 10), QRectF(4, 4, 10, 0), QRectF(4, 4, -5, 10)}) {
        EXPECT_TRUE(FinanceTrendSparklinePainter::points(box.size(), true).isEmpty());
        EXPECT_EQ(paintedPixels(paintedArrow(QSize(20, 20), true, box)), 0)
            << box.width() << "x" << box.height();
    }
}

TEST(FinanceTrendSparkline, WidgetAsksForARepaintOnlyWhenDirectionOrColourChanges) {
    FinanceTrendSparkline arrow(true, kArrowColour);
    EXPECT_FALSE(arrow.setTrend(true, kArrowColour));
    EXPECT_TRUE(arrow.setTrend(true, QColor(Qt::red)));
    EXPECT_EQ(arrow.color(), QColor(Qt::red));
    EXPECT_TRUE(arrow.setTrend(false, QColor(Qt::red)));
    EXPECT_FALSE(arrow.rising());
    EXPECT_FALSE(arrow.setTrend(false, QColor(Qt::red)));
}
