/*
 * Starts an Xvfb on an unused display and runs other programs against it. start() must succeed
 * first, because it sets m_display, which environment() hands to the window manager and to each
 * tool started by run(). startWindowManager() in turn uses run() to ask the server whether the
 * manager has taken over.
 */
#include "private_x_server.h"

#include "async_helpers.h"

#include <QCoreApplication>
#include <QFile>

#include <chrono>

namespace qv::test {

using namespace Qt::StringLiterals;

// The window manager goes first because it is a client of the server and would otherwise lose its
// display while running.
PrivateXServer::~PrivateXServer() {
    stop(m_windowManager);
    stop(m_server);
}

void PrivateXServer::stop(QProcess &process) {
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(3000)) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
}

bool PrivateXServer::start(const QString &xvfb, const QString &geometry) {
    // The process id spreads the starting point so that parallel tests seldom try the same
    // display: id 12345 gives 140 + 45 = 185. The search goes up to 399.
    for (int display = 140 + static_cast<int>(QCoreApplication::applicationPid() % 50); display < 400; ++display) {
        if (QFile::exists(u"/tmp/.X%1-lock"_s.arg(display)) || QFile::exists(u"/tmp/.X11-unix/X%1"_s.arg(display))) {
            continue;
        }
        // With -noreset the server keeps its state when its last client disconnects; without it,
        // each short-lived tool could reset the screen on leaving.
        m_server.start(xvfb, {u":%1"_s.arg(display), u"-screen"_s, u"0"_s, geometry, u"-nolisten"_s, u"tcp"_s,
                              u"-noreset"_s});
        // An executable that cannot start would fail on every display, so no other is tried.
        if (!m_server.waitForStarted(5000)) {
            return false;
        }
        const QString socket = u"/tmp/.X11-unix/X%1"_s.arg(display);
        // Another server may have taken the display meanwhile: then this one ends.
        if (waitUntil([&] { return QFile::exists(socket) || m_server.state() == QProcess::NotRunning; },
                      std::chrono::milliseconds(10000)) &&
            m_server.state() == QProcess::Running) {
            m_display = u":%1"_s.arg(display);
            return true;
        }
        // The process must have ended before m_server can be started again for the next display.
        m_server.waitForFinished(2000);
    }
    return false;
}

QProcessEnvironment PrivateXServer::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, m_display);
    // Without this, programs that prefer Wayland could open their windows in the user's session
    // instead of on this server.
    env.remove(u"WAYLAND_DISPLAY"_s);
    return env;
}

bool PrivateXServer::startWindowManager(const QString &program, const QStringList &arguments) {
    m_windowManager.setProcessEnvironment(environment());
    m_windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowManager.setStandardOutputFile(QProcess::nullDevice());
    m_windowManager.start(program, arguments);
    if (!m_windowManager.waitForStarted(5000)) {
        return false;
    }
    // Running once it owns the screen's window-manager selection.
    return waitUntil(
        [&] {
            // An early exit ends the wait at once; the state check after it turns that into false.
            if (m_windowManager.state() != QProcess::Running) {
                return true;
            }
            // The output is checked as well as the exit code, since xprop can succeed while
            // reporting that the property is not set.
            const auto [code, out] = run(u"xprop"_s, {u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s}, 5000);
            return code == 0 && out.contains("window id");
        },
        std::chrono::milliseconds(10000)) &&
           m_windowManager.state() == QProcess::Running;
}

// An exit code of -1 covers a tool that did not start, ran out of time or crashed. After a timeout
// its partial output is dropped, while after a crash what it printed is still returned.
std::pair<int, QByteArray> PrivateXServer::run(const QString &program, const QStringList &arguments,
                                               int timeoutMs) const {
    QProcess tool;
    tool.setProcessEnvironment(environment());
    tool.start(program, arguments);
    if (!tool.waitForFinished(timeoutMs)) {
        tool.kill();
        tool.waitForFinished(3000);
        return {-1, {}};
    }
    return {tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1, tool.readAllStandardOutput()};
}

}  // namespace qv::test
