#pragma once

#include <QApplication>

#include <qcoro/qcorotask.h>

namespace qv {

class DesktopWindow;
class SingleInstanceGuard;

// How start-up ended.
enum class BootstrapOutcome {
    started,         // window shown and the root started
    secondInstance,  // another instance runs and was asked to come to the front
    failed,          // an error ended start-up; it went to the zone handler
};

// The application object: an exception thrown by an event handler goes to the
// zone handler instead of ending the process.
class QuarvexApplication : public QApplication {
    Q_OBJECT
public:
    QuarvexApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

// Runs the start-up sequence of a point terminal inside the guarded zone.
// `guard` defaults to the process's own single-instance guard.
QCoro::Task<BootstrapOutcome> bootstrapPoint(SingleInstanceGuard *guard = nullptr);

// The main window once start-up has created it.
DesktopWindow *mainDesktopWindow();

}  // namespace qv
