#pragma once

#include "core_ui/window/quarvex_application.h"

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

// Sends an exception that escaped an event handler of the application object
// to the zone handler.
void routeUncaughtEventErrorsToZone();

// Runs the start-up sequence of a point terminal inside the guarded zone.
// `guard` defaults to the process's own single-instance guard. `shownWindow`
// is a main window the start program has already shown (the program takes it
// over, and deletes it when another instance runs); without one, start-up
// creates and shows its own.
QCoro::Task<BootstrapOutcome> bootstrapPoint(SingleInstanceGuard *guard = nullptr,
                                             DesktopWindow *shownWindow = nullptr);

// The main window once start-up has created it.
DesktopWindow *mainDesktopWindow();

}  // namespace qv
