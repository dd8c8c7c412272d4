/*
 * Finds a living widget for the updater's messages and questions, and drops the message or answers
 * false when there is none.
 */
#include "presentation/features/update/widgets/update_dialog_presenter.h"

#include "presentation/features/update/widgets/update_apply_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"

namespace qv {

UpdateDialogPresenter::UpdateDialogPresenter(QWidget *root) : m_root(root), m_hasRoot(root != nullptr) {}

QObject *UpdateDialogPresenter::liveScreen(QObject *context) {
    // m_hasRoot remembers that a window was given even after m_root has become null. A destroyed
    // main window then falls back to the caller's context and not to some other open window.
    if (m_hasRoot) {
        if (m_root) {
            return m_root.data();
        }
    } else if (QWidget *host = dialogHost(nullptr, true)) {
        return host;
    }
    return qobject_cast<QWidget *>(context);
}

void UpdateDialogPresenter::showMessage(QObject *screen, const QString &text, std::chrono::milliseconds duration) {
    if (auto *widget = qobject_cast<QWidget *>(screen)) {
        QuarvFeedback::showInfoSnack(widget, text, duration);
    }
}

QCoro::Task<bool> UpdateDialogPresenter::askToApplyPendingUpdate(QPointer<QObject> screen, QString details) {
    auto *widget = qobject_cast<QWidget *>(screen.data());
    // Without a screen nobody can agree, so the update is not applied.
    if (!widget) {
        co_return false;
    }
    auto dialog = showApplyPendingUpdateDialog(widget, std::move(details));
    const bool yes = co_await std::move(dialog);
    co_return yes;
}

}  // namespace qv
