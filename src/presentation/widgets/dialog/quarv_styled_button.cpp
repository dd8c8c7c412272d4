#include "presentation/widgets/dialog/quarv_styled_button.h"

#include "core_ui/theme/readable_color.h"

#include <QFontMetricsF>
#include <QtMath>

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace qv {

namespace {
// A button's label is thin: its strokes' cores land lighter than their colour,
// so the fill is made for a little more than 4.5:1 to read at 4.5:1 as drawn.
constexpr double kButtonTextContrast = 5.0;

// A readable fill under a hover or press layer of `opacity`: the layer is of
// the text's colour (lighter under white text) unless that would take the
// text below reading, when it goes the other way (darker under white text).
QColor layeredFillColor(const QColor &fill, const QColor &text, qreal opacity) {
    if (opacity <= 0.0) {
        return fill;
    }
    const QColor toward = lerpColor(fill, text, opacity);
    if (colorContrastRatio(toward, text) >= kButtonTextContrast) {
        return toward;
    }
    const QColor away = text.lightnessF() > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
    return readableFillColor(lerpColor(fill, away, opacity), text, kButtonTextContrast);
}

constexpr int kIconSizeQuarvDialogButtons = 18;
constexpr int kIconGap = 8;

}  // namespace

QuarvButtonStyle QuarvDialogButtonStyles::primary(const QColor &color, const AppColors &colors,
                                                  bool destructive) {
    QuarvButtonStyle s;
    s.background = destructive ? colors.error : color;
    s.foreground = destructive ? colors.onError : QColor(Qt::white);
    s.disabledBackground = withOpacity(s.background, 0.38);
    s.disabledForeground = withOpacity(s.foreground, 0.70);
    s.bold = true;
    return s;
}

QuarvButtonStyle QuarvDialogButtonStyles::secondary() {
    const AppColors &colors = AppColors::current();
    QuarvButtonStyle s;
    s.foreground = colors.primary;
    s.border = colors.outline;
    s.disabledForeground = withOpacity(colors.onSurface, 0.38);
    s.disabledBorder = withOpacity(colors.onSurface, 0.12);
    s.bold = false;
    return s;
}

QuarvStyledButton::QuarvStyledButton(QWidget *parent) : QPushButton(parent) {
    setAutoDefault(false);
    setDefault(false);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_action) {
            // The action may close the dialog that owns this button.
            auto action = m_action;
            action();
        }
    });
}

QColor QuarvStyledButton::currentBackground() const {
    return isEnabled() ? m_style.background : m_style.disabledBackground;
}

QColor QuarvStyledButton::currentForeground() const {
    return isEnabled() ? m_style.foreground : m_style.disabledForeground;
}

void QuarvStyledButton::setButtonStyle(QuarvButtonStyle style) {
    m_style = std::move(style);
    setFont(labelFont());
    updateGeometry();
    update();
}

void QuarvStyledButton::setLeadingIcon(QuarvIcon icon) {
    m_icon = std::move(icon);
    updateGeometry();
    update();
}

void QuarvStyledButton::setFullWidth(bool fullWidth) {
    m_fullWidth = fullWidth;
    setSizePolicy(fullWidth ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
    updateGeometry();
}

void QuarvStyledButton::setPressedAction(std::function<void()> action) {
    m_action = std::move(action);
    setEnabled(static_cast<bool>(m_action));
}

QFont QuarvStyledButton::labelFont() const {
    QFont f = font();
    f.setPixelSize(m_style.fontPixelSize);
    f.setBold(m_style.bold);
    return f;
}

QSize QuarvStyledButton::sizeHint() const {
    const QFontMetrics fm(labelFont());
    // Fractional advances add up: measure with real metrics and round up, so a
    // button at its natural width never elides its own label.
    const QFontMetricsF fmf(labelFont());
    int w = m_style.padding.left() + m_style.padding.right() + qCeil(fmf.horizontalAdvance(text())) + 1;
    if (!m_icon.isNull()) {
        w += kIconSizeQuarvDialogButtons + kIconGap;
    }
    const int h = qMax(m_style.minimumHeight,
                       m_style.padding.top() + m_style.padding.bottom() + qMax(fm.height(), m_icon.isNull() ? 0 : kIconSizeQuarvDialogButtons));
    return {w, h};
}

QSize QuarvStyledButton::minimumSizeHint() const {
    const QFontMetrics fm(labelFont());
    int w = m_style.padding.left() + m_style.padding.right() + fm.horizontalAdvance(QStringLiteral("…")) * 2;
    if (!m_icon.isNull()) {
        w += kIconSizeQuarvDialogButtons + kIconGap;
    }
    return {w, sizeHint().height()};
}

void QuarvStyledButton::showEvent(QShowEvent *event) {
    QPushButton::showEvent(event);
    if (m_autofocus && isEnabled()) {
        setFocus(Qt::OtherFocusReason);
    }
}

void QuarvStyledButton::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = qMin<qreal>(m_style.radius, box.height() / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);

    QColor bg = currentBackground();
    const QColor fg = currentForeground();
    const qreal layer = !isEnabled() ? 0.0 : isDown() ? 0.14 : underMouse() ? 0.08 : 0.0;
    const bool opaqueFill = bg.isValid() && bg.alpha() == 255 && fg.isValid() && fg.alpha() == 255;
    if (isEnabled() && opaqueFill) {
        // An enabled fill is darkened (or lightened) in its own hue until its text
        // reads, and so is its hover or press layer.
        bg = layeredFillColor(readableFillColor(bg, fg, kButtonTextContrast), fg, layer);
    }
    if (bg.isValid()) {
        p.fillPath(shape, bg);
    }
    if (layer > 0.0 && !opaqueFill) {
        // Hover and press layers in the text colour, over whatever lies beneath.
        p.fillPath(shape, withOpacity(fg, layer));
    }
    const QColor border = isEnabled() ? m_style.border : m_style.disabledBorder;
    if (border.isValid()) {
        p.setPen(QPen(border, 1.0));
        p.drawPath(shape);
    }
    if (hasFocus() && isEnabled()) {
        QPainterPath ring;
        ring.addRoundedRect(box.adjusted(1.5, 1.5, -1.5, -1.5), radius - 1.5, radius - 1.5);
        p.setPen(QPen(bg.isValid() ? withOpacity(fg, 0.85) : fg, 1.6));
        p.drawPath(ring);
    }

    const QRect content = rect().marginsRemoved(QMargins(m_style.padding.left(), 0, m_style.padding.right(), 0));
    const QFont f = labelFont();
    const QFontMetrics fm(f);
    const int iconSpace = m_icon.isNull() ? 0 : kIconSizeQuarvDialogButtons + kIconGap;
    const QString label = fm.elidedText(text(), Qt::ElideRight, qMax(0, content.width() - iconSpace));
    const int textWidth = fm.horizontalAdvance(label);
    const int total = iconSpace + textWidth;
    int x = content.left() + qMax(0, (content.width() - total) / 2);
    if (!m_icon.isNull()) {
        m_icon.paint(&p, QRectF(x, (height() - kIconSizeQuarvDialogButtons) / 2.0, kIconSizeQuarvDialogButtons, kIconSizeQuarvDialogButtons), fg);
        x += iconSpace;
    }
    p.setFont(f);
    p.setPen(fg);
    p.drawText(QRect(x, 0, textWidth + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, label);
}

}  // namespace qv
