#pragma once

#include "services/update/update_presenter.h"

#include <QPointer>
#include <QWidget>

namespace qv {

// Shows the updater's messages and dialogs: bar messages through the shared
// feedback and the apply question through the shared dialog, on the
// application's main window (or the caller's screen while it lives).
class UpdateDialogPresenter final : public UpdatePresenter {
public:
    // root: the window that hosts the screens; without one, the active window
    // or the first visible one.
    explicit UpdateDialogPresenter(QWidget *root = nullptr);

    QObject *liveScreen(QObject *context) override;
    void showMessage(QObject *screen, const QString &text, std::chrono::milliseconds duration) override;
    QCoro::Task<bool> askToApplyPendingUpdate(QPointer<QObject> screen, QString details) override;

private:
    QPointer<QWidget> m_root;
    bool m_hasRoot = false;
};

}  // namespace qv
