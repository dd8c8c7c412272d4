#include "core_ui/window/desktop_window_config.h"

#include "core/errors/state_error.h"

#include <QMainWindow>

namespace qv {

DesktopWindowManager::DesktopWindowManager(QMainWindow *window) : m_window(window) {}

QMainWindow *DesktopWindowManager::window() const {
    if (!m_window) {
        throw StateError(QStringLiteral("the main window does not exist"));
    }
    return m_window.data();
}

QCoro::Task<> DesktopWindowManager::ensureInitialized() {
    window()->ensurePolished();
    co_return;
}

QCoro::Task<> DesktopWindowManager::setFullScreen(bool fullScreen) {
    QMainWindow *w = window();
    const Qt::WindowStates state = w->windowState();
    w->setWindowState(fullScreen ? (state | Qt::WindowFullScreen) : (state & ~Qt::WindowFullScreen));
    co_return;
}

QCoro::Task<> DesktopWindowManager::show() {
    window()->show();
    co_return;
}

QCoro::Task<> DesktopWindowManager::focus() {
    QMainWindow *w = window();
    w->raise();
    w->activateWindow();
    co_return;
}

QCoro::Task<> DesktopWindowManager::maximize() {
    window()->setWindowState((window()->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    co_return;
}

QCoro::Task<> DesktopWindowManager::restore() {
    QMainWindow *w = window();
    if (w->windowState() & Qt::WindowMinimized) {
        w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    }
    co_return;
}

QCoro::Task<bool> DesktopWindowManager::isMinimized() { co_return window()->isMinimized(); }

QCoro::Task<> configureDesktopWindow(WindowManager *manager) {
    if (!manager) {
        throw StateError(QStringLiteral("no window manager"));
    }
    co_await manager->ensureInitialized();
    co_await manager->setFullScreen(false);
    co_await manager->show();
    co_await manager->focus();
    co_await manager->maximize();
}

QCoro::Task<> configureDesktopWindow() { return configureDesktopWindow(WindowManager::instance()); }

}  // namespace qv
