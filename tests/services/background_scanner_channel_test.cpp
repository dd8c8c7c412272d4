/*
 * Checks how barcodes scanned while the application is in the background lead to a payment being
 * opened. The scanner talks to the platform runner over a channel: it starts, pauses and stops the
 * hook there, and receives onScan and onActivation in return. The tests replace that channel, the
 * window manager and the clock, then compare the calls sent, the codes opened and the log lines. A
 * scan has to pass the tenant check and the cash desk permission before its code is handed on.
 */
#include "async_helpers.h"
#include "fake_background_scanner_channel.h"
#include "test_environment.h"

#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/platform/window_manager.h"
#include "core/state/app_scope.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/local_app_config_store.h"
#include "utils/pix/pix_txid_cache.h"
#include "utils/startup/windows_single_instance_guard.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

TEST(BackgroundScannerLogicTest, TenantOfAScannedCode) {
    struct Case {
        std::optional<qint64> tenant;
        const char *text;
        bool expected;
    };
    // A client code of 1000 plus the tenant counts as that tenant, on either side of the
    // comparison: 1005 becomes 5, so it matches QV5P123. The reduction happens once, which is why
    // 2005 doesn't match. Spaces and letter case in the text don't matter, while zero, negative
    // and unknown tenants match nothing.
    const Case cases[] = {
        {1005, "QV5P123", true},   // the cache holds the client code
        {5, "QV1005P123", true},   // the id carries the client code
        {5, " qv5p123 ", true},
        {6, "QV5P123", false},
        {2005, "QV5P123", false},  // 2005 reduces to 1005, not 5
        {0, "QV5P123", false},
        {-5, "QV5P123", false},
        {std::nullopt, "QV5P123", false},
        {5, "7891234567895", false},
        {5, "", false},
    };
    // The message prints an unknown tenant as -999, a value that no case uses, so a failure can be
    // traced to its row.
    for (const Case &c : cases) {
        EXPECT_EQ(shouldOpenCaixaFromBackgroundScan(c.tenant, QString::fromUtf8(c.text)), c.expected)
            << c.text << " / " << c.tenant.value_or(-999);
    }
    // This check looks at the form of the code alone and takes no tenant.
    EXPECT_TRUE(isWindowsBackgroundScannerPayload(QStringLiteral("QV12P4587")));
    EXPECT_FALSE(isWindowsBackgroundScannerPayload(QStringLiteral("CUPOM-4587")));
}

TEST(ScannerPauseBridgeTest, NotifiesTheHookWhenOneIsSet) {
    // The hook is static and could be left over from another test, so it is cleared first.
    // Notifying without a hook must simply do nothing.
    ScannerPauseBridge::setHook({});
    EXPECT_NO_THROW(ScannerPauseBridge::notify(true));
    QList<bool> seen;
    ScannerPauseBridge::setHook([&](bool paused) { seen << paused; });
    ScannerPauseBridge::notify(true);
    ScannerPauseBridge::notify(false);
    // The hook captures the local list by reference, so it has to be removed before the test
    // returns.
    ScannerPauseBridge::setHook({});
    EXPECT_EQ(seen, (QList<bool>{true, false}));
}

namespace {

// Notes the window actions in the order they were asked for. The isMinimized query isn't noted, so
// the tests compare actions alone.
class RecordingWindowManager final : public WindowManager {
public:
    QStringList steps;
    QCoro::Task<> ensureInitialized() override { steps << "init"; co_return; }
    QCoro::Task<> setFullScreen(bool) override { steps << "fullscreen"; co_return; }
    QCoro::Task<> show() override { steps << "show"; co_return; }
    QCoro::Task<> focus() override { steps << "focus"; co_return; }
    QCoro::Task<> maximize() override { steps << "maximize"; co_return; }
    QCoro::Task<> restore() override { steps << "restore"; co_return; }
    QCoro::Task<bool> isMinimized() override { co_return false; }
};

class BackgroundScannerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Just the scanner's own lines are kept, so that log output from other code can't disturb
        // the exact comparisons.
        sink = addDebugPrintSink([this](const QString &line) {
            if (line.startsWith("[BgScanner]")) {
                lines << line;
            }
        });
    }
    void TearDown() override {
        // The sink captures the fixture, so it must be gone before the fixture is destroyed.
        removeDebugPrintSink(sink);
    }

    static void setSetting(const char *value) {
        runTask(LocalAppConfigStore::ensureLoaded());
        runTask(LocalAppConfigStore::writeString(CouponPreferences::kWindowsBackgroundScannerKey, value));
    }

    WindowsBackgroundScanner &boundScanner() {
        WindowsBackgroundScanner &scanner = WindowsBackgroundScanner::instance();
        // The permission is read from the fixture at the time of each call, so a test can change
        // cashDeskAllowed after binding. The code is taken by value because a coroutine may
        // outlive the caller's string.
        scanner.bind([this] { return cashDeskAllowed; },
                     [this](QString code) -> QCoro::Task<> {
                         opened << code;
                         co_return;
                     });
        return scanner;
    }

    // Starts the hook for the tenant of client code 1005.
    WindowsBackgroundScanner &runningScanner() {
        AuthPreferences::saveCodigoCliente(QStringLiteral("1005"));
        setSetting("true");
        // The start call has to answer true, since an absent result counts as a failed start.
        channel.setResult("start", true);
        WindowsBackgroundScanner &scanner = boundScanner();
        runTask(scanner.sync());
        EXPECT_TRUE(scanner.running());
        // The calls and lines of the start are dropped, so that a test sees just what it causes
        // itself.
        channel.clearCalls();
        lines.clear();
        return scanner;
    }

    // These initialisers run before SetUp and the test body, so the fakes are in the scope before
    // a test asks for the scanner instance.
    FakeBackgroundScannerChannel &channel = putInScope<BackgroundScannerChannel, FakeBackgroundScannerChannel>();
    RecordingWindowManager &windows = putInScope<WindowManager, RecordingWindowManager>();
    FakeClock clock;
    ScopedClock scopedClock{&clock};
    bool cashDeskAllowed = true;
    QStringList opened;
    QStringList lines;
    int sink = 0;
};

// Builds the arguments of an onScan call. An invalid tenantMatch leaves the key out, which is a
// different input from a key holding false.
QVariantMap scan(const QString &code, QVariant tenantMatch) {
    QVariantMap map{{"code", code}};
    if (tenantMatch.isValid()) {
        map.insert("tenantMatch", tenantMatch);
    }
    return map;
}

}  // namespace

TEST_F(BackgroundScannerTest, FirstBindInstallsTheHandlersOnce) {
    WindowsBackgroundScanner &scanner = WindowsBackgroundScanner::instance();
    EXPECT_EQ(&scanner, &WindowsBackgroundScanner::instance());
    EXPECT_FALSE(scanner.bound());
    EXPECT_FALSE(ScannerPauseBridge::hasHook());

    boundScanner();
    // The second bind brings new callbacks, but the channel handlers stay installed once.
    // Installing them again would show as a count of 2.
    scanner.bind([] { return false; }, {});
    EXPECT_TRUE(scanner.bound());
    EXPECT_EQ(channel.handlerInstalls(), 1);
    EXPECT_TRUE(ScannerPauseBridge::hasHook());

    // The later bind replaced the callbacks: the user may no longer open payments.
    AuthPreferences::saveCodigoCliente(QStringLiteral("1005"));
    runTask(channel.deliver("onScan", scan("QV5P77", true)));
    EXPECT_EQ(channel.methods(), QStringList());

    // A second instance of the application asks this one forward through the runner.
    runTask(SingleInstanceGuard::bringQuarvexWindowToFront());
    EXPECT_EQ(channel.methods(), QStringList{"bringToFront"});
    // The runner did the work, so the window manager wasn't needed as a fallback.
    EXPECT_TRUE(windows.steps.isEmpty());
}

TEST_F(BackgroundScannerTest, SyncStartsForTheTenantOrStops) {
    AuthPreferences::saveCodigoCliente(QStringLiteral("1005"));
    WindowsBackgroundScanner &scanner = boundScanner();

    // Setting absent: off, and stop goes out even though the hook never started.
    runTask(scanner.sync());
    EXPECT_EQ(channel.methods(), QStringList{"stop"});

    // The spaces and capitals show that the stored text is trimmed and compared without regard to
    // case.
    setSetting(" TRUE ");
    channel.clearCalls();
    channel.setResult("start", true);
    runTask(scanner.sync());
    ASSERT_EQ(channel.methods(), QStringList{"start"});
    // The runner gets the reduced tenant, 1005 - 1000 = 5, not the client code.
    EXPECT_EQ(channel.calls()[0].arguments.toMap().value("tenantCode").toLongLong(), 5);
    EXPECT_TRUE(scanner.running());
    EXPECT_EQ(lines, QStringList{"[BgScanner] hook ligado tenant=5"});

    // The user may not use the cash desk: the hook stops.
    cashDeskAllowed = false;
    channel.clearCalls();
    runTask(scanner.sync());
    EXPECT_EQ(channel.methods(), QStringList{"stop"});
    EXPECT_FALSE(scanner.running());

    // An absent result counts as a failed start.
    cashDeskAllowed = true;
    channel.setResult("start", QVariant());
    lines.clear();
    runTask(scanner.sync());
    EXPECT_FALSE(scanner.running());
    EXPECT_EQ(lines, QStringList{"[BgScanner] hook falhou tenant=5"});
}

TEST_F(BackgroundScannerTest, UnknownTenantLogsAndStops) {
    setSetting("true");
    WindowsBackgroundScanner &scanner = boundScanner();
    runTask(scanner.sync());
    // The setting is on, but no client code was saved. A stop goes out all the same, so a hook
    // that may still be running in the runner is ended.
    EXPECT_EQ(channel.methods(), QStringList{"stop"});
    EXPECT_EQ(lines, QStringList{"[BgScanner] tenant indisponível; hook não inicia"});
}

TEST_F(BackgroundScannerTest, ChannelFailuresAreLoggedOrIgnored) {
    // A separate instance on the fixture's channel, never bound, so start and stop can be called
    // without the checks that sync makes.
    WindowsBackgroundScanner scanner(&channel);
    // Not bound and not running: stop sends nothing.
    runTask(scanner.stop());
    EXPECT_TRUE(channel.calls().isEmpty());

    // A runner without the hook and a runner that reports an error are told apart: the first has a
    // fixed message, the second carries the error text.
    channel.setFailure("start", FakeBackgroundScannerChannel::Failure::missingImplementation);
    runTask(scanner.start(5));
    EXPECT_FALSE(scanner.running());
    EXPECT_EQ(lines, QStringList{"[BgScanner] plugin ausente (runner sem hook)"});

    channel.setFailure("start", FakeBackgroundScannerChannel::Failure::error);
    lines.clear();
    runTask(scanner.start(5));
    EXPECT_FALSE(scanner.running());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("[BgScanner] start falhou: ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains("falha no runner"));

    channel.setFailure("start", FakeBackgroundScannerChannel::Failure::none);
    channel.setResult("start", true);
    runTask(scanner.start(5));
    // A missing implementation on stop is passed over in silence, while the error case further
    // down is logged. In both the scanner ends up not running.
    channel.setFailure("stop", FakeBackgroundScannerChannel::Failure::missingImplementation);
    lines.clear();
    runTask(scanner.stop());
    EXPECT_FALSE(scanner.running());
    EXPECT_TRUE(lines.isEmpty());

    // It must be running again, because a stop on an idle, unbound scanner sends nothing to the
    // channel.
    runTask(scanner.start(5));
    channel.setFailure("stop", FakeBackgroundScannerChannel::Failure::error);
    runTask(scanner.stop());
    EXPECT_FALSE(scanner.running());
    // The first line is from the start that succeeded after the list was last cleared, so the stop
    // failure is at index 1.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith("[BgScanner] stop: "));

    // The null channel of a host without the hook.
    NullBackgroundScannerChannel none;
    WindowsBackgroundScanner bare(&none);
    lines.clear();
    runTask(bare.start(5));
    runTask(bare.stop());
    EXPECT_EQ(lines, QStringList{"[BgScanner] plugin ausente (runner sem hook)"});
}

TEST_F(BackgroundScannerTest, PauseOnlyWhileRunning) {
    WindowsBackgroundScanner &scanner = boundScanner();
    ScannerPauseBridge::notify(true);
    runTask(scanner.setPaused(true));
    // Gives a call started through the bridge the chance to reach the channel before its absence
    // is checked.
    pumpEvents();
    EXPECT_TRUE(channel.calls().isEmpty());

    runningScanner();
    ScannerPauseBridge::notify(true);
    // The bridge returns before the channel call is made or finished, so the test has to wait for
    // it.
    waitUntil([&] { return !channel.calls().isEmpty(); });
    ASSERT_EQ(channel.methods(), QStringList{"setPaused"});
    EXPECT_EQ(channel.calls()[0].arguments.toMap(), (QVariantMap{{"paused", true}}));

    // A pause that fails is neither thrown nor logged, and the hook still counts as running.
    channel.setFailure("setPaused", FakeBackgroundScannerChannel::Failure::error);
    EXPECT_NO_THROW(runTask(scanner.setPaused(false)));
    EXPECT_TRUE(scanner.running());
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(BackgroundScannerTest, MatchingPaymentCodeComesForwardAndOpensAfterTheDelay) {
    runningScanner();
    // The task is kept, not awaited: it is waiting for the fake clock, and awaiting it here would
    // block the test. The window is already asked forward before the delay.
    auto handling = channel.deliver("onScan", scan("  QV5P4587 ", true));
    EXPECT_EQ(channel.methods(), QStringList{"bringToFront"});
    // 79 ms isn't enough and one more reaches 80 ms, which pins the delay from both sides.
    clock.advance(79ms);
    pumpEvents();
    EXPECT_TRUE(opened.isEmpty());
    clock.advance(1ms);
    runTask(std::move(handling));
    EXPECT_EQ(opened, QStringList{"QV5P4587"});
    EXPECT_TRUE(lines.isEmpty());

    // Two scans each open their own payment.
    auto second = channel.deliver("onScan", QVariantHash{{"code", "QV1005P9"}, {"tenantMatch", true}});
    // These arguments came as a QVariantHash instead of a map and are accepted too. The clock must
    // move another 80 ms because each scan has its own delay.
    clock.advance(80ms);
    runTask(std::move(second));
    EXPECT_EQ(opened, (QStringList{"QV5P4587", "QV1005P9"}));
}

TEST_F(BackgroundScannerTest, ScansWithoutAMatchAreIgnoredAndLogged) {
    runningScanner();
    struct Case {
        const char *name;
        QVariant arguments;
        bool logged;
    };
    // The match flag has to be a real boolean true, and even then the code is compared with tenant
    // 5 again, so QV6P1 is refused. Rows without usable text, such as spaces or the number 42, are
    // dropped without a log line.
    const Case cases[] = {
        {"tenantMatch absent", scan("QV5P1", QVariant()), true},
        {"tenantMatch as text", scan("QV5P1", QStringLiteral("true")), true},
        {"plain text code", QStringLiteral("QV5P1"), true},
        {"other tenant", scan("QV6P1", true), true},
        {"not a payment code", scan("7891234567895", true), true},
        {"blank code", scan("   ", true), false},
        {"code of another type", QVariant(42), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        runTask(channel.deliver("onScan", c.arguments));
        EXPECT_EQ(lines, c.logged ? QStringList{"[BgScanner] ignorado (tenant diferente ou payload inválido)"}
                                  : QStringList{});
    }
    // An unknown method name must not be treated as a scan, even with a code in its arguments.
    runTask(channel.deliver("onSomethingElse", QStringLiteral("QV5P1")));
    EXPECT_TRUE(channel.calls().isEmpty());
    EXPECT_TRUE(opened.isEmpty());

    // A matching code while the user may not use the cash desk: nothing, not even a log line.
    cashDeskAllowed = false;
    lines.clear();
    runTask(channel.deliver("onScan", scan("QV5P1", true)));
    EXPECT_TRUE(channel.calls().isEmpty());
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(BackgroundScannerTest, ActivationHandsAnyCodeToThePaymentAndFallsBackToTheWindow) {
    boundScanner();
    // The null-like runner cannot bring the window forward: the window manager does.
    channel.setFailure("bringToFront", FakeBackgroundScannerChannel::Failure::missingImplementation);
    auto handling = channel.deliver("onActivation", QStringLiteral("  CUPOM-77 "));
    // The window actions are done before the clock moves, so coming forward doesn't wait for the
    // 80 ms.
    EXPECT_EQ(windows.steps, (QStringList{"show", "focus"}));
    clock.advance(80ms);
    runTask(std::move(handling));
    // An activation needs neither a match flag nor the form of a payment code. The text is trimmed
    // and passed on.
    EXPECT_EQ(opened, QStringList{"CUPOM-77"});

    // Without a code there is nothing to open. The task also ends without the clock being moved,
    // so this path skips the delay.
    runTask(channel.deliver("onActivation", QVariant()));
    EXPECT_EQ(opened.size(), 1);
}
