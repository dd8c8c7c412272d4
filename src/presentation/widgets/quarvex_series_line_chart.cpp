/*
 * Draws one labelled series as a line chart and decides when it has to scroll sideways. The free
 * functions work out the scale, ticks, label texts and layout from plain numbers, without touching
 * a widget. The canvas paints the series and answers the pointer with a tooltip, mapping points
 * through its current plot rectangle. The outer widget holds the canvas and, on a resize or show,
 * either resizes it or rebuilds its content when the scrolling or narrow-window state has changed.
 * While it scrolls, the Y labels move from the canvas to a separate column outside the scroll
 * area.
 */
#include "presentation/widgets/quarvex_series_line_chart.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/series_plot.h"
#include "presentation/widgets/paint/text_style.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace qv {

// ---- Pure parts ----

QuarvexChartScale quarvexChartScale(const QList<QuarvexLineChartPoint> &points) {
    // Starting from 0 means that an empty series or one with only negative values still gets a
    // usable scale. NaN and infinite values are skipped, since one of them would spoil the top.
    double highest = 0;
    for (const QuarvexLineChartPoint &point : points) {
        if (std::isfinite(point.value)) {
            highest = std::max(highest, point.value);
        }
    }
    QuarvexChartScale s;
    // A highest value of 10 gives top 12 and step ceil(2.4) = 3. A highest value of 3 gives 3.6,
    // raised to top 4, with step 1. The step therefore is at least 1, which the tick loops rely on
    // to end.
    s.top = std::max(highest * 1.2, 4.0);
    s.step = s.top > 5 ? std::ceil(s.top / 5.0) : 1.0;
    s.maxX = points.isEmpty() ? 0 : static_cast<double>(points.size() - 1);
    return s;
}

// Counts down from the top, so the ticks start at the top and need not be multiples of the step:
// 12 by 3 gives 12, 9, 6, 3, 0, while 4.8 by 1 gives 4.8, 3.8, 2.8, 1.8, 0.8 and an added 0. A
// step of 0 or an infinite top would keep the loop from ending, so both skip it and leave the
// single tick 0.
QList<double> quarvexYTicks(double top, double step) {
    QList<double> raw;
    if (step > 0 && std::isfinite(top)) {
        for (double v = top; v >= 0; v -= step) {
            raw.append(v);
        }
    }
    // Repeated subtraction may stop a hair above 0. A last tick within 0.01 stands for zero; a
    // larger one gets a real 0 after it.
    if (raw.isEmpty() || raw.last() > 0.01) {
        raw.append(0);
    }
    QList<double> out;
    for (double v : raw) {
        // Neighbours closer than 0.001 would be drawn as the same label twice, so the first one
        // stays.
        if (!out.isEmpty() && std::abs(v - out.last()) < 0.001) {
            continue;
        }
        out.append(v);
    }
    return out;
}

QString quarvexLeftTitle(double value, const std::function<QString(double)> &formatter) {
    if (formatter) {
        return formatter(value);
    }
    // 2.996 is shown as 3 and 2.5 as 2.5, so small rounding errors in a tick do not turn into a
    // decimal.
    const double whole = std::round(value);
    if (std::abs(value - whole) < 0.01) {
        return QString::number(static_cast<qint64>(whole));
    }
    return QString::number(value, 'f', 1);
}

bool quarvexIsOnStep(double value, double step) {
    if (step <= 0) {
        return false;
    }
    // The distance to the nearest multiple is turned back into value units before the comparison,
    // so the tolerance is the same for small and large steps. With step 3, the value 7 is 2.33
    // steps, 0.33 from a multiple, which is 1.0 in value units and so not on the step.
    const double multiples = value / step;
    return std::abs(multiples - std::round(multiples)) * step < 0.01;
}

int quarvexAxisWidth(bool hasFormatter) {
    return hasFormatter ? 72 : 40;
}

// With 400 px, 8 points of 56 px and a limit of 8, the wanted 448 px do not fit, so the chart
// scrolls at 448 px. With 600 px and 9 points the wanted 504 px would fit, but the count passes
// the limit; the chart then scrolls at 560 px, the room left beside a 40 px axis. Without
// scrolling the canvas gets the full width, because it draws the axis inside itself.
QuarvexChartLayout quarvexChartLayout(double availableWidth, int pointCount, double minPointWidth,
                                      int maxPointsWithoutScroll, double axisWidth) {
    QuarvexChartLayout l;
    const double wanted = pointCount * minPointWidth;
    l.scrolls = (pointCount > 1 && wanted > availableWidth) || pointCount > maxPointsWithoutScroll;
    l.chartWidth = l.scrolls ? std::max(availableWidth - axisWidth, wanted) : availableWidth;
    return l;
}

// Spreads the rows evenly from 0 to height - 14, so the last row ends at the bottom edge. Five
// ticks over 174 px give 0, 40, 80, 120 and 160. A height or count of 0 or less gives no rows.
QList<double> quarvexFixedAxisLabelTops(int tickCount, double height) {
    QList<double> tops;
    if (!std::isfinite(height) || height <= 0 || tickCount <= 0) {
        return tops;
    }
    // A single row has no spacing to divide by, so it is centred instead.
    if (tickCount == 1) {
        tops.append((height - 14) / 2);
        return tops;
    }
    for (int i = 0; i < tickCount; ++i) {
        tops.append(static_cast<double>(i) / (tickCount - 1) * (height - 14));
    }
    return tops;
}

namespace {

const QColor kBorder = QColor::fromRgba(0xFFE0E0E0);

// The Y labels of a scrolling chart, fixed at the left of the scroll view.
class FixedAxisColumn : public QWidget {
public:
    FixedAxisColumn(QList<double> ticks, std::function<QString(double)> formatter, int width, QWidget *parent)
        : QWidget(parent), m_ticks(std::move(ticks)), m_formatter(std::move(formatter)) {
        setFixedWidth(width);
    }

    // The full texts, before the shortening that painting applies.
    QStringList labels() const {
        QStringList out;
        for (double v : m_ticks) {
            out.append(quarvexLeftTitle(v, m_formatter));
        }
        return out;
    }

protected:
    void paintEvent(QPaintEvent *) override {
        // The X label strip is taken off the height, so the rows end where the canvas's plot ends
        // and not beside the X labels.
        const QList<double> tops =
            quarvexFixedAxisLabelTops(static_cast<int>(m_ticks.size()), height() - QuarvexSeriesLineChart::xLabelsHeight);
        QPainter p(this);
        const QFont font = pixelFont(10, QFont::Normal);
        const QFontMetrics fm(font);
        p.setFont(font);
        p.setPen(AppColors::current().onSurfaceVariant);
        // Leaves 6 px between the labels and the scroll area, and stays at 0 for a column narrower
        // than that.
        const int textWidth = qMax(0, width() - 6);
        for (qsizetype i = 0; i < tops.size(); ++i) {
            const QString text = fm.elidedText(quarvexLeftTitle(m_ticks.at(i), m_formatter), Qt::ElideRight, textWidth);
            p.drawText(QRectF(0, tops.at(i), textWidth, 14), Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }

private:
    QList<double> m_ticks;
    std::function<QString(double)> m_formatter;
};

}  // namespace

// ---- Canvas ----

QuarvexChartCanvas::QuarvexChartCanvas(Config config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)),
      m_motion(new SeriesMotion(std::chrono::milliseconds(animationMs), this)) {
    // Without tracking, move events arrive only while a button is held, and hovering would show no
    // tooltip.
    setMouseTracking(true);
    connect(m_motion, &SeriesMotion::moved, this, qOverload<>(&QWidget::update));

    m_tooltip = new QLabel(this);
    m_tooltip->setObjectName(QStringLiteral("quarvexChartTooltip"));
    m_tooltip->setAlignment(Qt::AlignCenter);
    m_tooltip->setWordWrap(true);
    m_tooltip->setMaximumWidth(120);
    m_tooltip->setFont(pixelFont(12, QFont::DemiBold));
    m_tooltip->setStyleSheet(QStringLiteral("QLabel#quarvexChartTooltip { background: rgba(0,0,0,222); color: white; "
                                            "padding: 8px 16px; border-radius: 6px; }"));
    // The tooltip lies over the canvas. If it took mouse events, the pointer reaching it would
    // leave the canvas and hide it again.
    m_tooltip->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tooltip->hide();

    // The motion holds the points as fractions of the plot. paintEvent turns them back into pixels
    // with the current plot, so a resize needs no new target.
    QList<QPointF> fractions;
    const SeriesPlot plot = seriesPlot();
    for (qsizetype i = 0; i < m_config.points.size(); ++i) {
        fractions.append(plot.fraction(QPointF(static_cast<qreal>(i), m_config.points.at(i).value)));
    }
    m_motion->setTarget(std::move(fractions), false);
    placePlotArea();
}

QuarvexChartCanvas::~QuarvexChartCanvas() = default;

// Built afresh on each call from m_plot, so positions follow a resize without a cache to renew.
SeriesPlot QuarvexChartCanvas::seriesPlot() const {
    return SeriesPlot::forPoints(m_plot, static_cast<int>(m_config.points.size()), 0, m_config.scale.top);
}

bool QuarvexChartCanvas::isAnimating() const { return m_motion->isRunning(); }

// A 400 by 220 canvas with a 40 px axis gets a plot at (40, 8) of 352 by 180. Both sides are kept
// at 1 px or more, so a tiny canvas does not yield an empty or negative plot.
void QuarvexChartCanvas::placePlotArea() {
    const qreal left = m_config.showYLabels ? m_config.axisWidth : 0;
    m_plot = QRectF(left, topMargin, qMax<qreal>(1, width() - left - rightMargin),
                    qMax<qreal>(1, height() - topMargin - QuarvexSeriesLineChart::xLabelsHeight));
}

void QuarvexChartCanvas::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placePlotArea();
}

void QuarvexChartCanvas::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The entrance plays once per canvas, not each time it is shown again. A canvas rebuilt by
    // arrange() is a new object and plays its own.
    if (!m_entered) {
        m_entered = true;
        m_motion->enter();
    }
}

QList<double> QuarvexChartCanvas::yLabelValues() const {
    QList<double> out;
    if (!m_config.showYLabels) {
        return out;
    }
    const double step = m_config.scale.step;
    // Counts up from 0 and multiplies, which keeps rounding errors from adding up. Top 12 with
    // step 3 gives 0, 3, 6, 9, 12; top 4.8 with step 1 ends at 4. The 0.01 lets in a multiple that
    // lands just above the top. The step must be above 0 for the loop to end.
    for (int i = 0; i * step <= m_config.scale.top + 0.01; ++i) {
        const double v = i * step;
        if (quarvexIsOnStep(v, step)) {
            out.append(v);
        }
    }
    return out;
}

QStringList QuarvexChartCanvas::yLabels() const {
    QStringList out;
    for (double v : yLabelValues()) {
        out.append(quarvexLeftTitle(v, m_config.formatter));
    }
    return out;
}

QStringList QuarvexChartCanvas::xLabels() const {
    QStringList out;
    for (const QuarvexLineChartPoint &point : m_config.points) {
        out.append(point.label);
    }
    return out;
}

// Gives the final place of the point, not its place during the entrance, so tooltips sit right
// even while the line is still moving. An index outside the points gives (0, 0).
QPointF QuarvexChartCanvas::pointPosition(int index) const {
    if (index < 0 || index >= m_config.points.size()) {
        return {};
    }
    return seriesPlot().map(QPointF(index, m_config.points.at(index).value));
}

// Paints from back to front: grid, area, line, dots, border, then the labels. The order decides
// what covers what where they meet.
void QuarvexChartCanvas::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const SeriesPlot plot = seriesPlot();
    const double step = m_config.scale.step;

    // Horizontal lines at every step, on whole pixels.
    painter.setPen(QPen(withOpacity(kBorder, 0.9), 1));
    // Starts at 1 and stops below the top, because the border already draws the lines at 0 and at
    // the top.
    for (int i = 1; step > 0 && i * step < m_config.scale.top; ++i) {
        const qreal y = qRound(plot.mapY(i * step)) + 0.5;
        painter.drawLine(QPointF(m_plot.left(), y), QPointF(m_plot.right(), y));
    }

    // These are the moving positions; they match pointPosition() once the motion has ended.
    QList<QPointF> points;
    for (const QPointF &fraction : m_motion->current()) {
        points.append(plot.fromFraction(fraction));
    }
    paintSeriesArea(painter, points, m_plot, withOpacity(m_config.color, 0.18));
    paintSeriesLine(painter, points, m_plot, m_config.color, lineWidth);
    paintSeriesDots(painter, points, m_plot, dotRadius, m_config.color, Qt::NoPen);

    // The border on all four sides of the plot, over the series.
    const QFont font = pixelFont(10, QFont::Normal);
    const QFontMetrics fm(font);
    painter.setPen(QPen(kBorder, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(m_plot.adjusted(0.5, 0.5, -0.5, -0.5));
    painter.setFont(font);
    painter.setPen(AppColors::current().onSurfaceVariant);
    // Y labels at the multiples of the step.
    for (double v : yLabelValues()) {
        const qreal y = plot.mapY(v);
        // A 14 px box centred on the value's height, ending 6 px before the plot.
        const QRectF box(0, y - 7, m_config.axisWidth - 6, 14);
        painter.drawText(box, Qt::AlignRight | Qt::AlignVCenter,
                         fm.elidedText(quarvexLeftTitle(v, m_config.formatter), Qt::ElideRight, qRound(box.width())));
    }
    // X labels under every point.
    const qreal slot = m_config.points.size() > 1 ? m_plot.width() / (m_config.points.size() - 1) : m_plot.width();
    // Each label may take up the distance between two points, but at least 24 px. A 352 px plot
    // with 8 points leaves about 50 px each.
    for (qsizetype i = 0; i < m_config.points.size(); ++i) {
        const qreal x = plot.map(QPointF(static_cast<qreal>(i), 0)).x();
        const QString text = fm.elidedText(m_config.points.at(i).label, Qt::ElideRight, qRound(qMax<qreal>(slot, 24)));
        const qreal w = fm.horizontalAdvance(text) + 2;
        // Centred under the point, kept inside the canvas at both ends.
        const qreal left = qBound<qreal>(0, x - w / 2, qMax<qreal>(0, width() - w));
        const QRectF box(left, m_plot.bottom() + 6, w, QuarvexSeriesLineChart::xLabelsHeight - 6);
        painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop, text);
    }
}

// Turning touch off also removes a tooltip already on screen, since touchAt() would only do so at
// the next pointer event.
void QuarvexChartCanvas::setTouchEnabled(bool enabled) {
    m_touch = enabled;
    if (!enabled) {
        m_tooltip->hide();
    }
}

bool QuarvexChartCanvas::isTooltipShown() const {
    return m_tooltip->isVisible();
}

void QuarvexChartCanvas::touchAt(const QPointF &position) {
    if (!m_touch || m_config.points.isEmpty()) {
        m_tooltip->hide();
        return;
    }
    int nearest = -1;
    // The small surplus lets a point exactly 10 px away count. On a tie the later point wins: with
    // points at 100 and 110, a pointer at 105 picks the second.
    qreal best = touchThreshold + 0.001;
    for (int i = 0; i < m_config.points.size(); ++i) {
        const qreal distance = std::abs(pointPosition(i).x() - position.x());
        if (distance <= best) {
            best = distance;
            nearest = i;
        }
    }
    if (nearest < 0) {
        m_tooltip->hide();
        return;
    }
    // Escaping comes before the line breaks are put in; the other way round the br tags would be
    // escaped and shown as text.
    QString text = m_config.points.at(nearest).tooltip.toHtmlEscaped();
    text.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    m_tooltip->setText(QStringLiteral("<div style=\"line-height:135%;\">%1</div>").arg(text));
    // The label must take its new size first, because the placement below reads its width and
    // height.
    m_tooltip->adjustSize();
    const QPointF at = pointPosition(nearest);
    qreal x = at.x() - m_tooltip->width() / 2.0;
    qreal y = at.y() - m_tooltip->height() - 10;
    // Centred on the point and 10 px above it, then pushed back into the plot. If the tooltip is
    // larger than the plot, qMax keeps the upper bound from falling below the lower one, and the
    // tooltip starts at the plot's left or top edge.
    x = qBound(m_plot.left(), x, qMax(m_plot.left(), m_plot.right() - m_tooltip->width()));
    y = qBound(m_plot.top(), y, qMax(m_plot.top(), m_plot.bottom() - m_tooltip->height()));
    m_tooltip->move(qRound(x), qRound(y));
    m_tooltip->show();
    m_tooltip->raise();
}

void QuarvexChartCanvas::mouseMoveEvent(QMouseEvent *event) {
    touchAt(event->position());
    QWidget::mouseMoveEvent(event);
}

void QuarvexChartCanvas::mousePressEvent(QMouseEvent *event) {
    touchAt(event->position());
    QWidget::mousePressEvent(event);
}

void QuarvexChartCanvas::leaveEvent(QEvent *event) {
    m_tooltip->hide();
    QWidget::leaveEvent(event);
}

// ---- Chart ----

QuarvexSeriesLineChart::QuarvexSeriesLineChart(Config config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)), m_scale(quarvexChartScale(m_config.points)) {
    // m_scale is computed from m_config.points in the initialiser list, so m_config has to stay
    // declared before it.
    setFixedHeight(qMax(0, qRound(m_config.height)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // An empty chart holds just this label. arrange() returns early for it, so the canvas pointer
    // stays null and callers of canvas() must allow for that.
    if (m_config.points.isEmpty()) {
        m_empty = new QLabel(m_config.emptyText, this);
        m_empty->setAlignment(Qt::AlignCenter);
        m_empty->setWordWrap(true);
        m_empty->setTextFormat(Qt::PlainText);
        QPalette pal = m_empty->palette();
        pal.setColor(QPalette::WindowText, AppColors::current().onSurfaceVariant);
        m_empty->setPalette(pal);
        layout->addWidget(m_empty);
    }
}

QuarvexSeriesLineChart::~QuarvexSeriesLineChart() = default;

QSize QuarvexSeriesLineChart::sizeHint() const {
    return {320, qRound(m_config.height)};
}

int QuarvexSeriesLineChart::scrolledHeight(int rowHeight) const {
    // The scroll bar sits under the chart, inside the row.
    return qMax(1, rowHeight - (m_scroll ? m_scroll->horizontalScrollBar()->sizeHint().height() : 0));
}

// For a chart without a parent, window() is the chart itself and its own width decides.
bool QuarvexSeriesLineChart::windowIsNarrow() const {
    const QWidget *w = window();
    return w && w->width() < narrowWindowWidth;
}

// A scrolling canvas is built without Y labels; they are in the fixed column then.
QStringList QuarvexSeriesLineChart::yAxisLabels() const {
    return m_canvas && !m_layout.scrolls ? m_canvas->yLabels() : QStringList();
}

QStringList QuarvexSeriesLineChart::fixedAxisLabels() const {
    // The cast holds because arrange() puts nothing but a FixedAxisColumn in m_axisColumn.
    auto *column = static_cast<FixedAxisColumn *>(m_axisColumn);
    return column ? column->labels() : QStringList();
}

QStringList QuarvexSeriesLineChart::xAxisLabels() const {
    return m_canvas ? m_canvas->xLabels() : QStringList();
}

bool QuarvexSeriesLineChart::showsSwipeHint() const {
    return m_hint != nullptr;
}

void QuarvexSeriesLineChart::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    arrange();
}

// The window may have changed its width while the chart was hidden, and the narrow layout depends
// on the window, not on the chart's own size.
void QuarvexSeriesLineChart::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    arrange();
}

void QuarvexSeriesLineChart::arrange() {
    if (m_config.points.isEmpty() || width() <= 0) {
        return;
    }
    const int n = static_cast<int>(m_config.points.size());
    const QuarvexChartLayout wanted =
        quarvexChartLayout(width(), n, m_config.minPointWidth, m_config.maxPointsWithoutScroll, axisWidth());
    const bool narrow = windowIsNarrow();
    // The swipe hint takes its 22 px from the chart, so the total stays at the configured height:
    // 220 leaves 198.
    const int chartHeight = qRound(m_config.height) - (wanted.scrolls && narrow ? swipeHintHeight : 0);
    // As long as neither state switches, the canvas is kept, and with it the scroll position and a
    // running entrance. Without scrolling the layout sizes the canvas, so nothing else is needed.
    if (m_arranged && wanted.scrolls == m_layout.scrolls && narrow == m_narrow) {
        m_layout = wanted;
        if (m_layout.scrolls) {
            m_canvas->setFixedSize(qRound(m_layout.chartWidth), scrolledHeight(chartHeight));
        }
        return;
    }
    m_layout = wanted;
    m_narrow = narrow;
    m_arranged = true;
    // Deleting the content destroys the canvas, column, scroll area and hint inside it, so their
    // pointers are cleared before anything can read them. On the first pass m_content is null and
    // the delete does nothing.
    delete m_content;
    m_canvas = nullptr;
    m_axisColumn = nullptr;
    m_scroll = nullptr;
    m_hint = nullptr;

    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QuarvexChartCanvas::Config canvas{.points = m_config.points,
                                      .color = m_config.color,
                                      .scale = m_scale,
                                      .showYLabels = !m_layout.scrolls,
                                      .axisWidth = axisWidth(),
                                      .formatter = m_config.valueFormatter};
    // Created without a parent; the layout or the scroll area below takes it over.
    m_canvas = new QuarvexChartCanvas(std::move(canvas));
    if (!m_layout.scrolls) {
        column->addWidget(m_canvas);
    } else {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        m_axisColumn = new FixedAxisColumn(quarvexYTicks(m_scale.top, m_scale.step), m_config.valueFormatter,
                                           axisWidth(), m_content);
        row->addWidget(m_axisColumn, 0, Qt::AlignTop);
        m_scroll = new QScrollArea(m_content);
        m_scroll->setObjectName(QStringLiteral("quarvexChartScroll"));
        m_scroll->setFrameShape(QFrame::NoFrame);
        // The canvas keeps the width set at the end of this method. A resizable one would be
        // fitted to the viewport.
        m_scroll->setWidgetResizable(false);
        m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The bar is shown at all times, so the height scrolledHeight() takes off for it matches
        // what is on screen.
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        m_scroll->viewport()->setAutoFillBackground(false);
        m_scroll->setWidget(m_canvas);
        // Dragging on a narrow window scrolls instead of showing tooltips.
        m_canvas->setTouchEnabled(!narrow);
        row->addWidget(m_scroll, 1);
        column->addLayout(row, 1);
        if (narrow) {
            m_hint = new QWidget(m_content);
            m_hint->setFixedHeight(swipeHintHeight);
            auto *hint = new QHBoxLayout(m_hint);
            hint->setContentsMargins(0, 0, 0, 0);
            hint->setSpacing(6);
            hint->addStretch(1);
            const QColor muted = AppColors::current().onSurfaceVariant;
            auto *icon = new QLabel(m_hint);
            icon->setPixmap(QuarvIcon(QuarvGlyph::swipe).pixmap(14, muted, devicePixelRatioF()));
            hint->addWidget(icon);
            auto *text = new QLabel(QStringLiteral("Arraste para os lados para ver todo o grafico"), m_hint);
            text->setFont(pixelFont(11, QFont::Medium));
            QPalette pal = text->palette();
            pal.setColor(QPalette::WindowText, muted);
            text->setPalette(pal);
            hint->addWidget(text);
            hint->addStretch(1);
            column->addWidget(m_hint);
        }
    }
    layout()->addWidget(m_content);
    m_content->setFixedHeight(qRound(m_config.height));
    m_content->show();
    // Sized last, because scrolledHeight() needs m_scroll to know the bar's height. Canvas and
    // column get the same height, so both set aside the X label strip at the same level.
    if (m_layout.scrolls) {
        m_canvas->setFixedSize(qRound(m_layout.chartWidth), scrolledHeight(chartHeight));
        m_axisColumn->setFixedHeight(scrolledHeight(chartHeight));
    }
}

}  // namespace qv
