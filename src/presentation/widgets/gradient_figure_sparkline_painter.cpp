/*
 * Scales a fixed table of relative heights to a box and strokes the resulting points as one open
 * line from the box's left edge to its right, leaving the painter's own pen and brush as they
 * were.
 */
#include "presentation/widgets/gradient_figure_sparkline_painter.h"

#include <QPainter>
#include <QPainterPath>

#include <array>

namespace qv {
namespace {

constexpr std::array<qreal, 12> kHeights = {0.55, 0.62, 0.48, 0.7, 0.58, 0.75, 0.65, 0.8, 0.72, 0.85, 0.78, 0.9};

}  // namespace

QList<QPointF> GradientFigureSparklinePainter::points(const QSizeF &size) {
    const qreal w = size.width();
    const qreal h = size.height();
    QList<QPointF> out;
    out.reserve(static_cast<qsizetype>(kHeights.size()));
    out.append(QPointF(0, 0.45 * h));
    for (int i = 1; i < static_cast<int>(kHeights.size()); ++i) {
        // Heights count up from the bottom while y grows downward, hence 1 - height: in a 110 by
        // 20 box, i = 1 gives x = 10 and y = 0.38 * 20 = 7.6.
        out.append(QPointF(w * i / 11.0, (1.0 - kHeights[static_cast<size_t>(i)]) * h));
    }
    return out;
}

void GradientFigureSparklinePainter::paint(QPainter *painter, const QRectF &rect) {
    const QList<QPointF> pts = points(rect.size());
    QPainterPath path;
    path.moveTo(rect.topLeft() + pts.first());
    for (qsizetype i = 1; i < pts.size(); ++i) {
        path.lineTo(rect.topLeft() + pts.at(i));
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(Qt::white, strokeWidth));
    painter->drawPath(path);
    painter->restore();
}

}  // namespace qv
