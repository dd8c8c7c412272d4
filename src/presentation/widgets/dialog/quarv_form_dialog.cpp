/*
 * Builds a form dialog in one pass in the constructor: header, divider, the caller's form and a
 * button bar go into one inner widget, which is handed to the frame as its child. The dialog type
 * supplies an icon and accent, which the configuration may override, and the accent then colours
 * the disc, chip and divider. Height is kept apart from building: adaptToScreen() derives it from
 * the screen metrics, first at the end of construction and again when the room changes or the
 * dialog is shown outside a route.
 */
#include "presentation/widgets/dialog/quarv_form_dialog.h"

#include "presentation/widgets/dialog/quarv_dialog_route.h"

#include "presentation/widgets/paint/text_style.h"

#include <QPointer>
#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace qv {
namespace {

// A fixed 56 px circle tinted with the accent, the icon in its middle.
class FormIconDisc : public QWidget {
public:
    FormIconDisc(QColor accent, QuarvIcon icon, QWidget *parent)
        : QWidget(parent), m_accent(std::move(accent)), m_icon(std::move(icon)) {
        setFixedSize(56, 56);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(withOpacity(m_accent, 0.28), 1.0));
        p.setBrush(withOpacity(m_accent, 0.12));
        // The half-pixel inset keeps the 1 px outline whole inside the widget; on the bare
        // rectangle its outer half would be cut off.
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        // A 30 px icon in 56 px leaves 13 px on each side.
        m_icon.paint(&p, QRectF(13, 13, 30, 30), m_accent);
    }

private:
    QColor m_accent;
    QuarvIcon m_icon;
};

class DividerQuarvFormDialog : public QWidget {
public:
    DividerQuarvFormDialog(QColor color, QWidget *parent) : QWidget(parent), m_color(std::move(color)) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.fillRect(rect(), m_color);
    }

private:
    QColor m_color;
};

// The style sheet selects by object name, so it stays on this label. Each arg() fills the lowest
// place still open, so the calls must keep the order fill, border, text colour.
QLabel *makeChip(const QString &text, const QColor &accent, QWidget *parent) {
    auto *pill = new QLabel(text, parent);
    pill->setTextFormat(Qt::PlainText);
    pill->setObjectName(QStringLiteral("quarvContextChip"));
    pill->setFont(pixelFont(14, QFont::DemiBold));
    const QColor fill = withOpacity(accent, 0.12);
    const QColor border = withOpacity(accent, 0.30);
    pill->setStyleSheet(QStringLiteral("QLabel#quarvContextChip { background: rgba(%1,%2,%3,%4); "
                                       "border: 1px solid rgba(%5,%6,%7,%8); border-radius: 12px; "
                                       "padding: 3px 10px; color: %9; }")
                            .arg(fill.red()).arg(fill.green()).arg(fill.blue()).arg(fill.alpha())
                            .arg(border.red()).arg(border.green()).arg(border.blue()).arg(border.alpha())
                            .arg(AppColors::current().onSurface.name()));
    return pill;
}

}  // namespace

// Error and danger take the theme's error colour, while the other types have fixed colours that
// stay the same in every theme.
QuarvFormDialog::FormStyle QuarvFormDialog::formStyle(QuarvDialogType type) {
    const QColor blue = QColor::fromRgba(0xFF3B82F6);
    const QColor green = QColor::fromRgba(0xFF388E3C);
    const QColor red = QColor::fromRgba(0xFFDC2626);
    switch (type) {
    case QuarvDialogType::info:
        return {QuarvGlyph::badge, blue};
    case QuarvDialogType::success:
        return {QuarvGlyph::checkCircle, green};
    case QuarvDialogType::confirm:
        return {QuarvGlyph::badge, blue};
    case QuarvDialogType::warning:
        return {QuarvGlyph::warning, red};
    case QuarvDialogType::error:
        return {QuarvGlyph::error, AppColors::current().error};
    case QuarvDialogType::danger:
        return {QuarvGlyph::warning, AppColors::current().error};
    case QuarvDialogType::price:
        return {QuarvGlyph::warning, red};
    case QuarvDialogType::payment:
        return {QuarvGlyph::checkCircle, green};
    case QuarvDialogType::print:
        return {QuarvGlyph::print, blue};
    case QuarvDialogType::purchase:
        return {QuarvGlyph::shoppingCart, green};
    case QuarvDialogType::sale:
        return {QuarvGlyph::pointOfSale, QColor::fromRgba(0xFFF57C00)};
    case QuarvDialogType::balanceiro:
        return {QuarvGlyph::scale, QColor::fromRgba(0xFF7C3AED)};
    }
    // Reached only by a value outside the enumerators; it gets the look of info.
    return {QuarvGlyph::badge, blue};
}

// A window 768 high without a keyboard leaves 768 - 48 - 16 = 704, and a factor of 0.88 makes that
// 620. With a 500 px keyboard 204 is left, the share is 180, and the floor of 240 applies even
// though it is more than the room available.
int QuarvFormDialog::dialogHeight(const QuarvScreenMetrics &screen, qreal maxHeightFactor) {
    const qreal available = screen.size.height() - 48 - screen.keyboardHeight - 16;
    return qMax(240, qRound(available * maxHeightFactor));
}

// The frame starts without a child because the inner widget needs this dialog as its parent first.
// From here on the settings are read from m_config, as the parameter has been moved from.
QuarvFormDialog::QuarvFormDialog(Config config, QWidget *parent)
    : QuarvDialogFrame(nullptr, parent), m_config(std::move(config)) {
    const FormStyle style = formStyle(m_config.type);
    m_accent = m_config.accentColor.value_or(style.accent);
    // An icon that is given but null counts as not given, so the type's icon is used.
    m_icon = m_config.icon && !m_config.icon->isNull() ? *m_config.icon : QuarvIcon(style.icon);
    const AppColors &colors = AppColors::current();

    auto *inner = new QWidget(this);
    auto *layout = new QVBoxLayout(inner);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(0);
    header->addWidget(new FormIconDisc(m_accent, m_icon, inner), 0, Qt::AlignTop);
    header->addSpacing(14);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto *title = new QLabel(m_config.title, inner);
    title->setObjectName(QStringLiteral("quarvFormTitle"));
    title->setFont(pixelFont(22, QFont::Bold));
    title->setWordWrap(true);
    title->setTextFormat(Qt::PlainText);
    setTextColor(title, colors.onSurface);
    texts->addWidget(title);
    // Text of blanks alone counts as empty: neither the chip nor the gap above it is added. The
    // subtitle follows the same rule.
    const QString chip = m_config.contextChip.trimmed();
    if (!chip.isEmpty()) {
        texts->addSpacing(6);
        texts->addWidget(makeChip(chip, m_accent, inner), 0, Qt::AlignLeft);
    }
    const QString subtitle = m_config.subtitle.trimmed();
    if (!subtitle.isEmpty()) {
        texts->addSpacing(6);
        auto *sub = new QLabel(subtitle, inner);
        sub->setObjectName(QStringLiteral("quarvFormSubtitle"));
        sub->setFont(pixelFont(12, QFont::Normal));
        sub->setWordWrap(true);
        sub->setTextFormat(Qt::PlainText);
        setTextColor(sub, colors.onSurfaceVariant);
        texts->addWidget(sub);
    }
    // Takes up the spare height when the disc is taller than the texts, so that they stay at the
    // top.
    texts->addStretch(1);
    header->addLayout(texts, 1);
    if (m_config.showClose) {
        auto *close = new QToolButton(inner);
        close->setObjectName(QStringLiteral("quarvFormClose"));
        close->setToolTip(QStringLiteral("Fechar"));
        close->setAutoRaise(true);
        close->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(20, colors.onSurfaceVariant));
        close->setIconSize(QSize(20, 20));
        close->setCursor(Qt::PointingHandCursor);
        connect(close, &QToolButton::clicked, this, [this] {
            if (m_config.onClose) {
                // The call runs on a copy because it may destroy this dialog, and with it the
                // stored function, while still running.
                auto onClose = m_config.onClose;
                onClose();
            } else if (QuarvDialogRoute *route = QuarvDialogRoute::enclosing(this)) {
                // Without a close of its own, as Escape: the dialog's leave
                // rule is asked, then it closes with nothing.
                route->reject();
            }
        });
        header->addWidget(close, 0, Qt::AlignTop);
    }
    layout->addLayout(header);
    layout->addSpacing(12);
    layout->addWidget(new DividerQuarvFormDialog(withOpacity(m_accent, 0.22), inner));
    layout->addSpacing(8);
    if (m_config.content) {
        // The field the form chose for the focus keeps it once the form is
        // inside the dialog (taking a widget in clears its focus).
        const QPointer<QWidget> wanted = m_config.content->focusWidget();
        m_config.content->setParent(inner);
        layout->addWidget(m_config.content, 1);
        // isAncestorOf() leaves out the widget itself, so a form that holds the focus on its own
        // is tested separately. The guarded pointer is null if the field was deleted in the move.
        if (wanted && (wanted == m_config.content || m_config.content->isAncestorOf(wanted))) {
            wanted->setFocus(Qt::OtherFocusReason);
        }
    } else {
        // Without a form the stretch takes its place and keeps the buttons at the foot.
        layout->addStretch(1);
    }
    if (!m_config.actions.isEmpty()) {
        layout->addSpacing(12);
        m_actionBar = new QuarvDialogActionBar(m_config.actions, std::nullopt, inner);
        layout->addWidget(m_actionBar);
    }
    setChild(inner);
    setMaximumWidth(qRound(m_config.maxWidth));
    // Comes last because it also adapts the action bar, which must exist by then.
    adaptToScreen(quarvScreenMetricsFor(this));
}

// Equal minimum and maximum pin the height, for example both at 620. With fitContent the minimum
// drops to 0, so the dialog may be anything up to 620. The bar is absent when the form has no
// actions.
void QuarvFormDialog::adaptToScreen(const QuarvScreenMetrics &metrics) {
    const int h = dialogHeight(metrics, m_config.maxHeightFactor);
    setMinimumHeight(m_config.fitContent ? 0 : h);
    setMaximumHeight(h);
    if (m_actionBar) {
        m_actionBar->adaptToScreen(metrics);
    }
}

void QuarvFormDialog::showEvent(QShowEvent *event) {
    QuarvDialogFrame::showEvent(event);
    // Inside a route the sizing is left to the route. Elsewhere the dialog measures again here, as
    // its window may differ from the one it had during construction.
    if (!QuarvDialogRoute::enclosing(this)) {
        adaptToScreen(quarvScreenMetricsFor(this));
    }
}

// Adds to the bottom margin it finds: 16 with a 300 px keyboard becomes 316, and a second call
// would add 300 again. A null dialog, or one without a layout, comes back unchanged.
QWidget *liftDialogAboveKeyboard(QWidget *dialog) {
    if (!dialog) {
        return dialog;
    }
    const int keyboard = quarvKeyboardHeight();
    if (keyboard > 0 && dialog->layout()) {
        QMargins m = dialog->layout()->contentsMargins();
        m.setBottom(m.bottom() + keyboard);
        dialog->layout()->setContentsMargins(m);
    }
    return dialog;
}

}  // namespace qv
