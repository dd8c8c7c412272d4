#include "utils/ui_preferences/save_success_dialog.h"

#include "core/logging/logger.h"

namespace qv {
namespace {

SaveSuccessPresenter &presenterSlot() {
    static SaveSuccessPresenter presenter;
    return presenter;
}

}  // namespace

void setSaveSuccessPresenter(SaveSuccessPresenter presenter) { presenterSlot() = std::move(presenter); }

QString saveSuccessMessageText(const QString &message) {
    const QString trimmed = message.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("Salvo") : trimmed;
}

QCoro::Task<> showSaveSuccessDialog(QWidget *context, QString message) {
    const QString text = saveSuccessMessageText(message);
    const SaveSuccessPresenter presenter = presenterSlot();
    if (presenter) {
        presenter(context, text);
    } else {
        debugPrint(QStringLiteral("[SaveSuccess] ") + text);
    }
    co_return;
}

}  // namespace qv
