#pragma once

// The dialog of a form that saves on its own.
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/quarv_form_saving_actions.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace qv {

// One button of a dialog's ending.
struct QuarvEndingButton {
    enum class Kind { secondary, primary };
    Kind kind = Kind::secondary;
    QString label;
    QString objectName;
    // A press closes the dialog with `value` (nothing when empty), unless
    // `onPressed` is given: then the press runs it with the dialog.
    std::optional<QVariant> value;
    std::function<void(QWidget *dialog)> onPressed;
    // Starts disabled (a `prepare` step enables it when the form allows).
    bool disabled = false;
    // Enter presses it (the route, a QDialog, hands Enter to its default button).
    bool isDefault = false;
    // A primary button's looks.
    std::optional<QColor> accent;
    bool destructive = false;
    QuarvIcon icon;
    bool fullWidth = false;
    bool autofocus = false;
    // For a button that follows the form: pressable only while it answers
    // true, asked as the dialog is made and on every refresh of its ending.
    std::function<bool()> enabledWhen;
};

inline QuarvEndingButton quarvEndingSecondary(QString label, std::optional<QVariant> value = std::nullopt,
                                              QString objectName = {}) {
    return {.kind = QuarvEndingButton::Kind::secondary,
            .label = std::move(label),
            .objectName = std::move(objectName),
            .value = std::move(value)};
}

// "Cancelar" of the standard pair, closing with `value`.
QuarvEndingButton quarvEndingCancel(std::optional<QVariant> value = std::nullopt);
// The save button of the standard pair (quarvFormCancelSaveActions' looks).
QuarvEndingButton quarvEndingSave(std::function<void(QWidget *dialog)> onPressed,
                                  const QuarvFormCancelSaveOptions &options = {});

// Connects something the ending follows to `refresh`, for as long as the
// dialog lives (made by quarvEndingRefreshOn).
using QuarvEndingWatch = std::function<void(QObject *dialog, const std::function<void()> &refresh)>;

// The ending refreshes each time `sender` emits `signal`.
template <typename Sender, typename Signal>
QuarvEndingWatch quarvEndingRefreshOn(Sender *sender, Signal signal) {
    const QPointer<Sender> held(sender);
    return [held, signal](QObject *dialog, const std::function<void()> &refresh) {
        if (held) {
            QObject::connect(held.data(), signal, dialog, refresh);
        }
    };
}

// How a form dialog ends: its buttons, the route it lives on and what
// Escape, back and the barrier do.
struct QuarvFormEnding {
    QString objectName;  // the dialog's
    // In the order shown; empty: the config's own actions.
    QList<QuarvEndingButton> buttons;
    QuarvRouteOptions route;
    // Asked before Escape, back, the barrier or the window's close dismiss
    // the dialog; false keeps it open. Dropped with the dialog's content.
    std::function<bool()> leaveFilter;
    // Runs once the dialog and its buttons are made, before it shows: for a
    // title or buttons that follow the form's state.
    std::function<void(QuarvFormDialog *dialog, const QList<QWidget *> &buttons)> prepare;
    // A title that follows the form, read with the buttons' enabledWhen (an
    // empty answer keeps the title shown).
    std::function<QString()> currentTitle;
    // The title and the buttons are read again each time one of these fires,
    // and whenever refreshQuarvFormEnding is called from inside the dialog.
    QList<QuarvEndingWatch> refreshOn;
};

// Reads again the title and the buttons' enabledWhen of the form dialog that
// holds `inside` (for a change a press of its own made).
void refreshQuarvFormEnding(const QWidget *inside);

// Makes the buttons an ending describes; each closes the route that holds it.
QList<QWidget *> quarvEndingButtons(const QList<QuarvEndingButton> &buttons);
// Re-applies a description to a button made by quarvEndingButtons.
void updateQuarvEndingButton(QWidget *button, const QuarvEndingButton &description);

// The form dialog made from `config` with the ending `ending`, as
// showQuarvFormDialog shows it.
QuarvFormDialog *makeQuarvFormDialog(QuarvFormDialog::Config config, const QuarvFormEnding &ending);

// Shows `config` in a form dialog with the ending `ending`; completes with the
// value the dialog closed with, or nothing.
QCoro::Task<std::optional<QVariant>> showQuarvFormDialog(QWidget *context, QuarvFormDialog::Config config,
                                                         QuarvFormEnding ending = {});

// The same, with the value as a T (none when it is of another type).
template <typename T>
QCoro::Task<std::optional<T>> showQuarvFormDialogAs(QWidget *context, QuarvFormDialog::Config config,
                                                    QuarvFormEnding ending = {}) {
    auto showing = showQuarvFormDialog(context, std::move(config), std::move(ending));
    const std::optional<QVariant> result = co_await std::move(showing);
    co_return quarvValueAs<T>(result);
}

// Shows `form` (taken over) in a form dialog made from `config`, with
// "Cancelar" and the save button labelled `saveLabel` running `save` (see
// quarvFormSavingActions), on the route `route` describes. Completes with the
// value the form closed its dialog with, as a T; none when the dialog closed
// without one or with a value of another type.
template <typename T, typename Form>
QCoro::Task<std::optional<T>> showFormDialog(QWidget *context, Form *form, QCoro::Task<> (Form::*save)(),
                                             QuarvFormDialog::Config config, QString saveLabel,
                                             QuarvRouteOptions route = {}) {
    QuarvFormCancelSaveOptions buttons;
    buttons.saveLabel = std::move(saveLabel);
    config.content = form;
    config.actions = quarvFormSavingActions(form, save, buttons);
    auto *dialog = new QuarvFormDialog(std::move(config));
    auto showing = showQuarvDialogRoute(context, dialog, route);
    const std::optional<QVariant> result = co_await std::move(showing);
    if (!result || !result->canConvert<T>()) {
        co_return std::nullopt;
    }
    co_return result->value<T>();
}

// The same with the pair's looks in `buttons` and the rest of the ending
// (its buttons are the pair) in `ending`.
template <typename T, typename Form>
QCoro::Task<std::optional<T>> showFormDialog(QWidget *context, Form *form, QCoro::Task<> (Form::*save)(),
                                             QuarvFormDialog::Config config, QuarvFormCancelSaveOptions buttons,
                                             QuarvFormEnding ending) {
    config.content = form;
    config.actions = quarvFormSavingActions(form, save, std::move(buttons));
    ending.buttons.clear();
    auto showing = showQuarvFormDialog(context, std::move(config), std::move(ending));
    const std::optional<QVariant> result = co_await std::move(showing);
    if (!result || !result->canConvert<T>()) {
        co_return std::nullopt;
    }
    co_return result->value<T>();
}

// Shows `form` (taken over) with its own cancel and save (see
// quarvFormCancelSaveActionsOf), or the ending's buttons when it has some:
// Escape, back and the barrier run the form's cancel, which may ask before it
// closes the dialog.
template <typename Form>
QCoro::Task<std::optional<QVariant>> showFormDialogOf(QWidget *context, Form *form, QuarvFormDialog::Config config,
                                                      QuarvFormCancelSaveOptions buttons = {},
                                                      QuarvFormEnding ending = {.route = {.barrierDismissible = false}}) {
    config.content = form;
    if (ending.buttons.isEmpty()) {
        config.actions = quarvFormCancelSaveActionsOf(form, std::move(buttons));
    }
    const QPointer<Form> held(form);
    ending.leaveFilter = [held] {
        if (held) {
            spawn(held->cancel());
        }
        return false;
    };
    return showQuarvFormDialog(context, std::move(config), std::move(ending));
}

}  // namespace qv
