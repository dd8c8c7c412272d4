#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QWidget>

class QPainter;

namespace qv {

// The small zig-zag arrow set beside a percentage to show which way a figure
// moved: rising or falling, in the colour the caller picks, over a box of any
// size with a margin of 1.5 px all round.
class FinanceTrendSparklinePainter {
public:
    static constexpr qreal margin = 1.5;
    static constexpr qreal strokeWidth = 2.4;
    static constexpr qreal headLength = 7.5;
    static constexpr qreal headHalfWidth = 4.2;

    // The four corners of the line over a box of the given size; empty when
    // the box has no area.
    static QList<QPointF> points(const QSizeF &size, bool rising);
    // The filled head at the last point, along the last segment; empty when
    // that segment has no length (a box too small to hold a line).
    static QPolygonF head(const QSizeF &size, bool rising);
    // Strokes the line and fills the head inside rect; draws nothing on an
    // empty rect.
    static void paint(QPainter *painter, const QRectF &rect, bool rising, const QColor &color);
};

// The arrow as a widget. It paints anew only when its direction or colour
// changes.
class FinanceTrendSparkline : public QWidget {
    Q_OBJECT
public:
    explicit FinanceTrendSparkline(bool rising, QColor color, QWidget *parent = nullptr);

    bool rising() const { return m_rising; }
    QColor color() const { return m_color; }
    // True when the change asked for a repaint (the direction or the colour
    // differs from the shown one).
    bool setTrend(bool rising, const QColor &color);

    QSize sizeHint() const override { return {36, 22}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_rising;
    QColor m_color;
};

}  // namespace qv
