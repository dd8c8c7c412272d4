/*
 * Maps series values onto a plot rectangle, paints point lists as area, line or dots, and animates
 * the points between two states. Values first become fractions of the plot and then pixels; the
 * motion works on the fractions alone, so the painters need them turned into pixels first. The
 * painters keep no state and restore the painter they are given. The motion holds the target and,
 * for a slide, the starting places, and works out the current places on request.
 */
#include "presentation/widgets/paint/series_plot.h"

#include "presentation/widgets/paint/frame_animation.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qv {

SeriesPlot SeriesPlot::forPoints(const QRectF &plot, int count, double minY, double maxY) {
    SeriesPlot out;
    out.plot = plot;
    const double last = count > 1 ? static_cast<double>(count - 1) : 0.0;
    // Five points give the range 0 … 4. A single point at X = 0 gets -0.5 … 0.5, which keeps the
    // span from being zero and puts it at fraction 0.5.
    out.minX = last > 0 ? 0.0 : -0.5;
    out.maxX = last > 0 ? last : 0.5;
    out.minY = minY;
    out.maxY = maxY;
    return out;
}

QPointF SeriesPlot::fraction(const QPointF &value) const {
    const double spanX = maxX - minX;
    const double spanY = maxY - minY;
    // Y is flipped because pixels grow downwards: in a range of 0 … 10 the value 7.5 lies at 0.25
    // from the top. A zero span would divide by zero, so X falls back to the middle and Y to the
    // bottom edge.
    return {spanX != 0 ? (value.x() - minX) / spanX : 0.5, spanY != 0 ? (maxY - value.y()) / spanY : 1.0};
}

QPointF SeriesPlot::fromFraction(const QPointF &f) const {
    return {plot.left() + f.x() * plot.width(), plot.top() + f.y() * plot.height()};
}

QPointF SeriesPlot::map(const QPointF &value) const { return fromFraction(fraction(value)); }

namespace {

// The plot widened by the fraction of a pixel that lets a line along its
// right or bottom edge show, never beyond the next whole pixel.
QRectF lineClip(const QRectF &plot) {
    const qreal x1 = plot.left() - std::trunc(plot.left());
    const qreal y1 = plot.top() - std::trunc(plot.top());
    // A whole width such as 100 gives 0.5 here, the half pixel added on the right; a left edge at
    // 10.75 raises that to 0.75.
    const qreal x2 = (plot.width() + 0.5) - std::trunc(plot.width() + 0.5);
    const qreal y2 = (plot.height() + 0.5) - std::trunc(plot.height() + 0.5);
    return plot.adjusted(-x1, -y1, std::max(x1, x2), std::max(y1, y2));
}

}  // namespace

void paintSeriesArea(QPainter &painter, const QList<QPointF> &points, const QRectF &plot, const QBrush &brush) {
    if (points.size() < 2) {
        return;
    }
    QPainterPath path(points.first());
    for (qsizetype i = 1; i < points.size(); ++i) {
        path.lineTo(points.at(i));
    }
    // The outline drops from the last point to the plot's bottom and runs back under the first, so
    // the points must be in X order for a plain area.
    path.lineTo(points.last().x(), plot.bottom());
    path.lineTo(points.first().x(), plot.bottom());
    path.closeSubpath();
    painter.save();
    painter.setClipRect(plot);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawPath(path);
    painter.restore();
}

void paintSeriesLine(QPainter &painter, const QList<QPointF> &points, const QRectF &plot, const QColor &colour,
                     qreal width) {
    if (points.size() < 2) {
        return;
    }
    painter.save();
    painter.setClipRect(lineClip(plot));
    painter.setPen(QPen(colour, width));
    painter.setBrush(Qt::NoBrush);
    // Segment by segment: each joint is drawn as two ends rather than a join.
    for (qsizetype i = 1; i < points.size(); ++i) {
        painter.drawLine(points.at(i - 1), points.at(i));
    }
    painter.restore();
}

void paintSeriesDots(QPainter &painter, const QList<QPointF> &points, const QRectF &plot, qreal radius,
                     const QBrush &brush, const QPen &pen) {
    // Unlike the area and the line, a single point is enough here, so a series of one value still
    // shows as a dot.
    if (points.isEmpty() || radius <= 0) {
        return;
    }
    painter.save();
    painter.setClipRect(lineClip(plot));
    painter.setPen(pen);
    painter.setBrush(brush);
    for (const QPointF &at : points) {
        painter.drawEllipse(at, radius, radius);
    }
    painter.restore();
}

// ---- SeriesMotion ----

SeriesMotion::SeriesMotion(std::chrono::milliseconds duration, QObject *parent)
    : QObject(parent), m_animation(new FrameAnimation(this)), m_duration(duration) {
    connect(m_animation, &FrameAnimation::ticked, this, &SeriesMotion::moved);
    // Completion is passed on too, so that a last repaint can show the final places.
    connect(m_animation, &FrameAnimation::completed, this, &SeriesMotion::moved);
}

SeriesMotion::~SeriesMotion() = default;

bool SeriesMotion::isRunning() const { return m_animation->isRunning(); }

QList<QPointF> SeriesMotion::current() const {
    if (!m_animation->isRunning()) {
        return m_to;
    }
    const double progress = std::clamp(m_animation->progress(), 0.0, 1.0);
    if (m_entering) {
        // The points whose index lies under progress × count.
        const auto shown = static_cast<qsizetype>(std::ceil(progress * static_cast<double>(m_to.size())));
        return m_to.mid(0, std::clamp<qsizetype>(shown, 0, m_to.size()));
    }
    QList<QPointF> out;
    out.reserve(m_to.size());
    for (qsizetype i = 0; i < m_to.size(); ++i) {
        const QPointF from = m_from.value(i, m_to.at(i));
        out.append(from + (m_to.at(i) - from) * progress);
    }
    return out;
}

void SeriesMotion::setTarget(QList<QPointF> fractions, bool animate) {
    // Read before m_to is replaced, because current() derives the places from it. A slide that is
    // interrupted thus goes on from where the points are now, without a jump.
    const QList<QPointF> now = current();
    m_to = std::move(fractions);
    if (!animate) {
        m_animation->stop();
        m_entering = false;
        Q_EMIT moved();
        return;
    }
    // Points can only be paired by index when both lists have the same length. Otherwise, or when
    // nothing is shown yet, the new series comes in from the left.
    m_entering = now.size() != m_to.size() || now.isEmpty();
    m_from = m_entering ? QList<QPointF>() : now;
    m_animation->start(m_duration);
    Q_EMIT moved();
}

void SeriesMotion::enter() {
    m_entering = true;
    m_from.clear();
    m_animation->start(m_duration);
    Q_EMIT moved();
}

}  // namespace qv
