/*
 * Draws a rounded gradient card whose title and value are white text, in one of several forms, and
 * reports a tap or key press through a callback. The configuration is turned once into a layout of
 * sizes, weights and flags, and the fill colours are then worked out from that layout. Painting
 * reads only these stored results, so a change of compact mode has to rebuild both, in that order.
 * The paint event fills the shape, hands over to the painter of the current form, and lays the
 * press or hover tint on top. Size hints come from the configured height and form, not from the
 * text, so a new title or value needs only a repaint.
 */
#include "presentation/widgets/gradient_figure_card.h"

#include "core_ui/theme/app_colors.h"
#include "core_ui/theme/readable_color.h"
#include "presentation/widgets/gradient_figure_sparkline_painter.h"
#include "presentation/widgets/paint/text_style.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace qv {
namespace {

// The stacked form's lines: a small icon, its text, and a gap before the next.
constexpr int kLineIconSize = 14;
constexpr int kLineIconGap = 4;
constexpr int kLineGap = 12;

}  // namespace

// Depends on the configuration alone, so the same config gives the same layout. Fields that a form
// does not set keep the defaults of Layout; the Background form sets none, as it paints no content
// of its own.
GradientFigureCard::Layout GradientFigureCard::layoutFor(const Config &config) {
    Layout l;
    switch (config.form) {
    case Form::Centred:
        if (config.compact) {
            l.padding = QMargins(8, 8, 8, 6);
            l.iconSize = 22;
            l.titlePixelSize = 10;
            l.titleMaxLines = 2;
            l.titleGap = 3;
            l.valuePixelSize = 15;
        } else {
            l.padding = QMargins(16, 14, 16, 12);
            l.iconSize = 36;
            l.titlePixelSize = 13;
            l.titleMaxLines = 1;
            l.titleGap = 6;
            l.valuePixelSize = 22;
        }
        l.iconOpacity = 0.35;
        l.valueWeight = QFont::ExtraBold;
        l.subtitlePixelSize = 11;
        l.subtitleWeight = QFont::DemiBold;
        l.subtitleOpacity = 0.82;
        // A subtitle of blanks counts as none here; otherwise it would reserve a line and push the
        // centred column up.
        l.showsSubtitle = !config.compact && !config.subtitle.trimmed().isEmpty();
        // The trend line needs height: a card configured at 100 shows it, one at 99 or without a
        // fixed height does not.
        l.showsTrendLine = !config.compact && config.height >= 100;
        break;
    case Form::Stacked:
        l.padding = QMargins(14, 14, 14, 14);
        l.iconSize = 34;
        l.iconOpacity = 0.28;
        l.titlePixelSize = 13;
        l.titleMaxLines = 1;
        l.titleGap = 4;
        l.valuePixelSize = 24;
        l.valueWeight = QFont::ExtraBold;
        l.subtitlePixelSize = 12;
        l.subtitleWeight = QFont::Medium;
        l.subtitleOpacity = 0.92;
        // Lines take the place of the subtitle: both would start at the same spot below the value.
        l.showsSubtitle = config.lines.isEmpty() && !config.subtitle.isEmpty();
        break;
    case Form::FigureBelow: {
        const int padding = config.compact ? 10 : 14;
        l.padding = QMargins(padding, padding - 2, padding, padding - 2);
        l.titlePixelSize = config.compact ? 12 : 13;
        // An upper limit only; paintFigureBelow lowers it to the lines that really fit above the
        // value.
        l.titleMaxLines = config.compact ? 2 : 4;
        l.valuePixelSize = config.compact ? 20 : 26;
        l.valueWeight = QFont::Bold;
        break;
    }
    case Form::Background:
        break;
    }
    // Applied after the switch so that a configured limit wins over the form's own; 0 or less
    // keeps the form's. The Stacked form is not affected, since it draws its title on one cut
    // line.
    if (config.titleMaxLines > 0) {
        l.titleMaxLines = config.titleMaxLines;
    }
    return l;
}

// Shrinks and never enlarges: a text 200 wide in 150 gives 0.75, one 100 wide gives 1. An empty
// text returns before the division, and with no width available the factor is 0 rather than
// negative, which would mirror the text.
qreal GradientFigureCard::valueScale(qreal textWidth, qreal availableWidth) {
    if (textWidth <= 0 || textWidth <= availableWidth) {
        return 1.0;
    }
    return availableWidth > 0 ? availableWidth / textWidth : 0.0;
}

// The layout is computed from m_config, not from the parameter, which has already been moved from.
// This relies on m_config being declared before m_layout, because members are initialised in
// declaration order.
GradientFigureCard::GradientFigureCard(Config config, QWidget *parent)
    : QWidget(parent), m_config(std::move(config)), m_layout(layoutFor(m_config)) {
    // A height of 0 or less leaves the size to the surrounding layout. A Background card gets the
    // fixed height but keeps its default size policy.
    if (m_config.height > 0) {
        setFixedHeight(qRound(m_config.height));
        if (m_config.form != Form::Background) {
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        }
    }
    // Makes Qt repaint when the pointer enters or leaves; without it the hover tint in paintEvent
    // would appear or vanish late.
    setAttribute(Qt::WA_Hover);
    if (isTappable()) {
        setCursor(Qt::PointingHandCursor);
        // Keyboard focus goes with the highlight: a tappable card without it reacts to the mouse
        // but is not reached with Tab.
        if (m_config.tapHighlight) {
            setFocusPolicy(Qt::StrongFocus);
        }
    }
    if (m_config.shadow && !m_config.colors.isEmpty()) {
        auto *shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(12);
        shadow->setOffset(0, 6);
        // Tinted with the last colour as configured, not with the adjusted fill, which is computed
        // further down.
        shadow->setColor(withOpacity(m_config.colors.last(), 0.35));
        setGraphicsEffect(shadow);
    }
    setAccessibleName(shownTitle());
    setAccessibleDescription(m_config.value);
    fillColours();
}

void GradientFigureCard::fillColours() {
    // The softest white drawn on the card is what must still read on it.
    qreal softest = 1.0;
    if (m_config.form == Form::Stacked || m_layout.showsSubtitle) {
        softest = m_layout.subtitleOpacity;
    }
    m_fill.clear();
    for (const QColor &colour : m_config.colors) {
        m_fill.append(m_config.readableFill ? readableFillUnderWhite(colour, softest) : colour);
    }
}

void GradientFigureCard::setValue(const QString &value) {
    if (value == m_config.value) {
        return;
    }
    m_config.value = value;
    setAccessibleDescription(value);
    update();
}

// In compact mode with a compact title set, the new title is stored but not seen until the card
// leaves that mode.
void GradientFigureCard::setTitle(const QString &title) {
    if (title == m_config.title) {
        return;
    }
    m_config.title = title;
    setAccessibleName(shownTitle());
    update();
}

QString GradientFigureCard::shownTitle() const {
    return m_config.compact && !m_config.compactTitle.isEmpty() ? m_config.compactTitle : m_config.title;
}

void GradientFigureCard::setSelected(bool selected) {
    if (selected != m_selected) {
        m_selected = selected;
        update();
    }
}

// The order matters: fillColours reads the new layout. A Centred card that turns compact loses its
// subtitle, so its softest white goes from 0.82 to 1.0 and the fill may change. The preferred and
// minimum widths change as well, hence updateGeometry; a fixed height stays as it was.
void GradientFigureCard::setCompact(bool compact) {
    if (compact == m_config.compact) {
        return;
    }
    m_config.compact = compact;
    m_layout = layoutFor(m_config);
    fillColours();
    setAccessibleName(shownTitle());
    updateGeometry();
    update();
}

// Without a configured height, or as a Background, the card takes the base hint, which follows the
// layout installed on the widget, if there is one.
QSize GradientFigureCard::sizeHint() const {
    if (m_config.form == Form::Background || m_config.height <= 0) {
        return QWidget::sizeHint();
    }
    if (m_config.form == Form::Stacked) {
        return {220, qRound(m_config.height)};
    }
    return {m_config.compact ? 140 : 200, qRound(m_config.height)};
}

QSize GradientFigureCard::minimumSizeHint() const {
    if (m_config.form == Form::Background || m_config.height <= 0) {
        return QWidget::minimumSizeHint();
    }
    if (m_config.form == Form::Stacked) {
        return {120, qRound(m_config.height)};
    }
    // The side padding plus 24 for content: a regular Centred card may shrink to 16 + 16 + 24 =
    // 56, a compact one to 40.
    return {m_layout.padding.left() + m_layout.padding.right() + 24, qRound(m_config.height)};
}

QBrush GradientFigureCard::fillBrush(const QRectF &box) const {
    if (m_fill.isEmpty()) {
        return QBrush(Qt::gray);
    }
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    // One colour is set at both ends by hand, since the spacing below would divide by zero. Three
    // colours land at 0, 0.5 and 1 along the diagonal.
    if (m_fill.size() == 1) {
        gradient.setColorAt(0, m_fill.first());
        gradient.setColorAt(1, m_fill.first());
    } else {
        for (qsizetype i = 0; i < m_fill.size(); ++i) {
            gradient.setColorAt(static_cast<qreal>(i) / static_cast<qreal>(m_fill.size() - 1), m_fill.at(i));
        }
    }
    return QBrush(gradient);
}

void GradientFigureCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal inset = m_config.inset;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath shape;
    shape.addRoundedRect(box, m_config.radius, m_config.radius);
    // The centred form fills inside its own clip; the others fill the shape
    // and clip only what is drawn over it.
    if (m_config.form == Form::Centred) {
        p.setClipPath(shape);
    }
    p.fillPath(shape, fillBrush(box));
    if (m_selected) {
        p.save();
        // The pen is centred on the edge, so half of the outline lies outside the shape and the
        // Centred clip would cut it off. The restore below brings the clip back for the content.
        p.setClipping(false);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, selectedOutlineWidth));
        p.drawRoundedRect(box, m_config.radius, m_config.radius);
        p.restore();
    }

    switch (m_config.form) {
    case Form::Centred:
        paintCentred(p, box);
        break;
    case Form::Stacked:
        p.setClipPath(shape);
        paintStacked(p, box);
        break;
    case Form::FigureBelow:
        paintFigureBelow(p);
        break;
    case Form::Background:
        break;
    }

    // Drawn last so that it tints the content along with the fill; a press takes precedence over
    // hovering.
    if (isTappable() && m_config.tapHighlight) {
        if (m_pressed) {
            p.fillPath(shape, withOpacity(Qt::white, 0.16));
        } else if (underMouse()) {
            p.fillPath(shape, withOpacity(Qt::white, 0.06));
        }
    }
}

// Measures the whole column first, then draws it downwards from a start that centres it in the
// content height. The trend line and the icon come first, so the text lies over them.
void GradientFigureCard::paintCentred(QPainter &p, const QRectF &box) {
    if (m_layout.showsTrendLine) {
        p.save();
        p.setOpacity(0.22);
        GradientFigureSparklinePainter::paint(&p,
                                              QRectF(0, box.height() - trendLineHeight, box.width(), trendLineHeight));
        p.restore();
    }

    const QRectF content = box.marginsRemoved(QMarginsF(m_layout.padding));
    const int iconSize = m_layout.iconSize;
    m_config.icon.paint(&p, QRectF(content.right() - iconSize, content.top(), iconSize, iconSize),
                        withOpacity(Qt::white, m_layout.iconOpacity));

    const QFont titleFont = pixelFont(m_layout.titlePixelSize, QFont::DemiBold);
    const QFont valueFont = pixelFont(m_layout.valuePixelSize, m_layout.valueWeight);
    const QFont subtitleFont = pixelFont(m_layout.subtitlePixelSize, m_layout.subtitleWeight);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF valueMetrics(valueFont);
    const QFontMetricsF subtitleMetrics(subtitleFont);

    const QStringList titleLines = wrapTextLines(shownTitle(), titleFont, content.width(), m_layout.titleMaxLines);
    const qreal scale = valueScale(valueMetrics.horizontalAdvance(m_config.value), content.width());
    // Counts the value at its scaled height, so a shrunken value leaves no gap and the column
    // stays centred.
    qreal columnHeight = titleLines.size() * titleMetrics.height() + m_layout.titleGap + valueMetrics.height() * scale;
    if (m_layout.showsSubtitle) {
        columnHeight += 4 + subtitleMetrics.height();
    }
    // A column 60 high in a content of 100 starts 20 below the top. One of 120 starts 10 above it,
    // overflowing equally at both ends.
    qreal y = content.top() + (content.height() - columnHeight) / 2;

    p.setPen(Qt::white);
    p.setFont(titleFont);
    for (const QString &line : titleLines) {
        p.drawText(QPointF(content.left(), y + titleMetrics.ascent()), line);
        y += titleMetrics.height();
    }
    y += m_layout.titleGap;

    p.save();
    // Moving before scaling keeps the value's top left corner in place while it shrinks; the other
    // way round the offset would be scaled too.
    p.translate(content.left(), y);
    p.scale(scale, scale);
    p.setFont(valueFont);
    p.drawText(QPointF(0, valueMetrics.ascent()), m_config.value);
    p.restore();
    y += valueMetrics.height() * scale;

    if (m_layout.showsSubtitle) {
        // The same 4 that was added to columnHeight; change both together or the column drifts off
        // centre.
        y += 4;
        p.setFont(subtitleFont);
        p.setPen(withOpacity(Qt::white, m_layout.subtitleOpacity));
        p.drawText(QPointF(content.left(), y + subtitleMetrics.ascent()),
                   subtitleMetrics.elidedText(m_config.subtitle, Qt::ElideRight, content.width()));
    }
}

// Runs from the top down, with y carrying the next free position from block to block. Nothing
// checks the remaining height: what does not fit is cut by the clip that paintEvent sets
// beforehand.
void GradientFigureCard::paintStacked(QPainter &p, const QRectF &box) {
    const QRectF content = box.marginsRemoved(QMarginsF(m_layout.padding));
    const int iconSize = m_layout.iconSize;
    m_config.icon.paint(&p, QRectF(content.right() - iconSize, content.top(), iconSize, iconSize),
                        withOpacity(Qt::white, m_layout.iconOpacity));

    const QFont titleFont = pixelFont(m_layout.titlePixelSize, QFont::DemiBold);
    const QFont softFont = pixelFont(m_layout.subtitlePixelSize, m_layout.subtitleWeight);
    const QFont valueFont = pixelFont(m_layout.valuePixelSize, m_layout.valueWeight);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF softMetrics(softFont);
    const QFontMetricsF valueMetrics(valueFont);
    const QColor soft = withOpacity(Qt::white, m_layout.subtitleOpacity);

    // The title on one line beside the icon.
    qreal y = content.top();
    p.setPen(Qt::white);
    p.setFont(titleFont);
    // Keeps clear of the icon: on a card 220 wide without inset the content is 192, which leaves
    // the title 192 - 34 - 4 = 154.
    p.drawText(QPointF(content.left(), y + titleMetrics.ascent()),
               titleMetrics.elidedText(shownTitle(), Qt::ElideRight, content.width() - iconSize - 4));
    y += titleMetrics.height() + m_layout.titleGap;

    if (m_config.name) {
        p.setFont(softFont);
        p.setPen(soft);
        for (const QString &line : wrapTextLines(*m_config.name, softFont, content.width(), 2)) {
            p.drawText(QPointF(content.left(), y + softMetrics.ascent()), line);
            y += softMetrics.height();
        }
        y += 4;
    }

    // The value is drawn whole, scaled down when wider than the card.
    const qreal scale = valueScale(valueMetrics.horizontalAdvance(m_config.value), content.width());
    p.save();
    p.setPen(Qt::white);
    p.translate(content.left(), y);
    p.scale(scale, scale);
    p.setFont(valueFont);
    p.drawText(QPointF(0, valueMetrics.ascent()), m_config.value);
    p.restore();
    y += valueMetrics.height() * scale + 6;

    // Set for both branches: paintStackedLines takes its metrics and its text colour from the
    // painter as left here.
    p.setFont(softFont);
    p.setPen(soft);
    if (!m_config.lines.isEmpty()) {
        paintStackedLines(p, content, y);
    } else if (m_layout.showsSubtitle) {
        p.drawText(QPointF(content.left(), y + softMetrics.ascent()),
                   softMetrics.elidedText(m_config.subtitle, Qt::ElideRight, content.width()));
    }
}

// With a content 192 wide and three texts of 60, each line wants 14 + 4 + 60 = 78. The first
// starts at 0 and the second at 90, ending at 168; the third would run from 180 to 258, so it
// starts a new row.
void GradientFigureCard::paintStackedLines(QPainter &p, const QRectF &content, qreal y) {
    // Side by side while they fit, else on the next row; each line alone on a
    // row is cut with "…".
    const QFontMetricsF metrics(p.font());
    qreal x = content.left();
    for (const Line &line : m_config.lines) {
        const qreal wanted = kLineIconSize + kLineIconGap + metrics.horizontalAdvance(line.text);
        // The first test keeps a line that is too wide even for an empty row where it is, instead
        // of leaving a blank row above it.
        if (x > content.left() && x + wanted > content.right()) {
            x = content.left();
            y += metrics.height() + 4;
        }
        const qreal room = content.right() - x - kLineIconSize - kLineIconGap;
        line.icon.paint(&p, QRectF(x, y + (metrics.height() - kLineIconSize) / 2, kLineIconSize, kLineIconSize),
                        Qt::white);
        // The lower bound of 0 covers a card narrower than the icon and its gap, where the room
        // would be negative.
        const QString shown = metrics.elidedText(line.text, Qt::ElideRight, qMax<qreal>(0, room));
        p.drawText(QPointF(x + kLineIconSize + kLineIconGap, y + metrics.ascent()), shown);
        x += kLineIconSize + kLineIconGap + metrics.horizontalAdvance(shown) + kLineGap;
    }
}

// Anchors the value to the bottom and gives the title what is left above. It measures from the
// whole widget, so the inset does not move the text, and the value is drawn at full size without
// valueScale.
void GradientFigureCard::paintFigureBelow(QPainter &p) {
    const QRect inner = rect().marginsRemoved(m_layout.padding);
    const QFont titleFont = pixelFont(m_layout.titlePixelSize, QFont::DemiBold);
    const QFont valueFont = pixelFont(m_layout.valuePixelSize, m_layout.valueWeight);
    const int lineHeight = QFontMetrics(titleFont).height();
    const int valueHeight = QFontMetrics(valueFont).height();
    // The title takes the lines the height leaves above the value.
    const QRect titleRect(inner.left(), inner.top(), inner.width(), qMax(0, inner.height() - valueHeight));
    // With 80 of inner height, a value of 34 and title lines of 17, 46 remain and two lines fit,
    // even if four are allowed. One line is kept even when there is no room for it.
    const int maxLines = qMax(1, qMin(m_layout.titleMaxLines, titleRect.height() / lineHeight));
    p.setPen(Qt::white);
    p.setFont(titleFont);
    int y = titleRect.top();
    for (const QString &line : wrapTextLines(shownTitle(), titleFont, titleRect.width(), maxLines)) {
        p.drawText(QRect(titleRect.left(), y, titleRect.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += lineHeight;
    }
    p.setFont(valueFont);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: for rows 0 to 79 and a
    // value of 34 the text box covers 46 to 79.
    p.drawText(QRect(inner.left(), inner.bottom() - valueHeight + 1, inner.width(), valueHeight),
               Qt::AlignLeft | Qt::AlignVCenter, m_config.value);
}

// Presses that are not handled go to the base class, which lets them travel on to the parent
// widget.
void GradientFigureCard::mousePressEvent(QMouseEvent *event) {
    if (!isTappable() || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    update();
    event->accept();
}

// Dragging off the card cancels the tap for good: coming back before the release does not arm it
// again.
void GradientFigureCard::mouseMoveEvent(QMouseEvent *event) {
    if (m_pressed && !rect().contains(event->position().toPoint())) {
        m_pressed = false;
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void GradientFigureCard::mouseReleaseEvent(QMouseEvent *event) {
    if (!m_pressed || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    update();
    event->accept();
    if (rect().contains(event->position().toPoint()) && m_config.onTap) {
        // Calls a copy because the callback may delete the card, and the function must outlive
        // that. The pressed state is cleared before the call for the same reason; nothing after it
        // may touch a member.
        auto onTap = m_config.onTap;
        onTap();
    }
}

// Asks for the same highlight flag that grants focus in the constructor. A handled key returns
// without the base class, so it does not reach the parent; as with the mouse, a copy of the
// callback is run.
void GradientFigureCard::keyPressEvent(QKeyEvent *event) {
    if (isTappable() && m_config.tapHighlight && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                         event->key() == Qt::Key_Space)) {
        auto onTap = m_config.onTap;
        onTap();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace qv
