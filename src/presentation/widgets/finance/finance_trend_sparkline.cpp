/*
 * Draws a trend arrow from four fixed corners scaled to the box. points gives the line, head
 * builds the triangle from its last segment, and paint draws both, moved to the rectangle's
 * corner. The widget holds only the direction and the colour and hands them to paint.
 */
#include "presentation/widgets/finance/finance_trend_sparkline.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace qv {
namespace {

using TrendCorners = std::array<QPointF, 4>;

// Corners as fractions of the box inside the margin. y grows downwards, so the rising line ends at
// the smaller y; the falling one is its mirror, each y being 1 minus the other's.
const TrendCorners kTrendRising = {QPointF(0, 0.78), QPointF(0.28, 0.38), QPointF(0.48, 0.58), QPointF(0.78, 0.18)};
const TrendCorners kTrendFalling = {QPointF(0, 0.22), QPointF(0.28, 0.62), QPointF(0.48, 0.42), QPointF(0.78, 0.82)};

}  // namespace

QList<QPointF> FinanceTrendSparklinePainter::points(const QSizeF &size, bool rising) {
    const qreal w = size.width();
    const qreal h = size.height();
    QList<QPointF> out;
    // Written as a negated test so that NaN is refused as well.
    if (!(w > 0) || !(h > 0)) {
        return out;
    }
    for (const QPointF &n : rising ? kTrendRising : kTrendFalling) {
        // In a 36 x 22 box the last rising corner is x = 0.78 * 33 + 1.5 = 27.24 and y = 0.18 * 19
        // + 1.5 = 4.92.
        out.append(QPointF(n.x() * (w - 2 * margin) + margin, n.y() * (h - 2 * margin) + margin));
    }
    return out;
}

QPolygonF FinanceTrendSparklinePainter::head(const QSizeF &size, bool rising) {
    const QList<QPointF> pts = points(size, rising);
    if (pts.size() < 2) {
        return {};
    }
    const QPointF tip = pts.last();
    const QPointF d = tip - pts.at(pts.size() - 2);
    const qreal length = std::hypot(d.x(), d.y());
    // In a 3 x 3 box the margins leave nothing and all corners fall on one point; dividing by that
    // length would give no direction.
    if (length < 0.001) {
        return {};
    }
    const QPointF u = d / length;
    // u turned by a quarter: the direction across the line, along which the base of the head
    // spreads.
    const QPointF n(-u.y(), u.x());
    const QPointF base = tip - headLength * u;
    return QPolygonF({tip, base + headHalfWidth * n, base - headHalfWidth * n});
}

void FinanceTrendSparklinePainter::paint(QPainter *painter, const QRectF &rect, bool rising, const QColor &color) {
    const QList<QPointF> pts = points(rect.size(), rising);
    if (pts.isEmpty()) {
        return;
    }
    QPainterPath line;
    line.moveTo(rect.topLeft() + pts.first());
    for (qsizetype i = 1; i < pts.size(); ++i) {
        line.lineTo(rect.topLeft() + pts.at(i));
    }
    // Pen, brush and render hint are changed below; the caller's painter gets its own back.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(color, strokeWidth);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(line);
    const QPolygonF arrowHead = head(rect.size(), rising).translated(rect.topLeft());
    if (!arrowHead.isEmpty()) {
        // Without a pen the head keeps its exact size.
        painter->setPen(Qt::NoPen);
        painter->setBrush(color);
        painter->drawPolygon(arrowHead);
    }
    painter->restore();
}

FinanceTrendSparkline::FinanceTrendSparkline(bool rising, QColor color, QWidget *parent)
    : QWidget(parent), m_rising(rising), m_color(std::move(color)) {
    setAttribute(Qt::WA_TranslucentBackground);
}

bool FinanceTrendSparkline::setTrend(bool rising, const QColor &color) {
    if (rising == m_rising && color == m_color) {
        return false;
    }
    m_rising = rising;
    m_color = color;
    update();
    return true;
}

void FinanceTrendSparkline::paintEvent(QPaintEvent *) {
    QPainter p(this);
    FinanceTrendSparklinePainter::paint(&p, QRectF(rect()), m_rising, m_color);
}

}  // namespace qv
