#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace qv {

// The decorative trend line at the bottom of the tall figure cards: a fixed
// white line through twelve points; it shows no data.
class GradientFigureSparklinePainter {
public:
    static constexpr qreal strokeWidth = 1.5;

    // The twelve points over a box of the given size.
    static QList<QPointF> points(const QSizeF &size);
    // Strokes the line inside rect with the painter's current opacity.
    static void paint(QPainter *painter, const QRectF &rect);
};

}  // namespace qv
