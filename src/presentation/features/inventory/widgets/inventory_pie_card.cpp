#include "presentation/features/inventory/widgets/inventory_pie_card.h"

#include "presentation/features/inventory/widgets/inventory_colours.h"
#include "presentation/widgets/finance/finance_palette.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/paint/text_style.h"

#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QGraphicsLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPieSeries>
#include <QPieSlice>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace qv {
namespace {

const QString kPieHeading = QStringLiteral("Distribuição por material");
const QString kPieCentreTitle = QStringLiteral("Estoque");
const QString kPieNoData = QStringLiteral("Sem dados");
constexpr int kPieAnimationMs = 150;
constexpr qreal kPieGap = 2;
constexpr int kPieCentreMaxWidth = 160;
const char *const kPieSliceProperty = "inventorySlice";

// One legend entry: a dot in the slice's colour and "label • share".
class PieLegendChip : public QWidget {
public:
    PieLegendChip(QString text, QColor colour, QWidget *parent)
        : QWidget(parent), m_text(std::move(text)), m_colour(std::move(colour)) {
        setFont(pixelFont(12, QFont::DemiBold));
        setToolTip(m_text);
    }

    const QString &text() const { return m_text; }
    void setHighlighted(bool on) {
        if (m_highlighted != on) {
            m_highlighted = on;
            update();
        }
    }

    QSize sizeHint() const override {
        const QFontMetrics fm(font());
        return {10 + 8 + 6 + fm.horizontalAdvance(m_text) + 10, qMax(26, fm.height() + 10)};
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const FinancePalette palette = FinancePalette::of(this);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, box.height() / 2, box.height() / 2);
        if (m_highlighted) {
            p.fillPath(shape, withOpacity(m_colour, 0.14));
            p.setPen(QPen(withOpacity(m_colour, 0.60), 1));
            p.drawPath(shape);
        } else {
            p.fillPath(shape, palette.surface);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(m_colour);
        p.drawEllipse(QRectF(10, height() / 2.0 - 4, 8, 8));
        p.setPen(palette.text);
        p.setFont(font());
        p.drawText(QRect(24, 0, width() - 24 - 8, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(m_text, Qt::ElideRight, width() - 24 - 8));
    }

private:
    QString m_text;
    QColor m_colour;
    bool m_highlighted = false;
};

// The chart's view, keeping the donut's ring sizes in pixels as it resizes and
// telling the card when the pointer leaves.
class InventoryPieView : public QChartView {
public:
    InventoryPieView(QChart *chart, QWidget *parent) : QChartView(chart, parent) {
        setRenderHint(QPainter::Antialiasing);
        setBackgroundBrush(Qt::NoBrush);
        setFrameShape(QFrame::NoFrame);
        setStyleSheet(QStringLiteral("background: transparent;"));
        setMouseTracking(true);
        viewport()->setMouseTracking(true);
    }
    std::function<void()> onResized;
    std::function<void()> onLeft;

protected:
    void resizeEvent(QResizeEvent *event) override {
        QChartView::resizeEvent(event);
        chart()->resize(event->size());
        if (onResized) {
            onResized();
        }
    }
    void leaveEvent(QEvent *event) override {
        QChartView::leaveEvent(event);
        if (onLeft) {
            onLeft();
        }
    }
};

}  // namespace

InventoryPieCard::InventoryPieCard(QList<InventoryItem> items, double total, std::optional<int> highlighted,
                                   QWidget *parent)
    : QWidget(parent), m_items(std::move(items)), m_total(total), m_highlighted(highlighted) {
    m_slices = inventory::inventorySlices(m_items, m_total);
    const AppColors &colors = AppColors::current();
    const FinancePalette palette = FinancePalette::fromTheme(colors);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("inventoryPieContent"));
    content->setStyleSheet(QStringLiteral("QWidget#inventoryPieContent { background: transparent; }"));
    scroll->setWidget(content);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    // Heading with the total.
    auto *heading = new QHBoxLayout;
    auto *title = new QLabel(kPieHeading, content);
    title->setFont(pixelFont(15, QFont::Bold));
    setTextColor(title, palette.text);
    m_headingTotal = new QLabel(inventory::formatTotalQuantityKg(m_total), content);
    m_headingTotal->setFont(pixelFont(14, QFont::Bold));
    m_headingTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setTextColor(m_headingTotal, palette.text);
    heading->addWidget(title, 1);
    heading->addWidget(m_headingTotal, 0);
    column->addLayout(heading);

    // The donut.
    auto *chart = new QChart;
    chart->legend()->hide();
    chart->setBackgroundVisible(false);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setAnimationOptions(QChart::SeriesAnimations);
    chart->setAnimationDuration(kPieAnimationMs);
    m_series = new QPieSeries;
    m_series->setPieStartAngle(0);  // the top, running clockwise
    m_series->setPieEndAngle(360);
    const QColor gapColour = palette.surface;
    for (int i = 0; i < m_slices.size(); ++i) {
        const inventory::InventorySlice &s = m_slices.at(i);
        auto *slice = new QPieSlice(s.label, s.value);
        slice->setProperty(kPieSliceProperty, i);
        slice->setColor(inventoryColourForIndex(colors, s.colourIndex));
        slice->setBorderColor(gapColour);
        slice->setBorderWidth(kPieGap);
        slice->setLabel(inventory::inventorySliceShareText(s.value, m_total));
        slice->setLabelVisible(true);
        slice->setLabelPosition(QPieSlice::LabelInsideNormal);
        slice->setLabelColor(colors.onPrimary);
        slice->setLabelFont(pixelFont(10, QFont::Bold));
        m_series->append(slice);
    }
    chart->addSeries(m_series);
    auto *view = new InventoryPieView(chart, content);
    view->setFixedHeight(kMinChartHeight);
    m_chartView = view;
    column->addWidget(view);

    // The figure in the hole; the pointer goes through it to the chart.
    auto *centre = new QWidget(view);
    centre->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *centreColumn = new QVBoxLayout(centre);
    centreColumn->setContentsMargins(0, 0, 0, 0);
    centreColumn->setSpacing(2);
    const QStringList texts = {
        kPieCentreTitle,
        QString::number(m_total, 'f', 1) + QStringLiteral(" kg"),
        m_slices.isEmpty() ? kPieNoData : QString::number(m_slices.size()) + QStringLiteral(" materiais"),
    };
    const int sizes[] = {12, 16, 11};
    const int weights[] = {QFont::DemiBold, QFont::Bold, QFont::Normal};
    for (int i = 0; i < texts.size(); ++i) {
        auto *label = new QLabel(texts.at(i), centre);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(pixelFont(sizes[i], weights[i]));
        setTextColor(label, i == 1 ? palette.text : palette.textMuted);
        centreColumn->addWidget(label);
        m_centre.append(label);
    }

    // Legend.
    auto *legend = new QWidget(content);
    auto *flow = new QuarvFlowLayout(8, legend);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const inventory::InventorySlice &s : std::as_const(m_slices)) {
        auto *chip = new PieLegendChip(s.label + QStringLiteral(" • ") + inventory::inventorySliceShareText(s.value, m_total),
                                    inventoryColourForIndex(colors, s.colourIndex), legend);
        flow->addWidget(chip);
        m_chips.append(chip);
    }
    column->addWidget(legend);
    column->addStretch(1);

    // Pointer: a slice touched reports its colour index, anything else none.
    connect(m_series, &QPieSeries::hovered, this, [this, view](QPieSlice *slice, bool state) {
        if (state && slice) {
            view->viewport()->setCursor(Qt::PointingHandCursor);
            const int at = slice->property(kPieSliceProperty).toInt();
            report(at >= 0 && at < m_slices.size() ? std::optional<int>(m_slices.at(at).colourIndex) : std::nullopt);
        } else {
            view->viewport()->unsetCursor();
            report(std::nullopt);
        }
    });
    connect(m_series, &QPieSeries::pressed, this, [this](QPieSlice *slice) {
        const int at = slice ? slice->property(kPieSliceProperty).toInt() : -1;
        report(at >= 0 && at < m_slices.size() ? std::optional<int>(m_slices.at(at).colourIndex) : std::nullopt);
    });
    view->onLeft = [this, view] {
        view->viewport()->unsetCursor();
        report(std::nullopt);
    };
    view->onResized = [this, view, centre] {
        // The ring in pixels: a hole of 74 and a thickness of 70, shrunk as a
        // whole when the chart is smaller, with room for the thicker slice.
        const QRectF plot = view->chart()->plotArea();
        const qreal radius = qMax<qreal>(1, qMin(plot.width(), plot.height()) / 2);
        const qreal wanted = kHoleRadius + kHighlightedThickness;
        const qreal scale = qMin<qreal>(1, radius * 0.96 / wanted);
        m_series->setPieSize(qBound<qreal>(0.05, (kHoleRadius + kThickness) * scale / radius, 1));
        m_series->setHoleSize(qBound<qreal>(0.0, kHoleRadius * scale / radius, m_series->pieSize() - 0.01));
        const int width = qMin(kPieCentreMaxWidth, qMax(40, static_cast<int>(2 * kHoleRadius * scale) - 12));
        const int height = centre->sizeHint().height();
        const QPointF middle = view->mapFromScene(view->chart()->mapToScene(plot.center()));
        centre->setGeometry(static_cast<int>(middle.x() - width / 2.0), static_cast<int>(middle.y() - height / 2.0),
                            width, height);
        centre->raise();
    };
    applyHighlight();
}

void InventoryPieCard::setHighlighted(std::optional<int> index) {
    if (m_highlighted == index) {
        return;
    }
    m_highlighted = index;
    applyHighlight();
}

QString InventoryPieCard::headingTotalText() const { return m_headingTotal->text(); }

QStringList InventoryPieCard::centreTexts() const {
    QStringList out;
    for (const QLabel *label : m_centre) {
        out.append(label->text());
    }
    return out;
}

QStringList InventoryPieCard::legendTexts() const {
    QStringList out;
    for (const QWidget *chip : m_chips) {
        out.append(static_cast<const PieLegendChip *>(chip)->text());
    }
    return out;
}

QPoint InventoryPieCard::slicePoint(int slice) const {
    const QList<QPieSlice *> all = m_series->slices();
    if (slice < 0 || slice >= all.size()) {
        return {};
    }
    auto *view = static_cast<QChartView *>(m_chartView);
    const QRectF plot = view->chart()->plotArea();
    const qreal radius = qMin(plot.width(), plot.height()) / 2;
    const qreal middle = radius * (m_series->pieSize() + m_series->holeSize()) / 2;
    const QPieSlice *s = all.at(slice);
    const qreal angle = (s->startAngle() + s->angleSpan() / 2) * M_PI / 180.0;
    const QPointF atChart = plot.center() + QPointF(middle * std::sin(angle), -middle * std::cos(angle));
    return view->mapFromScene(view->chart()->mapToScene(atChart));
}

void InventoryPieCard::applyHighlight() {
    const QList<QPieSlice *> all = m_series->slices();
    const qreal explode = (kHighlightedThickness - kThickness) / (kHoleRadius + kThickness);
    for (int i = 0; i < all.size() && i < m_slices.size(); ++i) {
        const bool on = m_highlighted && *m_highlighted == m_slices.at(i).colourIndex;
        all.at(i)->setExplodeDistanceFactor(explode);
        all.at(i)->setExploded(on);
    }
    for (int i = 0; i < m_chips.size() && i < m_slices.size(); ++i) {
        static_cast<PieLegendChip *>(m_chips.at(i))
            ->setHighlighted(m_highlighted && *m_highlighted == m_slices.at(i).colourIndex);
    }
}

void InventoryPieCard::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    m_chartView->setFixedHeight(qMax(kMinChartHeight, static_cast<int>(event->size().height() * 0.45)));
}

void InventoryPieCard::report(std::optional<int> index) {
    setHighlighted(index);
    if (onHighlight) {
        onHighlight(index);
    }
}

}  // namespace qv
