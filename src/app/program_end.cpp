#include "app/program_end.h"

#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "utils/startup/session_end_watcher.h"

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace qv {
namespace {

const QString kProgramEndLogger = QStringLiteral("ProgramEnd");

// Objects whose deletion was asked for meanwhile go now: the loop that would
// have done it is over.
void deleteWhatWaitsForDeletion() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void closeWindows() {
    QList<QPointer<QWidget>> windows;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        windows.append(window);
    }
    // A window may own others: each goes once, if still there.
    for (const QPointer<QWidget> &window : windows) {
        delete window.data();
    }
    deleteWhatWaitsForDeletion();
}

}  // namespace

void tearDownProgramState() {
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        closeWindows();
    }
    AppScope::root().endSession();
    deleteWhatWaitsForDeletion();
    AppScope::resetRoot();
    deleteWhatWaitsForDeletion();
}

void installProgramEnd(QCoreApplication &application) {
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &application, [] {
        Logger(kProgramEndLogger).info(QStringLiteral("Closing the windows and the program's state"));
        tearDownProgramState();
    });
    auto *watcher = new SessionEndWatcher(&application);
    QObject::connect(watcher, &SessionEndWatcher::sessionEnding, &application, [] {
        Logger(kProgramEndLogger).info(QStringLiteral("The session ends: the program ends without asking"));
#ifdef Q_OS_WIN
        // Windows may end the process as soon as the request is answered.
        tearDownProgramState();
#endif
        QCoreApplication::exit(0);
    });
}

}  // namespace qv
