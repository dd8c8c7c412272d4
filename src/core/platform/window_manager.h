#pragma once

#include <qcoro/qcorotask.h>

namespace qv {

// What the application asks of the platform's window manager. Every step is a
// task; a step that cannot be done raises (callers decide whether to go on).
// Declared here, below the widgets, so that services and start-up code can bring
// the window forward; the main window's manager (core_ui/window) implements it.
class WindowManager {
public:
    virtual ~WindowManager() = default;

    virtual QCoro::Task<> ensureInitialized() = 0;
    virtual QCoro::Task<> setFullScreen(bool fullScreen) = 0;
    virtual QCoro::Task<> show() = 0;
    virtual QCoro::Task<> focus() = 0;
    virtual QCoro::Task<> maximize() = 0;
    // Brings the window back from the minimised state.
    virtual QCoro::Task<> restore() = 0;
    virtual QCoro::Task<bool> isMinimized() = 0;

    // The manager in the state container's root; nullptr until the main
    // window has put one there.
    static WindowManager *instance();
};

}  // namespace qv
