/*
 * Drives the built program as a separate process on its own X display, so the test sees it only
 * through its requests, its standard error and its windows. prepare() must come first, because it
 * finds the tools and starts the display that launch(), xdo() and focusWindow() use. The answers
 * are registered on the fake services, launch() points the program at them through environment
 * variables, and logIn() joins launching, focusing and typing. The waits run on polled conditions,
 * and standard error gathers in one log for the whole run.
 */
#include "program_on_private_display.h"

#include "async_helpers.h"
#include "loopback_address.h"
#include "time_scale.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace qv::test {

using namespace Qt::Literals::StringLiterals;

namespace {

// The program shows nothing a test could wait on between its screens being
// drawn and their fields taking the keyboard: a pause, lengthened with every
// wait on a loaded machine.
void letTheProgramSettle(int ms) { QTest::qWait(scaledMs(ms)); }

}  // namespace

ProgramOnPrivateDisplay::~ProgramOnPrivateDisplay() {
    // The process is ended here, while the members are still alive: waiting for it can still
    // deliver standard error to m_log, and the display must outlast its client.
    if (m_app && m_app->state() != QProcess::NotRunning) {
        m_app->kill();
        m_app->waitForFinished(5000);
    }
}

QString ProgramOnPrivateDisplay::prepare(const QString &windowManager) {
    // The path is taken from the test binary's directory: a test in /b/tests looks for
    // /b/bin/quarvex.
    m_program = QDir::cleanPath(QCoreApplication::applicationDirPath() + u"/../bin/quarvex"_s);
    if (!QFileInfo(m_program).isExecutable()) {
        return u"the program is not built: "_s + m_program;
    }
    const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
    m_xdotool = QStandardPaths::findExecutable(u"xdotool"_s);
    // Every tool is looked up before anything starts, so a skipped test leaves no X server
    // running.
    if (xvfb.isEmpty() || m_xdotool.isEmpty()) {
        return u"Xvfb or xdotool is not installed"_s;
    }
    QString manager;
    if (!windowManager.isEmpty()) {
        manager = QStandardPaths::findExecutable(windowManager);
        if (manager.isEmpty()) {
            return windowManager + u" is not installed"_s;
        }
    }
    // The function returns a value, so a fatal ASSERT cannot be used here: a failed start is
    // recorded and the empty text is still returned.
    EXPECT_TRUE(m_x.start(xvfb)) << "no free X display";
    if (!manager.isEmpty()) {
        EXPECT_TRUE(m_x.startWindowManager(manager, {u"--sm-disable"_s})) << "the window manager did not start";
    }
    return {};
}

void ProgramOnPrivateDisplay::answerLogin(FakeService &service) {
    // The login and ping paths are the constants that logIn() counts requests by, so the answers
    // and the waits cannot drift apart.
    service.on("POST", kLoginPath,
               FakeReply::json(QJsonObject{{"status", "ok"},
                                           {"id", 42},
                                           {"usuario", "marta"},
                                           {"nome", "Marta"},
                                           {"sobrenome", "Lima"},
                                           {"privilegio", "master"},
                                           {"api_key", "chave"},
                                           {"token", "sessao"},
                                           {"permissoes", QJsonArray{}},
                                           {"unidade_atual",
                                            QJsonObject{{"tenant_id", 12}, {"codigo_cliente", "1012"}}}}));
    service.on("GET", kPingPath, FakeReply::json(QJsonObject{{"status", "ok"}}));
    service.on("GET", u"/api/caixa/session/status"_s,
               FakeReply::json(QJsonObject{{"hasOpenSession", false}, {"status", "fechado"}}));
}

void ProgramOnPrivateDisplay::answerInternetProbe(FakeService &internet) {
    // These two paths are the ones launch() appends to the internet service's base address.
    internet.on("GET", u"/generate_204"_s, FakeReply::empty(204));
    internet.on("GET", u"/"_s, FakeReply::text("ok", 200, "text/html"));
}

void ProgramOnPrivateDisplay::launch(const FakeService &service, const FakeService &internet) {
    QProcessEnvironment env = m_x.environment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    env.insert(u"QV_API_BASE_URL"_s, service.baseUrl());
    env.insert(u"QV_INTERNET_PROBE_URL"_s, internet.baseUrl() + u"/generate_204"_s);
    env.insert(u"QV_INTERNET_SITE_URL"_s, internet.baseUrl() + u"/"_s);
    // Every other public service: a closed port on this computer.
    for (const char *name : {"QV_PORTAL_BASE_URL", "QV_VIACEP_BASE_URL", "QV_BRASILAPI_BASE_URL",
                             "QV_AWESOMEAPI_CEP_BASE_URL", "QV_APICEP_BASE_URL", "QV_NOMINATIM_BASE_URL",
                             "QV_PHOTON_BASE_URL", "QV_GOOGLE_GEOCODING_BASE_URL"}) {
        env.insert(QString::fromLatin1(name), u"http://127.0.0.1:9"_s);
    }
    env.insert(u"QV_SINGLE_INSTANCE_ADDRESS"_s, ownLoopbackAddress().toString());
    // Removing a variable that is absent does nothing; one carried in with the display's
    // environment must not reach the program.
    env.remove(u"QV_SINGLE_INSTANCE_PORT"_s);
    env.remove(u"USERPROFILE"_s);
    // Inserted last, so a variable set through setEnvironment() replaces one of the same name from
    // above.
    env.insert(m_extra);
    m_app = std::make_unique<QProcess>();
    m_app->setProcessEnvironment(env);
    m_app->setProcessChannelMode(QProcess::SeparateChannels);
    // Connected before the start, so early output is kept too. The process is also the context
    // object, so the connection ends with it.
    QObject::connect(m_app.get(), &QProcess::readyReadStandardError, m_app.get(),
                     [this] { m_log += m_app->readAllStandardError(); });
    m_app->start(m_program, {});
    // A failed ASSERT leaves only this function. Callers need ASSERT_NO_FATAL_FAILURE to stop as
    // well, as logIn() does.
    ASSERT_TRUE(m_app->waitForStarted(5000));
}

// Blocks until the tool ends. A non-zero exit is recorded as a non-fatal failure, and whatever was
// printed is still returned.
QByteArray ProgramOnPrivateDisplay::xdo(const QStringList &arguments) {
    QProcess tool;
    tool.setProcessEnvironment(m_x.environment());
    tool.start(m_xdotool, arguments);
    tool.waitForFinished(30000);
    EXPECT_EQ(tool.exitCode(), 0) << arguments.join(u' ').toStdString() << ": "
                                  << tool.readAllStandardError().toStdString();
    return tool.readAllStandardOutput();
}

void ProgramOnPrivateDisplay::focusWindow() {
    const QStringList search{u"search"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(m_app->processId())};
    QByteArray ids;
    // xdotool answers 1 while nothing matches: asked again until a window
    // shows. The window exists a moment before it is mapped, and a window
    // manager that has just started at times leaves it unmapped: the map
    // request is made again.
    const bool shown = waitUntil(
        [&] {
            const auto [code, out] = m_x.run(m_xdotool, search, 10000);
            ids = out.trimmed();
            if (code == 0 && !ids.isEmpty()) {
                return true;
            }
            // Without --onlyvisible the search also returns windows that exist but are not mapped.
            const QByteArray hidden =
                m_x.run(m_xdotool, {u"search"_s, u"--pid"_s, QString::number(m_app->processId())}, 10000)
                    .second.trimmed();
            for (const QByteArray &window : hidden.split('\n')) {
                if (!window.isEmpty()) {
                    m_x.run(m_xdotool, {u"windowmap"_s, QString::fromLatin1(window)}, 10000);
                }
            }
            return false;
        },
        std::chrono::milliseconds(30000));
    ASSERT_TRUE(shown) << "no window of the program; all of its windows: "
                       << m_x.run(m_xdotool, {u"search"_s, u"--pid"_s, QString::number(m_app->processId())})
                              .second.toStdString();
    // xdotool prints one id per line, and the last is kept: "100" and "205" leave "205".
    // waitForFocusOffTheMainWindow() compares against it.
    m_mainWindow = QString::fromLatin1(ids.split('\n').last().trimmed());
    // With --sync xdotool returns only once the focus has moved, so keys sent next do not go
    // elsewhere.
    xdo({u"windowfocus"_s, u"--sync"_s, m_mainWindow});
}

// Needs an earlier focusWindow(): while m_mainWindow is empty, whatever window has the focus
// passes for another one.
bool ProgramOnPrivateDisplay::waitForFocusOffTheMainWindow(int timeoutMs) {
    return waitUntil(
        [&] {
            const QString focused = QString::fromLatin1(xdo({u"getwindowfocus"_s}).trimmed());
            return !focused.isEmpty() && focused != m_mainWindow;
        },
        std::chrono::milliseconds(timeoutMs));
}

void ProgramOnPrivateDisplay::logIn(FakeService &service, const FakeService &internet) {
    // Each step relies on the one before, so a fatal failure inside a helper has to end the login
    // here too.
    ASSERT_NO_FATAL_FAILURE(launch(service, internet));
    ASSERT_TRUE(waitUntil([&] { return service.count("GET", kPingPath) >= 1; }, std::chrono::milliseconds(30000)))
        << m_log.toStdString();
    letTheProgramSettle(800);
    ASSERT_NO_FATAL_FAILURE(focusWindow());
    // At a person's pace: five keys 80 ms apart or closer before an Enter are a
    // barcode reader's to the program, whose Enter it drops.
    xdo({u"type"_s, u"--delay"_s, u"150"_s, u"marta"_s});
    xdo({u"key"_s, u"Return"_s});
    xdo({u"type"_s, u"--delay"_s, u"150"_s, u"segredo"_s});
    xdo({u"key"_s, u"Return"_s});
    ASSERT_TRUE(waitUntil([&] { return service.count("POST", kLoginPath) >= 1; }, std::chrono::milliseconds(15000)))
        << m_log.toStdString();
    // The wait above guarantees at least one login request, so first() has an element.
    const QJsonObject body = service.requestsTo("POST", kLoginPath).first().json().toObject();
    // A key lost or doubled on the way through the display shows up here.
    EXPECT_EQ(body.value("usuario").toString(), u"marta"_s);
    // The start screen after the login: its material search takes the focus.
    ASSERT_TRUE(waitForLog("TopSuggestions: focus changed -> true", 20000)) << m_log.toStdString();
    letTheProgramSettle(1000);
    // Searched for again, so that m_mainWindow names a window that is visible after the login.
    ASSERT_NO_FATAL_FAILURE(focusWindow());
}

// Searches everything logged since the launch: a text that appeared earlier satisfies the wait at
// once.
bool ProgramOnPrivateDisplay::waitForLog(const QByteArray &text, int timeoutMs) {
    return waitUntil([&] { return m_log.contains(text); }, std::chrono::milliseconds(timeoutMs));
}

bool ProgramOnPrivateDisplay::waitForExit(int timeoutMs) {
    return waitUntil([&] { return m_app->state() == QProcess::NotRunning; }, std::chrono::milliseconds(timeoutMs));
}

}  // namespace qv::test
