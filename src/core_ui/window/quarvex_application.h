#pragma once

#include "core_ui/window/shell_export.h"

#include <QApplication>

#include <exception>

namespace qv {

// The application object: an exception thrown by an event handler goes to the
// handler the program installs (the zone handler) instead of ending the
// process. Until one is installed, such an exception is written to standard
// error and the event counts as not handled.
class QV_SHELL_EXPORT QuarvexApplication : public QApplication {
    Q_OBJECT
public:
    using UncaughtErrorHandler = void (*)(std::exception_ptr error);

    QuarvexApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;

    static void setUncaughtErrorHandler(UncaughtErrorHandler handler);
};

}  // namespace qv
