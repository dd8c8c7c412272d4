/*
 * Checks where the application's router sends a location, given the session, the rights and the
 * preferences of the moment, and which screen the user then sees. Some tests call the redirect
 * functions directly with a hand-made match and session; the others drive the process's router in
 * a window, against a fake service on the loopback. The usual path is to set rights and session,
 * ask the fixture for the router, call go, let events run, then look at the location and the
 * widgets of the current page. Router, session controller, service hooks and updater come from the
 * process-wide AppScope, so the fixture drops the router after each test. Rights, session and
 * canned replies have to be in place before the first go, because pages read them as they open.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"
#include "quarv_dialog_test_helpers.h"
#include "widget_helpers.h"

#include "core/http/http_client.h"

#include "core/config/service_endpoints.h"
#include "core/http/http_client.h"
#include "core/state/app_scope.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/orders/view/orders_screen.h"
#include "presentation/features/dashboard/view/dashboard_screen.h"
#include "core_ui/widgets/tab_reset_on_activate.h"
#include "presentation/features/finance/view/finance_dashboard.h"
#include "presentation/features/finance/view/finance_screen_empty.h"
#include "presentation/features/employees/view/employees_screen.h"
#include "presentation/features/inventory/view/inventory_screen.h"
#include "presentation/features/inventory/view/inventory_stock_tab.h"
#include "presentation/features/inventory/widgets/inventory_list_panel.h"
#include "presentation/widgets/screen_title_bar.h"
#include "presentation/features/administracao/view/administracao_screen.h"
#include "presentation/features/administracao/view/organizacao_compartilhamento_admin_screen.h"
#include "presentation/features/settings/users/view/user_management_settings_screen.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/auth/view/forgot_password_screen.h"
#include "presentation/features/auth/view/login_screen.h"
#include "presentation/features/auth/view/reset_password_screen.h"
#include "core/async/spawn.h"
#include "presentation/features/payments/view/payment_user_management_screen.h"
#include "presentation/features/sales/balanceiro/view/balanceiro_section.h"
#include "presentation/features/sales/balanceiro/view/entrada_saida_carga_tab.h"
#include "presentation/features/sales/purchase/view/purchase_section.h"
#include "presentation/features/sales/sale/view/sale_section.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/features/sales/widgets/balanca_peso_barra_titulo.h"
#include "presentation/features/settings/balanca/view/balanca_settings_screen.h"
#include "utils/preferences/sales_mobile_special_preferences.h"
#include "presentation/features/settings/company/view/company_profile_settings_screen.h"
#include "presentation/features/settings/funcoes_especiais/view/sales_special_functions_settings_screen.h"
#include "presentation/features/settings/view/settings_screen.h"
#include "presentation/features/settings/widgets/settings_shortcut_card.h"
#include "presentation/features/settings/point_server/view/point_server_setup_screen.h"
#include "presentation/features/splash/view/splash_screen.h"
#include "presentation/routing/app_router.h"
#include "presentation/features/pesagem/widgets/balanca_dvr_live_preview.h"
#include "presentation/features/sales/widgets/sales_window_drawer.h"
#include "presentation/features/sales/widgets/sales_window_top_bar.h"
#include "presentation/routing/coletas_router.h"
#include "presentation/widgets/desktop_drawer_menu_button.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/shell/app_shell.h"
#include "presentation/shell/connection_degraded_overlay.h"
#include "presentation/widgets/desktop_drawer_menu_button.h"
#include "presentation/shell/feature_unavailable_page.h"
#include "services/telemetry/app_error_reporter.h"
#include "services/update/update_manager.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/home_screen_preferences.h"
#include "utils/order_deep_link.h"
#include "utils/preferences/organizacao_unidade_preferences.h"
#include "utils/preferences/pending_order_route_store.h"
#include "utils/access/permission_service.h"
#include "utils/pix/pix_txid_cache.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabBar>
#include <QApplication>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString kGet = u"GET"_s;
// Joined to the base address of a second fake service in the login test, which answers it with an
// empty 204.
const QString kProbe = u"/generate_204"_s;

// The id 42 is more than a filler: the scale house test expects it as responsavel_user_id in the
// requests of its section, and the canned login reply carries the same number.
UserAccount user(const QString &role = u"gerente"_s) {
    UserAccount account;
    account.userId = 42;
    account.usuarioLogin = u"joana"_s;
    account.fullName = u"Joana Prado"_s;
    account.privilegio = role;
    return account;
}

// Builds a session state by hand, so a test can start signed in without any login request. Fields
// not set here keep their defaults; an unknown or visitor session is made without an account.
AuthState session(AuthStatus status, std::optional<UserAccount> account = std::nullopt, bool degraded = false) {
    AuthState state;
    state.status = status;
    state.user = std::move(account);
    state.isConnectionDegraded = degraded;
    return state;
}

RouteMatch matchOf(const QString &location) {
    RouteMatch m;
    m.location = location;
    const QUrl url(location);
    // A link with a host but no path would give an empty string; it is turned into "/" so that it
    // compares like the start route.
    m.path = url.path().isEmpty() ? u"/"_s : url.path();
    m.query = QUrlQuery(url);
    return m;
}

// In the answer, nullopt means "stay here" and a string is the location to go to instead. The call
// is not pure: it can store a pending route or take the stored one, so repeated calls may answer
// differently.
std::optional<QString> redirect(const QString &location, const AuthState &state) {
    return erpRedirect(matchOf(location), state);
}

// Holds the window, the fake service and the access to the shared objects that the tests have in
// common. The window is made on demand, so the tests that only call redirect functions open none.
class AppRouterTest : public ::testing::Test {
protected:
    // The order counts: the base address is known only once the service has started, so it is
    // handed to the client after that. A start that returns 0 ends the set-up before any address
    // is overridden. The web host override is what makes https links to that host count as order
    // links in the tables below.
    void SetUp() override {
        OrderDeepLink::setWebHostOverride(u"web.quarvex.test"_s);
        // The operation window loads its data as it opens: a signed-in
        // session and a loopback service answer it.
        backend.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}, 404); });
        ASSERT_NE(backend.start(), 0);
        setApiBaseUrlOverride(backend.baseUrl());
        saveTestSession(u"token-router"_s);
    }

    // The window goes first, with the pages it holds, then the router is dropped from the scope.
    // The short event loop run lets deletions still queued finish while the fake service exists.
    void TearDown() override {
        pages.reset();
        AppScope::root().invalidate<AppRouter>();
        pumpEvents(10ms);
    }

    // Looked up in the scope at each call instead of being kept in a member, so the fixture holds
    // no reference that could outlast the object.
    AuthController &controller() { return AppScope::root().get<AuthController>(); }
    ServiceClientHooks &serviceHooks() { return AppScope::root().get<ServiceClientHooks>(); }
    // Writes the state straight into the controller, so what follows a session change happens as
    // after a login, but without its requests.
    void setSession(const AuthState &state) { controller().setState(state); }

    // The process's router showing its pages in a window of the test.
    Router &router() {
        // The first call builds the window and attaches the router to it; later calls return the
        // same router with the same window. Tests therefore set the session before their first
        // call, so that the router starts from it.
        if (!pages) {
            pages = std::make_unique<QStackedWidget>();
            pages->resize(1100, 750);
            pages->show();
            // An EXPECT is used because the fatal ASSERT macros need a function that returns
            // nothing, and this one returns the router. The window has to be really shown, as
            // later checks rely on isVisible and on clicks sent to the native window.
            EXPECT_TRUE(QTest::qWaitForWindowExposed(pages.get()));
            AppScope::root().get<AppRouter>().attach(pages.get());
        }
        return appRouterProvider(AppScope::root());
    }

    // Lets queued refreshes and deferred deletions run.
    void settle() { pumpEvents(30ms); }

    ScopedMachineId machineId{u"machine-xyz"_s};
    FakeService backend;
    // Declared after the service, so it would be destroyed before it even without the reset in
    // TearDown.
    std::unique_ptr<QStackedWidget> pages;
};

}  // namespace

// Covers the two states without a user. While the session is unknown, locations other than "/"
// wait at "/"; a visitor is sent to the login, except from the pages that work without one.
TEST_F(AppRouterTest, RedirectTableBeforeTheSessionIsKnownAndForVisitors) {
    const AuthState unknown = session(AuthStatus::unknown);
    EXPECT_EQ(redirect(u"/"_s, unknown), std::nullopt);
    EXPECT_EQ(redirect(u"/sales/finance"_s, unknown), u"/"_s);
    // take reads the stored route and empties the store. Using it here, and not peek, leaves
    // nothing behind for the checks that follow; the empty store after "/pedido" proves something
    // only because of that.
    EXPECT_EQ(PendingOrderRouteStore::take(), u"/sales/finance"_s);
    // An order link opened during start-up is kept as its cash-desk location.
    EXPECT_EQ(redirect(u"quarvex://pedido/77"_s, unknown), u"/"_s);
    EXPECT_EQ(PendingOrderRouteStore::take(), u"/caixa?authCode=77"_s);
    EXPECT_EQ(redirect(u"/pedido"_s, unknown), u"/"_s);
    EXPECT_TRUE(PendingOrderRouteStore::peek().isEmpty()) << "an order path without an order is not kept";

    const AuthState visitor = session(AuthStatus::unauthenticated);
    // An empty pending means that nothing may be stored for that row. The last row shows the order
    // of preference in a web link: with id=15 and codigo=AX1 both present, the code wins and the
    // kept location is /caixa?authCode=AX1.
    const struct {
        QString location;
        std::optional<QString> target;
        QString pending;
    } cases[] = {
        {u"/"_s, std::nullopt, {}},
        {u"/login"_s, std::nullopt, {}},
        {u"/point-setup"_s, std::nullopt, {}},
        {u"/esqueci-senha"_s, std::nullopt, {}},
        {u"/redefinir-senha?token=x"_s, std::nullopt, {}},
        {u"/resetar-senha?token=x"_s, std::nullopt, {}},
        {u"/offline"_s, std::nullopt, {}},
        {u"/pedido"_s, u"/login"_s, {}},
        {u"/caixa?authCode=9"_s, u"/login"_s, u"/caixa?authCode=9"_s},
        {u"/sales/orders"_s, u"/login"_s, u"/sales/orders"_s},
        {u"https://web.quarvex.test/pedido?id=15&codigo=AX1"_s, u"/login"_s, u"/caixa?authCode=AX1"_s},
    };
    for (const auto &c : cases) {
        // Each row starts with an empty store, so a route kept by one row cannot pass for the
        // result of another and the rows can be reordered.
        PendingOrderRouteStore::clear();
        EXPECT_EQ(redirect(c.location, visitor), c.target) << c.location.toStdString();
        EXPECT_EQ(PendingOrderRouteStore::peek(), c.pending) << c.location.toStdString();
    }

    // While the connection is marked degraded a visitor stays where they are.
    PendingOrderRouteStore::clear();
    // The third argument marks the connection as degraded. Without it the table above sends the
    // same kind of visitor from /sales/orders to /login and keeps the location; with it neither
    // happens.
    EXPECT_EQ(redirect(u"/sales"_s, session(AuthStatus::unauthenticated, std::nullopt, true)), std::nullopt);
    EXPECT_TRUE(PendingOrderRouteStore::peek().isEmpty());
}

TEST_F(AppRouterTest, RedirectTableForALoggedInUserChecksRightsAndTakesThePendingRouteOnce) {
    // Grants just two rights, so /sales/orders opens while /sales/balanceiro is turned back to
    // /sales. Other tests pass true with an empty list, and there the balanceiro route opens.
    permissionServiceProvider().setFromLogin(false, {u"nav.pedidos"_s, u"nav.materiais"_s}, true, std::nullopt);
    // This saved choice is why "/" and "/login" lead to /sales/orders below. runTask finishes the
    // save before the first redirect reads it.
    runTask(HomeScreenPreferences::save(AppHomeScreen::pedidos));
    const AuthState in = session(AuthStatus::authenticated, user(u"usuario"_s));

    PendingOrderRouteStore::set(u"/caixa?authCode=77"_s);
    // Both calls have the same arguments, yet the first finds the stored route and uses it up, and
    // the second falls back to the chosen home screen. The order of these lines is part of the
    // test.
    EXPECT_EQ(redirect(u"/login"_s, in), u"/caixa?authCode=77"_s);
    EXPECT_EQ(redirect(u"/login"_s, in), u"/sales/orders"_s) << "the pending route is opened only once";
    EXPECT_EQ(redirect(u"/"_s, in), u"/sales/orders"_s);

    // Order links become a cash-desk location. A blank id (%20) counts as no order and leads to
    // /sales; id=5 serves as the code when there is no other; with orderNumber=8 and
    // authCode=Q%2B1 the authCode wins, and its plus sign stays percent-encoded so that it is not
    // read as a space later.
    const struct {
        QString location;
        std::optional<QString> target;
    } cases[] = {
        {u"/sales/orders"_s, std::nullopt},
        {u"/sales/balanceiro"_s, u"/sales"_s},  // without nav.balanceiro
        {u"/sales/dashboard"_s, u"/sales"_s},   // without the dashboard right
        {u"/sales"_s, std::nullopt},
        {u"/pedido"_s, u"/sales"_s},
        {u"/pedido?id=%20"_s, u"/sales"_s},
        {u"quarvex://app/pedido?id=5"_s, u"/caixa?authCode=5"_s},
        {u"https://web.quarvex.test/pedido?orderNumber=8&authCode=Q%2B1"_s, u"/caixa?authCode=Q%2B1"_s},
        {u"/esqueci-senha"_s, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(redirect(c.location, in), c.target) << c.location.toStdString();
    }
    EXPECT_TRUE(PendingOrderRouteStore::peek().isEmpty()) << "a logged-in user's locations are never kept";
}

// Walks one router through a visitor's pages, then through a signed-in user's, and compares the
// location the router ends on with the one asked for.
TEST_F(AppRouterTest, LegacyPathsAndRouteRedirectsLandOnTheirNewRoutes) {
    setSession(session(AuthStatus::unauthenticated));
    Router &r = router();
    r.go(u"/resetar-senha?token=%20a%2Bb%20"_s);
    auto *reset = qobject_cast<ResetPasswordScreen *>(r.currentPage());
    ASSERT_TRUE(reset);
    // The token is decoded, trimmed and encoded again: "%20a%2Bb%20" is " a+b ", the screen gets
    // "a+b", and the location shows a%2Bb. A raw "+" in a query is easily taken for a space, which
    // would change the token.
    EXPECT_EQ(reset->token(), u"a+b"_s);
    EXPECT_EQ(r.currentLocation(), u"/redefinir-senha?token=a%2Bb"_s);
    r.go(u"/resetar-senha?token=%20%20"_s);
    // A token of blanks alone is empty after trimming, so the whole query is dropped rather than
    // left as "token=".
    EXPECT_EQ(r.currentLocation(), u"/redefinir-senha"_s);
    r.go(u"/esqueci-senha"_s);
    EXPECT_TRUE(qobject_cast<ForgotPasswordScreen *>(r.currentPage()));
    // The password screens lead back to the login through the router.
    click(findButton(r.currentPage(), u"Voltar ao login"_s));
    EXPECT_TRUE(qobject_cast<LoginScreenMobile *>(r.currentPage()));
    r.go(u"/point-setup"_s);
    EXPECT_TRUE(qobject_cast<PointServerSetupScreen *>(r.currentPage()));

    // Rights come before the session, because the redirects of a signed-in user check them; the
    // other way round, a redirect could run with the rights of the visitor.
    permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
    setSession(session(AuthStatus::authenticated, user(u"master"_s)));
    settle();
    r.go(u"/orders?status=pago&page=2"_s);
    // The old path changes but its query is carried over whole, so a saved link with a filter and
    // a page number still opens the same list. Without a query, no stray "?" is left, as the
    // second go shows.
    EXPECT_EQ(r.currentLocation(), u"/sales/orders?status=pago&page=2"_s);
    EXPECT_EQ(r.currentName(), u"sales_orders"_s);
    EXPECT_TRUE(r.currentPage()->findChild<OrdersScreen *>()) << "the orders view is the orders screen";
    EXPECT_EQ(pages->currentWidget(), r.shell()->shellWidget()) << "shell routes are shown inside the shell";
    r.go(u"/orders"_s);
    EXPECT_EQ(r.currentLocation(), u"/sales/orders"_s);

    // The fiscal hub needs the fiscal module (off for this base address).
    r.go(u"/fiscal/nfe"_s);
    EXPECT_EQ(r.currentLocation(), u"/sales/settings"_s);
    // Changing the base address alone is enough for the same location to pass on the next go, with
    // neither a new router nor a new login, so the module check runs at navigation time.
    setApiBaseUrlOverride(u"https://127.0.0.1:5443"_s);
    r.go(u"/fiscal/nfe"_s);
    EXPECT_EQ(r.currentLocation(), u"/fiscal/nfe"_s);

    // Unknown locations show the start screen; the error reporter follows.
    r.go(u"/sales/orders"_s);
    EXPECT_EQ(AppErrorReporter::currentScreen(), u"sales_orders"_s);
    r.go(u"/nao-existe"_s);
    EXPECT_TRUE(qobject_cast<SplashScreen *>(r.currentPage()));
    // A known route is reported by its name (sales_orders); for a location without a route there
    // is no name, so the location itself is reported.
    EXPECT_EQ(AppErrorReporter::currentScreen(), u"/nao-existe"_s);
}

// First compares the parsed arguments and the screen key row by row, then shows in the router that
// a different key means a different screen.
TEST_F(AppRouterTest, TheCashDeskLocationCarriesItsCodePaymentAndScanKey) {
    // The key is made of the code, the payment id or 0, and the scan mark: code 9 with payment 33
    // and no scan gives "caixa-9-33-". The tab and pixTenant are parsed but stay out of the key,
    // so they do not by themselves ask for a new screen. Values are trimmed, blank ones count as
    // missing, and a number that does not parse, such as paymentId=abc, stays unset.
    const struct {
        QString location;
        CaixaRouteArgs args;
        QString key;
    } cases[] = {
        {u"/caixa"_s, {}, u"caixa--0-"_s},
        {u"/caixa?authCode=%20AB12%20&paymentId=abc&_scan=1700"_s,
         {.authCode = u"AB12"_s, .scan = u"1700"_s}, u"caixa-AB12-0-1700"_s},
        {u"/caixa?authCode=9&paymentId=33&pixTenant=12&tab=%20recebimentos%20"_s,
         {.authCode = u"9"_s, .tab = u"recebimentos"_s, .paymentId = 33, .pixTenant = 12}, u"caixa-9-33-"_s},
        {u"/caixa?authCode=%20&tab=&pixTenant=x"_s, {}, u"caixa--0-"_s},
    };
    for (const auto &c : cases) {
        const CaixaRouteArgs args = CaixaRouteArgs::fromMatch(matchOf(c.location));
        EXPECT_EQ(args, c.args) << c.location.toStdString();
        EXPECT_EQ(args.screenKey(), c.key) << c.location.toStdString();
    }

    // Two scans of one code give two different cash-desk screens.
    setSession(session(AuthStatus::authenticated, user(u"master"_s)));
    Router &r = router();
    r.go(u"/caixa?authCode=5&_scan=1"_s);
    // Held weakly because the router may delete this page when it shows the next one. A new widget
    // can be given the address of a freed one, so a plain pointer could compare equal by chance;
    // the QPointer turns null instead.
    QPointer<QWidget> first = r.currentPage();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->property("screenKey").toString(), u"caixa-5-0-1"_s);
    r.go(u"/caixa?authCode=5&_scan=2"_s);
    EXPECT_NE(r.currentPage(), first.data());
    EXPECT_EQ(r.currentPage()->property("screenKey").toString(), u"caixa-5-0-2"_s);
}

// Follows a cash-desk link through a real login: the visitor is sent to the login screen, the link
// waits in the store, and the login takes it out again. A second login after a logout then shows
// that the link does not come back.
TEST_F(AppRouterTest, ALinkOpenedBeforeLoginIsOpenedAfterTheLoginAndOnlyOnce) {
    // This test brings its own service and leaves the fixture's aside, so the login count further
    // down covers exactly the requests made here. The second one stands for the internet
    // connection.
    FakeService service;
    FakeService internet;
    ASSERT_NE(service.start(), 0);
    ASSERT_NE(internet.start(), 0);
    // Points the internet probe at the local fake, so the outcome does not depend on the network
    // of the machine that runs the test.
    qputenv("QV_INTERNET_PROBE_URL", (internet.baseUrl() + kProbe).toUtf8());
    internet.on(kGet, kProbe, FakeReply::empty(204));
    service.on(kGet, u"/api/ping"_s, FakeReply::json(QJsonObject{{u"status"_s, u"ok"_s}}));
    service.on(u"POST"_s, u"/acesso_remoto_login"_s,
               FakeReply::json(QJsonObject{{u"status"_s, u"ok"_s},
                                           {u"id"_s, 42},
                                           {u"usuario"_s, u"joana"_s},
                                           {u"nome"_s, u"Joana"_s},
                                           {u"sobrenome"_s, u"Prado"_s},
                                           {u"privilegio"_s, u"gerente"_s},
                                           {u"token"_s, u"sessao"_s},
                                           {u"permissoes"_s, QJsonArray{u"nav.pedidos"_s, u"nav.caixa"_s}}}));
    service.on(kGet, u"/user_management/users"_s, FakeReply::json(QJsonObject{{u"users"_s, QJsonArray{}}}));
    setApiBaseUrlOverride(service.baseUrl());
    // The remembered login lets the screen fill its password field and start by itself; the lambda
    // below waits for that same password text before it presses a key.
    AuthPreferences::saveCredentials(u"joana"_s, u"s3nha"_s);
    setSession(session(AuthStatus::unauthenticated));

    Router &r = router();
    r.go(u"/caixa?authCode=77"_s);
    EXPECT_EQ(r.currentLocation(), u"/login"_s);
    EXPECT_EQ(PendingOrderRouteStore::peek(), u"/caixa?authCode=77"_s);

    // The screen may finish a login by itself (a pending link with a remembered
    // login) and the router then deletes it while the test waits: hold it weakly.
    auto loginThroughTheScreen = [&] {
        QPointer<LoginScreenMobile> login = qobject_cast<LoginScreenMobile *>(r.currentPage());
        // A fatal check inside the lambda leaves only the lambda, not the test. The waits after
        // each call then catch a login that did not happen.
        ASSERT_TRUE(login);
        QPointer<QLineEdit> password = login->findChild<QLineEdit *>(u"loginPasswordField"_s);
        ASSERT_TRUE(password);
        // Ends on whichever comes first: the screen is gone, a login is running, or the field is
        // filled and online login is allowed. Waiting for the last state alone could run out of
        // time when the screen logs in on its own.
        ASSERT_TRUE(waitUntil(
            [&] {
                return !login || !password || login->isSubmitting() ||
                       (password->text() == u"s3nha"_s && login->onlineLoginAllowed());
            },
            15s));
        // Return is pressed only if no login is running and the screen still exists. Pressing it
        // in the other cases could send a second login, which the count of one below would show.
        if (login && password && !login->isSubmitting()) {
            pressKey(password, Qt::Key_Return);
        }
    };
    // The pending link and the remembered login start the login on their own.
    loginThroughTheScreen();
    // The login is answered through the event loop, so the route is waited for; the location is
    // printed on a timeout to show where the user got stuck.
    ASSERT_TRUE(waitUntil([&] { return r.currentName() == u"caixa"_s; }, 15s)) << r.currentLocation().toStdString();
    EXPECT_EQ(r.currentLocation(), u"/caixa?authCode=77"_s);
    EXPECT_EQ(r.currentPage()->property("authCode").toString(), u"77"_s);
    EXPECT_TRUE(PendingOrderRouteStore::peek().isEmpty());
    EXPECT_EQ(service.count(u"POST"_s, u"/acesso_remoto_login"_s), 1) << "one login, not two";

    // Logging out sends the user to the login; the next login lands on the start route.
    runTask(controller().logout());
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<LoginScreenMobile *>(r.currentPage()) != nullptr; }));
    // A stored location would win over the start route, as the first login has just shown.
    // Emptying the store after the logout is what makes /sales the expected target.
    PendingOrderRouteStore::clear();
    loginThroughTheScreen();
    ASSERT_TRUE(waitUntil([&] { return r.currentLocation() == u"/sales"_s; }, 15s)) << r.currentLocation().toStdString();
    // The location is read a second time after events have run, so a late redirect away from the
    // start route would be noticed.
    settle();
    EXPECT_EQ(r.currentLocation(), u"/sales"_s);
}

// Calls the hooks by hand, as the service client would, and looks at the two places they reach:
// the session state and the updater.
TEST_F(AppRouterTest, TheServiceHooksReachTheSessionAndTheUpdater) {
    setSession(session(AuthStatus::authenticated, user(u"master"_s)));
    Router &r = router();
    r.go(u"/sales/finance"_s);
    ASSERT_EQ(r.currentLocation(), u"/sales/finance"_s);
    // All four are checked before the first is called, so a hook that is not set ends the test
    // here and not in the middle of a call.
    ASSERT_TRUE(serviceHooks().onUnauthorized && serviceHooks().onConnectionAlert && serviceHooks().onConnectionLost &&
                serviceHooks().onConnectionRecovered);

    serviceHooks().onConnectionAlert(ConnectionAlertSeverity::soft);
    ASSERT_TRUE(waitUntil([&] { return controller().state().isConnectionUnstable; }));
    // A soft alert marks the connection as unstable in the session only; the updater must not take
    // it for a lost connection.
    EXPECT_FALSE(AppScope::root().get<UpdateManager>().isConnectionLost());

    serviceHooks().onConnectionAlert(ConnectionAlertSeverity::hard);
    // The updater is told within the call, so no wait is needed, while the session's flag arrives
    // later through the event loop and has to be waited for.
    EXPECT_TRUE(AppScope::root().get<UpdateManager>().isConnectionLost());
    ASSERT_TRUE(waitUntil([&] { return controller().state().isConnectionDegraded; }));

    // Recovery clears both places before the call returns, hence the plain checks after it.
    serviceHooks().onConnectionRecovered();
    EXPECT_FALSE(AppScope::root().get<UpdateManager>().isConnectionLost());
    EXPECT_FALSE(controller().state().isConnectionDegraded);

    // A lost connection has the same two effects as a hard alert, which is why the pair of checks
    // is repeated after the recovery has reset both.
    serviceHooks().onConnectionLost();
    EXPECT_TRUE(AppScope::root().get<UpdateManager>().isConnectionLost());
    ASSERT_TRUE(waitUntil([&] { return controller().state().isConnectionDegraded; }));
    // The connection has to be good again before the session expires: the redirect leaves a
    // visitor where they are while it is degraded, so the move to /login expected next depends on
    // this call.
    serviceHooks().onConnectionRecovered();

    // An expired session takes the user to the login, remembering where they were.
    serviceHooks().onUnauthorized();
    ASSERT_TRUE(waitUntil([&] { return r.currentLocation() == u"/login"_s; }));
    EXPECT_EQ(controller().state().errorMessage, u"Sessão expirada. Por favor faça login novamente."_s);
    // The page left behind is kept in the same store as a link opened before login, so the next
    // login can lead back to it.
    EXPECT_EQ(PendingOrderRouteStore::peek(), u"/sales/finance"_s);

    // The hooks go with the router, and never reach a session controller that is gone.
    AppScope::root().invalidate<AppRouter>();
    EXPECT_FALSE(serviceHooks().onUnauthorized);
}

// A purchase's POST that loses its answer raises the session's check; when the
// service answers it, nothing is wrong with the connection: no notice covers
// the window, and the next click through the window reaches its button.
TEST_F(AppRouterTest, ALostAnswerWhoseCheckFindsTheServiceLeavesTheWindowUsable) {
    // Full rights are set so that the purchase view opens and is not turned back by the redirect.
    permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
    setSession(session(AuthStatus::authenticated, user(u"master"_s)));
    // This is the check that follows a lost answer. Without this reply the fixture's fallback
    // would answer it with a 404.
    backend.on(kGet, u"/api/ping"_s, FakeReply::json(QJsonObject{{"status", "ok"}}));
    FakeReply dropped;
    // Ends the request without any answer, which is a different case from a reply with an error
    // status.
    dropped.dropConnection = true;
    backend.on(u"POST"_s, u"/api/orders"_s, dropped);
    Router &r = router();
    r.go(u"/sales?submenu=purchase"_s);
    settle();
    // The router hands out its shell through a general type; the overlay is reached only through
    // AppShell, hence the cast and the check of its result.
    auto *shell = dynamic_cast<AppShell *>(r.shell());
    ASSERT_TRUE(shell);

    // The POST is sent through a data source made here, so the failure comes from the usual client
    // without filling in a purchase on the screen.
    SalesLocalDataSource sales;
    EXPECT_THROW(runTask(sales.client().post(u"/api/orders"_s, HttpBody::json(QJsonObject{{"tipo", "compra"}}))),
                 ApiFailure);
    // The flags are false from the start, so reading them before the check has reached the service
    // would prove nothing. Only after the ping has been seen, and events have run, do the four
    // checks below mean that it found no trouble.
    ASSERT_TRUE(waitUntil([&] { return backend.count(kGet, u"/api/ping"_s) > 0; }));
    settle();
    EXPECT_FALSE(controller().state().isConnectionDegraded);
    EXPECT_FALSE(controller().state().isConnectionUnstable);
    EXPECT_FALSE(shell->connectionOverlay()->isCardShown());
    EXPECT_FALSE(shell->connectionOverlay()->isBannerShown());

    QAbstractButton *menu = nullptr;
    // The shell can hold more than one such button; the first one that is visible and enabled is
    // the one a user could press.
    for (DesktopDrawerMenuButton *b : shell->findChildren<DesktopDrawerMenuButton *>()) {
        if (b->isVisible() && b->isEnabled()) {
            menu = b;
            break;
        }
    }
    ASSERT_TRUE(menu);
    QSignalSpy clicked(menu, &QAbstractButton::clicked);
    // The point is expressed in the coordinates of the top-level window, since the click below is
    // sent there.
    const QPoint at = menu->mapTo(pages.get(), menu->rect().center());
    // Sent to the native window and not to the button, so Qt picks the widget that lies on top at
    // that point. A notice covering the window would receive the click and the count would stay at
    // 0; a click given straight to the button would not show that.
    QTest::mouseClick(pages->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    settle();
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(AppRouterTest, TheAdministrationSectionIsTheHubWithTheAuditLog) {
    setSession(session(AuthStatus::authenticated, user(u"master"_s)));
    Router &r = router();
    r.go(u"/sales/administracao"_s);
    auto *hub = r.currentPage()->findChild<AdministracaoScreen *>();
    ASSERT_TRUE(hub);
    QTabBar *tabs = hub->tabBar();
    // The count is a fatal check, as the texts and pages below are addressed by index.
    ASSERT_EQ(tabs->count(), 4);
    EXPECT_EQ(tabs->tabText(0), u"Auditoria"_s);
    EXPECT_EQ(tabs->tabText(1), u"Usuários"_s);
    EXPECT_EQ(tabs->tabText(2), u"Perfis"_s);
    EXPECT_EQ(tabs->tabText(3), u"Organização"_s);
    // A page is looked at only after its tab is selected and events have run, so the check holds
    // whether pages are made at once or on first selection.
    tabs->setCurrentIndex(1);
    settle();
    ASSERT_TRUE(hub->body()->bodyAt(1));
    EXPECT_TRUE(qobject_cast<UserManagementSettingsScreen *>(hub->body()->bodyAt(1)));
    tabs->setCurrentIndex(3);
    settle();
    EXPECT_TRUE(qobject_cast<OrganizacaoCompartilhamentoAdminScreen *>(hub->body()->bodyAt(3)));
}

// Checks the separate redirect of the collection area directly, without a router. Only the role
// "coletas" counts as a driver there.
TEST_F(AppRouterTest, TheFieldCollectionRedirectKeepsDriversInTheirArea) {
    UserAccount driver = user(u"coletas"_s);
    const AuthState unknown = session(AuthStatus::unknown);
    const AuthState visitor = session(AuthStatus::unauthenticated);
    const AuthState drives = session(AuthStatus::authenticated, driver);
    const AuthState yard = session(AuthStatus::authenticated, user(u"gerente"_s));
    // The rows pair up to show that no redirect loops: whoever is sent to /coletas/login stays
    // there, and a driver sent to /coletas may remain in the area. A signed-in user of another
    // role is treated like a visitor inside it, while a driver who asks for /sales is brought
    // back.
    const struct {
        QString location;
        AuthState state;
        std::optional<QString> target;
    } cases[] = {
        {u"/"_s, unknown, std::nullopt},
        {u"/coletas"_s, unknown, u"/"_s},
        {u"/"_s, visitor, std::nullopt},
        {u"/coletas/login"_s, visitor, std::nullopt},
        {u"/coletas/nova"_s, visitor, u"/coletas/login"_s},
        {u"/"_s, drives, u"/coletas"_s},
        {u"/coletas/login"_s, drives, u"/coletas"_s},
        {u"/coletas/detalhe/12"_s, drives, std::nullopt},
        {u"/sales"_s, drives, u"/coletas"_s},
        {u"/coletas"_s, yard, u"/coletas/login"_s},
        {u"/coletas/login"_s, yard, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(coletasRedirect(matchOf(c.location), c.state), c.target) << c.location.toStdString();
    }
    RouteMatch detail;
    // The id is put in by hand because a match made from a plain location has no route parameters.
    // A number is returned as it is (12); a text that is no number gives 0.
    detail.params.insert(u"id"_s, u"12"_s);
    EXPECT_EQ(coletasDetalheId(detail), 12);
    detail.params.insert(u"id"_s, u"doze"_s);
    EXPECT_EQ(coletasDetalheId(detail), 0);
}

TEST_F(AppRouterTest, TheOperationsAreaShowsTheLiveWeightWhenOperationsWeigh) {
    // Saved before the router opens the window, so the operations area finds scale-only input
    // already chosen when it builds its title bar.
    runTask(SalesMobileSpecialPreferences::setQuantityInputMode(SalesQuantityInputMode::scaleOnly));
    permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
    setSession(session(AuthStatus::authenticated, user(u"master"_s)));
    settle();
    Router &r = router();
    r.go(u"/sales"_s);
    ASSERT_TRUE(r.currentPage());
    auto *bar = r.currentPage()->findChild<BalancaPesoBarraTitulo *>();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isShown());
    // No weight is delivered in this test, so the bar shows zero, written with a decimal comma.
    EXPECT_EQ(bar->textoPeso(), u"0,00"_s);
}

// Uses one router for three visits: purchase, sale, then purchase again after the input mode has
// changed. The title and the camera preview are checked against the submenu and the mode of each
// visit.
TEST_F(AppRouterTest, TheOperationWindowHasItsTopBarFollowingTheSubmenuAndHoldsTheCamerasWhileWeighing) {
    runTask(SalesMobileSpecialPreferences::setQuantityInputMode(SalesQuantityInputMode::scaleOnly));
    permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
    setSession(session(AuthStatus::authenticated, user(u"master"_s)));
    settle();
    Router &r = router();
    r.go(u"/sales"_s);
    ASSERT_TRUE(r.currentPage());
    auto *bar = r.currentPage()->findChild<SalesWindowTopBar *>();
    ASSERT_TRUE(bar);
    // A location without a submenu opens on the purchase, so the title is the one that
    // ?submenu=purchase would give.
    EXPECT_EQ(bar->titleText(), u"Compra"_s);
    EXPECT_TRUE(r.currentPage()->findChild<BalancaDvrLivePreview *>());

    r.go(u"/sales?submenu=sale"_s);
    settle();
    // Looked up again rather than reused, because another submenu may be shown by another page
    // with a top bar of its own, and the old pointer might be gone.
    bar = r.currentPage()->findChild<SalesWindowTopBar *>();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->titleText(), u"Venda"_s);

    // Typed quantities take no photos: the cameras are let go.
    runTask(SalesMobileSpecialPreferences::setQuantityInputMode(SalesQuantityInputMode::manual));
    // Goes to another view and back so that the operations are entered anew after the mode has
    // changed.
    r.go(u"/sales/inventory"_s);
    settle();
    r.go(u"/sales?submenu=purchase"_s);
    settle();
    // Waited for, because a widget let go through the event loop can still be found for a moment
    // after the switch.
    EXPECT_TRUE(waitUntil([&r] { return !r.currentPage()->findChild<BalancaDvrLivePreview *>(); }));
}

TEST_F(AppRouterTest, TheOperationWindowsPurchaseAndSaleSlotsHoldTheirSections) {
    permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
    setSession(session(AuthStatus::authenticated, user(u"master"_s)));
    settle();
    Router &r = router();
    r.go(u"/sales?submenu=purchase"_s);
    settle();
    ASSERT_TRUE(r.currentPage());
    EXPECT_TRUE(r.currentPage()->findChild<PurchaseSection *>());

    r.go(u"/sales?submenu=sale"_s);
    settle();
    // The purchase section has to disappear, not merely be hidden: findChild finds hidden children
    // too. The wait covers a deletion that is still queued.
    EXPECT_TRUE(waitUntil([&r] { return !r.currentPage()->findChild<PurchaseSection *>(); }));
    EXPECT_TRUE(r.currentPage()->findChild<SaleSection *>());
}

TEST_F(AppRouterTest, TheOperationWindowsStockViewIsTheStockScreenReachedFromItsMenu) {
    permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
    setSession(session(AuthStatus::authenticated, user(u"master"_s)));
    // One material is enough to tell a loaded list from an empty one: the waits below look for
    // exactly one item and one shown row.
    backend.on(kGet, u"/api/materials"_s,
               FakeReply::json(QJsonArray{QJsonObject{{"code", "CU"}, {"name", "Cobre"}, {"quantity", 12.5}}}));
    settle();
    Router &r = router();
    r.go(u"/sales"_s);
    settle();
    ASSERT_TRUE(r.currentPage());

    // The operation window's menu leads to it.
    auto *bar = r.currentPage()->findChild<SalesWindowTopBar *>();
    ASSERT_TRUE(bar);
    bar->openDrawer();
    // The entry is clicked at its place in the window, so the drawer must be fully open first.
    ASSERT_TRUE(waitUntil([bar] { return bar->drawer() && bar->drawer()->isOpen(); }));
    DrawerEntryTile *entry = bar->drawer()->entry(u"Estoque"_s);
    ASSERT_TRUE(entry);
    clickThroughWindow(entry);
    ASSERT_TRUE(waitUntil([&r] { return r.currentPage()->findChild<InventoryScreen *>() != nullptr; }));
    EXPECT_EQ(r.currentLocation(), u"/sales/inventory"_s);
    InventoryScreen *screen = r.currentPage()->findChild<InventoryScreen *>();
    for (const FeatureUnavailablePage *page : r.currentPage()->findChildren<FeatureUnavailablePage *>()) {
        EXPECT_NE(page->featureTitle(), u"Estoque"_s) << "the placeholder is gone";
    }

    // Inside the shell: no title bar of its own, the tabs at the top, the list loaded.
    ASSERT_TRUE(waitUntil([screen] { return screen->isVisible() && screen->items().size() == 1; }));
    EXPECT_FALSE(screen->titleBar()->isVisible());
    EXPECT_TRUE(screen->tabBar()->isVisible());
    EXPECT_EQ(screen->tabBar()->tabText(0), u"Estoque"_s);
    ASSERT_TRUE(waitUntil([screen] { return screen->stockTab() && screen->stockTab()->listPanel()->shownRowCount() == 1; }));

    // Its close action goes back to the operations.
    screen->closeButton()->click();
    settle();
    // The screen was opened from plain /sales, yet closing it names the submenu explicitly, so the
    // user arrives at the purchase.
    EXPECT_EQ(r.currentLocation(), u"/sales?submenu=purchase"_s);

    // The route itself opens it too.
    r.go(u"/sales/inventory"_s);
    settle();
    EXPECT_TRUE(waitUntil([&r] { return r.currentPage()->findChild<InventoryScreen *>() != nullptr; }));
}

// HR in the operation window: a reminder's link opens its payment once, and
// the location drops the query.
TEST_F(AppRouterTest, TheOperationWindowsEmployeesViewIsTheHrScreenThatActsOnAReminderLinkOnce) {
    permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
    setSession(session(AuthStatus::authenticated, user(u"master"_s)));
    // The link names its employee by number only. The 7 is looked up in this list, and the name
    // found there, Ana Souza, is what the dialog title below needs.
    backend.on(kGet, u"/api/employees"_s,
               FakeReply::json(QJsonArray{QJsonObject{{"codigo", 7}, {"nome", "Ana Souza"}, {"ativo", true}}}));
    // An empty reminder list, so a dialog that opens can only come from the link.
    backend.on(kGet, u"/api/employees/reminders"_s, FakeReply::json(QJsonObject{{"count", 0}, {"reminders", QJsonArray{}}}));
    settle();
    Router &r = router();
    r.go(u"/sales/employees?open_payment_for=7&lembrete_id=3&valor_previsto=10&data_vencimento=2025-03-05"_s);
    settle();
    ASSERT_TRUE(waitUntil([&r] { return r.currentPage() && r.currentPage()->findChild<EmployeesScreen *>(); }));
    EmployeesScreen *screen = r.currentPage()->findChild<EmployeesScreen *>();
    for (const FeatureUnavailablePage *page : r.currentPage()->findChildren<FeatureUnavailablePage *>()) {
        EXPECT_NE(page->featureTitle(), u"RH"_s) << "the placeholder is gone";
    }
    // Held weakly because closing the dialog may delete it; the wait after closeWith accepts both
    // a deleted and a hidden one.
    QPointer<QuarvDialogRoute> payment = waitForRoute(u"Registrar pagamento — Ana Souza"_s);
    ASSERT_TRUE(payment);
    // The query is gone while the dialog is still open, so a rebuild of the page from its location
    // would not open the payment again.
    EXPECT_EQ(r.currentLocation(), u"/sales/employees"_s);
    EXPECT_FALSE(screen->titleBar()->isVisible()) << "inside the shell the tabs are the first row";
    EXPECT_TRUE(screen->tabBar()->isVisible());
    payment->closeWith(std::nullopt);
    ASSERT_TRUE(waitUntil([&payment] { return !payment || !payment->isVisible(); }));
    // Leaves time for a second dialog to appear; checking at once would miss one that opens with a
    // delay.
    pumpEvents(200ms);
    EXPECT_TRUE(visibleRoutes().isEmpty()) << "the link is acted on once";
}

TEST_F(AppRouterTest, TheScaleHouseViewHoldsItsSectionWhichOpensTheUsersOperation) {
    permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
    setSession(session(AuthStatus::authenticated, user(u"master"_s)));
    // Only the POST has a reply. The GET to the same path falls through to the fixture's 404,
    // which the section takes as no open operation, and it then opens one. That is why two
    // requests are expected, in this order.
    backend.on(u"POST"_s, u"/api/balanceiro/operacao/open"_s,
               FakeReply::json(QJsonObject{{"codigo_operacao", "B7Q2"}, {"itens", QJsonArray{}}}, 201));
    settle();
    Router &r = router();
    r.go(u"/sales/balanceiro"_s);
    settle();
    ASSERT_TRUE(r.currentPage());
    ASSERT_TRUE(waitUntil([&r] { return r.currentPage()->findChild<BalanceiroSection *>() != nullptr; }));
    BalanceiroSection *section = r.currentPage()->findChild<BalanceiroSection *>();
    ASSERT_TRUE(waitUntil([section] { return section->state().codigoOperacao == u"B7Q2"_s; }));
    const QList<RecordedRequest> asked = backend.requestsTo(u"/api/balanceiro/operacao/open"_s);
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.at(0).method, kGet);
    // The same user id travels as text in the query of the GET and as a number in the JSON body of
    // the POST.
    EXPECT_EQ(asked.at(0).query.queryItemValue(u"responsavel_user_id"_s), u"42"_s);
    EXPECT_EQ(asked.at(1).method, u"POST"_s);
    EXPECT_EQ(asked.at(1).json().toObject().value("responsavel_user_id").toInteger(), 42);
    // The second tab is the load movements tab, not the "not available" page.
    QTabBar *tabs = section->tabBar();
    // Clicked through the native window at the centre of the second tab, so the tab has to be
    // really reachable for a user.
    QTest::mouseClick(tabs->window()->windowHandle(), Qt::LeftButton, {},
                      tabs->mapTo(tabs->window(), tabs->tabRect(1).center()));
    EXPECT_TRUE(waitUntil([section] { return qobject_cast<EntradaSaidaCargaTab *>(section->tabPage(1)) != nullptr; }));
}

TEST_F(AppRouterTest, TheDrawersSettingsEntryIsTheHubWhoseCardsOpenFullPages) {
    permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
    setSession(session(AuthStatus::authenticated, user(u"master"_s)));
    settle();
    Router &r = router();
    r.go(u"/sales/settings"_s);
    ASSERT_TRUE(r.currentPage());
    auto *hub = r.currentPage()->findChild<SettingsScreen *>();
    ASSERT_TRUE(hub);
    // Inside the shell: no title bar of its own, the hub's tabs at the top.
    EXPECT_FALSE(hub->findChild<QWidget *>(u"settingsTitleBar"_s)->isVisible());
    EXPECT_TRUE(hub->tabBar()->isVisible());
    // Makes sure the company screen is not there yet; otherwise finding it after the click would
    // not show that the click opened it.
    EXPECT_FALSE(r.currentPage()->findChild<CompanyProfileSettingsScreen *>());

    // A card pushes its screen over the whole window; its back arrow comes back.
    clickThroughWindow(hub->cards(0).first());
    ASSERT_TRUE(waitUntil([&r] { return r.currentPage()->findChild<CompanyProfileSettingsScreen *>(); }));
    auto *screen = r.currentPage()->findChild<CompanyProfileSettingsScreen *>();
    // The screen is pushed over the window and is not a route of its own, so the location stays on
    // the settings while it is open.
    EXPECT_TRUE(FullPageRoute::enclosing(screen));
    EXPECT_EQ(r.currentLocation(), u"/sales/settings"_s);
    ASSERT_TRUE(waitUntil([screen] { return !screen->isLoading(); }));
    EXPECT_TRUE(screen->findChild<QWidget *>(u"companyTitleBar"_s)->isVisible());
    clickThroughWindow(screen->findChild<QWidget *>(u"companyTitleBack"_s));
    // Compares with the earlier pointer: coming back must uncover the same hub, with its state,
    // and not build another.
    EXPECT_TRUE(waitUntil([&r, hub] { return r.currentPage()->findChild<SettingsScreen *>() == hub && hub->isVisible(); }));
    EXPECT_EQ(r.currentLocation(), u"/sales/settings"_s);
}

TEST_F(AppRouterTest, LeavingEditedCompanyDataOpenedFromTheHubAsksFirst) {
    permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
    setSession(session(AuthStatus::authenticated, user(u"master"_s)));
    settle();
    Router &r = router();
    r.go(u"/sales/settings"_s);
    auto *hub = r.currentPage()->findChild<SettingsScreen *>();
    ASSERT_TRUE(hub);
    clickThroughWindow(hub->cards(0).first());
    // Weak, because the screen is deleted once the changes are discarded, and the test waits for
    // exactly that.
    QPointer<CompanyProfileSettingsScreen> screen;
    ASSERT_TRUE(waitUntil([&] {
        screen = r.currentPage()->findChild<CompanyProfileSettingsScreen *>();
        return screen && !screen->isLoading();
    }));
    QLineEdit *tradeName = screen->field(CompanyProfileSettingsScreen::tradeName)->lineEdit();
    clickThroughWindow(tradeName);
    typeThroughWindow(pages.get(), u"Sucata Sul"_s);
    // Without an unsaved change the back arrow would have no reason to ask, and the wait for the
    // question would fail for the wrong cause.
    ASSERT_TRUE(screen->isCompanyDirty());

    // Keeping on editing: the page and what was typed stay.
    clickThroughWindow(screen->findChild<QWidget *>(u"companyTitleBack"_s));
    QuarvDialogRoute *question = waitForRoute(u"Alterações não salvas"_s);
    ASSERT_TRUE(question);
    clickThroughWindow(findButton(question, u"Continuar editando"_s));
    settle();
    // The pointer would be null if the page had closed in spite of the answer; it is checked
    // before the field inside it is read.
    ASSERT_TRUE(screen);
    EXPECT_EQ(tradeName->text(), u"Sucata Sul"_s);

    // Discarding: back on the hub, on the tab it was opened from.
    clickThroughWindow(screen->findChild<QWidget *>(u"companyTitleBack"_s));
    question = waitForRoute(u"Alterações não salvas"_s);
    ASSERT_TRUE(question);
    clickThroughWindow(findButton(question, u"Descartar"_s));
    // Becomes true when the screen is really destroyed and not just hidden below the hub.
    EXPECT_TRUE(waitUntil([&] { return !screen; }));
    EXPECT_TRUE(waitUntil([&] { return hub->isVisible(); }));
    EXPECT_EQ(hub->tabBar()->currentIndex(), 0);
    EXPECT_EQ(r.currentLocation(), u"/sales/settings"_s);
}

TEST_F(AppRouterTest, TheScaleCardLeadsToTheSpecialFunctionsWhoseScaleTabHoldsTheWeighingSettings) {
    permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
    setSession(session(AuthStatus::authenticated, user(u"master"_s)));
    settle();
    Router &r = router();
    r.go(u"/sales/settings"_s);
    auto *hub = r.currentPage()->findChild<SettingsScreen *>();
    ASSERT_TRUE(hub);
    SettingsShortcutCard *scales = nullptr;
    // Finds the card by the title that the screen itself declares, so the order of the cards may
    // change without touching this test.
    for (SettingsShortcutCard *card : hub->cards(0)) {
        if (card->title() == BalancaSettingsScreen::kTitulo) {
            scales = card;
        }
    }
    ASSERT_TRUE(scales);
    clickThroughWindow(scales);
    BalancaSettingsScreen *balancas = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (balancas = r.currentPage()->findChild<BalancaSettingsScreen *>()); }));

    // The signal is emitted directly in place of a click on its control. What is tested is that
    // the hub listens to it and leads to the right screen.
    Q_EMIT balancas->funcoesEspeciaisRequested();
    SalesSpecialFunctionsSettingsScreen *special = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        special = r.currentPage()->findChild<SalesSpecialFunctionsSettingsScreen *>();
        return special && !special->isLoading();
    }));
    EXPECT_EQ(special->tabs()->tabText(1), u"Balança"_s);
    EXPECT_TRUE(special->balancaSection());
    // Its way to the scales goes back to them.
    Q_EMIT special->balancasRequested();
    // Compared with the earlier pointer: the way back must show the scale screen that was already
    // open, not a second one on top.
    EXPECT_TRUE(waitUntil([&] { return r.currentPage()->findChild<BalancaSettingsScreen *>() == balancas; }));
}

TEST_F(AppRouterTest, PayeesAreManagedFromTheSettingsRouteAndFromTheOperationWindow) {
    permissionServiceProvider().setFromLogin(true, {}, true, u"master"_s);
    setSession(session(AuthStatus::authenticated, user(u"master"_s)));
    settle();
    Router &r = router();
    r.go(u"/sales/settings"_s);
    auto *hub = r.currentPage()->findChild<SettingsScreen *>();
    ASSERT_TRUE(hub);
    SettingsShortcutCard *payeesCard = nullptr;
    for (SettingsShortcutCard *card : hub->cards(0)) {
        if (card->title() == u"Usuários de pagamento"_s) {
            payeesCard = card;
        }
    }
    ASSERT_TRUE(payeesCard);
    // The card may lie below the visible part of the tab, and the click goes to a point in the
    // window, so it is scrolled into view first and events run before its position is used.
    hub->findChild<QScrollArea *>(u"settingsOperationsTab"_s)->ensureWidgetVisible(payeesCard);
    settle();
    clickThroughWindow(payeesCard);
    PaymentUserManagementScreen *hosted = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (hosted = r.currentPage()->findChild<PaymentUserManagementScreen *>()); }));
    // The page opened from the settings is not embedded and takes its title from the screen's own
    // texts; the one opened from the operation window further down has the title that the sales
    // shell gives it.
    EXPECT_FALSE(hosted->options().embedded);
    EXPECT_EQ(hosted->options().title, PaymentUserManagementTexts::kTitle);
    EXPECT_TRUE(FullPageRoute::enclosing(hosted));

    r.go(u"/sales"_s);
    settle();
    SalesShellScreen *window = nullptr;
    // Looks through the widgets of the whole application and keeps a visible sales shell, without
    // assuming where in the page tree it sits.
    for (QWidget *w : QApplication::allWidgets()) {
        if (auto *found = qobject_cast<SalesShellScreen *>(w); found && found->isVisible()) {
            window = found;
        }
    }
    ASSERT_TRUE(window);
    // Started without waiting for its end, so the test can look at the page while the task is
    // still under way.
    spawn(window->showPixManagementDialog());
    PaymentUserManagementScreen *pushed = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget *w : QApplication::allWidgets()) {
            auto *found = qobject_cast<PaymentUserManagementScreen *>(w);
            // Visible and not embedded are both required, so a hidden instance left from the first
            // half of the test is not taken for the pushed one.
            if (found && found->isVisible() && !found->options().embedded) {
                pushed = found;
            }
        }
        return pushed != nullptr;
    }));
    EXPECT_EQ(pushed->options().title, SalesShellScreen::kPayeesTitle);
    EXPECT_TRUE(FullPageRoute::enclosing(pushed));
}

// The operation window's dashboard view is the home dashboard, built afresh
// each time the view is entered.
TEST_F(AppRouterTest, TheOperationWindowsDashboardViewIsANewHomeDashboardOnEachEntry) {
    permissionServiceProvider().setFromLogin(true, {}, true, u"gerente"_s);
    setSession(session(AuthStatus::authenticated, user(u"gerente"_s)));
    // With these two replies the dashboard can complete its first load, which the wait for the
    // bundle below depends on.
    backend.on(kGet, u"/api/orders/applied-summary"_s, FakeReply::json(QJsonObject{{"order_count", 1}}));
    backend.on(kGet, u"/api/orders/material-quantities"_s, FakeReply::json(QJsonObject{{"data", QJsonArray{}}}));
    settle();
    Router &r = router();
    r.go(u"/sales/dashboard"_s);
    settle();
    ASSERT_TRUE(waitUntil([&r] { return r.currentPage() && r.currentPage()->findChild<DashboardScreen *>(); }));
    // A weak pointer, because leaving the view may delete this dashboard. If it does, the
    // comparison at the end is against null, and no reused address can look like the old screen.
    const QPointer<DashboardScreen> first = r.currentPage()->findChild<DashboardScreen *>();
    ASSERT_TRUE(waitUntil([&first] { return first && first->state().bundle.has_value(); }));

    // Another view lies between the two visits, so the second go is a real new entry and not a
    // repeat of the current location.
    r.go(u"/sales/materials"_s);
    settle();
    r.go(u"/sales/dashboard"_s);
    settle();
    ASSERT_TRUE(waitUntil([&r, &first] {
        auto *shown = r.currentPage() ? r.currentPage()->findChild<DashboardScreen *>() : nullptr;
        return shown && shown != first.data() && shown->isVisible();
    }));
}

// Leaving "Financeiro" for "Compra" moves the one operation window into the
// purchase's page; the finance screen it still holds for that moment is on
// its way out, and reads nothing more: none of its tabs starts a read, and a
// read of it answered only after the switch leads to no other.
TEST_F(AppRouterTest, LeavingTheFinanceViewForThePurchaseSendsNoneOfTheFinanceReads) {
    permissionServiceProvider().setFromLogin(true, {}, true, u"gerente"_s);
    setSession(session(AuthStatus::authenticated, user(u"gerente"_s)));
    // Figures of the day: an answered snapshot goes on to the stock behind it
    // and, on "Hoje", to the employee payments of the period.
    backend.on(kGet, u"/api/finance/snapshot"_s, FakeReply::json(QJsonObject{{"totalSales", 10}}));
    // The finance reads wait for the test: every tab's first read is still
    // on its way when the screen is left.
    const QString financeHeld = u"/api/finance/*"_s;
    backend.hold(financeHeld);
    settle();
    Router &r = router();
    r.go(u"/sales/finance"_s);
    QPointer<FinanceTabsScreen> finance;
    // Counts the requests now held for one exact path; the pattern covers both snapshot and
    // performance reads, which have to be told apart.
    const auto heldReads = [&](const QString &path) {
        int n = 0;
        for (const RecordedRequest &request : backend.held(financeHeld)) {
            n += request.path == path ? 1 : 0;
        }
        return n;
    };
    // "Hoje" and "Resumo Financeiro" wait on their snapshots, "Desempenho" on
    // its figures.
    ASSERT_TRUE(waitUntil([&] {
        // The finance screen is assigned within the wait, so each round looks at the current page
        // afresh. Two snapshot reads and one performance read mean that all three tabs have
        // started and none is answered.
        finance = r.currentPage() ? r.currentPage()->findChild<FinanceTabsScreen *>() : nullptr;
        return finance && finance->isVisible() && heldReads(u"/api/finance/snapshot"_s) == 2 &&
               heldReads(u"/api/finance/performance"_s) == 1;
    }));

    // Whether the screen takes what happens to it for a return to it (which
    // starts its tabs and their reads over).
    // (A watcher knows a return once it has seen the screen shown: the
    // screen taken away and shown again arms it; the two tabs made anew wait
    // on their reads too.)
    int returns = 0;
    // The watcher counts into a local variable by reference, so the counter has to live for as
    // long as the watcher can fire. It stays valid here, as the test waits for the finance screen
    // to go before it ends.
    new ReentryWatcher(finance, [&returns] { ++returns; });
    // Hiding and showing must not count as a return itself, since the counter is expected to be 0
    // at the end. The held reads go from 2 to 3 snapshots and from 1 to 2 performance reads, one
    // more for each of the two tabs.
    finance->hide();
    finance->show();
    ASSERT_TRUE(waitUntil([&] {
        return heldReads(u"/api/finance/snapshot"_s) == 3 && heldReads(u"/api/finance/performance"_s) == 2;
    }));
    settle();

    // Every read the screen makes: its figures, the month's purchases, the
    // stock and the catalogue, the day's orders. The last two the purchase's
    // page reads as well, so they count once that page has settled.
    const auto reads = [this](bool sharedToo) {
        QStringList paths;
        for (const RecordedRequest &request : backend.requests()) {
            const QString &p = request.path;
            const bool own = p.startsWith(u"/api/finance"_s) || p == u"/api/orders/applied-summary"_s ||
                             p == u"/api/orders/material-quantities"_s;
            const bool shared = p.startsWith(u"/api/materials"_s) || p == u"/api/orders"_s;
            if (own || (sharedToo && shared)) {
                paths.append(p);
            }
        }
        return paths;
    };
    // Emptied right before the switch, so the reads that the finance screen made rightly while it
    // was shown do not count.
    backend.clearLog();
    r.go(u"/sales?submenu=purchase"_s);
    ASSERT_TRUE(waitUntil([&] {
        auto *window = r.currentPage() ? r.currentPage()->findChild<SalesShellScreen *>() : nullptr;
        // Checks which view the shell shows, not just that a shell exists, because the same window
        // also serves the finance view.
        return window && window->shownView() == SalesView::operations && window->isVisible();
    }));
    ASSERT_TRUE(waitUntil([&] { return !finance; })) << "the finance screen goes";
    EXPECT_EQ(returns, 0) << "the move into the purchase's page is no return to the finance screen";
    // Proving that nothing is sent needs a stretch of time in which it could have been; an
    // immediate check would pass too easily.
    pumpEvents(200ms);
    EXPECT_EQ(reads(false), QStringList{}) << "reads of the screen being left";

    // Its reads answered now lead to nothing more.
    backend.clearLog();
    // Emptying the log first drops the purchase page's own loading. The answers then arrive for a
    // screen that is gone; if a snapshot's answer still led on, a read of the stock would appear,
    // which is why the shared paths count this time.
    backend.release(financeHeld);
    pumpEvents(200ms);
    EXPECT_EQ(reads(true), QStringList{}) << "reads following those of the screen left";
}

TEST_F(AppRouterTest, TheOperationWindowsFinanceViewIsANewFinanceScreenWithItsThreeTabsOnEachEntry) {
    permissionServiceProvider().setFromLogin(true, {}, true, u"gerente"_s);
    setSession(session(AuthStatus::authenticated, user(u"gerente"_s)));
    settle();
    Router &r = router();
    r.go(u"/sales/finance"_s);
    settle();
    ASSERT_TRUE(waitUntil([&r] { return r.currentPage() && r.currentPage()->findChild<FinanceTabsScreen *>(); }));
    const QPointer<FinanceTabsScreen> first = r.currentPage()->findChild<FinanceTabsScreen *>();
    ASSERT_TRUE(first);
    // The finance replies are left to the fixture's 404, so the tabs must be there whether or not
    // their data loads.
    EXPECT_EQ(first->tabBar()->count(), 3);
    EXPECT_EQ(first->tabBar()->tabText(0), u"Hoje"_s);
    EXPECT_EQ(first->tabBar()->tabText(1), u"Resumo Financeiro"_s);
    EXPECT_EQ(first->tabBar()->tabText(2), u"Desempenho"_s);
    // All three tabs are made at once; inside the shell there is no title bar.
    EXPECT_TRUE(first->hojeTab() && first->resumoTab() && first->desempenhoTab());
    EXPECT_FALSE(first->titleBar()->isVisible());

    r.go(u"/sales/materials"_s);
    settle();
    r.go(u"/sales/finance"_s);
    settle();
    // Accepts only a visible screen that is not the first one. Should the first have been deleted,
    // its pointer is null and any screen found is a new one.
    ASSERT_TRUE(waitUntil([&r, &first] {
        auto *shown = r.currentPage() ? r.currentPage()->findChild<FinanceTabsScreen *>() : nullptr;
        return shown && shown != first.data() && shown->isVisible();
    }));
}

