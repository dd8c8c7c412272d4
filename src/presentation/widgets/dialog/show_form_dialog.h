#pragma once

// The dialog of a form that saves on its own.
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/quarv_form_saving_actions.h"

#include <QString>
#include <QVariant>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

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

}  // namespace qv
