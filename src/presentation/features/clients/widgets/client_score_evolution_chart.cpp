/*
 * Shows a client's periods as an animated line chart, with chips for the period and a box for the
 * series to draw. The outer widget holds the periods, the filter and the series index; a change to
 * one of them ends in redraw(), which hands periods and index to the canvas's draw(). The canvas
 * derives a scale, gives SeriesMotion the points as fractions of the plot area and repaints when
 * it reports a move. Painting and pointer lookup both map through seriesPlot(), built afresh from
 * the current area and scale. A chip reports its filter through the callback, and new periods come
 * back through setSeries().
 */
#include "presentation/features/clients/widgets/client_score_evolution_chart.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/paint/series_plot.h"
#include "presentation/widgets/paint/text_style.h"

#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace qv {

namespace {
namespace cec {

constexpr int kTopMargin = 8;
constexpr int kRightGap = 8;

// Width kept left of the plot for the value labels. paintEvent() takes 4 px off it as a gap,
// leaving 38 px of text, or 32 px when compact.
int valueRoom(bool compact) { return compact ? 36 : 42; }
// Height kept under the plot for the period labels; compact needs more because its labels are
// turned.
int periodRoom(bool compact) { return compact ? 34 : 28; }

// Used for both the grid and the frame; a palette without a valid outlineVariant falls back to
// onSurface.
QColor borderColour() {
    const AppColors &colors = AppColors::current();
    return colors.outlineVariant.isValid() ? colors.outlineVariant : colors.onSurface;
}

}  // namespace cec
}  // namespace

// ---- ClientScoreChartCanvas ----

ClientScoreChartCanvas::ClientScoreChartCanvas(QWidget *parent)
    : QWidget(parent), m_motion(new SeriesMotion(std::chrono::milliseconds(kAnimationMs), this)) {
    const AppColors &colors = AppColors::current();
    setObjectName(QStringLiteral("clientScoreChartCanvas"));
    setMouseTracking(true);
    // The motion holds the moving points, so each step has to ask for a repaint. qOverload<>()
    // picks the update() without arguments among its overloads.
    connect(m_motion, &SeriesMotion::moved, this, qOverload<>(&QWidget::update));

    m_tooltip = new QLabel(this);
    m_tooltip->setObjectName(QStringLiteral("clientScoreChartTooltip"));
    m_tooltip->setAlignment(Qt::AlignCenter);
    m_tooltip->setFont(pixelFont(12, QFont::DemiBold));
    m_tooltip->setStyleSheet(QStringLiteral("QLabel#clientScoreChartTooltip { background: %1; color: %2; "
                                            "padding: 6px 12px; border-radius: 6px; }")
                                 .arg(colors.inverseSurface.name(), colors.onInverseSurface.name()));
    // The tooltip is a child lying over the canvas. Were it to take mouse events, the canvas would
    // get a leave event as it appeared under the pointer, and leaveEvent() would hide it again.
    m_tooltip->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tooltip->hide();
    // draw() can run before the first resize event and needs a non-empty m_plot for its fractions.
    placePlotArea();
}

ClientScoreChartCanvas::~ClientScoreChartCanvas() = default;

// Depends on m_plot, m_series and m_scale together, so these must be up to date before the call.
// Nothing is cached, which is why a resize needs no further step.
SeriesPlot ClientScoreChartCanvas::seriesPlot() const {
    return SeriesPlot::forPoints(m_plot, static_cast<int>(m_series.size()), 0, m_scale.top);
}

bool ClientScoreChartCanvas::isAnimating() const { return m_motion->isRunning(); }

void ClientScoreChartCanvas::draw(const QList<ClientEvolutionPeriod> &series, int seriesIndex) {
    m_series = series;
    m_seriesIndex = seriesIndex;
    // The scale has to be set before seriesPlot() is called below, since the plot takes its top
    // value from it.
    m_scale = clientScoreChartScale(series, seriesIndex);
    const SeriesPlot plot = seriesPlot();
    QList<QPointF> fractions;
    fractions.reserve(series.size());
    for (qsizetype i = 0; i < series.size(); ++i) {
        // Fractions of the plot area, not pixels, go to the motion: paintEvent() turns them back
        // with the current area, so a resize in mid-motion keeps the line in place.
        fractions.append(plot.fraction(QPointF(static_cast<qreal>(i), clientEvolutionSeriesValue(series.at(i), seriesIndex))));
    }
    // Hidden, nothing is seen to move: the series comes in when it shows.
    const bool shown = isVisible();
    // A draw while visible also clears a pending entrance. isVisible() is false too while a parent
    // is hidden, as on the first draw from the chart's constructor.
    m_enterOnShow = !shown;
    m_motion->setTarget(std::move(fractions), shown);
    // The tooltip's text belongs to the series just replaced.
    m_tooltip->hide();
    update();
}

void ClientScoreChartCanvas::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The flag is cleared first, so the entrance runs once per hidden draw. A later show with no
    // such draw, for example when a minimised window is restored, replays nothing.
    if (m_enterOnShow) {
        m_enterOnShow = false;
        m_motion->enter();
    }
}

// Dots and labels share labelStep(), which depends on the width, so both thin out together when
// the canvas is resized.
QList<int> ClientScoreChartCanvas::dotIndices() const {
    return clientScoreChartDotIndices(static_cast<int>(m_series.size()), labelStep());
}

QList<int> ClientScoreChartCanvas::labelIndices() const {
    return clientScoreChartLabelIndices(static_cast<int>(m_series.size()), labelStep());
}

// Gives the full texts; paintEvent() uses the same ticks but may elide them to fit the margin.
QStringList ClientScoreChartCanvas::valueLabels() const {
    QStringList out;
    for (double v : clientScoreChartValueTicks(m_scale)) {
        out.append(clientScoreChartValueLabel(v, m_seriesIndex));
    }
    return out;
}

QStringList ClientScoreChartCanvas::periodLabels() const {
    QStringList out;
    for (int i : labelIndices()) {
        out.append(m_series.at(i).label);
    }
    return out;
}

// Uses the final values, not the motion's current ones, so a tooltip sits at the resting place
// while the line still slides. An index out of range gives (0, 0).
QPointF ClientScoreChartCanvas::pointPosition(int index) const {
    if (index < 0 || index >= m_series.size()) {
        return {};
    }
    return seriesPlot().map(QPointF(index, clientEvolutionSeriesValue(m_series.at(index), m_seriesIndex)));
}

void ClientScoreChartCanvas::placePlotArea() {
    const bool compact = isCompact();
    const int left = cec::valueRoom(compact);
    // At 400 by 200 px, not compact, this gives left 42, width 400 - 42 - 8 = 350 and height 200 -
    // 8 - 28 = 164. The minimum of 1 keeps the area from turning empty or negative in a tiny
    // widget.
    m_plot = QRectF(left, cec::kTopMargin, qMax(1, width() - left - cec::kRightGap),
                    qMax(1, height() - cec::kTopMargin - cec::periodRoom(compact)));
}

void ClientScoreChartCanvas::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placePlotArea();
    // Taller when compact, for the turned period labels.
    const int wanted = clientScoreChartHeight(width());
    // Setting the height causes another resize event, which places the plot area again. The wanted
    // height depends on the width alone, so the second pass finds it equal and the recursion ends.
    if (height() != wanted) {
        setFixedHeight(wanted);
    }
}

void ClientScoreChartCanvas::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const SeriesPlot plot = seriesPlot();
    const bool compact = isCompact();
    const AppColors &colors = AppColors::current();
    const QList<double> ticks = clientScoreChartValueTicks(m_scale);

    // The value grid under the series.
    painter.setPen(QPen(withOpacity(cec::borderColour(), 0.8), 1));
    for (double v : ticks) {
        const qreal y = plot.mapY(v);
        painter.drawLine(QPointF(m_plot.left(), y), QPointF(m_plot.right(), y));
    }

    QList<QPointF> points;
    // The grid and labels stand at their final places while these points are still on their way.
    for (const QPointF &fraction : m_motion->current()) {
        points.append(plot.fromFraction(fraction));
    }
    paintSeriesArea(painter, points, m_plot, withOpacity(colors.primary, 0.12));
    paintSeriesLine(painter, points, m_plot, colors.primary, kLineWidth);
    QList<QPointF> dots;
    for (int i : dotIndices()) {
        // The indices come from m_series but the points from the motion, so the bound keeps at()
        // valid should the motion give fewer points.
        if (i < points.size()) {
            dots.append(points.at(i));
        }
    }
    paintSeriesDots(painter, dots, m_plot, kDotRadius, colors.primary, QPen(colors.primary, 1));

    painter.setPen(QPen(cec::borderColour(), 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the 1 px pen on pixel centres, since m_plot has whole coordinates;
    // without it antialiasing would smear the frame over two pixels.
    painter.drawRect(m_plot.adjusted(0.5, 0.5, -0.5, -0.5));

    const QFont valueFont = pixelFont(compact ? 9 : 10, QFont::DemiBold);
    const QFontMetrics valueMetrics(valueFont);
    painter.setFont(valueFont);
    painter.setPen(colors.onSurfaceVariant);
    const int room = cec::valueRoom(compact) - 4;
    for (double v : ticks) {
        const qreal y = plot.mapY(v);
        painter.drawText(QRectF(0, y - 7, room, 14), Qt::AlignRight | Qt::AlignVCenter,
                         valueMetrics.elidedText(clientScoreChartValueLabel(v, m_seriesIndex), Qt::ElideRight, room));
    }

    const QFont periodFont = pixelFont(compact ? 8 : 9, QFont::Normal);
    const QFontMetrics periodMetrics(periodFont);
    painter.setFont(periodFont);
    for (int i : labelIndices()) {
        const qreal x = plot.map(QPointF(i, 0)).x();
        const QString text = periodMetrics.elidedText(m_series.at(i).label, Qt::ElideRight, 64);
        const qreal w = periodMetrics.horizontalAdvance(text) + 2;
        if (compact) {
            painter.save();
            // The origin moves to just under the point and the text turns by about -31.5 degrees.
            // The box runs from -w to 0, so the label ends at its point and falls away to the
            // left. save() and restore() keep the turns from adding up over the labels.
            painter.translate(x, m_plot.bottom() + 4);
            painter.rotate(-0.55 * 180.0 / std::numbers::pi);
            painter.drawText(QRectF(-w, 0, w, periodMetrics.height()), Qt::AlignRight | Qt::AlignTop, text);
            painter.restore();
        } else {
            // Centred on the point but held inside the widget: at width 400, a 50 px label at x =
            // 392 would start at 367 and is moved to 350. The inner qMax keeps the upper bound
            // from going below 0 for a label wider than the canvas.
            const qreal left = qBound<qreal>(0, x - w / 2, qMax<qreal>(0, width() - w));
            painter.drawText(QRectF(left, m_plot.bottom() + 6, w, cec::periodRoom(false) - 6),
                             Qt::AlignHCenter | Qt::AlignTop, text);
        }
    }
}

void ClientScoreChartCanvas::touchAt(const QPointF &position) {
    if (m_series.isEmpty()) {
        m_tooltip->hide();
        return;
    }
    int nearest = -1;
    qreal best = 0;
    for (qsizetype i = 0; i < m_series.size(); ++i) {
        const qreal d = std::abs(pointPosition(static_cast<int>(i)).x() - position.x());
        // The strict comparison keeps the earlier point when two are equally near.
        if (nearest < 0 || d < best) {
            nearest = static_cast<int>(i);
            best = d;
        }
    }
    // Slot is the distance between neighbouring points; a single point gets the whole width, which
    // also avoids dividing by zero.
    const qreal slot = m_series.size() > 1 ? m_plot.width() / (m_series.size() - 1) : m_plot.width();
    // With 6 points over 350 px the slot is 70, so 35 px on either side count as a hit. With 36
    // points it is 10, and the 16 px threshold applies instead.
    if (best > qMax<qreal>(kTouchThreshold, slot / 2)) {
        m_tooltip->hide();
        return;
    }
    m_tooltip->setText(clientScoreChartTooltip(m_series, nearest, m_seriesIndex));
    // The size must follow the new text before the width and height are used to place the tooltip.
    m_tooltip->adjustSize();
    const QPointF at = pointPosition(nearest);
    const int x = qBound(0, qRound(at.x() - m_tooltip->width() / 2.0), qMax(0, width() - m_tooltip->width()));
    // Sits 10 px above the point, or at the top edge when there is no room, where it may cover the
    // point.
    const int y = qMax(0, qRound(at.y()) - m_tooltip->height() - 10);
    m_tooltip->move(x, y);
    m_tooltip->show();
    m_tooltip->raise();
}

void ClientScoreChartCanvas::mouseMoveEvent(QMouseEvent *event) {
    touchAt(event->position());
    QWidget::mouseMoveEvent(event);
}

void ClientScoreChartCanvas::mousePressEvent(QMouseEvent *event) {
    touchAt(event->position());
    event->accept();
}

void ClientScoreChartCanvas::leaveEvent(QEvent *event) {
    m_tooltip->hide();
    QWidget::leaveEvent(event);
}

// ---- ClientScoreEvolutionChart ----

ClientScoreEvolutionChart::ClientScoreEvolutionChart(QList<ClientEvolutionPeriod> series,
                                                     ClientEvolutionFilter filter,
                                                     std::function<void(ClientEvolutionFilter)> onFilterChanged,
                                                     QWidget *parent)
    : QWidget(parent), m_series(std::move(series)), m_filter(filter), m_onFilterChanged(std::move(onFilterChanged)) {
    setObjectName(QStringLiteral("clientScoreEvolutionChart"));
    const AppColors &colors = AppColors::current();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *chips = new QWidget(this);
    auto *flow = new QuarvFlowLayout(8, chips);
    flow->setContentsMargins(0, 0, 0, 0);
    for (ClientEvolutionFilter f : clientEvolutionFilters()) {
        auto *chip = new QPushButton(clientEvolutionFilterLabel(f), chips);
        chip->setObjectName(QStringLiteral("clientScoreEvolutionChip"));
        chip->setCheckable(true);
        chip->setStyleSheet(QStringLiteral("QPushButton#clientScoreEvolutionChip { border: 1px solid %1; "
                                           "border-radius: 8px; padding: 5px 12px; }"
                                           "QPushButton#clientScoreEvolutionChip:checked { background: %2; color: %3; "
                                           "border-color: %2; }")
                                .arg(colors.outline.name(), colors.secondaryContainer.name(),
                                     colors.onSecondaryContainer.name()));
        // clicked is not emitted by setChecked(), so redraw() can set the chips without coming
        // back here. Clicking the chosen chip unchecks it for a moment; redraw() checks it again.
        connect(chip, &QPushButton::clicked, this, [this, f] { selectFilter(f); });
        flow->addWidget(chip);
        m_chips.append(chip);
    }
    column->addWidget(chips);

    auto *choiceLabel = new QLabel(ClientScoreEvolutionChartTexts::kSerieLabel, this);
    choiceLabel->setFont(pixelFont(12, QFont::Normal));
    setTextColor(choiceLabel, colors.onSurfaceVariant);
    m_choice = new QComboBox(this);
    m_choice->setObjectName(QStringLiteral("clientScoreEvolutionSeries"));
    m_choice->addItems(clientEvolutionSeriesLabels());
    m_choice->setAccessibleName(ClientScoreEvolutionChartTexts::kSerieLabel);
    choiceLabel->setBuddy(m_choice);
    // Connected after addItems(), which selects the first entry and emits this signal. Connected
    // earlier, the handler would run redraw() while m_empty and m_canvas are still null.
    connect(m_choice, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index < 0 || index >= kClientEvolutionSeriesCount) {
            return;
        }
        m_seriesIndex = index;
        redraw();
    });
    column->addWidget(choiceLabel);
    column->addWidget(m_choice);

    m_empty = new QLabel(ClientScoreEvolutionChartTexts::kSemDados, this);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setContentsMargins(0, 24, 0, 24);
    setTextColor(m_empty, colors.onSurfaceVariant);
    column->addWidget(m_empty);

    m_canvas = new ClientScoreChartCanvas(this);
    // A first height from the width before layout; the canvas corrects it in resizeEvent() once
    // its real width is known.
    m_canvas->setFixedHeight(clientScoreChartHeight(width()));
    m_canvas->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(m_canvas);
    // Must come last, as it uses the chips, the empty text and the canvas.
    redraw();
}

void ClientScoreEvolutionChart::setSeries(QList<ClientEvolutionPeriod> series) {
    m_series = std::move(series);
    redraw();
}

QPushButton *ClientScoreEvolutionChart::chip(ClientEvolutionFilter filter) const {
    // The chips were added in the order of clientEvolutionFilters(), so positions match. A filter
    // not in the list gives -1, for which value() returns null.
    const qsizetype at = clientEvolutionFilters().indexOf(filter);
    return m_chips.value(at);
}

// isHidden() reads the widget's own flag, so the answer also holds before the window is shown.
bool ClientScoreEvolutionChart::showsEmptyText() const { return !m_empty->isHidden(); }

// The filter is stored before the callback runs, so a setSeries() call from inside it already
// marks the right chip. Until new periods arrive, the old ones stay drawn.
void ClientScoreEvolutionChart::selectFilter(ClientEvolutionFilter filter) {
    m_filter = filter;
    redraw();
    if (m_onFilterChanged) {
        m_onFilterChanged(filter);
    }
}

void ClientScoreEvolutionChart::redraw() {
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        m_chips.at(i)->setChecked(clientEvolutionFilters().at(i) == m_filter);
    }
    const bool empty = m_series.isEmpty();
    m_empty->setHidden(!empty);
    m_canvas->setHidden(empty);
    // The canvas is unhidden before draw(), which looks at isVisible() to choose between sliding
    // and a later entrance. With no periods it keeps its last series, unseen.
    if (!empty) {
        m_canvas->draw(m_series, m_seriesIndex);
    }
}

}  // namespace qv
