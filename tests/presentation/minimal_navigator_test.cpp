/*
 * Drives a MinimalNavigator over a shown QStackedWidget and checks the page, the location and the
 * remembered route that result. Two local fake HTTP services answer for the application server and
 * the internet probe, so the start screen and the login page run their own asynchronous flow
 * against canned replies. The tests either log in through the widgets or put an AuthState straight
 * into the shared AuthController, then call redirect() for the bare decision or go() for the
 * decision and the page. The preferences, the pending route and the machine id source live outside
 * the fixture, so it sets or clears them around each test.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "widget_helpers.h"

#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "core/utils/machine_id.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/auth/view/forgot_password_screen.h"
#include "presentation/features/auth/view/login_screen.h"
#include "presentation/features/auth/view/reset_password_screen.h"
#include "presentation/features/settings/view/point_server_setup_screen.h"
#include "presentation/features/splash/view/start_screen.h"
#include "presentation/routing/minimal_navigator.h"
#include "utils/auth_preferences.h"
#include "utils/home_screen_preferences.h"
#include "utils/organizacao_unidade_preferences.h"
#include "utils/pending_order_route_store.h"
#include "utils/permission_service.h"
#include "utils/pix_txid_cache.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kGet = u"GET"_s;
const QString kProbe = u"/generate_204"_s;

// Answers at once with a constant, so no result depends on the machine the tests run on.
class FixedMachineId final : public MachineIdSource {
public:
    QCoro::Task<std::optional<QString>> readMachineGuid() override { co_return u"machine-xyz"_s; }
};

// The same person the faked login reply describes: id 42, login joana, and "Joana" plus "Prado" as
// the full name. The role can be changed for tests that need a user with limited rights.
UserAccount joana(const QString &role = u"gerente"_s) {
    UserAccount user;
    user.userId = 42;
    user.usuarioLogin = u"joana"_s;
    user.fullName = u"Joana Prado"_s;
    user.privilegio = role;
    return user;
}

class MinimalNavigatorTest : public ::testing::Test {
protected:
    // A fatal assertion here skips the test body, but TearDown() still runs; its resets accept
    // pointers that are still empty.
    void SetUp() override {
        ASSERT_NE(service.start(), 0);
        ASSERT_NE(internet.start(), 0);
        // The base URL is read after start() has succeeded. The variable is set before the
        // navigator exists, so no screen can probe the real internet first.
        qputenv("QV_INTERNET_PROBE_URL", (internet.baseUrl() + kProbe).toUtf8());
        internet.on(kGet, kProbe, FakeReply::empty(204));
        service.on(kGet, u"/api/ping"_s, FakeReply::json(QJsonObject{{u"status"_s, u"ok"_s}}));
        // The reply to the login typed in the first test. First and last name arrive as separate
        // fields and show up joined as "Joana Prado" on the signed-in page.
        service.on(u"POST"_s, u"/acesso_remoto_login"_s,
                   FakeReply::json(QJsonObject{{u"status"_s, u"ok"_s},
                                               {u"id"_s, 42},
                                               {u"usuario"_s, u"joana"_s},
                                               {u"nome"_s, u"Joana"_s},
                                               {u"sobrenome"_s, u"Prado"_s},
                                               {u"privilegio"_s, u"gerente"_s},
                                               {u"token"_s, u"sessao"_s},
                                               {u"permissoes"_s, QJsonArray{u"nav.pedidos"_s}}}));
        service.on(kGet, u"/user_management/users"_s, FakeReply::json(QJsonObject{{u"users"_s, QJsonArray{}}}));
        setApiBaseUrlOverride(service.baseUrl());
        setMachineIdSourceForTests(std::make_shared<FixedMachineId>());
        // These caches are static, so values left by another test in the same process would
        // otherwise decide prefilled fields and start routes here.
        AuthPreferences::resetCacheForTests();
        OrganizacaoUnidadePreferences::resetCacheForTests();
        HomeScreenPreferences::resetCacheForTests();
        PendingOrderRouteStore::clear();

        pages = std::make_unique<QStackedWidget>();
        pages->resize(900, 700);
        pages->show();
        // Key presses and clicks are sent to these widgets later, so the window has to be exposed
        // before any navigation.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pages.get()));
        navigator = std::make_unique<MinimalNavigator>(pages.get());
    }

    // The navigator was given a raw pointer to the stack, so it has to go before the stack does.
    void TearDown() override {
        navigator.reset();
        pages.reset();
        PendingOrderRouteStore::clear();
        setMachineIdSourceForTests(nullptr);
        AuthPreferences::resetCacheForTests();
        OrganizacaoUnidadePreferences::resetCacheForTests();
        HomeScreenPreferences::resetCacheForTests();
        PixTxidCache::resetForTests();
    }

    // The instance in the root scope is the one the navigator consults, which is why a state set
    // through this reference changes its redirects.
    AuthController &controller() { return AppScope::root().get<AuthController>(); }

    // Replaces the whole state without any request. It starts from a fresh AuthState, so nothing
    // from an earlier call in the same test carries over, such as the degraded flag.
    void setSession(AuthStatus status, std::optional<UserAccount> user = std::nullopt, bool degraded = false) {
        AuthState state;
        state.status = status;
        state.user = std::move(user);
        state.isConnectionDegraded = degraded;
        controller().setState(state);
    }

    template <typename Page>
    bool waitForPage() {
        // Polls because the screens change pages from asynchronous work. While there is no current
        // page the cast yields null and the wait simply goes on.
        return waitUntil([this] { return qobject_cast<Page *>(navigator->currentPage()) != nullptr; }, 15s);
    }

    // Members are destroyed in reverse order, so the services outlive the navigator and the pages
    // that send them requests.
    FakeService service;
    FakeService internet;
    std::unique_ptr<QStackedWidget> pages;
    std::unique_ptr<MinimalNavigator> navigator;
};

}  // namespace

TEST_F(MinimalNavigatorTest, StartsOnTheStartScreenLogsInAndOutAndKeepsOnePage) {
    // Has to be stored before the login page opens, which fills its password field from it.
    AuthPreferences::saveCredentials(u"joana"_s, u"s3nha"_s);
    navigator->go(u"/"_s);
    // Checked without waiting: go() has put the page up by the time it returns.
    ASSERT_TRUE(qobject_cast<SplashScreen *>(navigator->currentPage()));
    EXPECT_EQ(pages->currentWidget(), navigator->currentPage());

    // The start screen moves on to the login by itself.
    ASSERT_TRUE(waitForPage<LoginScreenMobile>());
    EXPECT_EQ(navigator->currentLocation(), u"/login"_s);
    auto *login = qobject_cast<LoginScreenMobile *>(navigator->currentPage());
    auto *password = login->findChild<QLineEdit *>(u"loginPasswordField"_s);
    // The stored password and the permission to log in online both arrive after the page is shown.
    // Pressing Return before then would submit an incomplete form.
    ASSERT_TRUE(waitUntil([&] { return password->text() == u"s3nha"_s && login->onlineLoginAllowed(); }));
    // Gives the replaced page time to be deleted by the event loop before the pages are counted.
    pumpEvents(50ms);
    EXPECT_EQ(pages->count(), 1) << "the start screen is gone";

    pressKey(password, Qt::Key_Return);
    // The signed-in page is recognised by its object name, and the null check covers the moments
    // between two pages.
    ASSERT_TRUE(waitUntil([this] { return navigator->currentPage() &&
                                          navigator->currentPage()->objectName() == MinimalNavigator::kSignedInPageName; },
                          15s));
    EXPECT_EQ(navigator->currentLocation(), u"/sales"_s);
    EXPECT_TRUE(visibleText(navigator->currentPage()).contains(u"Joana Prado"_s));

    click(findButton(navigator->currentPage(), MinimalNavigator::kLogoutLabel));
    ASSERT_TRUE(waitForPage<LoginScreenMobile>());
    EXPECT_EQ(controller().state().status, AuthStatus::unauthenticated);
    // Logging out drops the session token but keeps the remembered user name, so the next login
    // can be prefilled.
    EXPECT_FALSE(AuthPreferences::getSessionToken());
    EXPECT_EQ(AuthPreferences::load().username, u"joana"_s) << "the remembered login stays";
    pumpEvents(50ms);
    EXPECT_EQ(pages->count(), 1);
}

TEST_F(MinimalNavigatorTest, RedirectsKeepLoggedOutUsersOnThePublicPages) {
    setSession(AuthStatus::unauthenticated);
    // An empty expectation means the location is accepted as it is. For the old reset path the
    // token is decoded, trimmed and encoded again: "%20a%2Bb%20" is " a+b ", which becomes "a+b"
    // and then "a%2Bb". A token of two spaces trims to nothing, so the query is dropped
    // altogether.
    const struct {
        QString location;
        QString expected;  // empty: stays
    } cases[] = {
        {u"/"_s, QString()},
        {u"/login"_s, QString()},
        {u"/point-setup"_s, QString()},
        {u"/esqueci-senha"_s, QString()},
        {u"/redefinir-senha?token=x"_s, QString()},
        {u"/resetar-senha"_s, u"/redefinir-senha"_s},
        {u"/resetar-senha?token=%20a%2Bb%20"_s, u"/redefinir-senha?token=a%2Bb"_s},
        {u"/resetar-senha?token=%20%20"_s, u"/redefinir-senha"_s},
        {u"/sales/orders"_s, u"/login"_s},
        {u"/caixa?authCode=9"_s, u"/login"_s},
    };
    // The order of the cases matters: "/sales/orders" and then "/caixa?authCode=9" are both
    // remembered, and the later one replaces the earlier.
    for (const auto &c : cases) {
        EXPECT_EQ(navigator->redirect(c.location), c.expected) << c.location.toStdString();
    }
    EXPECT_EQ(PendingOrderRouteStore::take(), u"/caixa?authCode=9"_s) << "the last location behind the login";

    // While the connection is degraded a logged-out user stays where they are.
    setSession(AuthStatus::unauthenticated, std::nullopt, true);
    EXPECT_TRUE(navigator->redirect(u"/sales"_s).isEmpty());

    // Before the session is known everything goes to the start screen.
    setSession(AuthStatus::unknown);
    EXPECT_EQ(navigator->redirect(u"/sales/finance"_s), u"/"_s);
    // take() also empties the store, so the peek() below can show that "/login" was not written to
    // it.
    EXPECT_EQ(PendingOrderRouteStore::take(), u"/sales/finance"_s);
    EXPECT_EQ(navigator->redirect(u"/login"_s), u"/"_s);
    EXPECT_TRUE(PendingOrderRouteStore::peek().isEmpty()) << "public pages are not remembered";
}

TEST_F(MinimalNavigatorTest, ALoggedInUserLandsOnThePendingRouteOnceThenOnTheStartRoute) {
    PermissionService::setFromLogin(false, {u"nav.pedidos"_s, u"nav.materiais"_s}, true, std::nullopt);
    // Runs the save to its end, so the redirect below already finds "pedidos" as the chosen home
    // screen.
    runTask(HomeScreenPreferences::save(AppHomeScreen::pedidos));
    setSession(AuthStatus::authenticated, joana(u"usuario"_s));
    PendingOrderRouteStore::set(u"/caixa?authCode=77"_s);

    // The pending route wins once and is used up. The next redirect therefore falls back to the
    // home screen, "/sales/orders".
    EXPECT_EQ(navigator->redirect(u"/login"_s), u"/caixa?authCode=77"_s);
    EXPECT_EQ(navigator->redirect(u"/"_s), u"/sales/orders"_s);
    EXPECT_EQ(navigator->redirect(u"/sales/balanceiro"_s), u"/sales"_s) << "outside the user's rights";
    EXPECT_TRUE(navigator->redirect(u"/sales/orders"_s).isEmpty());

    // go() follows the same redirect, and with no pending route left it ends on the home screen
    // instead of the login.
    navigator->go(u"/login"_s);
    EXPECT_EQ(navigator->currentLocation(), u"/sales/orders"_s);
    EXPECT_EQ(navigator->currentPage()->objectName(), MinimalNavigator::kSignedInPageName);
}

TEST_F(MinimalNavigatorTest, EachPublicLocationShowsItsScreenAndUnknownOnesTheStartScreen) {
    setSession(AuthStatus::unauthenticated);
    navigator->go(u"/esqueci-senha"_s);
    EXPECT_TRUE(qobject_cast<ForgotPasswordScreen *>(navigator->currentPage()));
    navigator->go(u"/resetar-senha?token=%20abc%20"_s);
    auto *reset = qobject_cast<ResetPasswordScreen *>(navigator->currentPage());
    ASSERT_TRUE(reset);
    // The trimmed token has to reach both the screen and the address, not just one of them.
    EXPECT_EQ(reset->token(), u"abc"_s);
    EXPECT_EQ(navigator->currentLocation(), u"/redefinir-senha?token=abc"_s);
    navigator->go(u"/point-setup"_s);
    EXPECT_TRUE(qobject_cast<PointServerSetupScreen *>(navigator->currentPage()));

    // The password screens lead back to the login.
    navigator->go(u"/esqueci-senha"_s);
    click(findButton(navigator->currentPage(), u"Voltar ao login"_s));
    EXPECT_TRUE(qobject_cast<LoginScreenMobile *>(navigator->currentPage()));

    navigator->go(u"/offline"_s);
    EXPECT_TRUE(qobject_cast<SplashScreen *>(navigator->currentPage())) << "no offline shell in this build";
    setSession(AuthStatus::authenticated, joana());
    navigator->go(u"/nao-existe"_s);
    EXPECT_TRUE(qobject_cast<SplashScreen *>(navigator->currentPage()));
}

TEST_F(MinimalNavigatorTest, ASessionExpiryOnTheSignedInPageReturnsToTheLoginWithItsMessage) {
    setSession(AuthStatus::authenticated, joana());
    navigator->go(u"/sales"_s);
    ASSERT_EQ(navigator->currentPage()->objectName(), MinimalNavigator::kSignedInPageName);

    // The navigator has already changed pages when this task ends, so the cast below needs no
    // wait.
    runTask(controller().sessionExpired());
    auto *login = qobject_cast<LoginScreenMobile *>(navigator->currentPage());
    ASSERT_TRUE(login);
    EXPECT_EQ(PendingOrderRouteStore::peek(), u"/sales"_s);
    // The message is set on the page after it opens, unlike the page change itself, so it is
    // waited for.
    ASSERT_TRUE(waitUntil([login] { return login->errorText().has_value(); }));
    EXPECT_EQ(login->errorText(), AuthController::kSessionExpired);
}
