/*
 * Draws a donut of stock shares with a figure in its hole and a legend, and keeps one highlight in
 * step across slices and legend chips. The card works out the slices once in its constructor and
 * hands the view and the legend entries in that same order, so a position in one list is valid in
 * the others. The view turns pointer positions into slice positions and passes them to callbacks;
 * the card turns those into colour indexes, applies the highlight and then tells its owner.
 * Resizing runs the other way: the card sets the view's height, the view recomputes its ring, and
 * the hole's texts are placed from the new scale.
 */
#include "presentation/features/inventory/widgets/inventory_pie_card.h"

#include "core/utils/number_text.h"
#include "presentation/features/inventory/widgets/inventory_colours.h"
#include "presentation/widgets/finance/finance_palette.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/paint/frame_animation.h"
#include "presentation/widgets/paint/text_style.h"

#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>
#include <numbers>

namespace qv {
namespace {

const QString kPieHeading = QStringLiteral("Distribuição por material");
const QString kPieCentreTitle = QStringLiteral("Estoque");
const QString kPieNoData = QStringLiteral("Sem dados");
constexpr int kPieAnimationMs = 150;
constexpr qreal kPieGap = 2;
constexpr int kPieCentreMaxWidth = 160;

// The offset of a length along an angle in degrees from the top, clockwise.
QPointF pieOffset(qreal angle, qreal length) {
    // The sine gives x and the negated cosine gives y because widget y grows downwards. An angle
    // of 0 yields (0, -length), straight up, and 90 yields (length, 0), to the right.
    const qreal radians = angle * std::numbers::pi / 180.0;
    return {std::sin(radians) * length, -std::cos(radians) * length};
}

// One legend entry: a dot in the slice's colour and "label • share".
class PieLegendChip : public QWidget {
public:
    PieLegendChip(QString text, QColor colour, QWidget *parent)
        : QWidget(parent), m_text(std::move(text)), m_colour(std::move(colour)) {
        setFont(pixelFont(12, QFont::DemiBold));
        // The full text stays readable here when painting has to shorten it with an ellipsis.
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
        // Left margin 10, dot 8, gap 6, text, right margin 10. The first three make the 24 at
        // which paintEvent starts the text, so a change here has to be made there too.
        return {10 + 8 + 6 + fm.horizontalAdvance(m_text) + 10, qMax(26, fm.height() + 10)};
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const FinancePalette palette = FinancePalette::of(this);
        // The half-pixel inset keeps the one-pixel outline centred on pixels and inside the
        // widget, where it would otherwise be cut at the edges.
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
        // The text reserves 8 on the right while sizeHint allows 10, so at the hinted width there
        // are 2 pixels to spare and the ellipsis appears only when the chip gets less room.
        p.drawText(QRect(24, 0, width() - 24 - 8, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   fontMetrics().elidedText(m_text, Qt::ElideRight, width() - 24 - 8));
    }

private:
    QString m_text;
    QColor m_colour;
    bool m_highlighted = false;
};

}  // namespace

// The donut itself: the slices on a ring sized in pixels, their share texts
// inside them, the slice under the pointer, the slices' growth when the chart
// first shows and a highlighted slice standing out of the ring.
class InventoryPieView : public QWidget {
public:
    // The two progress lists need one entry per slice and take their length from m_slices, which
    // is already filled because it is declared before them. The round brackets matter: braces
    // would build a list of two numbers instead.
    InventoryPieView(QList<InventoryPieDrawnSlice> slices, QColor gap, QColor labelColour, QWidget *parent)
        : QWidget(parent), m_slices(std::move(slices)), m_gap(std::move(gap)), m_labelColour(std::move(labelColour)),
          m_explode(m_slices.size(), 0.0), m_explodeFrom(m_slices.size(), 0.0),
          m_growth(new FrameAnimation(this)), m_explosion(new FrameAnimation(this)) {
        // Without tracking, move events arrive only while a button is held, and hovering would
        // report nothing.
        setMouseTracking(true);
        double sum = 0;
        for (const InventoryPieDrawnSlice &slice : std::as_const(m_slices)) {
            sum += slice.value;
        }
        qreal angle = 0;
        for (InventoryPieDrawnSlice &slice : m_slices) {
            slice.startAngle = angle;
            // Values 30 and 10 add up to 40, giving spans of 270 and 90 degrees that start at 0
            // and 270. When the sum is not positive, spans are 0, which avoids a division by zero.
            slice.angleSpan = sum > 0 ? slice.value / sum * 360.0 : 0;
            angle += slice.angleSpan;
        }
        // Growth needs only a repaint, since drawnSlice reads its progress directly. The slide
        // below has to store its result for each slice.
        connect(m_growth, &FrameAnimation::ticked, this, qOverload<>(&QWidget::update));
        connect(m_explosion, &FrameAnimation::ticked, this, [this] {
            const double t = eased(m_explosion->progress());
            for (qsizetype i = 0; i < m_slices.size(); ++i) {
                const double to = m_slices.at(i).exploded ? 1.0 : 0.0;
                // Interpolates from where the slice stood when the slide began to its own target,
                // so one animation can bring one slice back while another moves out. Starting at
                // 0.4 with target 0, an eased t of 0.5 gives 0.2.
                m_explode[i] = m_explodeFrom.at(i) + (to - m_explodeFrom.at(i)) * t;
            }
            update();
        });
    }

    // All three callbacks may be left empty and are tested before a call, because calling an empty
    // std::function throws.
    std::function<void()> onResized;
    std::function<void(int slice)> onHovered;  // -1: none
    std::function<void(int slice)> onPressed;

    const QList<InventoryPieDrawnSlice> &slices() const { return m_slices; }
    QPointF centre() const { return QRectF(rect()).center(); }
    qreal pieRadius() const { return m_pieRadius; }
    qreal holeRadius() const { return m_holeRadius; }

    // The ring in pixels: a hole of 74 and a thickness of 70, shrunk as a
    // whole when the view is smaller, with room for a slice standing out.
    void placeRing() {
        // Half the shorter side, kept at 1 or more because the sizes below are fractions obtained
        // by dividing by it.
        const qreal radius = qMax<qreal>(1, qMin(width(), height()) / 2.0);
        const qreal wanted = InventoryPieCard::kHoleRadius + InventoryPieCard::kHighlightedThickness;
        // The highlighted outer radius, 74 + 78 = 152, has to fit in 96 % of the radius. A shorter
        // side of 140 gives 70 * 0.96 / 152, about 0.44; from 317 pixels up the scale stays at 1
        // and the ring grows no further.
        m_scale = qMin<qreal>(1, radius * 0.96 / wanted);
        const qreal pieSize =
            qBound<qreal>(0.05, (InventoryPieCard::kHoleRadius + InventoryPieCard::kThickness) * m_scale / radius, 1);
        // The upper bound keeps the hole smaller than the pie, so the ring never closes up
        // entirely.
        const qreal holeSize = qBound<qreal>(0.0, InventoryPieCard::kHoleRadius * m_scale / radius, pieSize - 0.01);
        m_pieRadius = radius * pieSize;
        m_holeRadius = radius * holeSize;
    }
    qreal scale() const { return m_scale; }

    // A slice stands out of the ring (or goes back), sliding there unless
    // the chart has not shown yet.
    void setExploded(int slice, bool exploded) {
        if (slice < 0 || slice >= m_slices.size() || m_slices.at(slice).exploded == exploded) {
            return;
        }
        m_slices[slice].exploded = exploded;
        // Before the first showing the slice goes straight to its place, so a highlight given at
        // construction is already out when the chart appears.
        if (!m_grown) {
            m_explode[slice] = exploded ? 1.0 : 0.0;
            return;
        }
        // Takes the positions as drawn now, not the resting ones, so a slide interrupted halfway
        // carries on from there without a jump.
        m_explodeFrom = m_explode;
        m_explosion->start(std::chrono::milliseconds(kPieAnimationMs));
    }

protected:
    void showEvent(QShowEvent *event) override {
        QWidget::showEvent(event);
        // The flag lets the growth run once; hiding and showing the chart again does not repeat
        // it.
        if (!m_grown) {
            m_grown = true;
            m_growth->start(std::chrono::milliseconds(kPieAnimationMs));
        }
    }

    void resizeEvent(QResizeEvent *event) override {
        QWidget::resizeEvent(event);
        // The ring comes before the callback, because the callback reads the new scale to size the
        // texts in the hole.
        placeRing();
        if (onResized) {
            onResized();
        }
    }

    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds(rect());
        const QFont font = pixelFont(10, QFont::Bold);
        const QFontMetricsF fm(font);
        painter.setFont(font);
        for (qsizetype i = 0; i < m_slices.size(); ++i) {
            // Later slices are painted over earlier ones where they overlap, an order sliceAt
            // relies on when it searches from the end.
            const Drawn drawn = drawnSlice(i);
            painter.save();
            painter.setClipRect(bounds);
            painter.setPen(QPen(m_gap, kPieGap));
            painter.setBrush(m_slices.at(i).colour);
            painter.drawPath(drawn.path);
            painter.restore();

            // The share text along the radius, in the middle of the ring,
            // cut to the slice and left out when it would leave the view.
            const QString &text = m_slices.at(i).label;
            const qreal middle = drawn.startAngle + drawn.angleSpan / 2;
            const QPointF at = drawn.centre + pieOffset(middle, m_holeRadius + (drawn.radius - m_holeRadius) / 2);
            const qreal advance = fm.horizontalAdvance(text);
            const qreal lineHeight = fm.height();
            // The box is that of the text before rotation, and the test below lets it pass the
            // view's edge by less than 2 pixels on each side.
            const QRectF box(at.x() - advance / 2 - 1, at.y() - (lineHeight + 1) / 2, advance + 2, lineHeight + 2);
            if (!(bounds.left() < box.left() + 2 && bounds.right() > box.right() - 2 && bounds.top() < box.top() + 2 &&
                  bounds.bottom() > box.bottom() - 2)) {
                continue;
            }
            painter.save();
            painter.setClipPath(drawn.path);
            painter.translate(at.x(), at.y() + 0.5);
            // Turns the text along the radius without setting it upside down. A middle of 45 gives
            // -45, reading outwards; a middle of 270 gives 360, which is level and reads towards
            // the centre.
            painter.rotate(middle < 180 ? middle - 90 : middle + 90);
            painter.setPen(m_labelColour);
            // Drawing at a point sets the baseline, so the ascent is added to half the line height
            // upwards to centre the line on the radius.
            painter.drawText(QPointF(-advance / 2, -lineHeight / 2 + fm.ascent()), text);
            painter.restore();
        }
    }

    void mouseMoveEvent(QMouseEvent *event) override {
        hoverAt(event->position());
        QWidget::mouseMoveEvent(event);
    }

    void mousePressEvent(QMouseEvent *event) override {
        const int slice = sliceAt(event->position());
        // A press outside the slices reports nothing; the highlight is cleared through hovering or
        // leaving instead.
        if (slice >= 0 && onPressed) {
            onPressed(slice);
        }
        QWidget::mousePressEvent(event);
    }

    void leaveEvent(QEvent *event) override {
        QWidget::leaveEvent(event);
        // Forgetting the slice makes a return to the same one count as a change, so hoverAt
        // reports it again.
        m_hovered = -1;
        unsetCursor();
        if (onHovered) {
            onHovered(-1);
        }
    }

private:
    struct Drawn {
        QPainterPath path;
        QPointF centre;
        qreal radius = 0;
        qreal startAngle = 0;
        qreal angleSpan = 0;
    };

    static double eased(double progress) { return QEasingCurve(QEasingCurve::OutQuart).valueForProgress(progress); }

    // A slice where it is now: growing from the hole round from the top at
    // the first showing, standing out by its share of the highlight.
    Drawn drawnSlice(qsizetype i) const {
        const InventoryPieDrawnSlice &slice = m_slices.at(i);
        // While growth is not running the slice has its full size, so a finished animation needs
        // no stored end state.
        const double grown = m_growth->isRunning() ? eased(m_growth->progress()) : 1.0;
        Drawn d;
        d.startAngle = slice.startAngle * grown;
        d.angleSpan = slice.angleSpan * grown;
        d.radius = m_holeRadius + (m_pieRadius - m_holeRadius) * grown;
        // The factor is 8 / 144 of the pie radius, so a fully highlighted slice moves 8 pixels at
        // scale 1 and proportionally less in a smaller view.
        const qreal explodeFactor = (InventoryPieCard::kHighlightedThickness - InventoryPieCard::kThickness) /
                                    (InventoryPieCard::kHoleRadius + InventoryPieCard::kThickness);
        // The whole slice shifts along its middle, inner arc included, so its thickness stays the
        // same. The direction uses the final angles, not the growing ones.
        d.centre = centre() + pieOffset(slice.startAngle + slice.angleSpan / 2,
                                        m_pieRadius * explodeFactor * m_explode.value(i));
        const QRectF outer(d.centre.x() - d.radius, d.centre.y() - d.radius, d.radius * 2, d.radius * 2);
        const QRectF inner(d.centre.x() - m_holeRadius, d.centre.y() - m_holeRadius, m_holeRadius * 2, m_holeRadius * 2);
        // QPainterPath's angles run anticlockwise from three o'clock.
        const qreal from = 90 - d.startAngle;
        if (m_holeRadius > 0) {
            d.path.arcMoveTo(outer, from);
            d.path.arcTo(outer, from, -d.angleSpan);
            d.path.arcTo(inner, from - d.angleSpan, d.angleSpan);
        } else {
            d.path.moveTo(outer.center());
            d.path.arcTo(outer, from, -d.angleSpan);
        }
        d.path.closeSubpath();
        return d;
    }

    // The topmost slice whose drawn shape holds the point; -1 for none.
    int sliceAt(const QPointF &position) const {
        for (qsizetype i = m_slices.size() - 1; i >= 0; --i) {
            // Tests the shape as currently drawn, so hits follow a slice while it grows or slides
            // out.
            if (drawnSlice(i).path.contains(position)) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    void hoverAt(const QPointF &position) {
        const int slice = sliceAt(position);
        // Moves within one slice end here, so the callback hears only changes and not each pointer
        // event.
        if (slice == m_hovered) {
            return;
        }
        m_hovered = slice;
        if (slice >= 0) {
            setCursor(Qt::PointingHandCursor);
        } else {
            unsetCursor();
        }
        if (onHovered) {
            onHovered(slice);
        }
    }

    // Has to stay declared before the two progress lists, whose initialisers read its size.
    QList<InventoryPieDrawnSlice> m_slices;
    QColor m_gap;
    QColor m_labelColour;
    QList<double> m_explode;      // 0 … 1 of the way out of the ring, as drawn
    QList<double> m_explodeFrom;  // where the running slide started
    FrameAnimation *m_growth = nullptr;
    FrameAnimation *m_explosion = nullptr;
    qreal m_scale = 1;
    qreal m_pieRadius = 1;
    qreal m_holeRadius = 0;
    int m_hovered = -1;
    bool m_grown = false;
};

InventoryPieCard::InventoryPieCard(QList<InventoryItem> items, double total, std::optional<int> highlighted,
                                   QWidget *parent)
    : QWidget(parent), m_items(std::move(items)), m_total(total), m_highlighted(highlighted) {
    m_slices = inventory::inventorySlices(m_items, m_total);
    const AppColors &colors = AppColors::current();
    const FinancePalette palette = FinancePalette::fromTheme(colors);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    // The content takes the viewport's width, and what does not fit in height is scrolled
    // vertically.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    // The style sheet below selects by this name, so the transparent background reaches this
    // widget alone and not the widgets inside it.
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
    QList<InventoryPieDrawnSlice> drawn;
    // One entry is added per slice without skipping any, which keeps the view's positions valid as
    // positions in m_slices.
    for (const inventory::InventorySlice &slice : std::as_const(m_slices)) {
        drawn.append({.label = inventory::inventorySliceShareText(slice.value, m_total),
                      .value = slice.value,
                      .colour = inventoryColourForIndex(colors, slice.colourIndex)});
    }
    auto *view = new InventoryPieView(std::move(drawn), palette.surface, colors.onPrimary, content);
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
        quantityWithUnitText(m_total, 1, QStringLiteral("kg")),
        m_slices.isEmpty() ? kPieNoData : QString::number(m_slices.size()) + QStringLiteral(" materiais"),
    };
    // Sizes and weights go by position with the three texts above; a further text needs an entry
    // in both arrays.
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
    const auto colourOf = [this](int slice) {
        return slice >= 0 && slice < m_slices.size() ? std::optional<int>(m_slices.at(slice).colourIndex) : std::nullopt;
    };
    view->onHovered = [this, colourOf](int slice) { report(colourOf(slice)); };
    view->onPressed = [this, colourOf](int slice) { report(colourOf(slice)); };
    view->onResized = [view, centre] {
        const qreal scale = view->scale();
        // At scale 1 the hole is 148 wide and the texts get 136; at a scale of 0.44 they get 53.
        // The lower bound of 40 keeps some width in a very small ring.
        const int width = qMin(kPieCentreMaxWidth, qMax(40, static_cast<int>(2 * kHoleRadius * scale) - 12));
        const int height = centre->sizeHint().height();
        // On a whole pixel, as the hole's texts always were.
        const QPointF middle = view->centre().toPoint();
        centre->setGeometry(static_cast<int>(middle.x() - width / 2.0), static_cast<int>(middle.y() - height / 2.0),
                            width, height);
        centre->raise();
    };
    // Comes last because it needs both the view and the chips to exist.
    applyHighlight();
}

void InventoryPieCard::setHighlighted(std::optional<int> index) {
    // An unchanged index stops here, so an owner that answers onHighlight by setting the same
    // index again causes no second round. This method does not call onHighlight itself.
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
        // The cast holds because m_chips is filled only with PieLegendChip objects, in the
        // constructor.
        out.append(static_cast<const PieLegendChip *>(chip)->text());
    }
    return out;
}

QList<InventoryPieDrawnSlice> InventoryPieCard::series() const { return m_chartView->slices(); }

QWidget *InventoryPieCard::chartView() const { return m_chartView; }

QPoint InventoryPieCard::slicePoint(int slice) const {
    const QList<InventoryPieDrawnSlice> &all = m_chartView->slices();
    if (slice < 0 || slice >= all.size()) {
        return {};
    }
    // Midway between hole and edge, (144 + 74) / 2 = 109 at full scale. The point uses the slice's
    // resting place, without growth or highlight shift, and the radii are meaningful only once the
    // view has been resized.
    const qreal middle = (m_chartView->pieRadius() + m_chartView->holeRadius()) / 2;
    const InventoryPieDrawnSlice &s = all.at(slice);
    return (m_chartView->centre() + pieOffset(s.startAngle + s.angleSpan / 2, middle)).toPoint();
}

QPoint InventoryPieCard::holePoint() const { return m_chartView->centre().toPoint(); }

void InventoryPieCard::applyHighlight() {
    for (int i = 0; i < m_slices.size(); ++i) {
        // Without a highlight each slice gets false and returns to the ring; slices already in the
        // wanted state are left alone by setExploded.
        m_chartView->setExploded(i, m_highlighted && *m_highlighted == m_slices.at(i).colourIndex);
    }
    for (int i = 0; i < m_chips.size() && i < m_slices.size(); ++i) {
        static_cast<PieLegendChip *>(m_chips.at(i))
            ->setHighlighted(m_highlighted && *m_highlighted == m_slices.at(i).colourIndex);
    }
}

void InventoryPieCard::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // A card 600 high gives a chart of 270, while one 300 high would give 135 and gets 140. The
    // new height makes the view place its ring again.
    m_chartView->setFixedHeight(qMax(kMinChartHeight, static_cast<int>(event->size().height() * 0.45)));
}

void InventoryPieCard::report(std::optional<int> index) {
    // The card's own state is updated before the owner is told, so the owner already sees the new
    // value in highlighted().
    setHighlighted(index);
    if (onHighlight) {
        onHighlight(index);
    }
}

}  // namespace qv
