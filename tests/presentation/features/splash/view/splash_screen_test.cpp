/*
 * Runs the splash screen against a fake service and a fake clock, and checks which route it asks
 * for or which failure it shows. A StartScreenTest case first prepares what the run will meet,
 * such as the service, the internet, the store or the session, then calls open() and waits for a
 * navigation or a failure. Routes are read from a signal spy, so no next page has to exist. Timed
 * behaviour is triggered by moving the clock, which keeps the retry and watchdog periods exact.
 * The last two tests need no screen: one sorts error texts, the other probes the secure store
 * directly.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core_ui/theme/app_colors.h"
#include "core_ui/theme/readable_color.h"
#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core/storage/secure_store.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "offline/storage/offline_password_store.h"
#include "presentation/features/offline/offline_access_launcher.h"
#include "presentation/features/offline/widgets/offline_password_dialog.h"
#include "presentation/features/splash/view/splash_screen.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/home_screen_preferences.h"
#include "utils/access/permission_service.h"
#include "utils/startup/secure_storage_health.h"

#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Handed to service.count() together with the ping path: comparing the count before and after
// shows whether a new run really reached the service.
const QString kGetStartScreen = u"GET"_s;
const QString kPingStartScreen = u"/api/ping"_s;
const QString kProbeStartScreen = u"/generate_204"_s;

// A store that gives back something else than was written for the probe.
class MisreadingSecureStore final : public SecureStore {
public:
    // The probe key answers with a fixed text whatever was written, so a write followed by a read
    // never matches. Other keys go to the in-memory store, so the rest of the startup still reads
    // its own values.
    std::optional<QString> read(const QString &key) override {
        if (key == SecureStorageHealth::kProbeKey) {
            return u"outro"_s;
        }
        return m_inner.read(key);
    }
    void write(const QString &key, const QString &value) override { m_inner.write(key, value); }
    // Notes the key before passing the call on, so a test can tell a deleted key from one that was
    // never written.
    void remove(const QString &key) override {
        removed.append(key);
        m_inner.remove(key);
    }
    QMap<QString, QString> readAll() override { return m_inner.readAll(); }
    void removeAll() override { m_inner.removeAll(); }

    // Keys in the order of the calls, repeats included.
    QStringList removed;

private:
    InMemorySecureStore m_inner;
};

// Owns the screen, the clock it runs on and the debug lines printed meanwhile. The screen is not
// built in SetUp(), so a test can change the service or the scope before open().
class StartScreenTest : public ConnectivityTestFixture {
protected:
    StartScreenTest() : ConnectivityTestFixture(u"machine-xyz"_s) {}

    void SetUp() override {
        // A fatal assertion returns only from the function it stands in; this macro makes the
        // failure end this SetUp() too, before the sink is added.
        ASSERT_NO_FATAL_FAILURE(ConnectivityTestFixture::SetUp());
        // The sink holds a pointer to this fixture, so it has to be removed before the fixture is
        // gone.
        m_sink = addDebugPrintSink([this](const QString &line) { lines.append(line); });
    }

    void TearDown() override {
        // The screen goes first, so whatever it does while closing still finds the sink and the
        // base fixture in place.
        screen.reset();
        removeDebugPrintSink(m_sink);
        ConnectivityTestFixture::TearDown();
    }


    // The spy is attached before the window is shown, so a navigation from the first run is
    // counted even if it comes while this function still waits for the window.
    void open() {
        screen = std::make_unique<SplashScreen>(OfflineAccessLauncher::entryHooks());
        navigations = std::make_unique<QSignalSpy>(screen.get(), &SplashScreen::navigationRequested);
        screen->resize(900, 700);
        screen->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
    }

    // Both conditions are needed. An automatic retry leaves the old error text up while it runs,
    // so the text alone would be satisfied by the previous failure.
    bool waitForFailure() {
        return waitUntil([this] { return screen->errorText().has_value() && !screen->isRunning(); });
    }
    // Ends on success and on failure alike; the caller has to look at the error text to know which
    // it was.
    bool waitForRunEnd() { return waitUntil([this] { return !screen->isRunning(); }); }

    QAbstractButton *retryButton() const { return screen->findChild<QAbstractButton *>(u"splashRetryButton"_s); }
    QAbstractButton *offlineButton() const { return screen->findChild<QAbstractButton *>(u"splashOfflineButton"_s); }
    // Compares the icon by the name kept in the label's property rather than by its pixels. The
    // label must exist in the screen, whether or not a failure is showing.
    QString failureGlyph() const {
        return screen->findChild<QLabel *>(u"splashFailureIcon"_s)->property("glyph").toString();
    }

    FakeClock clock;
    // Declared after the clock it points to and before the screen. Members are destroyed in
    // reverse order, so the screen is gone before the clock is.
    ScopedClock scopedClock{&clock};
    std::unique_ptr<SplashScreen> screen;
    std::unique_ptr<QSignalSpy> navigations;
    QStringList lines;

private:
    int m_sink = 0;
};

}  // namespace

TEST_F(StartScreenTest, ReachableServiceEndsOnTheLoginAndWritesThePointConfiguration) {
    open();
    ASSERT_TRUE(waitUntil([this] { return navigations->count() == 1; }));
    EXPECT_EQ(navigations->first().first().toString(), u"/login"_s);
    EXPECT_EQ(AppScope::root().get<AuthController>().state().status, AuthStatus::unauthenticated);
    // The navigation alone would not show that the configuration was written on the way, so the
    // file is looked up on disk.
    EXPECT_TRUE(QFile::exists(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                              u"/data/point_config.json"_s));
    // The navigation is signalled from inside the run, so it can be counted before the run is
    // over. The end is awaited before the timers are checked.
    ASSERT_TRUE(waitForRunEnd());
    EXPECT_FALSE(screen->errorText());
    EXPECT_TRUE(screen->isWatchdogActive());
    EXPECT_FALSE(screen->isAutoRetryActive());
}

// Goes through three runs: a first failure, an automatic retry that fails again, and a retry that
// succeeds once the service is back.
TEST_F(StartScreenTest, UnreachableServiceShowsTheDiagnosisRetriesEvery8sAndMovesOnWhenItIsBack) {
    setServiceUp(false);
    open();
    ASSERT_TRUE(waitForFailure());
    EXPECT_EQ(screen->errorTitle(), u"Servidor indisponivel"_s);
    EXPECT_TRUE(screen->errorText()->contains(u"127.0.0.1"_s));
    EXPECT_EQ(screen->errorKind(), ConnectivityKind::serverUnavailable);
    EXPECT_EQ(failureGlyph(), u"cloudOff"_s);
    EXPECT_TRUE(visibleText(screen.get()).contains(*screen->errorText()));
    ASSERT_TRUE(offlineButton());
    EXPECT_TRUE(offlineButton()->isVisible());
    EXPECT_TRUE(screen->isAutoRetryActive());
    EXPECT_FALSE(screen->isWatchdogActive()) << "no watchdog while a failure is shown";

    const int pings = service.count(kGetStartScreen, kPingStartScreen);
    clock.advance(7s);
    // Lets a timer that fired too early send its request, otherwise the unchanged count would
    // prove nothing.
    pumpEvents();
    EXPECT_EQ(service.count(kGetStartScreen, kPingStartScreen), pings) << "nothing before 8 s";
    // Completes the 8 s (7 + 1). No events are pumped here, so the checks below see the run just
    // started and not yet finished.
    clock.advance(1s);
    // The new run keeps the failure on screen while it runs, with the retry disabled.
    EXPECT_TRUE(screen->isRunning());
    EXPECT_TRUE(screen->errorText().has_value());
    EXPECT_FALSE(retryButton()->isEnabled());
    ASSERT_TRUE(waitForFailure());
    // Greater than, not plus one: the number of pings within a run is not what is tested.
    EXPECT_GT(service.count(kGetStartScreen, kPingStartScreen), pings);
    EXPECT_TRUE(retryButton()->isEnabled());
    EXPECT_EQ(navigations->count(), 0);

    setServiceUp(true);
    // The service being back is noticed only at the next tick, another 8 s later.
    clock.advance(8s);
    ASSERT_TRUE(waitUntil([this] { return navigations->count() == 1; }));
    EXPECT_EQ(navigations->first().first().toString(), u"/login"_s);
    EXPECT_FALSE(screen->isAutoRetryActive());
}

TEST_F(StartScreenTest, NoInternetShowsTheWifiIconInOrangeAndTheOfflineEntry) {
    setServiceUp(false);
    // With only the service down the kind is serverUnavailable, as in the test above; taking the
    // internet away as well turns it into noInternet.
    setInternet(false);
    open();
    ASSERT_TRUE(waitForFailure());
    EXPECT_EQ(screen->errorKind(), ConnectivityKind::noInternet);
    EXPECT_EQ(screen->errorTitle(), u"Sem internet"_s);
    EXPECT_EQ(failureGlyph(), u"wifiOff"_s);
    // The text takes the orange (#fb8c00) darkened in its hue until it reads on the page.
    EXPECT_TRUE(screen->findChild<QLabel *>(u"splashFailureText"_s)
                    ->styleSheet()
                    .contains(readableTextColor(QColor(0xFB, 0x8C, 0x00), AppColors::current().surface).name()));
    ASSERT_TRUE(offlineButton() && offlineButton()->isVisible());

    // The entry asks for the offline password; the right one leads to "/offline".
    runTask(OfflinePasswordStore::setPassword(u"certa123"_s));
    click(offlineButton());
    // The dialog is a window of its own, so it is searched among the top-level windows by its
    // title and not among the screen's children.
    ASSERT_TRUE(waitUntil([] { return findTopLevelWithText(OfflinePasswordDialogTexts::kTitle) != nullptr; }));
    QWidget *dialog = findTopLevelWithText(OfflinePasswordDialogTexts::kTitle);
    ASSERT_TRUE(dialog);
    pumpEvents();
    typeThroughWindow(dialog, u"certa123"_s);
    pressKeyThroughWindow(dialog, Qt::Key_Return);
    // A count of exactly 1 also shows that the failure itself had not navigated anywhere before.
    ASSERT_TRUE(waitUntil([this] { return navigations->count() == 1; }, 10000ms));
    EXPECT_EQ(navigations->first().first().toString(), u"/offline"_s);
}

TEST_F(StartScreenTest, TheRetryButtonClearsTheFailureAtOnceAndRunsAgain) {
    setServiceUp(false);
    open();
    ASSERT_TRUE(waitForFailure());
    const int pings = service.count(kGetStartScreen, kPingStartScreen);

    click(retryButton());
    // Differs from the automatic retry, which keeps the old failure on screen until its run gives
    // a result.
    EXPECT_FALSE(screen->errorText()) << "cleared at once";
    EXPECT_TRUE(screen->isRunning());
    EXPECT_TRUE(visibleText(screen.get()).contains(QStringLiteral("Inicializando Quarvex...")));
    // The timer is off during a run started by hand and is armed again when that run fails, as
    // checked at the end.
    EXPECT_FALSE(screen->isAutoRetryActive());

    ASSERT_TRUE(waitForFailure());
    EXPECT_GT(service.count(kGetStartScreen, kPingStartScreen), pings);
    EXPECT_TRUE(screen->isAutoRetryActive());
}

TEST_F(StartScreenTest, TheWatchdogFindsALostConnectionAfterASuccessfulRun) {
    open();
    ASSERT_TRUE(waitUntil([this] { return navigations->count() == 1; }));
    ASSERT_TRUE(waitForRunEnd());
    ASSERT_TRUE(screen->isWatchdogActive());

    setServiceUp(false);
    // One second short of the watchdog's period: nothing is noticed at 21 s, and the check comes
    // at 21 + 1 = 22 s. The automatic retry is not armed after a success, so it cannot be what
    // finds the loss.
    clock.advance(21s);
    pumpEvents();
    EXPECT_FALSE(screen->errorText());
    clock.advance(1s);
    ASSERT_TRUE(waitForFailure());
    EXPECT_EQ(screen->errorKind(), ConnectivityKind::serverUnavailable);
    EXPECT_TRUE(screen->isAutoRetryActive());
}

TEST_F(StartScreenTest, AnUnusableSecureStoreIsOnlyPrintedAndTheLoginIsStillReached) {
    // Has to replace the store before open(), since the first run already probes it.
    MisreadingSecureStore &store = putInScope<SecureStore, MisreadingSecureStore>();
    open();
    ASSERT_TRUE(waitUntil([this] { return navigations->count() == 1; }));
    EXPECT_EQ(navigations->first().first().toString(), u"/login"_s);
    EXPECT_TRUE(lines.contains(u"Splash: secure storage indisponivel (leitura divergente); seguindo online."_s))
        << lines.join(u'\n').toStdString();
    // The probe key is deleted even when its value came back wrong, so no leftover stays in the
    // store.
    EXPECT_TRUE(store.removed.contains(SecureStorageHealth::kProbeKey));
}

TEST_F(StartScreenTest, ASecureStorageFailureWhileMovingOnShowsItsTextWithoutTheOfflineEntry) {
    open();
    bool thrown = false;
    // Throws while the signal is being emitted, so the error arises inside the run at the moment
    // it moves on. The flag limits it to the first time, which lets the next run succeed.
    QObject::connect(screen.get(), &SplashScreen::navigationRequested, screen.get(), [&thrown] {
        if (!thrown) {
            thrown = true;
            throw SecureStoreError("secure_storage: write failed");
        }
    });
    ASSERT_TRUE(waitForFailure());
    EXPECT_EQ(screen->errorTitle(), QStringLiteral("Armazenamento seguro indisponivel"));
    EXPECT_EQ(screen->errorText(),
              QStringLiteral("Este computador nao conseguiu usar o armazenamento seguro do Windows (Credential Manager / "
                             "TPM). O Quarvex_ pode continuar com limitacoes (lembrar senha / modo offline). Verifique se "
                             "o Windows Hello e o Credential Manager estao ativos, ou reinstale o Visual C++ e tente de "
                             "novo."));
    // Not a connection failure, so there is no connectivity kind, yet the automatic retry is armed
    // all the same.
    EXPECT_FALSE(screen->errorKind());
    EXPECT_FALSE(offlineButton()->isVisible());
    EXPECT_TRUE(screen->isAutoRetryActive());

    // The next tick runs again and this time moves on.
    const int before = navigations->count();
    clock.advance(8s);
    ASSERT_TRUE(waitUntil([&] { return navigations->count() == before + 1; }));
}

TEST_F(StartScreenTest, AnOpenSessionGoesToTheUsersStartRoute) {
    UserAccount user;
    user.userId = 9;
    user.usuarioLogin = u"ana"_s;
    user.privilegio = u"usuario"_s;
    AuthState state;
    state.status = AuthStatus::authenticated;
    state.user = user;
    // Session, permissions and preferred start screen must all be set before open(), because the
    // run picks its route from them.
    AppScope::root().get<AuthController>().setState(state);
    permissionServiceProvider().setFromLogin(false, {u"nav.pedidos"_s, u"nav.materiais"_s}, true, std::nullopt);
    SecureStore::instance().write(HomeScreenPreferences::kStorageKey, u"pedidos"_s);

    open();
    ASSERT_TRUE(waitUntil([this] { return navigations->count() == 1; }));
    EXPECT_EQ(navigations->first().first().toString(), u"/sales/orders"_s);
}

TEST(StartScreenClassifierTest, FailuresAreToldApartByTheirText) {
    // Upper and lower case do not matter, and storage words win over connection words: "connection
    // refused by keychain" is a storage error only. A mention of plain "storage" rules out the
    // connection without making it a storage error, so "connection to storage lost" is neither. No
    // row expects both.
    const struct {
        const char *text;
        bool secureStorage;
        bool connection;
    } cases[] = {
        {"SECURE_STORAGE read failed", true, false},
        {"Credencial ausente", true, false},
        {"DPAPI error 13", true, false},
        {"PlatformException(Read error)", true, false},
        {"PlatformException(other)", false, false},
        {"connection refused by keychain", true, false},
        {"SocketError: connection refused", false, true},
        {"ApiFailure [connectionError]: ", false, true},
        {"Servidor indisponível", false, true},
        {"Connection reset", false, true},
        {"connection to storage lost", false, false},
        {"Sem conexão", false, true},
        {"conexao com storage", false, false},
        {"format error", false, false},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(SplashScreen::isSecureStorageError(text), c.secureStorage) << c.text;
        EXPECT_EQ(SplashScreen::isConnectionError(text), c.connection) << c.text;
    }
}

TEST(SecureStorageHealthTest, ProbesTheStoreAndReportsWhyItFailed) {
    // The cast to a reference throws if another kind of store is installed, so the test cannot go
    // on with one that lacks writeCount() and setFailing().
    auto &store = dynamic_cast<InMemorySecureStore &>(SecureStore::instance());
    const SecureStorageHealthResult ok = runTask(SecureStorageHealth::check());
    EXPECT_TRUE(ok.ok);
    EXPECT_FALSE(ok.reason);
    EXPECT_FALSE(store.read(SecureStorageHealth::kProbeKey)) << "the probe is deleted";
    // Counts the writes since the store was made, so nothing else may have written to it before
    // the probe.
    EXPECT_EQ(store.writeCount(), 1);

    store.setFailing(true);
    // A failing store is reported through the result and its reason; the caller does not have to
    // catch anything.
    const SecureStorageHealthResult failed = runTask(SecureStorageHealth::check());
    EXPECT_FALSE(failed.ok);
    ASSERT_TRUE(failed.reason);
    EXPECT_FALSE(failed.reason->isEmpty());
}
