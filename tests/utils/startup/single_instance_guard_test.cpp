/*
 * Exercises the guard that lets one copy of the program run, by binding a loopback port. A guard
 * that binds it becomes the running instance and answers "focus" messages by bringing its window
 * forward. One that finds the port taken looks at the process list: if the program is running it
 * sends "focus" and stops, otherwise it ends leftover processes, waits 350 ms and binds again.
 * Process table, window manager and, where time matters, the clock are fakes, while the sockets
 * are real. Guard and test share one thread, so waits must keep the event loop turning.
 */
#include "async_helpers.h"
#include "fake_process_table.h"
#include "loopback_address.h"
#include "test_environment.h"

#include "core/clock/clock.h"
#include "core/errors/state_error.h"
#include "core/platform/window_manager.h"
#include "utils/startup/windows_single_instance_guard.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

// Records the window-manager steps; can fail at one of them.
class RecordingWindowManager final : public WindowManager {
public:
    QStringList calls;
    // Left empty it matches no step, so every step succeeds.
    QString failAt;

    QCoro::Task<> ensureInitialized() override { return step(QStringLiteral("ensureInitialized")); }
    QCoro::Task<> setFullScreen(bool on) override {
        return step(on ? QStringLiteral("fullScreen:on") : QStringLiteral("fullScreen:off"));
    }
    QCoro::Task<> show() override { return step(QStringLiteral("show")); }
    QCoro::Task<> focus() override { return step(QStringLiteral("focus")); }
    QCoro::Task<> maximize() override { return step(QStringLiteral("maximize")); }
    QCoro::Task<> restore() override { return step(QStringLiteral("restore")); }
    // Not recorded, so the expected lists hold whether or not the guard asks for it.
    QCoro::Task<bool> isMinimized() override { co_return false; }

private:
    // Takes the name by value so that the coroutine's frame owns it; a reference could outlive the
    // caller's temporary.
    QCoro::Task<> step(QString name) {
        // Recorded before the check, so a step that fails still shows in the list as the last one
        // tried.
        calls.append(name);
        if (name == failAt) {
            // The exception is kept in the task and comes out where the caller awaits it, as from
            // a real window manager that fails asynchronously.
            throw StateError(name + QStringLiteral(" failed"));
        }
        co_return;
    }
};

// The order counts, since the tests compare the whole list: a step too many, missing or out of
// place fails them.
const QStringList kBroughtToFront = {QStringLiteral("ensureInitialized"), QStringLiteral("show"),
                                     QStringLiteral("restore"), QStringLiteral("focus")};

// The file name of the test program itself, which is the first name the guard looks for.
QString ownImageName() { return QFileInfo(QCoreApplication::applicationFilePath()).fileName(); }

// The guards listen on the application's own port, on an address of this process.
const QHostAddress kAddress = ownLoopbackAddress();
constexpr quint16 kPort = SingleInstanceGuard::kDefaultPort;

// A client that connects to the port and sends bytes (blocking calls are fine
// in tests: the listener lives on this thread but the kernel accepts for it).
class Client {
public:
    explicit Client(quint16 port) {
        m_socket.connectToHost(kAddress, port);
        // EXPECT rather than ASSERT, because the fatal form returns from the function and cannot
        // be used in a constructor.
        EXPECT_TRUE(m_socket.waitForConnected(scaledMs(2000)));
    }
    void send(const QByteArray &bytes) {
        m_socket.write(bytes);
        // write() only fills the socket's buffer; the wait is what pushes the bytes out before the
        // test goes on.
        EXPECT_TRUE(m_socket.waitForBytesWritten(scaledMs(2000)));
    }
    void close() {
        m_socket.disconnectFromHost();
        // With nothing left to send the socket may be closed already, and waiting for a disconnect
        // is not allowed in that state.
        if (m_socket.state() != QAbstractSocket::UnconnectedState) {
            m_socket.waitForDisconnected(scaledMs(2000));
        }
    }

private:
    QTcpSocket m_socket;
};

void sendAndClose(quint16 port, const QByteArray &bytes) {
    Client client(port);
    // With no bytes the client just connects and closes; waiting for an empty write would report a
    // failure.
    if (!bytes.isEmpty()) {
        client.send(bytes);
    }
    client.close();
}

// Everything the first peer that connects to the server sends until it closes.
QByteArray receiveOne(QTcpServer &server) {
    if (!waitUntil([&] { return server.hasPendingConnections(); })) {
        return {};
    }
    // The server stays the owner of this socket, so it is not deleted here.
    QTcpSocket *socket = server.nextPendingConnection();
    QByteArray data;
    waitUntil([&] {
        data += socket->readAll();
        return socket->state() == QAbstractSocket::UnconnectedState;
    });
    // Picks up what is still buffered when the wait ends, also when it ends by its timeout.
    data += socket->readAll();
    return data;
}

class SingleInstanceGuardTest : public ::testing::Test {
protected:
    // Binds a guard as the running instance.
    void startFirst(SingleInstanceGuard &guard) { ASSERT_TRUE(runTask(guard.ensureSingleInstanceOrExit())); }

    bool broughtToFrontWithin(std::chrono::milliseconds timeout = 2000ms) {
        return waitUntil([&] { return windows.calls == kBroughtToFront; }, timeout);
    }

    // Waits until the guard has served that many connections in all.
    static bool servedCount(QSignalSpy &served, int count) {
        // The count runs from the spy's creation and must match exactly, so each caller passes the
        // running total and not the number of new connections.
        return waitUntil([&] { return served.count() == count; });
    }

    const quint16 port = kPort;
    // The guard is built from address and port only and reaches both fakes through the scope, so
    // they must be in place before a test runs it.
    FakeProcessTable &processes = putInScope<ProcessTable, FakeProcessTable>();
    RecordingWindowManager &windows = putInScope<WindowManager, RecordingWindowManager>();
};

}  // namespace

TEST_F(SingleInstanceGuardTest, SecondInstanceAsksTheFirstToComeToTheFrontAndStops) {
    SingleInstanceGuard first(kAddress, port);
    startFirst(first);
    EXPECT_TRUE(first.isListening());
    // The bind succeeded at once, so there was no reason to look at the processes.
    EXPECT_TRUE(processes.queried.isEmpty());
    // Asking again keeps the listener and does not look at the process list.
    EXPECT_TRUE(runTask(first.ensureSingleInstanceOrExit()));

    processes.running = {ownImageName()};
    SingleInstanceGuard second(kAddress, port);
    EXPECT_FALSE(runTask(second.ensureSingleInstanceOrExit()));
    EXPECT_FALSE(second.isListening());
    // The search stops at the first name that is running; the guard's two other names are not
    // asked for.
    EXPECT_EQ(processes.queried, QStringList({ownImageName()}));
    EXPECT_TRUE(processes.killed.isEmpty());
    EXPECT_TRUE(broughtToFrontWithin());
}

TEST_F(SingleInstanceGuardTest, OnlyMessagesStartingWithFocusBringTheWindowForward) {
    SingleInstanceGuard guard(kAddress, port);
    startFirst(guard);
    QSignalSpy served(&guard, &SingleInstanceGuard::connectionServed);
    // Leading blanks and letter case are ignored, but the word must come first and the whole
    // message must be valid UTF-8 within the limit. The word takes 5 bytes, so the limit minus 5
    // blanks fills it exactly and minus 4 goes one byte over.
    const struct {
        const char *name;
        QByteArray bytes;
        bool brings;
    } cases[] = {
        {"plain", "focus", true},
        {"capitals, blanks and more text", "  \t FOCUS agora, por favor\r\n", true},
        {"other text", "hello focus", false},
        {"prefix inside a word", "refocus", false},
        {"nothing sent", "", false},
        {"malformed UTF-8 after the word", "focus\xff\xfe", false},
        {"incomplete UTF-8 sequence at the end", "focus \xc3", false},
        {"accented text", "focus s\xc3\xa3o paulo", true},
        {"text up to the message limit", "focus" + QByteArray(SingleInstanceGuard::kMaxMessageBytes - 5, ' '), true},
        {"one byte over the limit", "focus" + QByteArray(SingleInstanceGuard::kMaxMessageBytes - 4, ' '), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        windows.calls.clear();
        // The spy counts across all the cases, so each one waits for one more than it found.
        const int before = static_cast<int>(served.count());
        sendAndClose(port, c.bytes);
        // The signal marks the end of the guard's work on the connection. That lets a message
        // without effect be checked at once, instead of waiting to see that nothing happens.
        ASSERT_TRUE(servedCount(served, before + 1));
        if (c.brings) {
            EXPECT_EQ(windows.calls, kBroughtToFront);
        } else {
            EXPECT_TRUE(windows.calls.isEmpty()) << windows.calls.join(QLatin1Char(',')).toStdString();
        }
    }
}

TEST_F(SingleInstanceGuardTest, ASilentConnectionWaitsForItsPeerWhileOthersAreServed) {
    SingleInstanceGuard guard(kAddress, port);
    startFirst(guard);

    QSignalSpy served(&guard, &SingleInstanceGuard::connectionServed);

    // Connected first, the silent peer does not hold up the next one.
    Client slow(port);
    sendAndClose(port, "focus");
    ASSERT_TRUE(servedCount(served, 1));
    EXPECT_EQ(windows.calls, kBroughtToFront);

    // The first connection's text is joined until its peer closes. A short
    // connection opened after each piece marks the guard's turn past it.
    windows.calls.clear();
    // The two pieces join to "FOcus", which is accepted only as a whole. Judged one by one,
    // neither piece would bring the window forward.
    slow.send("FO");
    sendAndClose(port, "ping");
    ASSERT_TRUE(servedCount(served, 2));
    EXPECT_TRUE(windows.calls.isEmpty());
    slow.send("cus");
    sendAndClose(port, "ping");
    ASSERT_TRUE(servedCount(served, 3));
    EXPECT_TRUE(windows.calls.isEmpty());
    slow.close();
    // One "focus", two "ping" and now the slow client make four. It is counted only after it
    // closes, although it connected first.
    ASSERT_TRUE(servedCount(served, 4));
    EXPECT_EQ(windows.calls, kBroughtToFront);
}

TEST_F(SingleInstanceGuardTest, AnEndlessStreamIsCutOffAtTheMessageLimit) {
    SingleInstanceGuard guard(kAddress, port);
    startFirst(guard);
    QSignalSpy served(&guard, &SingleInstanceGuard::connectionServed);

    QTcpSocket stream;
    stream.connectToHost(kAddress, port);
    ASSERT_TRUE(stream.waitForConnected(scaledMs(2000)));
    // 5 + 4096 = 4101 bytes for each write.
    const QByteArray chunk = "focus" + QByteArray(4096, 'x');
    qint64 sent = 0;
    const bool cut = waitUntil([&] {
        // The guard hanging up is the end being waited for; it shows here as a socket that is no
        // longer connected.
        if (stream.state() != QAbstractSocket::ConnectedState) {
            return true;
        }
        // Adds more only while less than 64 KiB is queued, so the sender's buffer stays bounded
        // when the other side reads slowly or has stopped.
        if (stream.bytesToWrite() < 64 * 1024) {
            sent += stream.write(chunk);
        }
        return false;
    });
    EXPECT_TRUE(cut) << "the listener was still reading after " << sent << " bytes";
    // Served (and dropped) without a word to the window.
    ASSERT_TRUE(servedCount(served, 1));
    EXPECT_TRUE(windows.calls.isEmpty());

    // The listener goes on serving others.
    sendAndClose(port, "focus");
    EXPECT_TRUE(broughtToFrontWithin());
}

TEST_F(SingleInstanceGuardTest, BackgroundScannerIsAskedFirstAndTheWindowManagerIsTheFallback) {
    SingleInstanceGuard guard(kAddress, port);
    startFirst(guard);
    QSignalSpy served(&guard, &SingleInstanceGuard::connectionServed);

    int scannerCalls = 0;
    // The channel is static and serves whichever guard gets a message, and it can be replaced
    // while a guard is listening.
    SingleInstanceGuard::setBringToFrontChannel([&scannerCalls]() -> QCoro::Task<> {
        ++scannerCalls;
        co_return;
    });
    sendAndClose(port, "focus");
    ASSERT_TRUE(servedCount(served, 1));
    EXPECT_EQ(scannerCalls, 1);
    // A channel that succeeds is enough; the window manager is not asked as well.
    EXPECT_TRUE(windows.calls.isEmpty());

    SingleInstanceGuard::setBringToFrontChannel([&scannerCalls]() -> QCoro::Task<> {
        ++scannerCalls;
        throw StateError(QStringLiteral("channel not registered"));
        // Never reached, but it makes the lambda a coroutine. Without it the exception would leave
        // the call itself and not travel in the task.
        co_return;
    });
    sendAndClose(port, "focus");
    ASSERT_TRUE(servedCount(served, 2));
    EXPECT_EQ(windows.calls, kBroughtToFront);
    // The failing channel was tried first, once, before the window manager took over.
    EXPECT_EQ(scannerCalls, 2);

    // A failing window-manager step ends the fallback quietly.
    windows.calls.clear();
    // The channel set above still throws, so this message goes to the window manager again. The
    // error at "show" leaves out "restore" and "focus", and the connection still counts as served.
    windows.failAt = QStringLiteral("show");
    sendAndClose(port, "focus");
    ASSERT_TRUE(servedCount(served, 3));
    EXPECT_EQ(windows.calls, QStringList({QStringLiteral("ensureInitialized"), QStringLiteral("show")}));
}

TEST_F(SingleInstanceGuardTest, PortHeldByAnotherProgramWhileThisAppRunsSendsFocusThereAndStops) {
    QTcpServer foreign;
    ASSERT_TRUE(foreign.listen(kAddress, port));
    // Written in capitals on purpose: it matches "Quarvex.exe", the last of the guard's names,
    // which is why all of them are asked for.
    processes.running = {QStringLiteral("QUARVEX.EXE")};

    SingleInstanceGuard guard(kAddress, port);
    EXPECT_FALSE(runTask(guard.ensureSingleInstanceOrExit()));
    // The guard has already returned by now; its connection waited in the server's queue until the
    // test came to read it.
    EXPECT_EQ(receiveOne(foreign), QByteArray("focus"));
    EXPECT_EQ(processes.queried, guard.imageNames());
    EXPECT_TRUE(processes.killed.isEmpty());
    EXPECT_FALSE(guard.isListening());
}

TEST_F(SingleInstanceGuardTest, NoRunningAppEndsTheGhostsAndRetriesTheBind350msLater) {
    FakeClock clock;
    ScopedClock scopedClock(&clock);
    auto ghost = std::make_unique<QTcpServer>();
    ASSERT_TRUE(ghost->listen(kAddress, port));
    // Stands for the leftover process that held the port: only ending the last name closes the
    // server, so the first kill alone would not free it.
    processes.onKill = [&ghost](const QString &name) {
        if (name == QLatin1String("Quarvex.exe")) {
            ghost.reset();
        }
    };

    SingleInstanceGuard guard(kAddress, port);
    EXPECT_EQ(guard.imageNames(),
              QStringList({ownImageName(), QStringLiteral("Quarvex_.exe"), QStringLiteral("Quarvex.exe")}));
    // The task is held and not awaited, so the test can look at the state while the guard waits on
    // the fake clock.
    QCoro::Task<bool> running = guard.ensureSingleInstanceOrExit();
    ASSERT_TRUE(waitUntil([&] { return clock.pendingCount() == 1; }));
    EXPECT_EQ(processes.queried, guard.imageNames());
    // The own image name is looked for but not killed, since that would end the running program
    // itself.
    EXPECT_EQ(processes.killed, QStringList({QStringLiteral("Quarvex_.exe"), QStringLiteral("Quarvex.exe")}));

    // One millisecond short of the delay nothing may happen; the next one completes the 350.
    clock.advance(349ms);
    EXPECT_EQ(clock.pendingCount(), 1) << "still waiting to bind again";
    EXPECT_FALSE(guard.isListening());
    clock.advance(1ms);
    // A task can be moved but not copied, so it is handed over to the runner.
    EXPECT_TRUE(runTask(std::move(running)));
    EXPECT_TRUE(guard.isListening());

    sendAndClose(port, "focus");
    EXPECT_TRUE(broughtToFrontWithin());
}

// No kill hook is set here, so the port stays taken. The guard tries the bind a second time and
// then gives way instead of repeating the kills.
TEST_F(SingleInstanceGuardTest, PortStillTakenAfterTheKillsSendsFocusAndStops) {
    FakeClock clock;
    ScopedClock scopedClock(&clock);
    QTcpServer foreign;
    ASSERT_TRUE(foreign.listen(kAddress, port));

    SingleInstanceGuard guard(kAddress, port);
    QCoro::Task<bool> running = guard.ensureSingleInstanceOrExit();
    ASSERT_TRUE(waitUntil([&] { return clock.pendingCount() == 1; }));
    clock.advance(350ms);
    EXPECT_FALSE(runTask(std::move(running)));
    EXPECT_EQ(processes.killed.size(), 2);
    EXPECT_EQ(receiveOne(foreign), QByteArray("focus"));
}

TEST_F(SingleInstanceGuardTest, ProcessListThatCannotRunRaisesOutOfTheGuard) {
    QTcpServer foreign;
    ASSERT_TRUE(foreign.listen(kAddress, port));
    processes.failToStart = true;
    SingleInstanceGuard guard(kAddress, port);
    // Without the list the guard cannot tell a running program from a leftover, so the error
    // reaches the caller instead of an answer of true or false.
    EXPECT_THROW(runTask(guard.ensureSingleInstanceOrExit()), StateError);
    // A focus message would have been connected before the guard gave up.
    EXPECT_FALSE(foreign.waitForNewConnection(0));
}

TEST_F(SingleInstanceGuardTest, PortComesFromTheEnvironmentWhenValid) {
    // Blanks around the number are accepted. Text, 0 and 70000, which is above the 65535 a port
    // can hold, all fall back to the default.
    const struct {
        const char *value;
        quint16 expected;
    } cases[] = {{"47123", 47123}, {" 5000 ", 5000}, {"", 45871}, {"abc", 45871}, {"0", 45871}, {"70000", 45871}};
    for (const auto &c : cases) {
        qputenv("QV_SINGLE_INSTANCE_PORT", c.value);
        EXPECT_EQ(SingleInstanceGuard::defaultPort(), c.expected) << c.value;
    }
    // The variable belongs to the whole process, so it is removed before later tests can read it.
    qunsetenv("QV_SINGLE_INSTANCE_PORT");
    EXPECT_EQ(SingleInstanceGuard::defaultPort(), 45871);
}

// The listener never leaves the loopback network, whatever it is given.
TEST_F(SingleInstanceGuardTest, AddressIsALoopbackOneOr127001) {
    const struct {
        const char *value;
        const char *expected;
    } cases[] = {{"127.0.0.9", "127.0.0.9"}, {" 127.3.4.5 ", "127.3.4.5"}, {"", "127.0.0.1"},
                 {"abc", "127.0.0.1"},       {"10.0.0.1", "127.0.0.1"},   {"0.0.0.0", "127.0.0.1"},
                 {"::1", "127.0.0.1"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        qputenv("QV_SINGLE_INSTANCE_ADDRESS", c.value);
        EXPECT_EQ(SingleInstanceGuard::defaultAddress(), QHostAddress(QString::fromLatin1(c.expected)));
        EXPECT_EQ(SingleInstanceGuard(kPort).address(), QHostAddress(QString::fromLatin1(c.expected)));
        // The same rule holds for an address passed in directly, so a caller cannot get round it
        // by skipping the environment.
        EXPECT_EQ(SingleInstanceGuard(QHostAddress(QString::fromLatin1(c.value).trimmed()), kPort).address(),
                  QHostAddress(QString::fromLatin1(c.expected)));
    }
    qunsetenv("QV_SINGLE_INSTANCE_ADDRESS");
    EXPECT_EQ(SingleInstanceGuard::defaultAddress(), QHostAddress(QHostAddress::LocalHost));
}

#ifdef Q_OS_LINUX
#include <QProcess>
#include <QTemporaryDir>

// The /proc table finds processes by executable name and ends them.
TEST(ProcessTableTest, FindsAndEndsProcessesByImageNameWithoutLetterCase) {
    // A copy of sleep under a name no other process has.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The process id makes the name unique, so the kill below cannot hit another run of the tests.
    const QString name = QStringLiteral("qvghost%1").arg(QCoreApplication::applicationPid());
    const QString copy = dir.filePath(name);
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), copy));
    // The copy needs the right to execute, or the process could not be started.
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner);

    std::unique_ptr<ProcessTable> table = createPlatformProcessTable();
    EXPECT_TRUE(runTask(table->hasProcessWithImageName(ownImageName())));
    EXPECT_FALSE(runTask(table->hasProcessWithImageName(name)));

    QProcess ghost;
    // Sleeps 30 seconds, well beyond the 5 allowed for the kill, so it cannot pass by ending on
    // its own.
    ghost.start(copy, {QStringLiteral("30")});
    ASSERT_TRUE(ghost.waitForStarted(5000));
    EXPECT_TRUE(runTask(table->hasProcessWithImageName(name.toUpper())));

    runTask(table->killByImageName(name.toUpper()));
    ASSERT_TRUE(ghost.waitForFinished(5000));
    // QProcess reports an end by signal as a crash; a sleep that had run out would give a normal
    // exit.
    EXPECT_EQ(ghost.exitStatus(), QProcess::CrashExit);
    // waitForFinished() has already collected the child, so no dead entry under its name remains
    // in /proc.
    EXPECT_FALSE(runTask(table->hasProcessWithImageName(name)));
}
#endif
