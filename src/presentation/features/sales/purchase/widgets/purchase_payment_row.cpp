/*
 * A selectable row with an icon, a title, a subtitle and an optional edit button, plus two small
 * helpers for lists of such rows. A left click or an activation key emits chosen(), the button
 * emits editRequested(), and the row acts on neither itself. Focus is shown by a tint painted
 * behind the children.
 */
#include "presentation/features/sales/purchase/widgets/purchase_payment_row.h"

#include "core_ui/theme/app_colors.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

PurchasePaymentRow::PurchasePaymentRow(Config config, QWidget *parent) : QWidget(parent), m_config(std::move(config)) {
    setObjectName(QStringLiteral("purchasePaymentRow"));
    // Without a focus policy the row could not be reached by Tab, and keyPressEvent would not be
    // called.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    const AppColors &colors = AppColors::current();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 8, 8, 8);
    layout->setSpacing(14);
    auto *icon = new QLabel(this);
    icon->setPixmap(QuarvIcon(m_config.icon).pixmap(24, colors.primary, devicePixelRatioF()));
    layout->addWidget(icon);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *title = new QLabel(m_config.title, this);
    // Plain text keeps a name containing something like <b> from being rendered as markup.
    title->setTextFormat(Qt::PlainText);
    if (m_config.boldTitle) {
        QFont font = title->font();
        font.setBold(true);
        title->setFont(font);
    }
    auto *sub = new QLabel(m_config.subtitle, this);
    sub->setTextFormat(Qt::PlainText);
    sub->setWordWrap(true);
    QFont small = sub->font();
    // Relative to the inherited font: 10 pt becomes 9 pt.
    small.setPointSizeF(small.pointSizeF() * 0.9);
    sub->setFont(small);
    QPalette subPalette = sub->palette();
    subPalette.setColor(QPalette::WindowText, colors.onSurfaceVariant);
    sub->setPalette(subPalette);
    texts->addWidget(title);
    texts->addWidget(sub);
    layout->addLayout(texts, 1);
    // An empty tooltip means the row cannot be edited, and no button is created.
    if (!m_config.editTooltip.isEmpty()) {
        m_edit = new QToolButton(this);
        m_edit->setObjectName(QStringLiteral("purchasePaymentRowEdit"));
        m_edit->setAutoRaise(true);
        m_edit->setToolTip(m_config.editTooltip);
        m_edit->setIcon(QIcon(QuarvIcon(QuarvGlyph::edit).pixmap(20, colors.onSurfaceVariant, devicePixelRatioF())));
        connect(m_edit, &QToolButton::clicked, this, &PurchasePaymentRow::editRequested);
        layout->addWidget(m_edit);
    }
}

void PurchasePaymentRow::mouseReleaseEvent(QMouseEvent *event) {
    // Releasing outside the row after pressing inside it cancels the choice.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT chosen();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void PurchasePaymentRow::keyPressEvent(QKeyEvent *event) {
    // Return is the main key and Enter the keypad one. Handled keys skip the base class, so they
    // stay accepted and do not go on to a parent, such as a dialog with a default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        Q_EMIT chosen();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PurchasePaymentRow::paintEvent(QPaintEvent *) {
    if (!hasFocus()) {
        return;
    }
    QPainter painter(this);
    QColor fill = AppColors::current().primary;
    fill.setAlphaF(0.06);
    painter.fillRect(rect(), fill);
}

// keyAndAccount takes precedence, so bankAccount matters only when it is false.
QuarvGlyph paymentRowGlyph(bool keyAndAccount, bool bankAccount) {
    if (keyAndAccount) {
        return QuarvGlyph::wallet;
    }
    return bankAccount ? QuarvGlyph::business : QuarvGlyph::qrCode;
}

QLabel *paymentListCentredText(const QString &text, QWidget *parent) {
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

}  // namespace qv
