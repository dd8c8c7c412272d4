#include "core_ui/window/desktop_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStackedWidget>

namespace qv {

DesktopWindow::DesktopWindow(const QString &title, QWidget *parent) : QMainWindow(parent) {
    setWindowTitle(title);
    m_pages = new QStackedWidget(this);
    m_startPage = new QWidget(m_pages);
    m_startPage->setObjectName(QStringLiteral("startPage"));
    m_pages->addWidget(m_startPage);
    setCentralWidget(m_pages);
    // Starts covering the screen's work area, so it fills the screen also where
    // no window manager carries out the maximise request (a bare X server).
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        setGeometry(screen->availableGeometry());
    } else {
        resize(1366, 768);
    }
}

DesktopWindow::~DesktopWindow() { Q_EMIT aboutToBeDestroyed(); }

void DesktopWindow::showAsMainWindow() {
    ensurePolished();
    setWindowState(windowState() & ~Qt::WindowFullScreen);
    show();
    raise();
    activateWindow();
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
}

void DesktopWindow::closeEvent(QCloseEvent *event) {
    Q_EMIT closeRequested();
    if (!m_preventClose) {
        event->accept();
        return;
    }
    event->ignore();
    if (m_closeListener) {
        // A copy: the listener may replace itself.
        const std::function<void()> listener = m_closeListener;
        listener();
    }
}

}  // namespace qv
