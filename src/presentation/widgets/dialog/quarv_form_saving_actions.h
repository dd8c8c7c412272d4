#pragma once

// The cancel and save pair of a form that saves on its own.
#include "core/async/spawn.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

namespace qv {

// "Cancelar" closes the form's dialog (with `cancelValue`, nothing by
// default), the save button runs the form's save, and both buttons enter the
// saving state while the form's savingChanged(bool) says it saves.
template <typename Form>
QList<QWidget *> quarvFormSavingActions(Form *form, QCoro::Task<> (Form::*save)(),
                                        QuarvFormCancelSaveOptions buttons = {},
                                        std::optional<QVariant> cancelValue = std::nullopt) {
    const QPointer<Form> held(form);
    std::function<void()> onCancel = [held, cancelValue] {
        if (held) {
            closeQuarvDialog(held, cancelValue);
        }
    };
    std::function<void()> onSave = [held, save] {
        if (held) {
            spawn((held.data()->*save)());
        }
    };
    const QList<QWidget *> actions = quarvFormCancelSaveActions(onCancel, onSave, buttons);
    QObject::connect(form, &Form::savingChanged, form, [actions, onCancel, onSave, buttons](bool saving) mutable {
        buttons.saving = saving;
        updateQuarvFormCancelSaveActions(actions, onCancel, onSave, buttons);
    });
    return actions;
}

// "Cancelar" runs the form's cancel (which may ask before it closes the
// dialog), the save button the form's save.
template <typename Form>
QList<QWidget *> quarvFormCancelSaveActionsOf(Form *form, QuarvFormCancelSaveOptions buttons = {}) {
    const QPointer<Form> held(form);
    return quarvFormCancelSaveActions(
        [held] {
            if (held) {
                spawn(held->cancel());
            }
        },
        [held] {
            if (held) {
                held->save();
            }
        },
        buttons);
}

}  // namespace qv
