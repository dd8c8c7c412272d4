/*
 * Asks for a text in a modal dialog and hands it back to the awaiting caller: a mandatory reason
 * for reversing a movement, or an optional note on one. Both functions build the field first, put
 * the decision in the dialog's onAction callback, and suspend until the route closes. The callback
 * packs the text into the closing value, and the code after the co_await unpacks it, so an empty
 * optional means that nothing was confirmed.
 */
#include "presentation/features/caixa/widgets/caixa_movement_action_dialogs.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/caixa/state/caixa_balances.h"
#include "presentation/features/caixa/state/caixa_movement_rules.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_detail_card.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

using MovementTexts = CaixaMovementTexts;

// A multi-line field of up to `lines` lines, with its label above.
QPlainTextEdit *movementDialogLabelledTextArea(QWidget *parent, QVBoxLayout *column, const QString &label, const QString &name,
                                 int lines) {
    auto *caption = new QLabel(label, parent);
    column->addWidget(caption);
    auto *field = new QPlainTextEdit(parent);
    field->setObjectName(name);
    field->setPlaceholderText(label);
    // Tab moves on to the next control instead of typing a tab character, so the buttons stay
    // reachable by keyboard.
    field->setTabChangesFocus(true);
    const int lineHeight = QFontMetrics(field->font()).lineSpacing();
    // Three lines at a spacing of 17 give 17 * 3 + 16 = 67 pixels. The height is fixed; longer
    // text scrolls.
    field->setFixedHeight(lineHeight * lines + 16);
    caption->setBuddy(field);
    column->addWidget(field);
    return field;
}

// Keeps a field to at most `limit` characters as it is typed or pasted.
void movementDialogLimitLength(QPlainTextEdit *field, int limit) {
    QObject::connect(field, &QPlainTextEdit::textChanged, field, [field, limit] {
        const QString text = field->toPlainText();
        if (text.size() > limit) {
            // Replacing the text would emit textChanged again and re-enter this handler, so
            // signals are blocked until the end of the scope. setPlainText() also puts the cursor
            // at the start, hence the move to the end. With a limit of 500, a paste that brings
            // the text to 520 characters loses the last 20.
            QSignalBlocker block(field);
            field->setPlainText(text.left(limit));
            field->moveCursor(QTextCursor::End);
        }
    });
}

}  // namespace

// coroutine guard: not needed, a free function: it reaches the dialog's
// widgets only through the checked pointers of its callbacks.
QCoro::Task<std::optional<QString>> askCaixaMovementReversalReason(QWidget *context, QString label, double amount) {
    const QColor accent = AppColors::current().error;
    auto *details = new QWidget;
    auto *column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    QPlainTextEdit *field = movementDialogLabelledTextArea(details, column, MovementTexts::kReasonField, u"caixaReversalReason"_s, 3);
    auto *error = new QLabel(details);
    error->setObjectName(u"caixaReversalReasonError"_s);
    error->setStyleSheet(u"color: #DC2626;"_s);
    error->hide();
    column->addWidget(error);

    // The callback is part of the config, which must be complete before the dialog can be
    // constructed from it. This shared slot starts out null, is filled right after construction,
    // and turns null again if the dialog is destroyed.
    auto holder = std::make_shared<QPointer<QuarvDialog>>();
    const QPointer<QPlainTextEdit> fieldRef(field);
    const QPointer<QLabel> errorRef(error);
    // The message disappears as soon as the user types, and comes back if the next attempt is
    // still blank.
    QObject::connect(field, &QPlainTextEdit::textChanged, error, [errorRef] {
        if (errorRef) {
            errorRef->hide();
        }
    });

    QuarvDialog::Config config;
    config.type = QuarvDialogType::danger;
    config.title = MovementTexts::kReverseTitle;
    config.message = u"Estornar "_s + label + u" no valor de "_s + formatCaixaMoney(amount) + u"?\n"_s +
                     MovementTexts::kReverseNotice;
    config.accentColor = accent;
    config.details = new QuarvDialogDetailCard(accent, details);
    config.actions = {{MovementTexts::kCancel, QVariant(false), false, false},
                      {MovementTexts::kConfirmReverse, QVariant(true), true, true}};
    config.onAction = [holder, fieldRef, errorRef](const QuarvDialogAction &action) {
        if (!*holder) {
            return;
        }
        // Cancelling closes with a bool, which the type check after the co_await turns into no
        // answer.
        if (!action.value.toBool()) {
            closeQuarvDialog(*holder, QVariant(false));
            return;
        }
        const QString reason = fieldRef ? fieldRef->toPlainText().trimmed() : QString();
        // Spaces and line breaks alone trim to an empty string. The dialog then stays open with
        // the message shown, so a blank reason does not reach the caller.
        if (reason.isEmpty()) {
            if (errorRef) {
                errorRef->setText(MovementTexts::kReasonRequired);
                errorRef->show();
            }
            return;
        }
        closeQuarvDialog(*holder, QVariant(reason));
    };
    auto *dialog = new QuarvDialog(std::move(config));
    dialog->setObjectName(u"caixaReversalDialog"_s);
    *holder = dialog;
    QuarvRouteOptions options;
    // A click outside the dialog does not close it, so leaving takes a deliberate choice.
    options.barrierDismissible = false;
    field->setFocus();
    auto showing = showQuarvDialogRoute(context, dialog, options);
    const std::optional<QVariant> answer = co_await std::move(showing);
    // The type tells the outcomes apart: a QString is a confirmed reason, while the false of a
    // cancel or a missing value gives nullopt. Testing for a convertible value would not do, since
    // false converts to the text "false".
    if (!answer || answer->typeId() != QMetaType::QString) {
        co_return std::nullopt;
    }
    co_return answer->toString();
}

// coroutine guard: not needed, a free function: it reaches the dialog's
// widgets only through the checked pointers of its callbacks.
QCoro::Task<std::optional<QString>> askCaixaMovementNote(QWidget *context, QString current) {
    auto *details = new QWidget;
    auto *column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    QPlainTextEdit *field = movementDialogLabelledTextArea(details, column, MovementTexts::kNoteField, u"caixaMovementNoteField"_s, 3);
    // The limiter is connected on the next line and reacts to later changes, so an existing note
    // is cut to the same 500 characters here.
    field->setPlainText(current.left(500));
    movementDialogLimitLength(field, 500);

    auto holder = std::make_shared<QPointer<QuarvDialog>>();
    const QPointer<QPlainTextEdit> fieldRef(field);
    QuarvDialog::Config config;
    config.type = QuarvDialogType::info;
    config.title = MovementTexts::kNoteTitle;
    config.message = MovementTexts::kNoteMessage;
    config.details = details;
    config.actions = {{MovementTexts::kCancel, QVariant(), false, false}, {MovementTexts::kSave, QVariant(u"salvar"_s), true, false}};
    config.onAction = [holder, fieldRef](const QuarvDialogAction &action) {
        if (!*holder) {
            return;
        }
        // Cancel carries an invalid QVariant, which reads as an empty string and so closes without
        // a value.
        if (action.value.toString() != u"salvar"_s || !fieldRef) {
            closeQuarvDialog(*holder);
            return;
        }
        // The text rides along with the answer, so nothing reads the field
        // after the dialog is gone.
        closeQuarvDialog(*holder, QVariant(QStringList{u"salvar"_s, fieldRef->toPlainText().trimmed()}));
    };
    auto *dialog = new QuarvDialog(std::move(config));
    dialog->setObjectName(u"caixaMovementNoteDialog"_s);
    *holder = dialog;
    field->setFocus();
    auto showing = showQuarvDialogRoute(context, dialog);
    const std::optional<QVariant> answer = co_await std::move(showing);
    if (!answer) {
        co_return std::nullopt;
    }
    const QStringList parts = answer->toStringList();
    // A saved note arrives as exactly two strings, the marker and the text; an invalid value gives
    // an empty list and is taken as cancelled.
    if (parts.size() != 2 || parts.first() != u"salvar"_s) {
        co_return std::nullopt;
    }
    // This may be an empty string, which differs from nullopt: the user saved with the field
    // blank.
    co_return parts.at(1);
}

}  // namespace qv
