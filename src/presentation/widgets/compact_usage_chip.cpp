/*
 * Draws a pill-shaped button that elides its label when space is short, and runs its action from
 * two places. Mouse presses arrive through the pressed signal connected in the constructor, while
 * Return and Enter are handled in keyPressEvent. The size hints and the painting share the same
 * paddings, so a change to one constant moves both.
 */
#include "presentation/widgets/compact_usage_chip.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace qv {
namespace {

constexpr int kPadX = 10;
constexpr int kPadY = 8;
constexpr int kIcon = 16;
constexpr int kGap = 6;

}  // namespace

CompactUsageChip::CompactUsageChip(Config config, QWidget *parent)
    : QAbstractButton(parent), m_config(std::move(config)) {
    setText(m_config.label);
    QFont f = font();
    f.setPixelSize(12);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    // Hover events make Qt repaint on enter and leave, which the underMouse() tint relies on.
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // On press, not on release: dragging away afterwards changes nothing.
    connect(this, &QAbstractButton::pressed, this, [this] {
        // The local copy keeps the callable alive while it runs, even if the action deletes the
        // chip.
        if (auto onTap = m_config.onTap) {
            onTap();
        }
    });
}

QSize CompactUsageChip::sizeHint() const {
    const QFontMetrics fm(font());
    // A label 60 wide gives 20 + 16 + 6 + 60 = 102.
    const int w = kPadX * 2 + kIcon + kGap + fm.horizontalAdvance(m_config.label);
    const int h = kPadY * 2 + qMax(kIcon, fm.height());
    return {qMax(48, w), qMax(40, h)};
}

QSize CompactUsageChip::minimumSizeHint() const {
    // The chip may shrink below its label's width; at 48 the text keeps 48 - 32 - 10 = 6 pixels.
    return {48, sizeHint().height()};
}

void CompactUsageChip::paintEvent(QPaintEvent *) {
    const AppColors &colors = AppColors::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QPainterPath pill;
    const qreal radius = qMin<qreal>(20, box.height() / 2);
    pill.addRoundedRect(box, radius, radius);
    const QColor fill = colors.surfaceContainerHighest.isValid() ? colors.surfaceContainerHighest : colors.surface;
    p.fillPath(pill, fill);
    if (isDown()) {
        p.fillPath(pill, withOpacity(colors.onSurface, 0.12));
    } else if (underMouse() || hasFocus()) {
        p.fillPath(pill, withOpacity(colors.onSurface, 0.06));
    }
    const qreal iconTop = (box.height() - kIcon) / 2;
    QuarvIcon(QuarvGlyph::history).paint(&p, QRectF(kPadX, iconTop, kIcon, kIcon), colors.primary);
    const QFontMetrics fm(font());
    const int textLeft = kPadX + kIcon + kGap;
    // Clamped at zero, as a very narrow chip would otherwise give a negative text width.
    const int textWidth = qMax(0, width() - textLeft - kPadX);
    p.setPen(colors.onSurface);
    p.drawText(QRect(textLeft, 0, textWidth, height()), Qt::AlignVCenter | Qt::AlignLeft,
               fm.elidedText(m_config.label, Qt::ElideRight, textWidth));
}

void CompactUsageChip::keyPressEvent(QKeyEvent *event) {
    // These keys call the action directly and never reach the base class. Space does, and its
    // press emits the signal that the constructor listens to.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto onTap = m_config.onTap) {
            onTap();
        }
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

}  // namespace qv
