/*
 * Asks the user two modal questions about a receipt, each as a coroutine that resumes when its
 * dialog closes. Both build the same frame of title, text and button row, add their own widgets,
 * and connect each button to close the dialog with an integer or with nothing. After the wait the
 * integer is checked and turned back into an enumerator, and anything else becomes an empty
 * answer. The coupon question also starts from the last confirmed action and stores the new one in
 * the application's root state.
 */
#include "presentation/features/sales/widgets/receipt_question_dialogs.h"

#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_frame.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/selection/wheel_selector.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace qv {
namespace {

// The wheel's items, in this order.
constexpr CouponAction kWheelActions[] = {CouponAction::preview, CouponAction::print, CouponAction::none};

// Finds where the remembered action sits on the wheel, so that the wheel opens on it: print gives
// 1. An action not in the list gives 0, the preview item.
int wheelIndexOf(CouponAction action) {
    for (int i = 0; i < 3; ++i) {
        if (kWheelActions[i] == action) {
            return i;
        }
    }
    return 0;
}

// The body of both questions: title, text, an optional middle part and the
// buttons, on the rounded surface of the dialogs.
struct ReceiptQuestionFrame {
    QuarvDialogFrame *frame = nullptr;
    QWidget *content = nullptr;
    QVBoxLayout *body = nullptr;
    QHBoxLayout *buttons = nullptr;
};

// Builds the part both questions share. The button row is returned without being placed, so that a
// caller can put widgets between the text and the buttons; the caller has to add it to the body
// itself, which also gives the layout its owner.
ReceiptQuestionFrame receiptQuestionFrame(const QString &title, const QString &text) {
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(24, 24, 24, 16);
    layout->setSpacing(16);
    auto *titleLabel = new QLabel(title, content);
    // Plain text keeps Qt from guessing that a string holding tags is rich text.
    titleLabel->setTextFormat(Qt::PlainText);
    QFont titleFont = titleLabel->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleLabel->setFont(titleFont);
    layout->addWidget(titleLabel);
    auto *textLabel = new QLabel(text, content);
    textLabel->setTextFormat(Qt::PlainText);
    textLabel->setWordWrap(true);
    layout->addWidget(textLabel);
    auto *buttons = new QHBoxLayout;
    // The stretch comes before the buttons, so they gather at the right edge.
    buttons->addStretch(1);
    buttons->setSpacing(8);
    auto *frame = new QuarvDialogFrame(content);
    frame->setMaximumWidth(560);
    ReceiptQuestionFrame out{.frame = frame, .content = content, .body = layout, .buttons = buttons};
    return out;
}

QPushButton *receiptButton(const QString &label, QWidget *parent, bool isDefault, const QuarvIcon &icon = {}) {
    auto *button = new QPushButton(label, parent);
    // With auto-default on, a focused button in a dialog takes over the default role. Turning it
    // off leaves Enter with the one button created as default.
    button->setAutoDefault(false);
    button->setDefault(isDefault);
    if (!icon.isNull()) {
        button->setIcon(QIcon(icon.pixmap(18, AppColors::current().onSurface)));
    }
    return button;
}

}  // namespace

QCoro::Task<std::optional<CouponAction>> askCouponAction(QWidget *context) {
    const CouponAction remembered = AppScope::root().get<CouponActionMemory>().last;
    ReceiptQuestionFrame parts = receiptQuestionFrame(
        kCouponActionTitle,
        QStringLiteral("Escolha a ação do comprovante. A opção selecionada será lembrada para a próxima finalização."));
    QWidget *content = parts.content;
    // The wheel's callback and the confirm handler outlive this statement and must see the same
    // number, so both hold a share of it. It starts at the opening index, which makes confirming
    // without touching the wheel return the remembered action.
    auto selected = std::make_shared<int>(wheelIndexOf(remembered));
    // The labels have to follow the order of kWheelActions, because only the index travels from
    // the wheel to the answer.
    auto *wheel = new WheelSelector({.items = {QStringLiteral("Visualizar"), QStringLiteral("Imprimir"),
                                               QStringLiteral("Nenhum")},
                                     .selectedIndex = *selected,
                                     .onChanged = [selected](int index) { *selected = index; }},
                                    content);
    wheel->setObjectName(QStringLiteral("couponActionWheel"));
    parts.body->addWidget(wheel);
    parts.body->addLayout(parts.buttons);
    QuarvDialogFrame *frame = parts.frame;
    auto *cancel = receiptButton(QStringLiteral("Cancelar"), content, false);
    cancel->setFlat(true);
    auto *confirm = receiptButton(QStringLiteral("Confirmar"), content, true);
    parts.buttons->addWidget(cancel);
    parts.buttons->addWidget(confirm);
    // Closing without a value is the cancel path: no index is read after the wait, and the answer
    // is empty. The frame is the connection's context, so the handler goes away with it.
    QObject::connect(cancel, &QPushButton::clicked, frame, [frame] { closeQuarvDialog(frame); });
    // The index is read before the dialog closes, while the wheel is still there. During an
    // animation the last index reported through onChanged counts, otherwise the wheel's own
    // settled index.
    QObject::connect(confirm, &QPushButton::clicked, frame, [frame, wheel, selected] {
        // What the wheel rests on, also when its snap has not reported yet.
        const int index = wheel->isAnimating() ? *selected : wheel->settledIndex();
        closeQuarvDialog(frame, QVariant(qBound(0, index, 2)));
    });
    withQuarvActionTheme(frame);
    // The zero timer delays the focus until the event loop runs again, by which time the dialog
    // has been handed over to be shown. With the button as context, the call is dropped if the
    // button is deleted first.
    QTimer::singleShot(0, confirm, [confirm] { confirm->setFocus(Qt::OtherFocusReason); });

    auto showing = showQuarvDialogRoute(context, frame, {.barrierDismissible = false});
    // From here on only the result and the root state are used, since the frame and its widgets
    // may no longer exist once the dialog has closed.
    const std::optional<QVariant> result = co_await std::move(showing);
    const std::optional<int> index = quarvValueAs<int>(result);
    // Guards the array access below: an index outside 0 to 2 is treated like a cancel and leaves
    // the memory as it was.
    if (!index || *index < 0 || *index > 2) {
        co_return std::nullopt;
    }
    const CouponAction action = kWheelActions[*index];
    // Written only for a confirmed, valid index. Confirming the second item gives index 1, stores
    // print, and the next question opens with the wheel on 1.
    AppScope::root().get<CouponActionMemory>().last = action;
    co_return action;
}

QCoro::Task<std::optional<PreviewReceiptChoice>> askPreviewReceiptChoice(QWidget *context) {
    ReceiptQuestionFrame parts = receiptQuestionFrame(
        kPreviewChoiceTitle,
        QStringLiteral("Escolha entre visualizar o PDF A4 ou compartilhar somente o texto no WhatsApp."));
    QWidget *content = parts.content;
    parts.body->addLayout(parts.buttons);
    QuarvDialogFrame *frame = parts.frame;
    // Three buttons side by side, the default one in bold: wider than the
    // single-choice question.
    frame->setMaximumWidth(680);
    auto *cancel = receiptButton(QStringLiteral("Cancelar"), content, false);
    cancel->setFlat(true);
    auto *text = receiptButton(QStringLiteral("WhatsApp (texto)"), content, false, QuarvIcon(QuarvGlyph::note));
    auto *pdf = receiptButton(QStringLiteral("Visualizar PDF A4"), content, true, QuarvIcon(QuarvGlyph::print));
    parts.buttons->addWidget(cancel);
    parts.buttons->addWidget(text);
    parts.buttons->addWidget(pdf);
    QObject::connect(cancel, &QPushButton::clicked, frame, [frame] { closeQuarvDialog(frame); });
    QObject::connect(text, &QPushButton::clicked, frame, [frame] {
        // The enumerator travels as its number: 0 for the PDF and 1 for the text. Zero is
        // therefore a real answer, and only a missing value means cancelled.
        closeQuarvDialog(frame, QVariant(static_cast<int>(PreviewReceiptChoice::whatsappText)));
    });
    QObject::connect(pdf, &QPushButton::clicked, frame,
                     [frame] { closeQuarvDialog(frame, QVariant(static_cast<int>(PreviewReceiptChoice::pdfA4))); });
    withQuarvActionTheme(frame);

    auto showing = showQuarvDialogRoute(context, frame, {.barrierDismissible = false});
    const std::optional<QVariant> result = co_await std::move(showing);
    const std::optional<int> value = quarvValueAs<int>(result);
    // An empty optional never equals a number, so a cancelled dialog fails both comparisons and
    // reaches the empty return.
    if (value == static_cast<int>(PreviewReceiptChoice::pdfA4)) {
        co_return PreviewReceiptChoice::pdfA4;
    }
    if (value == static_cast<int>(PreviewReceiptChoice::whatsappText)) {
        co_return PreviewReceiptChoice::whatsappText;
    }
    co_return std::nullopt;
}

}  // namespace qv
