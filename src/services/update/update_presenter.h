#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>

namespace qv {

// What the updater shows on screen. The updater lives below the screens, so the
// presentation layer installs the implementation (UpdateManager::initialize);
// without one nothing is mounted and nothing is shown.
class UpdatePresenter {
public:
    virtual ~UpdatePresenter() = default;

    // The screen messages and dialogs go to: the application's current screen
    // when there is one, else context while it lives; null when none is mounted.
    virtual QObject *liveScreen(QObject *context) = 0;

    // A short bar message on the screen.
    virtual void showMessage(QObject *screen, const QString &text, std::chrono::milliseconds duration) = 0;

    // The dialog offering to install a downloaded update; true for "ATUALIZAR".
    virtual QCoro::Task<bool> askToApplyPendingUpdate(QPointer<QObject> screen, QString details) = 0;
};

}  // namespace qv
