#pragma once

#include "core/platform/window_manager.h"
#include "core_ui/window/desktop_window.h"

#include <QMainWindow>
#include <QPointer>

#include <qcoro/qcorotask.h>

namespace qv {

// The window manager over one QMainWindow.
class DesktopWindowManager final : public WindowManager {
public:
    explicit DesktopWindowManager(QMainWindow *window);

    QCoro::Task<> ensureInitialized() override;
    QCoro::Task<> setFullScreen(bool fullScreen) override;
    QCoro::Task<> show() override;
    QCoro::Task<> focus() override;
    QCoro::Task<> maximize() override;
    QCoro::Task<> restore() override;
    QCoro::Task<bool> isMinimized() override;

private:
    QMainWindow *window() const;

    QPointer<QMainWindow> m_window;
};

// Prepares and shows the main window: initialise, leave full screen, show,
// focus, maximise, in that order.
QCoro::Task<> configureDesktopWindow(WindowManager *manager);
// The same with the process-wide manager.
QCoro::Task<> configureDesktopWindow();

}  // namespace qv
