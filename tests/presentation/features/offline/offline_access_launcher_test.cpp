#include "async_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "core/storage/secure_store.h"
#include "offline/services/offline_catalog_auto_sync_service.h"
#include "offline/storage/offline_password_store.h"
#include "presentation/features/offline/offline_access_launcher.h"
#include "presentation/features/offline/view/offline_shell_screen.h"
#include "presentation/features/offline/widgets/offline_password_dialog.h"
#include "presentation/features/splash/view/splash_screen.h"
#include "presentation/routing/app_router.h"

#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

using Texts = OfflinePasswordDialogTexts;
using Store = OfflinePasswordStore;

QString pythonBcryptCheck(const QString &password, const QString &hash) {
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"),
                   QStringLiteral("import bcrypt, sys; print(bcrypt.checkpw(sys.argv[1].encode(), sys.argv[2].encode()))"),
                   password, hash});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// A loopback port nobody listens on.
quint16 closedLoopbackPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

QString dialogError(QuarvDialogRoute *route) {
    auto *error = route->findChild<QLabel *>(QStringLiteral("offlinePasswordError"));
    return error && error->isVisible() ? error->text() : QString();
}

// Types into the focused field of the password dialog and presses Enter.
void typeAndEnter(QuarvDialogRoute *route, const QString &text) {
    typeThroughWindow(route, text);
    pressKeyThroughWindow(route, Qt::Key_Return);
    pumpEvents();
}

// The entry run from a plain screen, recording its messages and navigations.
class OfflineEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        Store::overrideDefaultOfflinePassword(std::optional<QString>());
        screen.resize(800, 600);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    }

    void start() {
        done = false;
        spawn([](OfflineEntryTest *self) -> QCoro::Task<> {
            auto entering = OfflineAccessLauncher::promptAndEnter(
                &self->screen, [self](const QString &m) { self->messages.append(m); },
                [self](const QString &location) { self->navigations.append(location); });
            co_await std::move(entering);
            self->done = true;
        }(this));
    }

    QuarvDialogRoute *dialog() { return waitForRoute(Texts::kTitle); }

    // One whole attempt: the dialog, the text, Enter, and the end of the entry.
    void attempt(const QString &text) {
        start();
        QuarvDialogRoute *route = dialog();
        ASSERT_TRUE(route);
        typeAndEnter(route, text);
        ASSERT_TRUE(waitUntil([this] { return done; }, 10000ms));
    }

    QWidget screen;
    QStringList messages;
    QStringList navigations;
    bool done = false;
};

TEST_F(OfflineEntryTest, WithNoPasswordAndNoDefaultTheDialogCreatesOneTypedTwiceAndEnters) {
    start();
    QuarvDialogRoute *route = dialog();
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, Texts::kNewFieldLabel));
    EXPECT_TRUE(routeShows(route, Texts::kRepeatFieldLabel));
    EXPECT_FALSE(visibleText(route).contains(QStringLiteral("padrão"))) << "no default is configured";
    auto *first = route->findChild<QLineEdit *>(QStringLiteral("offlinePasswordField"));
    auto *repeat = route->findChild<QLineEdit *>(QStringLiteral("offlinePasswordRepeatField"));
    ASSERT_TRUE(first && repeat);
    EXPECT_EQ(first->echoMode(), QLineEdit::Password);

    const struct {
        QString first;
        QString repeat;
        QString error;
    } refusals[] = {
        {QStringLiteral("   "), QStringLiteral("   "), Texts::kEmpty},
        {QStringLiteral("abc"), QStringLiteral("abc"), Store::kTooShortMessage},
        {QStringLiteral("ferro1"), QStringLiteral("ferro2"), Texts::kMismatch},
    };
    for (const auto &r : refusals) {
        first->clear();
        repeat->clear();
        first->setFocus();
        typeAndEnter(route, r.first);
        EXPECT_TRUE(repeat->hasFocus()) << "Enter in the first field moves to the second";
        typeAndEnter(route, r.repeat);
        EXPECT_EQ(dialogError(route), r.error) << r.first.toStdString();
        EXPECT_TRUE(stillOpen(route));
    }
    // Editing clears the error.
    typeThroughWindow(route, QStringLiteral("x"));
    EXPECT_EQ(dialogError(route), QString());

    first->clear();
    repeat->clear();
    first->setFocus();
    typeAndEnter(route, QStringLiteral("ferro2026"));
    typeAndEnter(route, QStringLiteral("ferro2026"));
    ASSERT_TRUE(waitUntil([this] { return done; }, 10000ms));
    EXPECT_EQ(navigations, QStringList{QStringLiteral("/offline")});
    EXPECT_TRUE(messages.isEmpty());
    const std::optional<QString> hash = SecureStore::instance().read(Store::kHashKey);
    ASSERT_TRUE(hash);
    EXPECT_TRUE(hash->startsWith(QStringLiteral("$2a$10$")));
    EXPECT_EQ(pythonBcryptCheck(QStringLiteral("ferro2026"), *hash), QStringLiteral("True"));
}

TEST_F(OfflineEntryTest, CancelOrABlankPasswordNeitherEntersNorCountsAFailure) {
    runTask(Store::setPassword(QStringLiteral("certa123")));
    start();
    QuarvDialogRoute *route = dialog();
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, Texts::kFieldLabel));
    EXPECT_EQ(route->findChild<QLineEdit *>(QStringLiteral("offlinePasswordRepeatField")), nullptr);
    typeAndEnter(route, QStringLiteral("   "));
    EXPECT_EQ(dialogError(route), Texts::kEmpty);
    EXPECT_TRUE(stillOpen(route));
    // A click outside does not close it; "Cancelar" does, quietly.
    tapBarrier(route);
    EXPECT_TRUE(stillOpen(route));
    QAbstractButton *cancel = findButton(route, Texts::kCancel);
    ASSERT_TRUE(cancel);
    clickThroughWindow(cancel);
    ASSERT_TRUE(waitUntil([this] { return done; }));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(navigations.isEmpty());
    EXPECT_EQ(Store::failedAttempts(), 0);
}

TEST_F(OfflineEntryTest, FiveWrongPasswordsLockTheEntryUntilNineHundredSecondsHavePassed) {
    FakeClock clock;
    ScopedClock scoped(&clock);
    runTask(Store::setPassword(QStringLiteral("certa123")));

    for (int i = 0; i < 5; ++i) {
        ASSERT_NO_FATAL_FAILURE(attempt(QStringLiteral("errada")));
        EXPECT_EQ(messages.last(), OfflineAccessLauncher::kWrongPassword) << "attempt " << i + 1;
    }
    clock.advance(600s);
    ASSERT_NO_FATAL_FAILURE(attempt(QStringLiteral("certa123")));
    EXPECT_EQ(messages.last(), Store::kLockedMessage);
    EXPECT_TRUE(navigations.isEmpty());

    clock.advance(300s);
    ASSERT_NO_FATAL_FAILURE(attempt(QStringLiteral("errada")));
    EXPECT_EQ(messages.last(), OfflineAccessLauncher::kWrongPassword);
    EXPECT_EQ(Store::failedAttempts(), 1) << "the lock has ended: the count starts again";
    ASSERT_NO_FATAL_FAILURE(attempt(QStringLiteral("certa123")));
    EXPECT_EQ(navigations, QStringList{QStringLiteral("/offline")});
}

TEST_F(OfflineEntryTest, WithAConfiguredDefaultTheDialogSaysSoWithoutShowingItAndAcceptsIt) {
    Store::overrideDefaultOfflinePassword(std::optional<QString>(QStringLiteral("Padrao#91")));
    start();
    QuarvDialogRoute *route = dialog();
    ASSERT_TRUE(route);
    EXPECT_TRUE(routeShows(route, Texts::kDefaultApplies));
    EXPECT_TRUE(routeShows(route, Texts::kDefaultHint));
    EXPECT_FALSE(visibleText(route).contains(QStringLiteral("Padrao#91")));
    typeAndEnter(route, QStringLiteral("Padrao#91"));
    ASSERT_TRUE(waitUntil([this] { return done; }, 10000ms));
    EXPECT_EQ(navigations, QStringList{QStringLiteral("/offline")});
    EXPECT_TRUE(Store::hasPassword());
}

TEST(OfflineAccessLauncherTest, OffersTheEntryOnlyForNoInternetAndTheServiceDown) {
    EXPECT_TRUE(OfflineAccessLauncher::shouldOfferOfflineEntry(ConnectivityKind::noInternet));
    EXPECT_TRUE(OfflineAccessLauncher::shouldOfferOfflineEntry(ConnectivityKind::serverUnavailable));
    EXPECT_FALSE(OfflineAccessLauncher::shouldOfferOfflineEntry(ConnectivityKind::ok));
}

// A newcomer: no configuration, the service and both internet probes on closed
// loopback ports; the start screen leads into the offline shell.
class OfflineNewcomerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Store::overrideDefaultOfflinePassword(std::optional<QString>());
        setApiBaseUrlOverride(QStringLiteral("http://127.0.0.1:%1").arg(closedLoopbackPort()));
        qputenv("QV_INTERNET_PROBE_URL", QStringLiteral("http://127.0.0.1:%1/generate_204").arg(closedLoopbackPort()).toUtf8());
        qputenv("QV_INTERNET_SITE_URL", QStringLiteral("http://127.0.0.1:%1/").arg(closedLoopbackPort()).toUtf8());
    }
    void TearDown() override {
        pages.reset();
        AppScope::root().invalidate<AppRouter>();
        pumpEvents(10ms);
        setApiBaseUrlOverride(QString());
    }

    ScopedMachineId machineId{QStringLiteral("machine-newcomer")};
    std::unique_ptr<QStackedWidget> pages;
};

TEST_F(OfflineNewcomerTest, TheStartScreenOffersTheOfflineModeAndTheFirstEntryCreatesThePasswordAndOpensTheShell) {
    pages = std::make_unique<QStackedWidget>();
    pages->resize(1100, 750);
    pages->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pages.get()));
    AppScope::root().get<AppRouter>().attach(pages.get());
    Router &router = appRouterProvider(AppScope::root());
    router.go(QStringLiteral("/"));

    QAbstractButton *offline = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            offline = pages->findChild<QAbstractButton *>(QStringLiteral("splashOfflineButton"));
            return offline && offline->isVisible() && offline->isEnabled();
        },
        20000ms));
    EXPECT_EQ(offline->text(), SplashScreen::kOfflineLabel);
    clickThroughWindow(offline);

    QuarvDialogRoute *route = waitForRoute(Texts::kTitle);
    ASSERT_TRUE(route);
    typeAndEnter(route, QStringLiteral("patio2026"));
    typeAndEnter(route, QStringLiteral("patio2026"));

    OfflineShellScreen *shell = nullptr;
    ASSERT_TRUE(waitUntil(
        [&] {
            shell = qobject_cast<OfflineShellScreen *>(router.currentPage());
            return shell && shell->isVisible();
        },
        10000ms));
    EXPECT_EQ(router.currentLocation(), QStringLiteral("/offline"));
    EXPECT_TRUE(visibleText(shell).contains(QStringLiteral("OFFLINE")));
    EXPECT_TRUE(OfflineCatalogAutoSyncService::offlineShellOpen());
    const std::optional<QString> hash = SecureStore::instance().read(Store::kHashKey);
    ASSERT_TRUE(hash);
    EXPECT_TRUE(hash->startsWith(QStringLiteral("$2a$10$")));
    EXPECT_EQ(pythonBcryptCheck(QStringLiteral("patio2026"), *hash), QStringLiteral("True"));
}

}  // namespace
