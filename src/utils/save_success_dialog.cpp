/*
 * Trims the message, puts a fixed word in place of a blank one, and hands it to the presenter
 * registered in the root AppScope, or to the debug log when there is none.
 */
#include "utils/save_success_dialog.h"

#include "core/logging/logger.h"
#include "core/state/app_scope.h"

namespace qv {

QString saveSuccessMessageText(const QString &message) {
    const QString trimmed = message.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Salvo") : trimmed;
}

QCoro::Task<> showSaveSuccessDialog(QWidget *context, QString message) {
    const QString text = saveSuccessMessageText(message);
    if (SaveSuccessPresenter *presenter = AppScope::root().find<SaveSuccessPresenter>()) {
        presenter->show(context, text);
    } else {
        debugPrint(QStringLiteral("[SaveSuccess] ") + text);
    }
    co_return;
}

}  // namespace qv
