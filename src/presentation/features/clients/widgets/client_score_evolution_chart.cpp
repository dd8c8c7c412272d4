#include "presentation/features/clients/widgets/client_score_evolution_chart.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/paint/text_style.h"

#include <QAreaSeries>
#include <QChart>
#include <QComboBox>
#include <QEasingCurve>
#include <QGraphicsLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScatterSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace qv {

namespace {
namespace cec {

constexpr int kTopMargin = 8;
constexpr int kRightGap = 8;

int valueRoom(bool compact) { return compact ? 36 : 42; }
int periodRoom(bool compact) { return compact ? 34 : 28; }

QColor borderColour() {
    const AppColors &colors = AppColors::current();
    return colors.outlineVariant.isValid() ? colors.outlineVariant : colors.onSurface;
}

}  // namespace cec
}  // namespace

// ---- ClientScoreChartCanvas ----

ClientScoreChartCanvas::ClientScoreChartCanvas(QWidget *parent) : QChartView(parent) {
    const AppColors &colors = AppColors::current();
    setObjectName(QStringLiteral("clientScoreChartCanvas"));
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
    setBackgroundBrush(Qt::NoBrush);
    setStyleSheet(QStringLiteral("background: transparent"));
    setMouseTracking(true);
    setRubberBand(QChartView::NoRubberBand);

    auto *chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    chart->setAnimationOptions(QChart::SeriesAnimations);
    chart->setAnimationDuration(kAnimationMs);
    chart->setAnimationEasingCurve(QEasingCurve::Linear);

    m_line = new QLineSeries;
    m_line->setPen(QPen(colors.primary, 3));
    m_areaEdge = new QLineSeries;
    m_area = new QAreaSeries(m_areaEdge);
    m_areaEdge->setParent(m_area);  // an area series does not own its edge
    m_area->setPen(Qt::NoPen);
    m_area->setBrush(withOpacity(colors.primary, 0.12));
    m_dots = new QScatterSeries;
    m_dots->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    m_dots->setMarkerSize(8);
    m_dots->setColor(colors.primary);
    m_dots->setBorderColor(colors.primary);
    chart->addSeries(m_area);
    chart->addSeries(m_line);
    chart->addSeries(m_dots);

    m_axisX = new QValueAxis;
    m_axisX->setLabelsVisible(false);
    m_axisX->setGridLineVisible(false);
    m_axisX->setMinorGridLineVisible(false);
    m_axisX->setLineVisible(false);
    m_axisY = new QValueAxis;
    m_axisY->setTickType(QValueAxis::TicksDynamic);
    m_axisY->setTickAnchor(0);
    m_axisY->setLabelsVisible(false);
    m_axisY->setLineVisible(false);
    m_axisY->setGridLineVisible(true);
    m_axisY->setGridLinePen(QPen(withOpacity(cec::borderColour(), 0.8), 1));
    m_axisY->setMinorGridLineVisible(false);
    chart->addAxis(m_axisX, Qt::AlignBottom);
    chart->addAxis(m_axisY, Qt::AlignLeft);
    for (QAbstractSeries *s : {static_cast<QAbstractSeries *>(m_area), static_cast<QAbstractSeries *>(m_line),
                               static_cast<QAbstractSeries *>(m_dots)}) {
        s->attachAxis(m_axisX);
        s->attachAxis(m_axisY);
    }
    setChart(chart);

    m_tooltip = new QLabel(this);
    m_tooltip->setObjectName(QStringLiteral("clientScoreChartTooltip"));
    m_tooltip->setAlignment(Qt::AlignCenter);
    m_tooltip->setFont(pixelFont(12, QFont::DemiBold));
    m_tooltip->setStyleSheet(QStringLiteral("QLabel#clientScoreChartTooltip { background: %1; color: %2; "
                                            "padding: 6px 12px; border-radius: 6px; }")
                                 .arg(colors.inverseSurface.name(), colors.onInverseSurface.name()));
    m_tooltip->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tooltip->hide();
}

void ClientScoreChartCanvas::draw(const QList<ClientEvolutionPeriod> &series, int seriesIndex) {
    m_series = series;
    m_seriesIndex = seriesIndex;
    m_scale = clientScoreChartScale(series, seriesIndex);
    QList<QPointF> points;
    points.reserve(series.size());
    for (qsizetype i = 0; i < series.size(); ++i) {
        points.append(QPointF(static_cast<qreal>(i), clientEvolutionSeriesValue(series.at(i), seriesIndex)));
    }
    const qreal maxX = series.size() > 1 ? static_cast<qreal>(series.size() - 1) : 0;
    // A single period sits in the middle of a range around it.
    m_axisX->setRange(maxX > 0 ? 0.0 : -0.5, maxX > 0 ? maxX : 0.5);
    m_axisY->setRange(0, m_scale.top);
    m_axisY->setTickInterval(m_scale.step);
    m_line->replace(points);
    m_areaEdge->replace(points);
    m_dotsForWidth = -1;
    updateDots();
    m_tooltip->hide();
    viewport()->update();
}

QList<int> ClientScoreChartCanvas::dotIndices() const {
    return clientScoreChartDotIndices(static_cast<int>(m_series.size()), labelStep());
}

QList<int> ClientScoreChartCanvas::labelIndices() const {
    return clientScoreChartLabelIndices(static_cast<int>(m_series.size()), labelStep());
}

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

QPointF ClientScoreChartCanvas::pointPosition(int index) const {
    if (index < 0 || index >= m_series.size()) {
        return {};
    }
    const QPointF value(index, clientEvolutionSeriesValue(m_series.at(index), m_seriesIndex));
    return chart()->mapToPosition(value) + chart()->pos();
}

void ClientScoreChartCanvas::updateDots() {
    const int step = labelStep();
    if (step == m_dotsForWidth) {
        return;
    }
    m_dotsForWidth = step;
    QList<QPointF> dots;
    for (int i : dotIndices()) {
        dots.append(QPointF(i, clientEvolutionSeriesValue(m_series.at(i), m_seriesIndex)));
    }
    m_dots->replace(dots);
}

void ClientScoreChartCanvas::placePlotArea() {
    const bool compact = isCompact();
    const int left = cec::valueRoom(compact);
    chart()->setPlotArea(QRectF(left, cec::kTopMargin, qMax(1, width() - left - cec::kRightGap),
                                qMax(1, height() - cec::kTopMargin - cec::periodRoom(compact))));
}

void ClientScoreChartCanvas::resizeEvent(QResizeEvent *event) {
    QChartView::resizeEvent(event);
    chart()->resize(size());
    placePlotArea();
    updateDots();
    // Taller when compact, for the turned period labels.
    const int wanted = clientScoreChartHeight(width());
    if (height() != wanted) {
        setFixedHeight(wanted);
    }
}

void ClientScoreChartCanvas::drawForeground(QPainter *painter, const QRectF &rect) {
    QChartView::drawForeground(painter, rect);
    const QRectF plot = chart()->plotArea();
    const bool compact = isCompact();
    const AppColors &colors = AppColors::current();
    painter->save();
    painter->setPen(QPen(cec::borderColour(), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(plot.adjusted(0.5, 0.5, -0.5, -0.5));

    const QFont valueFont = pixelFont(compact ? 9 : 10, QFont::DemiBold);
    const QFontMetrics valueMetrics(valueFont);
    painter->setFont(valueFont);
    painter->setPen(colors.onSurfaceVariant);
    const int room = cec::valueRoom(compact) - 4;
    for (double v : clientScoreChartValueTicks(m_scale)) {
        const qreal y = chart()->mapToPosition(QPointF(0, v)).y();
        painter->drawText(QRectF(0, y - 7, room, 14), Qt::AlignRight | Qt::AlignVCenter,
                          valueMetrics.elidedText(clientScoreChartValueLabel(v, m_seriesIndex), Qt::ElideRight, room));
    }

    const QFont periodFont = pixelFont(compact ? 8 : 9, QFont::Normal);
    const QFontMetrics periodMetrics(periodFont);
    painter->setFont(periodFont);
    for (int i : labelIndices()) {
        const qreal x = chart()->mapToPosition(QPointF(i, 0)).x();
        const QString text = periodMetrics.elidedText(m_series.at(i).label, Qt::ElideRight, 64);
        const qreal w = periodMetrics.horizontalAdvance(text) + 2;
        if (compact) {
            painter->save();
            painter->translate(x, plot.bottom() + 4);
            painter->rotate(-0.55 * 180.0 / std::numbers::pi);
            painter->drawText(QRectF(-w, 0, w, periodMetrics.height()), Qt::AlignRight | Qt::AlignTop, text);
            painter->restore();
        } else {
            const qreal left = qBound<qreal>(0, x - w / 2, qMax<qreal>(0, width() - w));
            painter->drawText(QRectF(left, plot.bottom() + 6, w, cec::periodRoom(false) - 6),
                              Qt::AlignHCenter | Qt::AlignTop, text);
        }
    }
    painter->restore();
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
        if (nearest < 0 || d < best) {
            nearest = static_cast<int>(i);
            best = d;
        }
    }
    const qreal slot = m_series.size() > 1 ? chart()->plotArea().width() / (m_series.size() - 1) : chart()->plotArea().width();
    if (best > qMax<qreal>(kTouchThreshold, slot / 2)) {
        m_tooltip->hide();
        return;
    }
    m_tooltip->setText(clientScoreChartTooltip(m_series, nearest, m_seriesIndex));
    m_tooltip->adjustSize();
    const QPointF at = pointPosition(nearest);
    const int x = qBound(0, qRound(at.x() - m_tooltip->width() / 2.0), qMax(0, width() - m_tooltip->width()));
    const int y = qMax(0, qRound(at.y()) - m_tooltip->height() - 10);
    m_tooltip->move(x, y);
    m_tooltip->show();
    m_tooltip->raise();
}

void ClientScoreChartCanvas::mouseMoveEvent(QMouseEvent *event) {
    touchAt(event->position());
    QChartView::mouseMoveEvent(event);
}

void ClientScoreChartCanvas::mousePressEvent(QMouseEvent *event) {
    touchAt(event->position());
    event->accept();
}

void ClientScoreChartCanvas::leaveEvent(QEvent *event) {
    m_tooltip->hide();
    QChartView::leaveEvent(event);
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
    m_canvas->setFixedHeight(clientScoreChartHeight(width()));
    m_canvas->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    column->addWidget(m_canvas);
    redraw();
}

void ClientScoreEvolutionChart::setSeries(QList<ClientEvolutionPeriod> series) {
    m_series = std::move(series);
    redraw();
}

QPushButton *ClientScoreEvolutionChart::chip(ClientEvolutionFilter filter) const {
    const qsizetype at = clientEvolutionFilters().indexOf(filter);
    return m_chips.value(at);
}

bool ClientScoreEvolutionChart::showsEmptyText() const { return !m_empty->isHidden(); }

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
    if (!empty) {
        m_canvas->draw(m_series, m_seriesIndex);
    }
}

}  // namespace qv
