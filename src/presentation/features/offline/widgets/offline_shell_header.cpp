/*
 * Paints the offline shell's header: two tab buttons that mirror a QTabBar, and a mode badge. A
 * click on a button does not select it; it moves the controller, whose currentChanged signal leads
 * back to sync, which then sets both buttons. The controller is thus the single source of the
 * selection, wherever the change began. The buttons draw themselves in full, with a background
 * that fades while border and text change at once.
 */
#include "presentation/features/offline/widgets/offline_shell_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTabBar>
#include <QVariantAnimation>

namespace qv {
namespace {

constexpr int kIconSize = 18;

}  // namespace

OfflineHeaderTabButton::OfflineHeaderTabButton(QuarvIcon icon, const QString &label, QWidget *parent)
    : QAbstractButton(parent), m_icon(std::move(icon)), m_animation(new QVariantAnimation(this)) {
    setText(label);
    setAccessibleName(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    m_animation->setDuration(200);
    // Each animation step stores the new fill and asks for a repaint; paintEvent turns it into the
    // background's opacity.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_fill = value.toReal();
        update();
    });
}

void OfflineHeaderTabButton::setSelected(bool selected) {
    // sync calls this on both buttons, so an unchanged state must not restart the fade.
    if (m_selected == selected) {
        return;
    }
    m_selected = selected;
    QFont f = font();
    f.setWeight(selected ? QFont::ExtraBold : QFont::DemiBold);
    setFont(f);
    m_animation->stop();
    // Starts from the fill reached so far, so a change in mid-fade does not jump: a button at 0.4
    // that loses the selection fades from 0.4 to 0.
    m_animation->setStartValue(m_fill);
    m_animation->setEndValue(selected ? 1.0 : 0.0);
    m_animation->start();
    updateGeometry();
}

QSize OfflineHeaderTabButton::sizeHint() const {
    QFont f = font();
    // Measured in the heaviest weight whatever the selection, so the tab keeps its width when
    // setSelected changes the font.
    f.setWeight(QFont::ExtraBold);
    const QFontMetrics metrics(f);
    // A label 60 wide gives 14 + 18 + 8 + 60 + 14 = 114. The height is at least 36: a font 18 high
    // gives 34 and is raised to 36, one 24 high gives 40.
    return {14 + kIconSize + 8 + metrics.horizontalAdvance(text()) + 14, std::max(36, metrics.height() + 16)};
}

void OfflineHeaderTabButton::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal borderWidth = m_selected ? 2.0 : 1.35;
    // The pen is centred on the path, so the box shrinks by half the border width on each side;
    // otherwise the outer half of the line would be clipped.
    const QRectF box = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    QPainterPath path;
    path.addRoundedRect(box, 10, 10);
    if (m_fill > 0) {
        // The opacity peaks at 0x1F, which is 31 of 255; at half fill it is 15, as the fraction is
        // cut.
        painter.fillPath(path, QColor(255, 255, 255, static_cast<int>(0x1F * m_fill)));
    }
    const QColor border = m_selected ? QColor(Qt::white) : QColor(255, 255, 255, 0x73);
    painter.setPen(QPen(border, borderWidth));
    painter.drawPath(path);

    const QColor foreground = m_selected ? QColor(Qt::white) : QColor(255, 255, 255, 0xB3);
    const QRectF iconRect(14, (height() - kIconSize) / 2.0, kIconSize, kIconSize);
    m_icon.paint(&painter, iconRect, foreground);
    painter.setPen(foreground);
    painter.setFont(font());
    // The text starts 8 after the icon, at 40, and ends 10 before the right edge. In a tab 114
    // wide that leaves 64, enough for the 60 that sizeHint measured.
    painter.drawText(QRectF(iconRect.right() + 8, 0, width() - iconRect.right() - 8 - 10, height()),
                     Qt::AlignVCenter | Qt::AlignLeft, text());
    if (hasFocus()) {
        painter.setPen(QPen(QColor(255, 255, 255, 0x99), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box.adjusted(3, 3, -3, -3), 8, 8);
    }
}

OfflineHeaderTabBar::OfflineHeaderTabBar(QTabBar *controller, QWidget *parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("offlineHeaderTabBar"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_purchase = new OfflineHeaderTabButton(QuarvIcon(QuarvGlyph::shoppingCart), QStringLiteral("Compra"), this);
    m_purchase->setObjectName(QStringLiteral("offlineTabCompra"));
    m_orders = new OfflineHeaderTabButton(QuarvIcon(QuarvGlyph::listAlt), QStringLiteral("Pedidos"), this);
    m_orders->setObjectName(QStringLiteral("offlineTabPedidos"));
    layout->addWidget(m_purchase);
    layout->addWidget(m_orders);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Does nothing when the controller is gone or already on that tab.
    const auto moveTo = [this](int index) {
        if (m_controller && m_controller->currentIndex() != index) {
            m_controller->setCurrentIndex(index);
        }
    };
    connect(m_purchase, &QAbstractButton::clicked, this, [moveTo] { moveTo(0); });
    connect(m_orders, &QAbstractButton::clicked, this, [moveTo] { moveTo(1); });
    if (m_controller) {
        connect(m_controller, &QTabBar::currentChanged, this, [this] { sync(); });
    }
    // Sets the first selection, since currentChanged reports later changes only.
    sync();
}

OfflineHeaderTabButton *OfflineHeaderTabBar::button(int index) const {
    return index == 0 ? m_purchase : (index == 1 ? m_orders : nullptr);
}

void OfflineHeaderTabBar::sync() {
    // Without a controller the first tab shows as selected. An index other than 0 or 1, such as -1
    // from an empty tab bar, selects neither.
    const int index = m_controller ? m_controller->currentIndex() : 0;
    m_purchase->setSelected(index == 0);
    m_orders->setSelected(index == 1);
}

OfflineModeBadge::OfflineModeBadge(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("offlineModeBadge"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new QLabel(kText, this);
    label->setObjectName(QStringLiteral("offlineModeBadgeText"));
    // Size, weight and letter spacing come from this font; the style sheet below sets only
    // colours, border and padding, and finds the label by its object name.
    QFont f = label->font();
    f.setPixelSize(18);
    f.setWeight(QFont::Black);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    label->setFont(f);
    label->setStyleSheet(
        QStringLiteral("QLabel#offlineModeBadgeText { color: #FFFFFF; border: 2px solid #FFFFFF; border-radius: 6px; "
                       "padding: 4px 12px; background: transparent; }"));
    layout->addWidget(label);
}

}  // namespace qv
