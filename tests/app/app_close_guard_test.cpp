#include "fake_background_scanner_channel.h"
#include "update_test_helpers.h"
#include "quarv_dialog_test_helpers.h"
#include "service_test_fixture.h"
#include "test_environment.h"

#include "app/app.h"
#include "core/clock/clock.h"
#include "core/config/service_endpoints.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/theme_controller.h"
#include "presentation/navigation/full_page_route.h"
#include "core_ui/window/desktop_window_config.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "offline/services/offline_catalog_auto_sync_service.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/org/state/organizacao_contexto_provider.h"
#include "presentation/widgets/input/global_cupom_wedge_service.h"
#include "presentation/routing/app_router.h"
#include "services/dvr/item_pedido_imagem_captura_service.h"
#include "services/notifications/background_scanner_channel.h"
#include "services/ponto/ponto_auto_import_service.h"
#include "services/update/update_manager.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/home_screen_preferences.h"
#include "utils/preferences/local_app_config_store.h"
#include "utils/preferences/pending_order_route_store.h"
#include "utils/access/permission_service.h"
#include "utils/pix/pix_txid_cache.h"

#include <QEventLoop>
#include <QTemporaryDir>
#include <QStackedWidget>
#include <QTimer>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kQuestion = App::kExitMessage;

UserAccount user(const QString &role, qint64 id = 42) {
    UserAccount account;
    account.userId = id;
    account.usuarioLogin = u"joana"_s;
    account.fullName = u"Joana Prado"_s;
    account.privilegio = role;
    return account;
}

class AppCloseGuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        sink = addDebugPrintSink([this](const QString &line) {
            if (line.startsWith(u"[AppExit]"_s)) {
                lines.append(line);
            }
        });
        window = std::make_unique<DesktopWindow>(QStringLiteral("Quarvex Desktop"));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        app = std::make_unique<App>(*window, AppScope::root());
        app->setExitFunction([this](int code) { exits.append(code); });
        // The work after the first frame is done.
        ASSERT_TRUE(waitUntil([] {
            auto *manager = AppScope::root().find<UpdateManager>();
            return manager && manager->isInitialized();
        }));
    }

    void TearDown() override {
        // Whatever is still open is closed with "no".
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(QVariant(false));
        }
        pumpEvents(20ms);
        app.reset();
        window.reset();
        AppScope::root().invalidate<AppRouter>();
        pumpEvents(20ms);
        removeDebugPrintSink(sink);
    }

    AuthController &controller() { return AppScope::root().get<AuthController>(); }
    void setSession(AuthStatus status, std::optional<UserAccount> account = std::nullopt) {
        AuthState state;
        state.status = status;
        state.user = std::move(account);
        // The application follows the change within the notification.
        controller().setState(state);
    }

    // The close button of the title bar (handled within the close event).
    void closeButton() { window->close(); }

    bool waitForExitQuestionCount(int count) {
        return waitUntil([&] {
            int shown = 0;
            for (QuarvDialogRoute *route : visibleRoutes()) {
                shown += routeShows(route, kQuestion) ? 1 : 0;
            }
            return shown == count;
        });
    }

    void answer(QuarvDialogRoute *route, const QString &label) {
        ASSERT_TRUE(route);
        QAbstractButton *button = findButton(route, label);
        ASSERT_TRUE(button) << label.toStdString();
        // The dialog hands the answer on from the event loop: callers wait for its effect.
        click(button);
    }

    FakeClock clock;
    ScopedClock scopedClock{&clock};
    FakeBackgroundScannerChannel &channel = putInScope<BackgroundScannerChannel, FakeBackgroundScannerChannel>();
    std::unique_ptr<DesktopWindow> window;
    std::unique_ptr<App> app;
    QList<int> exits;
    QStringList lines;
    int sink = 0;
};

}  // namespace

TEST_F(AppCloseGuardTest, ClosingAsksFirstAndNaoKeepsTheApplicationRunning) {
    EXPECT_TRUE(window->isPreventClose());
    const int totalBefore = App::exitConfirmedTotal();
    closeButton();
    EXPECT_TRUE(window->isVisible()) << "the close button does not close by itself";
    QPointer<QuarvDialogRoute> first = waitForRoute(kQuestion);
    ASSERT_TRUE(first);
    EXPECT_TRUE(routeShows(first, App::kExitTitle));
    EXPECT_TRUE(app->isHandlingWindowClose());

    answer(first, App::kExitCancelLabel);
    ASSERT_TRUE(waitUntil([&] { return !app->isHandlingWindowClose() && !app->hasPendingExitConfirmation(); }));
    EXPECT_TRUE(!first || !first->isVisible());
    EXPECT_TRUE(exits.isEmpty());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(lines, (QStringList{
                         u"[AppExit] onWindowClose handling=false immediate=false simTotal=%1"_s.arg(totalBefore),
                         u"[AppExit] confirmExitOnce: abrindo novo dialogo"_s,
                         u"[AppExit] dialogo: Nao clicado"_s,
                         u"[AppExit] runExitConfirmation: cancelado ou timeout"_s,
                         u"[AppExit] onWindowClose confirmado=false"_s,
                     }));

    // The next close, even right away, opens a fresh question; "Sim" ends with 0.
    clock.advance(300ms);
    lines.clear();
    closeButton();
    QPointer<QuarvDialogRoute> second = waitForRoute(kQuestion);
    ASSERT_TRUE(second);
    EXPECT_NE(second.data(), first.data());
    answer(second, App::kExitConfirmLabel);
    ASSERT_TRUE(waitUntil([&] { return !exits.isEmpty(); }));
    EXPECT_EQ(exits, QList<int>{0});
    EXPECT_EQ(App::exitConfirmedTotal(), totalBefore + 1);
    EXPECT_FALSE(window->isPreventClose()) << "the close button is released before the end";
    EXPECT_TRUE(app->isImmediateExit());
    EXPECT_TRUE(lines.contains(u"[AppExit] dialogo: Sim clicado (total=%1)"_s.arg(totalBefore + 1)));
    EXPECT_TRUE(lines.contains(u"[AppExit] runExitConfirmation: permitir fechamento"_s));
    EXPECT_EQ(lines.last(), u"[AppExit] destroyWindow: encerrando processo"_s);

    // Once exiting, a close is no longer questioned: the window just closes.
    closeButton();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(exits, QList<int>{0});
}

TEST_F(AppCloseGuardTest, ASecondCloseForcesTheExitAndClosesTheOpenQuestion) {
    const struct {
        std::chrono::milliseconds gap;
        QString reason;
    } cases[] = {
        {400ms, u"[AppExit] onWindowClose: duplo clique, forcar saida"_s},
        {2500ms, u"[AppExit] onWindowClose: ja aguardando, forcar saida"_s},
    };
    for (const auto &c : cases) {
        // Each case starts from a fresh root.
        app.reset();
        app = std::make_unique<App>(*window, AppScope::root());
        app->setExitFunction([this](int code) { exits.append(code); });
        exits.clear();
        lines.clear();

        closeButton();
        QPointer<QuarvDialogRoute> question = waitForRoute(kQuestion);
        ASSERT_TRUE(question);
        clock.advance(c.gap);
        closeButton();
        EXPECT_EQ(exits, QList<int>{0}) << c.reason.toStdString();
        EXPECT_TRUE(lines.contains(c.reason)) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(!question || !question->isVisible()) << "the open question is closed with no";
        EXPECT_FALSE(app->isHandlingWindowClose());
        EXPECT_FALSE(app->hasPendingExitConfirmation());
        // The first close's wait ends with that "no": its last step is logged, and it exits no more.
        ASSERT_TRUE(waitUntil([&] { return lines.contains(u"[AppExit] onWindowClose confirmado=false"_s); }))
            << lines.join(u'\n').toStdString();
        EXPECT_EQ(exits, QList<int>{0}) << "the forced exit happens once";
    }
}

// A package staged by an earlier check, an updater whose start the installer
// records (in place of a real process), and the order in which things happen.
class AppCloseWithStagedUpdateTest : public AppCloseGuardTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(AppCloseGuardTest::SetUp());
        installer->instead = [this](const RecordingInstaller::Launch &launch) {
            events << u"launch"_s;
            if (announce) {
                writeFile(QDir(launch.folder).filePath(u"quarvex_updater.log"_s), "Updater iniciado\n");
            }
            return true;
        };
        UpdateManager &manager = installUpdateManager({.installer = installer,
                                                       .exitHandler = [this](int) { events << u"updater-exit"_s; },
                                                       .executablePath = appDir.filePath(u"quarvex"_s),
                                                       .buildVersion = u"3.7.0+479"_s});
        const QString version = u"3.9.0"_s;
        const QByteArray zip = makeZip({{u"quarvex-updater"_s, QByteArrayLiteral("#!/bin/sh\n"), 0755}});
        stageOnDisk(signedPackage(key, zip, version), UpdateManagerTestAccess::packageFilePath(manager),
                    UpdateManagerTestAccess::stagingDirectoryPath(manager), version);
        app->setExitFunction([this](int code) {
            events << u"app-exit"_s;
            exits.append(code);
        });
    }

    void closeWithSim() {
        closeButton();
        QPointer<QuarvDialogRoute> question = waitForRoute(kQuestion);
        ASSERT_TRUE(question);
        answer(question, App::kExitConfirmLabel);
    }

    QTemporaryDir appDir;
    SigningKey key = SigningKey::ed25519();
    ScopedUpdateKey pem{key.publicPem()};
    std::shared_ptr<RecordingInstaller> installer = std::make_shared<RecordingInstaller>();
    bool announce = true;
    QStringList events;
};

TEST_F(AppCloseWithStagedUpdateTest, SimStartsTheUpdaterBeforeTheProcessEnds) {
    closeWithSim();
    ASSERT_TRUE(waitUntil([&] { return events.contains(u"launch"_s); }));
    // The updater confirmed its start; the short pause before the end runs on the clock.
    pumpEvents(20ms);
    EXPECT_TRUE(exits.isEmpty()) << "the process does not end before the updater runs";
    clock.advance(500ms);
    ASSERT_TRUE(waitUntil([&] { return !exits.isEmpty(); }));
    EXPECT_EQ(events, (QStringList{u"launch"_s, u"updater-exit"_s, u"app-exit"_s}));
    EXPECT_EQ(exits, QList<int>{0});
    ASSERT_EQ(installer->launches.size(), 1);
    EXPECT_TRUE(installer->launches.first().arguments.contains(u"--wait-pid"_s));
}

TEST_F(AppCloseWithStagedUpdateTest, AnUpdaterThatDoesNotAnswerHoldsTheCloseForTenSecondsAtMost) {
    announce = false;
    closeWithSim();
    ASSERT_TRUE(waitUntil([&] { return events.contains(u"launch"_s); }));
    for (int waited = 0; waited < 9800; waited += 200) {
        clock.advance(200ms);
        pumpEvents(2ms);
    }
    EXPECT_TRUE(exits.isEmpty());
    clock.advance(App::kExitUpdateTimeout - 9800ms);
    ASSERT_TRUE(waitUntil([&] { return !exits.isEmpty(); }));
    EXPECT_EQ(events, (QStringList{u"launch"_s, u"app-exit"_s}));
    EXPECT_EQ(exits, QList<int>{0});

    // The launch left behind gives up waiting for the updater, so no task outlives the test.
    for (int waited = 0; waited < 60000; waited += 1000) {
        clock.advance(1000ms);
        pumpEvents(2ms);
    }
}

TEST_F(AppCloseGuardTest, WithoutAnExitFunctionTheForcedExitEndsTheEventLoopWithZero) {
    app.reset();
    app = std::make_unique<App>(*window, AppScope::root());
    QTimer::singleShot(0, window.get(), [this] { window->close(); });
    QTimer::singleShot(150, window.get(), [this] {
        clock.advance(300ms);
        window->close();
    });
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(99); });
    // The application's own loop: unlike a local one, it leaves no quit
    // request behind for the event loops of the tests that follow.
    EXPECT_EQ(QCoreApplication::exec(), 0);
    app->setExitFunction([this](int code) { exits.append(code); });
}

TEST_F(AppCloseGuardTest, UnansweredQuestionCountsAsNoAfterEightSecondsAndALateSimChangesNothing) {
    const int totalBefore = App::exitConfirmedTotal();
    closeButton();
    QPointer<QuarvDialogRoute> stale = waitForRoute(kQuestion);
    ASSERT_TRUE(stale);
    clock.advance(7900ms);
    EXPECT_TRUE(app->isHandlingWindowClose());
    clock.advance(200ms);
    ASSERT_TRUE(waitUntil([&] { return !app->isHandlingWindowClose(); }));
    EXPECT_TRUE(lines.contains(u"[AppExit] onWindowClose confirmado=false"_s));
    EXPECT_TRUE(exits.isEmpty());
    EXPECT_TRUE(stale && stale->isVisible()) << "the question stays on screen";

    answer(stale, App::kExitConfirmLabel);
    // Counting is the late answer's last step: it exits nothing.
    EXPECT_TRUE(waitUntil([&] { return App::exitConfirmedTotal() == totalBefore + 1; })) << "a late answer only counts";
    EXPECT_TRUE(exits.isEmpty());
    EXPECT_FALSE(app->isImmediateExit());

    // The next close asks again, with a new question.
    closeButton();
    QPointer<QuarvDialogRoute> fresh = waitForRoute(kQuestion);
    ASSERT_TRUE(fresh);
    EXPECT_NE(fresh.data(), stale.data());
}

TEST_F(AppCloseGuardTest, TheSystemsExitRequestIsRefusedWhileTheCloseQuestionIsOpenElseAsked) {
    closeButton();
    ASSERT_TRUE(waitForRoute(kQuestion));
    EXPECT_EQ(runTask(app->didRequestAppExit()), AppExitResponse::cancel);
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(qApp, &quit);
    // The request is refused within the event, without a question of its own.
    EXPECT_TRUE(lines.contains(u"[AppExit] didRequestAppExit: window close em andamento, immediate=false"_s))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(waitForExitQuestionCount(1)) << "no second question";
    EXPECT_TRUE(exits.isEmpty());
    answer(waitForRoute(kQuestion), App::kExitCancelLabel);
    ASSERT_TRUE(waitUntil([&] { return !app->isHandlingWindowClose(); }));

    // Without a close in progress, the request asks the same question.
    QCoreApplication::sendEvent(qApp, &quit);
    QPointer<QuarvDialogRoute> asked = waitForRoute(kQuestion);
    ASSERT_TRUE(asked);
    EXPECT_TRUE(lines.contains(u"[AppExit] didRequestAppExit: solicitando confirmacao"_s));
    answer(asked, App::kExitConfirmLabel);
    ASSERT_TRUE(waitUntil([&] { return !exits.isEmpty(); }));
    EXPECT_EQ(exits, QList<int>{0});
}

TEST_F(AppCloseGuardTest, LoginsAndLogoutsStartAndStopThePerLoginServices) {
    setSession(AuthStatus::unauthenticated);
    EXPECT_FALSE(PontoAutoImportService::isRunning());
    EXPECT_EQ(OfflineCatalogAutoSyncService::loginCount(), 0);

    setSession(AuthStatus::authenticated, user(u"gerente"_s));
    EXPECT_TRUE(PontoAutoImportService::isRunning());
    EXPECT_EQ(OfflineCatalogAutoSyncService::loginCount(), 1);
    EXPECT_EQ(OfflineCatalogAutoSyncService::lastUser()->userId, 42);

    // Another authenticated state (the user record changed) is not a new login.
    setSession(AuthStatus::authenticated, user(u"gerente"_s, 43));
    EXPECT_EQ(OfflineCatalogAutoSyncService::loginCount(), 1);

    setSession(AuthStatus::unauthenticated);
    EXPECT_FALSE(PontoAutoImportService::isRunning());
    setSession(AuthStatus::authenticated, user(u"gerente"_s));
    EXPECT_EQ(OfflineCatalogAutoSyncService::loginCount(), 2);
    EXPECT_TRUE(PontoAutoImportService::isRunning());
}

// Counts the retries of the photo uploads left from an earlier run.
class CountingPhotoQueue final : public ItemPedidoImagemCapturaService {
public:
    QCoro::Task<> enviarFilaPendente(SalesLocalDataSource) override {
        ++retries;
        co_return;
    }
    int retries = 0;
};

TEST_F(AppCloseGuardTest, EachLoginRetriesThePhotosLeftWaitingForTheirUpload) {
    auto &queue = putInScope<ItemPedidoImagemCapturaService, CountingPhotoQueue>();
    setSession(AuthStatus::unauthenticated);
    EXPECT_EQ(queue.retries, 0);
    setSession(AuthStatus::authenticated, user(u"gerente"_s));
    EXPECT_EQ(queue.retries, 1);
    setSession(AuthStatus::authenticated, user(u"gerente"_s, 43));
    EXPECT_EQ(queue.retries, 1);
    setSession(AuthStatus::unauthenticated);
    setSession(AuthStatus::authenticated, user(u"gerente"_s));
    EXPECT_EQ(queue.retries, 2);

    // A unit switch is the login of another tenant, whose photos may wait.
    OrganizacaoContextoController &contexto = AppScope::root().get<OrganizacaoContextoController>();
    Q_EMIT contexto.unidadeTrocada(OrganizacaoContexto{});
    EXPECT_EQ(queue.retries, 3);
}

TEST_F(AppCloseGuardTest, ScannedReceiptsOpenTheirPaymentOnlyForCashiers) {
    // The payment of a scanned receipt opens over the screen in use; the
    // service says the code is unknown, which ends it with its message.
    FakeService service;
    ASSERT_NE(service.start(), 0);
    setApiBaseUrlOverride(service.baseUrl());
    saveTestSession(u"tok-1"_s, u"1012"_s);
    service.on(u"GET"_s, u"/api/caixa/payment-by-code"_s,
               FakeReply::json(QJsonObject{{"message", "Código não encontrado"}}, 404));
    runTask(PixTxidCache::ensureLoaded());
    Router &router = app->router();
    const struct {
        QString role;
        QStringList rights;
        bool opens;
    } cases[] = {
        {u"balanceiro"_s, {u"nav.balanceiro"_s, u"nav.caixa"_s}, false},
        {u"usuario"_s, {u"nav.pedidos"_s}, false},
        {u"usuario"_s, {u"nav.caixa"_s}, true},
    };
    auto lookups = [&service](const QString &code) {
        int n = 0;
        for (const RecordedRequest &r : service.requestsTo(u"GET"_s, u"/api/caixa/payment-by-code"_s)) {
            n += r.query.queryItemValue(u"codigo"_s) == code ? 1 : 0;
        }
        return n;
    };
    for (const auto &c : cases) {
        service.clearLog();
        permissionServiceProvider().setFromLogin(false, c.rights, true, c.role);
        setSession(AuthStatus::authenticated, user(c.role));
        router.go(u"/sales"_s);
        ASSERT_EQ(router.currentLocation(), u"/sales"_s);

        // The keyboard-wedge reader and the background reader take the same way;
        // each has opened the payment, or chosen not to, by the end of its handling.
        runTask(GlobalCupomWedgeService::instance().handleScannedCode(u"4587"_s));
        EXPECT_EQ(lookups(u"4587"_s), c.opens ? 1 : 0) << c.role.toStdString() << " by wedge";
        EXPECT_NE(router.currentName(), u"caixa"_s);

        const int pending = clock.pendingCount();
        auto scan = channel.deliver(BackgroundScannerChannel::kOnScan,
                                    QVariantMap{{u"code"_s, u"QV12P4588"_s}, {u"tenantMatch"_s, true}});
        // Refused at once, or waiting for the window to come forward before the payment opens.
        ASSERT_TRUE(waitUntil([&] { return scan.isReady() || clock.pendingCount() > pending; }));
        EXPECT_EQ(scan.isReady(), !c.opens) << c.role.toStdString();
        clock.advance(WindowsBackgroundScanner::kOpenPaymentDelay);
        runTask(std::move(scan));
        EXPECT_EQ(lookups(u"4588"_s), c.opens ? 1 : 0) << c.role.toStdString() << " by background reader";
    }
}

TEST_F(AppCloseGuardTest, ANewLookRebuildsThePagesUnderANewKey) {
    ThemeController &theme = AppScope::root().get<ThemeController>();
    // The application follows a new look within the change notification.
    runTask(theme.setThemeMode(ThemeMode::light));
    const QString lightKey = app->themeKey();
    EXPECT_TRUE(lightKey.startsWith(u"theme-home-"_s)) << lightKey.toStdString();
    EXPECT_TRUE(lightKey.endsWith(u"-light"_s)) << lightKey.toStdString();
    ASSERT_TRUE(AppliedTheme::instance().current());
    EXPECT_FALSE(AppliedTheme::instance().current()->isDark());

    QPointer<QWidget> before = app->router().currentPage();
    ASSERT_TRUE(before);
    runTask(theme.setThemeMode(ThemeMode::dark));
    EXPECT_TRUE(app->themeKey().endsWith(u"-dark"_s));
    EXPECT_TRUE(AppliedTheme::instance().current()->isDark());
    EXPECT_NE(app->router().currentPage(), before.data()) << "the page tree is built again";

    // The same look again keeps the pages.
    before = app->router().currentPage();
    runTask(theme.setHighContrast(true));
    EXPECT_EQ(app->router().currentPage(), before.data());
}

// The look chosen on a page pushed over the location leaves that page open;
// the pages beneath are built again once it has closed.
TEST_F(AppCloseGuardTest, ANewLookChosenOnAPushedPageKeepsItAndRebuildsAfterItCloses) {
    ThemeController &theme = AppScope::root().get<ThemeController>();
    runTask(theme.setThemeMode(ThemeMode::light));
    const QPointer<QWidget> beneath = app->router().currentPage();
    ASSERT_TRUE(beneath);
    auto *pushed = new QWidget;
    auto pushing = app->router().pushPage(pushed);
    const QPointer<QWidget> route = app->router().currentPage();
    ASSERT_NE(route.data(), beneath.data());

    runTask(theme.setPreset(AppThemePreset::verde));
    pumpEvents();
    EXPECT_EQ(app->router().currentPage(), route.data()) << "the pushed page stays";
    EXPECT_TRUE(beneath);

    FullPageRoute::pop(pushed);
    (void)runTask(std::move(pushing));
    ASSERT_TRUE(waitUntil([&] { return !beneath; })) << "the page beneath is built again";
    EXPECT_TRUE(app->router().currentPage());
    EXPECT_FALSE(qobject_cast<FullPageRoute *>(app->router().currentPage()));
}
