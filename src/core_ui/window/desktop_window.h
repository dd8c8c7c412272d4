#pragma once

#include "core_ui/window/shell_export.h"

#include <QMainWindow>

#include <functional>

class QStackedWidget;

namespace qv {

// The application's main window. Its central page stack belongs to the router;
// until the router exists it shows an empty start page. It uses nothing but Qt,
// so the start program can show it before the rest of the program is loaded.
class QV_SHELL_EXPORT DesktopWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit DesktopWindow(const QString &title, QWidget *parent = nullptr);
    ~DesktopWindow() override;

    QStackedWidget *pages() const { return m_pages; }
    QWidget *startPage() const { return m_startPage; }

    // Shows the window as the program's main one: polished, out of full
    // screen, shown, raised and active, maximised, in that order.
    void showAsMainWindow();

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

}  // namespace qv
