#pragma once

// An X server of one test alone (Xvfb on the first free display from 140 up),
// optionally with a window manager, for tests that need real windows: what
// is mapped, what has the focus. Ended with the object.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace qv::test {

class PrivateXServer {
public:
    PrivateXServer() = default;
    ~PrivateXServer();
    PrivateXServer(const PrivateXServer &) = delete;
    PrivateXServer &operator=(const PrivateXServer &) = delete;

    // Starts Xvfb (the executable's path) with one screen of the geometry.
    bool start(const QString &xvfb, const QString &geometry = QStringLiteral("1280x900x24"));
    // Starts the window manager (e.g. openbox) on it; true once it runs.
    bool startWindowManager(const QString &program, const QStringList &arguments = {});

    QString display() const { return m_display; }
    // The system environment with DISPLAY set to this server.
    QProcessEnvironment environment() const;
    // Runs an X tool (xdotool, xwininfo, import) on this display; its exit code and standard output.
    std::pair<int, QByteArray> run(const QString &program, const QStringList &arguments, int timeoutMs = 30000) const;

private:
    static void stop(QProcess &process);

    QProcess m_server;
    QProcess m_windowManager;
    QString m_display;
};

}  // namespace qv::test
