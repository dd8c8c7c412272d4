/*
 * Asks for the typed code over the window that dialogHost finds, and uses the same lookup to tell
 * beforehand whether there is a window to ask on.
 */
#include "presentation/widgets/dialog/write_confirmation_dialog_prompt.h"

#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog.h"

#include <QApplication>
#include <QWidget>

namespace qv {

bool WriteConfirmationDialogPrompt::canPrompt() const {
    return dialogHost(nullptr, true) != nullptr;
}

QCoro::Task<bool> WriteConfirmationDialogPrompt::askForCode(QString title, QString message, QString confirmLabel) {
    QWidget *host = dialogHost(nullptr, true);
    if (!host) {
        co_return true;
    }
    const bool confirmed = co_await showRandomCodeConfirmDialog(host, title, message, confirmLabel);
    co_return confirmed;
}

}  // namespace qv
