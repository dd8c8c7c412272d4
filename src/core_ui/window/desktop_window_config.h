#pragma once

#include "core/platform/window_manager.h"

#include <QMainWindow>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <functional>

class QStackedWidget;

namespace qv {

// The application's main window. Its central page stack belongs to the router;
// until the router exists it shows an empty start page.
class DesktopWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit DesktopWindow(QWidget *parent = nullptr);
    ~DesktopWindow() override;

    QStackedWidget *pages() const { return m_pages; }
    QWidget *startPage() const { return m_startPage; }

    // Close interception: while prevented, a close attempt (the title bar's
    // close button, Alt+F4, close()) is refused and handed to the listener,
    // which decides what happens (the application root's exit confirmation).
    void setPreventClose(bool prevent) { m_preventClose = prevent; }
    bool isPreventClose() const { return m_preventClose; }
    void setCloseListener(std::function<void()> listener) { m_closeListener = std::move(listener); }

Q_SIGNALS:
    // Emitted for every close attempt, before it is decided.
    void closeRequested();
    // Emitted first thing in the destructor, while the window is still whole.
    void aboutToBeDestroyed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QStackedWidget *m_pages = nullptr;
    QWidget *m_startPage = nullptr;
    bool m_preventClose = false;
    std::function<void()> m_closeListener;
};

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
