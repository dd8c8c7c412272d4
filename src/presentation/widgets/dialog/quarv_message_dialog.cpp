/*
 * Packs a message and its buttons into dialog options, then awaits showQuarvDialog and hands its
 * result on unchanged.
 */
#include "presentation/widgets/dialog/quarv_message_dialog.h"

namespace qv {

QCoro::Task<std::optional<QVariant>> showQuarvMessage(QWidget *context, QString title, QuarvDialogType type,
                                                      QString message, QList<QuarvDialogAction> actions) {
    QuarvDialogOptions options;
    options.message = std::move(message);
    // An empty list leaves the options' own actions as they are.
    if (!actions.isEmpty()) {
        options.actions = std::move(actions);
    }
    co_return co_await showQuarvDialog(context, std::move(title), type, std::move(options));
}

}  // namespace qv
