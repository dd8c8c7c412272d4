/*
 * Builds the button rows of an operation: one to select or clear the counterparty, and one to add,
 * batch, cancel and finalize. The outer widget stacks the rows its flags ask for and moves the
 * callbacks down into the buttons. The presence of a callback decides whether an optional button
 * exists or which colours it gets, so it has to be tested before the callback is moved. The
 * operation row sits in a strip that scrolls sideways and adjusts its own height.
 */
#include "presentation/features/sales/widgets/desktop_action_buttons_row.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/sales/widgets/operation_view_icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// A row that scrolls sideways where the window is too narrow for its buttons:
// as tall as the buttons, and the scrollbar's height more while it shows, so
// the scrollbar lies below the buttons and never over them.
class SidewaysButtonStrip final : public QScrollArea {
public:
    explicit SidewaysButtonStrip(QWidget *parent) : QScrollArea(parent) {
        setFrameShape(QFrame::NoFrame);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The inner widget grows with the viewport but is not shrunk below its minimum width; past
        // that point the horizontal scrollbar appears.
        setWidgetResizable(true);
        // The scrollbar comes and goes with the available width, so its show and hide events are
        // watched to correct the height each time.
        horizontalScrollBar()->installEventFilter(this);
    }

    void fitHeight() {
        // Before setWidget there is nothing to measure and the height comes out as 0, so this has
        // to run again once the buttons are in place.
        const int buttons = widget() ? widget()->sizeHint().height() + 2 : 0;
        const QScrollBar *bar = horizontalScrollBar();
        // isVisibleTo also answers while the window itself is still hidden, which the call from
        // the row's constructor needs. With buttons 36 high and a scrollbar of 14, the height is
        // 38 without the bar and 52 with it.
        setFixedHeight(buttons + (bar->isVisibleTo(this) ? bar->sizeHint().height() : 0));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == horizontalScrollBar() && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
            fitHeight();
        }
        // The event is only observed; the base class still gets it, as the scroll area may filter
        // events itself.
        return QScrollArea::eventFilter(watched, event);
    }
};

// A button of the sideways row keeps its whole label: the row scrolls instead.
OperationRowButton *wholeLabel(OperationRowButton *button) {
    // The minimum widths add up in the row's layout, and that sum is what makes the strip overflow
    // and scroll. Without them the layout could squeeze the buttons below their labels. The width
    // is taken once, so a longer text set later would need this call again.
    button->setMinimumWidth(button->sizeHint().width());
    return button;
}

}  // namespace

OperationRowButton::OperationRowButton(const QString &text, QuarvIcon icon, QuarvButtonStyle style,
                                       std::function<void()> action, QWidget *parent)
    : QuarvStyledButton(parent) {
    setText(text);
    setLeadingIcon(std::move(icon));
    setButtonStyle(style);
    setPressedAction(std::move(action));
}

DesktopPartnerButtonsRow::DesktopPartnerButtonsRow(const QString &counterpartyLabel,
                                                   std::function<void()> onSelectCounterparty,
                                                   std::function<void()> onClearCounterparty,
                                                   std::optional<QColor> accentColor, QWidget *parent)
    : QWidget(parent) {
    const AppColors &colors = AppColors::current();
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new OperationRowButton(
        counterpartyLabel, operationViewIcon(OperationViewIcon::personSearch),
        QuarvDialogButtonStyles::primary(accentColor.value_or(colors.primary), colors), std::move(onSelectCounterparty),
        this));
    // Without a clear callback the button is left out altogether. With the label "Cliente" it
    // reads "Limpar Cliente".
    if (onClearCounterparty) {
        layout->addWidget(new OperationRowButton(u"Limpar "_s + counterpartyLabel,
                                                 operationViewIcon(OperationViewIcon::personRemove),
                                                 QuarvDialogButtonStyles::secondary(), std::move(onClearCounterparty),
                                                 this));
    }
    layout->addStretch(1);
}

QuarvButtonStyle DesktopOperationButtonsRow::addStyle(const std::optional<QColor> &accent) {
    const AppColors &colors = AppColors::current();
    return QuarvDialogButtonStyles::primary(accent.value_or(colors.primary), colors);
}

QuarvButtonStyle DesktopOperationButtonsRow::cancelStyle(bool enabled) {
    const AppColors &colors = AppColors::current();
    QuarvButtonStyle style;
    style.fontPixelSize = 14;
    if (enabled) {
        style.foreground = colors.error;
        style.border = withOpacity(colors.error, 0.70);
    } else {
        style.foreground = withOpacity(colors.onSurface, 0.72);
        style.border = withOpacity(colors.outline, 0.80);
    }
    // These equal the colours of the branch for enabled == false, so such a button looks the same
    // whether or not the widget itself is disabled.
    style.disabledForeground = withOpacity(colors.onSurface, 0.72);
    style.disabledBorder = withOpacity(colors.outline, 0.80);
    return style;
}

QuarvButtonStyle DesktopOperationButtonsRow::finalizeStyle(bool enabled, const std::optional<QColor> &accent) {
    const AppColors &colors = AppColors::current();
    if (enabled) {
        return QuarvDialogButtonStyles::primary(accent.value_or(colors.primary), colors);
    }
    QuarvButtonStyle style;
    // A theme may leave the container colour unset; an invalid QColor would give no usable
    // background, so the plain surface colour stands in.
    const QColor neutral = colors.surfaceContainerHighest.isValid() ? colors.surfaceContainerHighest : colors.surface;
    style.background = neutral;
    style.foreground = withOpacity(colors.onSurface, 0.85);
    style.disabledBackground = neutral;
    style.disabledForeground = withOpacity(colors.onSurface, 0.72);
    style.fontPixelSize = 14;
    return style;
}

DesktopOperationButtonsRow::DesktopOperationButtonsRow(DesktopOperationButtons buttons, QWidget *parent)
    : QWidget(parent) {
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new SidewaysButtonStrip(this);
    auto *strip = new QWidget(scroll);
    auto *row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    const AppColors &colors = AppColors::current();
    row->addWidget(wholeLabel(new OperationRowButton(u"Adicionar"_s, QuarvGlyph::add, addStyle(buttons.accentColor),
                                                     std::move(buttons.onAdd), strip)));
    // Batch entry is the one optional button here: without its callback it is not created, while
    // the others stay in the row whatever their callbacks hold.
    if (buttons.onBatch) {
        QuarvButtonStyle tonal;
        tonal.background = colors.secondaryContainer;
        tonal.foreground = colors.onSecondaryContainer;
        tonal.disabledBackground = withOpacity(colors.onSurface, 0.12);
        tonal.disabledForeground = withOpacity(colors.onSurface, 0.38);
        row->addWidget(wholeLabel(new OperationRowButton(
            u"Lote"_s, operationViewIcon(OperationViewIcon::playlistAdd), tonal, std::move(buttons.onBatch), strip)));
    }
    // Read into a variable first: the style and the moved callback are arguments of one call,
    // whose evaluation order is not fixed, and a moved-from std::function has no specified
    // content.
    const bool canCancel = bool(buttons.onCancel);
    row->addWidget(wholeLabel(new OperationRowButton(u"Cancelar"_s, operationViewIcon(OperationViewIcon::cancelOutline),
                                                     cancelStyle(canCancel), std::move(buttons.onCancel), strip)));
    const bool canFinalize = bool(buttons.onFinalize);
    row->addWidget(wholeLabel(new OperationRowButton(
        u"Finalizar"_s, operationViewIcon(OperationViewIcon::checkCircleOutline),
        finalizeStyle(canFinalize, buttons.accentColor), std::move(buttons.onFinalize), strip)));
    row->addStretch(1);
    scroll->setWidget(strip);
    // Must follow setWidget, since the height is measured from the strip and its finished buttons.
    scroll->fitHeight();
    outer->addWidget(scroll);
}

DesktopActionButtonsRow::DesktopActionButtonsRow(DesktopActionButtons buttons, QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // With neither flag both rows appear; operationOnly drops the counterparty row. If both flags
    // are set, counterpartyOnly wins and the operation row is the one left out.
    const bool counterparty = buttons.counterpartyOnly || !buttons.operationOnly;
    const bool operation = !buttons.counterpartyOnly;
    if (counterparty) {
        // The accent colour is read from buttons.operation here, before that struct is moved into
        // the operation row below; keep this order.
        layout->addWidget(new DesktopPartnerButtonsRow(buttons.counterpartyLabel,
                                                       std::move(buttons.onSelectCounterparty),
                                                       std::move(buttons.onClearCounterparty),
                                                       buttons.operation.accentColor, this));
    }
    if (operation) {
        layout->addWidget(new DesktopOperationButtonsRow(std::move(buttons.operation), this));
    }
}

}  // namespace qv
