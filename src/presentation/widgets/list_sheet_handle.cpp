/*
 * Draws a fixed-height bar with an optional count badge, an upward arrow and a label, and calls
 * onOpen on a click or a quick upward drag. A left press starts a gesture and resets its flags,
 * moves are measured from the previous position, and the release decides whether it was a click.
 * Because movement rules out the click and a drag opens at most once, one gesture never opens
 * twice.
 */
#include "presentation/widgets/list_sheet_handle.h"

#include "presentation/widgets/finance/finance_palette.h"
#include "presentation/widgets/materials_inventory_surface.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/text_style.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace qv {
namespace {

constexpr int kListSheetHandleArrowSize = 22;
constexpr int kListSheetHandleBadgeGap = 6;

}  // namespace

ListSheetHandle::ListSheetHandle(ListSheetHandleOptions options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(m_options.label);
}

// Repaints only when the number changes; the badge text is worked out anew at each paint.
void ListSheetHandle::setCount(int count) {
    if (m_count != count) {
        m_count = count;
        update();
    }
}

QString ListSheetHandle::badgeText() const {
    // Zero or a negative count gives an empty text, which makes the painting leave out the badge
    // and its gap.
    if (m_count <= 0) {
        return {};
    }
    return QString::number(m_count) + QLatin1Char(' ') + (m_count == 1 ? m_options.singular : m_options.plural);
}

QSize ListSheetHandle::sizeHint() const { return {200, kHeight}; }

void ListSheetHandle::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppColors colors = MaterialsInventorySurface::current();
    const FinancePalette palette = FinancePalette::fromTheme(colors);
    p.fillRect(rect(), MaterialsInventorySurface::card(colors));
    p.fillRect(QRect(0, 0, width(), 1), MaterialsInventorySurface::borda(colors));

    const QString badge = badgeText();
    const QFont badgeFont = pixelFont(11, QFont::Bold);
    const QFont labelFont = pixelFont(12, QFont::DemiBold);
    const QFontMetrics badgeMetrics(badgeFont);
    const QFontMetrics labelMetrics(labelFont);
    // The extra 16 pixels leave 8 on each side of the centred text.
    const int badgeWidth = badge.isEmpty() ? 0 : badgeMetrics.horizontalAdvance(badge) + 16;
    // Badge, arrow and label are centred as one group. With a 40-pixel badge text and a 60-pixel
    // label, the total is 56 + 6 + 22 + 4 + 60 = 148, so in a 200-pixel bar drawing starts at x =
    // 26. Any change to the gaps here must be matched where x advances below.
    const int total = (badge.isEmpty() ? 0 : badgeWidth + kListSheetHandleBadgeGap) + kListSheetHandleArrowSize + 4 +
                      labelMetrics.horizontalAdvance(m_options.label);
    int x = (width() - total) / 2;
    const int cy = height() / 2;
    if (!badge.isEmpty()) {
        const QRectF box(x, cy - 10, badgeWidth, 20);
        QPainterPath path;
        path.addRoundedRect(box, 10, 10);
        p.fillPath(path, withOpacity(palette.accent, 0.25));
        p.setFont(badgeFont);
        p.setPen(palette.text);
        p.drawText(box, Qt::AlignCenter, badge);
        x += badgeWidth + kListSheetHandleBadgeGap;
    }
    // An upward arrow: the chevron turned a quarter to the left.
    p.save();
    // The origin moves to the arrow's centre so the rotation turns it in place; restoring the
    // painter afterwards keeps the label upright.
    p.translate(x + kListSheetHandleArrowSize / 2.0, cy);
    p.rotate(-90);
    QuarvIcon(QuarvGlyph::chevronRight)
        .paint(&p, QRectF(-kListSheetHandleArrowSize / 2.0, -kListSheetHandleArrowSize / 2.0, kListSheetHandleArrowSize, kListSheetHandleArrowSize), palette.textMuted);
    p.restore();
    x += kListSheetHandleArrowSize + 4;
    p.setFont(labelFont);
    p.setPen(palette.textMuted);
    p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, m_options.label);
}

void ListSheetHandle::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_dragged = false;
    m_openedByDrag = false;
    m_lastPos = event->position();
    event->accept();
}

void ListSheetHandle::mouseMoveEvent(QMouseEvent *event) {
    if (!m_pressed) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPointF now = event->position();
    // Measured from the last move, not from the press, and negative when going up. Three moves of
    // -3 never open, though they add up to 9; a single one of -6 does.
    const qreal step = now.y() - m_lastPos.y();
    // Any movement, sideways too, marks the whole gesture as a drag, so its release no longer
    // counts as a click.
    if (qAbs(now.y() - m_lastPos.y()) > 0 || qAbs(now.x() - m_lastPos.x()) > 0) {
        m_dragged = true;
    }
    m_lastPos = now;
    // One step upward by more than 5 opens; slow drags never do.
    if (!m_openedByDrag && step < -kOpeningStep) {
        // Set before the callback runs, so further quick moves of the same press cannot call it
        // again.
        m_openedByDrag = true;
        open();
    }
    event->accept();
}

void ListSheetHandle::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    // A click needs an unmoved pointer and a release inside the bar; a drag had its chance to open
    // during the moves.
    if (!m_dragged && rect().contains(event->position().toPoint())) {
        open();
    }
    event->accept();
}

void ListSheetHandle::open() {
    // With no callback set, the gesture is still consumed but does nothing.
    if (onOpen) {
        onOpen();
    }
}

}  // namespace qv
