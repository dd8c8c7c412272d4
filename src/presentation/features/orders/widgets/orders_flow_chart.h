#pragma once

// The line chart of the orders flow tab: the count of purchases per bucket.
// The grid's labels and the line share one scale, from the smallest count on
// the bottom line to the largest on the top one, so each label reads the
// count the line would have at its height.
#include "presentation/features/orders/state/orders_flow_rules.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>

class QLabel;
class QPainter;

namespace qv {

// Where everything of the chart goes, in logical pixels from the top left.
struct OrdersFlowChartLayout {
    struct GridLine {
        qreal y = 0;
        int value = 0;    // the label
        QRectF labelRect;
    };
    struct Label {
        int index = 0;    // of the bucket
        QString text;     // cut with "…" to the width
        QRectF rect;
    };
    QRectF plot;          // left 44, top 12, right width − 12, bottom height − 34
    QList<GridLine> grid; // up to five distinct counts, top to bottom
    QList<QPointF> line;  // one per bucket
    QList<Label> labels;  // every bucket up to 40, every second one beyond

    bool isEmpty() const { return line.isEmpty(); }
};

// Paints the chart over its points in three colours.
class OrdersFlowChartPainter {
public:
    static constexpr qreal kLeft = 44;
    static constexpr qreal kTop = 12;
    static constexpr qreal kRight = 12;
    static constexpr qreal kBottom = 34;
    static constexpr int kGridLines = 5;
    static constexpr qreal kGridLabelWidth = 38;
    static constexpr qreal kGridLabelGap = 6;
    static constexpr qreal kBucketLabelWidth = 52;
    static constexpr qreal kBucketLabelGap = 8;
    static constexpr int kAllLabelsUpTo = 40;
    static constexpr qreal kLineWidth = 2.5;
    static constexpr int kTextPixelSize = 10;

    QList<OrdersFlowPoint> points;
    QColor lineColor;
    QColor gridColor;
    QColor textColor;

    // The font of every label of the chart.
    static QFont labelFont();
    // Empty (nothing to paint) without points or without room for the plot.
    OrdersFlowChartLayout layout(const QSizeF &size) const;
    void paint(QPainter &painter, const QSizeF &size) const;
    // Whether a chart painted by `old` must be painted again for this one:
    // other buckets (labels or counts) or other colours.
    bool shouldRepaint(const OrdersFlowChartPainter &old) const;
};

// The chart's box: the painted chart filling it, or a centred
// "Sem dados para o período selecionado." without points. Its colours follow
// the theme: the primary colour, the divider and the small body text.
class OrdersFlowChart : public QWidget {
    Q_OBJECT
public:
    explicit OrdersFlowChart(QWidget *parent = nullptr);

    void setPoints(QList<OrdersFlowPoint> points);
    const OrdersFlowChartPainter &painter() const { return m_painter; }

    QSize sizeHint() const override { return {400, 220}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void applyTheme();
    void replacePainter(OrdersFlowChartPainter next);

    OrdersFlowChartPainter m_painter;
    QLabel *m_empty = nullptr;
};

}  // namespace qv
