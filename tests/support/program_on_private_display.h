#pragma once

// The built program (bin/quarvex) on an X server of the test's own, against
// the test's fake services: started, given the keyboard and logged in by keys
// typed with xdotool, as a person would. Everything public the program could
// ask points at a closed port on this computer.

#include "fake_service.h"
#include "private_x_server.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

namespace qv::test {

class ProgramOnPrivateDisplay {
public:
    static inline const QString kLoginPath = QStringLiteral("/acesso_remoto_login");
    static inline const QString kPingPath = QStringLiteral("/api/ping");

    ProgramOnPrivateDisplay() = default;
    ~ProgramOnPrivateDisplay();
    ProgramOnPrivateDisplay(const ProgramOnPrivateDisplay &) = delete;
    ProgramOnPrivateDisplay &operator=(const ProgramOnPrivateDisplay &) = delete;

    // Finds the program, Xvfb and xdotool and starts the X server (and, when
    // given, a window manager on it): empty when ready, else why the test
    // cannot run here (skipped). A display that does not start is a failure.
    QString prepare(const QString &windowManager = {});

    // The login of "marta" (a master user of client code 1012), the ping and
    // the cash desk's state, on the service; the internet probe's answers.
    static void answerLogin(FakeService &service);
    static void answerInternetProbe(FakeService &internet);

    // A variable of the program's environment beyond the display's and the
    // services' (set before it starts).
    void setEnvironment(const QString &name, const QString &value) { m_extra.insert(name, value); }

    // Starts the program against the services.
    void launch(const FakeService &service, const FakeService &internet);
    // Starts, types "marta" / "segredo" and waits for the start screen.
    void logIn(FakeService &service, const FakeService &internet);

    // xdotool on this display; its standard output.
    QByteArray xdo(const QStringList &arguments);
    // Gives the program's window the keyboard.
    void focusWindow();
    // Waits until the keyboard is on another window than the main one (a
    // dialog of its own that took it).
    bool waitForFocusOffTheMainWindow(int timeoutMs);

    // Runs the event loop until the program's standard error shows the text
    // or the (scaled) time is up.
    bool waitForLog(const QByteArray &text, int timeoutMs);
    // Waits for the program's end; false when it is still running then.
    bool waitForExit(int timeoutMs);

    QProcess &process() { return *m_app; }
    const QByteArray &log() const { return m_log; }
    PrivateXServer &display() { return m_x; }

private:
    QString m_program;
    QString m_xdotool;
    PrivateXServer m_x;
    std::unique_ptr<QProcess> m_app;
    QString m_mainWindow;
    QByteArray m_log;
    QProcessEnvironment m_extra;
};

}  // namespace qv::test
