/*
 * Asks for the amount, the payment method and a note of a cash movement, and hands the caller the
 * answer once the dialog has closed. Saving and cancelling are two closures over shared pointers:
 * one leads to the widget whose dialog is closed, the other receives the answer. Saving checks the
 * amount, fills the answer and then closes with true, and the waiting code returns the answer on
 * that true alone. Both closures do nothing while the widget pointer is empty, so it is set before
 * the dialog is shown.
 */
#include "presentation/features/caixa/widgets/caixa_manual_movement_dialog.h"

#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_fit_scroll_area.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

using MovementTexts = CaixaMovementTexts;
// Counted in QString units (UTF-16), so an emoji usually takes two or more. It bounds the text as
// typed; saving trims afterwards, so the answer can be shorter but not longer.
constexpr int kManualMovementNoteLimit = 500;

}  // namespace

// coroutine guard: not needed, a free function: the form's answer travels in
// the shared result, and no widget is touched after the wait.
QCoro::Task<std::optional<CaixaManualMovementAnswer>> askCaixaManualMovement(QWidget *context, bool entry,
                                                                            QList<CaixaManualMethod> methods,
                                                                            bool sessionOpen) {
    // Without a method to pick no movement could be saved, so no dialog opens. The caller gets the
    // same empty answer as for a cancelled form.
    if (methods.isEmpty()) {
        co_return std::nullopt;
    }
    // The form is as tall as its fields, the error line included when it
    // shows, and scrolls only once the window has no more room.
    auto *scroll = new QuarvFitScrollArea;
    auto *body = new QWidget(scroll);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *amountLabel = new QLabel(MovementTexts::kManualAmount, body);
    column->addWidget(amountLabel);
    auto *amount = new QLineEdit(body);
    amount->setObjectName(u"caixaManualAmount"_s);
    amount->setPlaceholderText(MovementTexts::kManualAmount);
    amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    amountLabel->setBuddy(amount);
    column->addWidget(amount);
    auto *amountError = new QLabel(body);
    amountError->setObjectName(u"caixaManualAmountError"_s);
    amountError->setStyleSheet(u"color: #DC2626;"_s);
    // A long refusal ("Valor acima do máximo permitido…") wraps; the dialog grows.
    amountError->setWordWrap(true);
    amountError->hide();
    column->addWidget(amountError);

    auto *methodLabel = new QLabel(MovementTexts::kManualMethod, body);
    column->addWidget(methodLabel);
    auto *method = new QComboBox(body);
    method->setObjectName(u"caixaManualMethod"_s);
    // The items keep the order of `methods`, because saving uses the combo's index directly in
    // that list. Sorting or skipping items here would save a method other than the one displayed.
    for (const CaixaManualMethod &m : methods) {
        method->addItem(m.label, m.value);
    }
    method->setCurrentIndex(0);
    method->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    methodLabel->setBuddy(method);
    column->addWidget(method);

    auto *noteLabel = new QLabel(MovementTexts::kManualNote, body);
    column->addWidget(noteLabel);
    auto *note = new QPlainTextEdit(body);
    note->setObjectName(u"caixaManualNote"_s);
    note->setPlaceholderText(MovementTexts::kManualNote);
    note->setTabChangesFocus(true);
    note->setFixedHeight(QFontMetrics(note->font()).lineSpacing() * 2 + 16);
    // QPlainTextEdit has no length limit of its own, so the text is cut after the change: a paste
    // that brings it to 620 leaves the first 500. setPlainText emits textChanged too, and the
    // blocker keeps this handler from entering itself. The call also puts the cursor at the start,
    // hence the move to the end.
    QObject::connect(note, &QPlainTextEdit::textChanged, note, [note] {
        const QString text = note->toPlainText();
        if (text.size() > kManualMovementNoteLimit) {
            QSignalBlocker block(note);
            note->setPlainText(text.left(kManualMovementNoteLimit));
            note->moveCursor(QTextCursor::End);
        }
    });
    noteLabel->setBuddy(note);
    column->addWidget(note);
    if (!sessionOpen) {
        auto *hint = new QLabel(MovementTexts::kManualSessionClosedHint, body);
        hint->setObjectName(u"caixaManualSessionHint"_s);
        hint->setWordWrap(true);
        hint->setStyleSheet(u"font-size: 11px; color: #64748B;"_s);
        column->addWidget(hint);
    }
    column->addStretch(1);
    scroll->setContent(body);

    // Still empty when the closures below copy it; they share the pointer, so they see the scroll
    // area once it is stored there.
    auto holder = std::make_shared<QPointer<QWidget>>();
    auto result = std::make_shared<std::optional<CaixaManualMovementAnswer>>();
    const QPointer<QLineEdit> amountRef(amount);
    const QPointer<QLabel> errorRef(amountError);
    const QPointer<QComboBox> methodRef(method);
    const QPointer<QPlainTextEdit> noteRef(note);
    auto save = [holder, result, amountRef, errorRef, methodRef, noteRef, methods] {
        if (!*holder || !amountRef || !methodRef || !noteRef) {
            return;
        }
        const std::optional<double> value = caixaManualMovementAmount(amountRef->text());
        if (!value) {
            // The refusal takes its specific wording when there is one and the general text
            // otherwise. `result` stays empty and the dialog open.
            errorRef->setText(caixaManualMovementAmountProblem(amountRef->text())
                                  .value_or(MovementTexts::kManualInvalidAmount));
            errorRef->show();
            amountRef->setFocus(Qt::OtherFocusReason);
            return;
        }
        // A combo with nothing selected reports -1, which must not reach at().
        const int index = methodRef->currentIndex();
        if (index < 0 || index >= methods.size()) {
            return;
        }
        *result = CaixaManualMovementAnswer{
            .amount = *value, .method = methods.at(index), .note = noteRef->toPlainText().trimmed()};
        // Comes after `result` is filled, because the waiting code reads it once the dialog
        // reports true.
        closeQuarvDialog(*holder, QVariant(true));
    };
    auto cancel = [holder] {
        if (*holder) {
            closeQuarvDialog(*holder);
        }
    };
    // Typing hides the old refusal at once; the new text is not judged until the next save.
    QObject::connect(amount, &QLineEdit::textEdited, amountError, [errorRef] {
        if (errorRef) {
            errorRef->hide();
        }
    });
    QObject::connect(amount, &QLineEdit::returnPressed, amount, save);

    *holder = scroll;
    // The field is not in a dialog yet, so the focus waits for the event loop, after the show call
    // below has been made.
    QTimer::singleShot(0, amount, [amountRef] {
        if (amountRef) {
            amountRef->setFocus(Qt::OtherFocusReason);
        }
    });
    auto showing = showQuarvFormDialog(
        context,
        {.type = entry ? QuarvDialogType::payment : QuarvDialogType::warning,
         .title = entry ? MovementTexts::kManualEntryTitle : MovementTexts::kManualExitTitle,
         .content = scroll,
         .icon = QuarvIcon(entry ? QuarvGlyph::add : QuarvGlyph::removeDone),
         .maxWidth = 480,
         .maxHeightFactor = 0.88,
         .fitContent = true,
         .onClose = cancel,
         .showClose = true},
        {.objectName = u"caixaManualMovementDialog"_s,
         .buttons = {quarvEndingCancel(), quarvEndingSave([save](QWidget *) { save(); })},
         .route = {.barrierDismissible = false}});
    const std::optional<QVariant> closed = co_await std::move(showing);
    // A close without a value and a close with false both count as cancelled.
    if (!closed || !closed->toBool()) {
        co_return std::nullopt;
    }
    co_return *result;
}

}  // namespace qv
