/*
 * Draws a line chart of counts per bucket inside a widget. The painter first computes a layout of
 * plain rectangles and points from its data and the size, then strokes that layout, so the
 * geometry can be had without painting. The widget keeps one painter as its whole state; new
 * points or a new theme build a changed copy, which replaces the old one and asks for a repaint
 * only when something visible differs. Without points a label takes the chart's place.
 */
#include "presentation/features/orders/widgets/orders_flow_chart.h"

#include "core_ui/theme/app_colors.h"
#include "core_ui/theme/theme_controller.h"
#include "presentation/widgets/paint/text_style.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qv {

QFont OrdersFlowChartPainter::labelFont() { return pixelFont(kTextPixelSize, QFont::Normal); }

OrdersFlowChartLayout OrdersFlowChartPainter::layout(const QSizeF &size) const {
    OrdersFlowChartLayout out;
    const qreal plotWidth = size.width() - kLeft - kRight;
    const qreal plotHeight = size.height() - kTop - kBottom;
    // The margins take 56 pixels of width and 46 of height, so a box no larger than that in either
    // direction gives an empty layout, which paint skips.
    if (points.isEmpty() || plotWidth <= 0 || plotHeight <= 0) {
        return out;
    }
    out.plot = QRectF(kLeft, kTop, plotWidth, plotHeight);
    const qreal bottom = out.plot.bottom();

    // Both ends start from the first count and not from zero, so the scale covers only the counts
    // present.
    qreal max = points.first().count;
    qreal min = max;
    for (const OrdersFlowPoint &p : points) {
        max = std::max<qreal>(max, p.count);
        min = std::min<qreal>(min, p.count);
    }
    qreal span = max - min;
    // Equal counts would make the divisions below divide by zero. With a span of 1 the line lies
    // on the bottom: for counts all 3, the grid shows 4 and 3 and the points sit at 3.
    if (std::abs(span) < 0.001) {
        span = 1;
    }

    const QFontMetricsF metrics(labelFont());
    const qreal textHeight = metrics.height();
    for (int i = 0; i < kGridLines; ++i) {
        // Five steps of the line's own scale, each rounded to a whole count and
        // drawn at that count's height, so a label always reads what the line
        // shows there; a count already drawn (a small span) is not repeated.
        const qreal step = min + span * (1.0 - static_cast<qreal>(i) / (kGridLines - 1));
        const int value = static_cast<int>(std::round(step));
        // The steps only go down, so comparing with the last line is enough to find repeats.
        // Counts from 1 to 3 give 3, 2.5, 2, 1.5 and 1, rounded to 3, 3, 2, 2, 1 and drawn as 3,
        // 2, 1.
        if (!out.grid.isEmpty() && out.grid.last().value == value) {
            continue;
        }
        OrdersFlowChartLayout::GridLine grid;
        grid.value = value;
        // The rounded value is used here, not the step. For counts from 2 to 12 the second step is
        // 9.5, labelled 10 and drawn at 8/10 of the plot height.
        grid.y = bottom - (value - min) / span * plotHeight;
        grid.labelRect = QRectF(kLeft - kGridLabelGap - kGridLabelWidth, grid.y - textHeight / 2, kGridLabelWidth,
                                textHeight);
        out.grid.append(grid);
    }

    const int n = static_cast<int>(points.size());
    out.line.reserve(n);
    for (int i = 0; i < n; ++i) {
        // A lone bucket goes to the middle, as n - 1 would be a zero divisor; otherwise the first
        // and last points touch the plot's sides.
        const qreal x = n == 1 ? kLeft + plotWidth / 2 : kLeft + static_cast<qreal>(i) / (n - 1) * plotWidth;
        const qreal y = bottom - (points[i].count - min) / span * plotHeight;
        out.line.append(QPointF(x, y));
    }

    // With 40 buckets each one gets a label; with 41 the labels are those of indexes 0, 2, up to
    // 40.
    const int step = n > kAllLabelsUpTo ? 2 : 1;
    int lastDrawn = 0;
    // Finds the last index the next loop will reach, which with a step of 2 need not be the last
    // bucket.
    for (int i = 0; i < n; i += step) {
        lastDrawn = i;
    }
    for (int i = 0; i < n; i += step) {
        OrdersFlowChartLayout::Label label;
        label.index = i;
        label.text = metrics.elidedText(points[i].label, Qt::ElideRight, kBucketLabelWidth);
        // The rectangle is as wide as the text, capped at 52, so a short label is centred closely
        // under its point.
        const qreal width = std::min(kBucketLabelWidth, metrics.horizontalAdvance(label.text));
        qreal left = out.line[i].x() - width / 2;
        if (n == 1) {
            // A lone bucket keeps its label under its point, in the middle.
        } else if (i == 0) {
            // Centring would push the first label out past the plot's left side, so it starts
            // there; the last one ends at the right side for the same reason.
            left = kLeft;
        } else if (i == lastDrawn) {
            left = out.plot.right() - width;
        }
        label.rect = QRectF(left, bottom + kBucketLabelGap, width, textHeight);
        out.labels.append(label);
    }
    return out;
}

void OrdersFlowChartPainter::paint(QPainter &painter, const QSizeF &size) const {
    const OrdersFlowChartLayout at = layout(size);
    if (at.isEmpty()) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(labelFont());
    const QColor text = withOpacity(textColor, 0.9);

    QPen gridPen(withOpacity(gridColor, 0.35), 1);
    for (const OrdersFlowChartLayout::GridLine &grid : at.grid) {
        // The pen is set twice per line because drawText takes its colour from the pen too.
        painter.setPen(gridPen);
        painter.drawLine(QPointF(kLeft, grid.y), QPointF(at.plot.right(), grid.y));
        painter.setPen(text);
        painter.drawText(grid.labelRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                         QString::number(grid.value));
    }

    QPen linePen(lineColor, kLineWidth);
    // The round cap also shapes the lone point, which becomes a round dot as wide as the line.
    linePen.setCapStyle(Qt::RoundCap);
    linePen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(linePen);
    painter.setBrush(Qt::NoBrush);
    if (at.line.size() == 1) {
        // A path of one point strokes nothing: the lone count is its dot.
        painter.drawPoint(at.line.first());
    } else {
        QPainterPath path(at.line.first());
        for (qsizetype i = 1; i < at.line.size(); ++i) {
            path.lineTo(at.line[i]);
        }
        painter.drawPath(path);
    }

    painter.setPen(text);
    for (const OrdersFlowChartLayout::Label &label : at.labels) {
        painter.drawText(label.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, label.text);
    }
    painter.restore();
}

bool OrdersFlowChartPainter::shouldRepaint(const OrdersFlowChartPainter &old) const {
    return points.size() != old.points.size() || points != old.points || lineColor != old.lineColor ||
           gridColor != old.gridColor || textColor != old.textColor;
}

// ---- the widget -------------------------------------------------------------------

OrdersFlowChart::OrdersFlowChart(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("ordersFlowChart"));
    setMinimumHeight(220);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_empty = new QLabel(OrdersFlowTexts::noData, this);
    m_empty->setObjectName(QStringLiteral("ordersFlowChartEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    column->addWidget(m_empty);
    // Must come after the label is created, since it colours the label; the connection below
    // repeats it for later theme changes.
    applyTheme();
    connect(&AppliedTheme::instance(), &AppliedTheme::themeChanged, this, &OrdersFlowChart::applyTheme);
}

void OrdersFlowChart::setPoints(QList<OrdersFlowPoint> points) {
    // Starting from a copy keeps the current colours while the points change; applyTheme does the
    // reverse.
    OrdersFlowChartPainter next = m_painter;
    next.points = std::move(points);
    m_empty->setVisible(next.points.isEmpty());
    replacePainter(std::move(next));
}

void OrdersFlowChart::applyTheme() {
    OrdersFlowChartPainter next = m_painter;
    const std::optional<ThemeData> &theme = AppliedTheme::instance().current();
    // Until a theme has been applied the colours come from AppColors, and a theme whose small body
    // text has no valid colour falls back to onSurface.
    const AppColors &colors = theme ? theme->colors : AppColors::current();
    next.lineColor = colors.primary;
    next.gridColor = theme ? theme->dividerColor : colors.outlineVariant;
    next.textColor = theme && theme->text.bodySmall.color.isValid() ? theme->text.bodySmall.color : colors.onSurface;
    setTextColor(m_empty, withOpacity(next.textColor, 0.9));
    replacePainter(std::move(next));
}

void OrdersFlowChart::replacePainter(OrdersFlowChartPainter next) {
    // Compared before the move, because afterwards the old state is gone and nothing could tell
    // whether a repaint is needed.
    const bool repaint = next.shouldRepaint(m_painter);
    m_painter = std::move(next);
    if (repaint) {
        update();
    }
}

void OrdersFlowChart::paintEvent(QPaintEvent *) {
    if (m_painter.points.isEmpty()) {
        return;  // the label says so
    }
    QPainter painter(this);
    m_painter.paint(painter, QSizeF(size()));
}

}  // namespace qv
