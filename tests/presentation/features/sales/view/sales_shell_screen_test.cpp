/*
 * Checks the sales window from its access rules up to its behaviour under the router. The first
 * two tests call the rules and the path functions directly, with no window. The others mostly sign
 * a user in, send the real router to a location, wait until the fake service is quiet, and then
 * compare the location, the window's view and submenu, and the widgets on screen. One fixture
 * extends this with two units told apart by their session token; another builds the window
 * directly over a router of its own, to test keys and scrolling. Rights must be loaded before the
 * window opens, because they decide which view it shows.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "feedback_recorder.h"
#include "service_test_fixture.h"
#include "widget_helpers.h"

#include "core/state/app_scope.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/orders/view/orders_screen.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/org/state/organizacao_contexto_provider.h"
#include "presentation/features/sales/purchase/view/purchase_section.h"
#include "presentation/features/orders/view/order_details_screen.h"
#include "presentation/features/sales/sale/view/sale_section.h"
#include "presentation/features/sales/sale/widgets/sale_line_form.h"
#include "presentation/features/sales/widgets/material_live_typeahead.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/sales/widgets/sales_window_drawer.h"
#include "presentation/features/sales/widgets/sales_window_top_bar.h"
#include "presentation/shell/drawer_entry_tile.h"
#include "presentation/widgets/desktop_drawer_menu_button.h"
#include "presentation/shell/unidade_atual_selector.h"
#include "quarv_dialog_test_helpers.h"
#include "utils/preferences/organizacao_unidade_preferences.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/view/sales_shell_route_host.h"
#include "presentation/features/sales/partner/view/partner_section.h"
#include "presentation/features/sales/partner/widgets/partner_line_form.h"
#include "presentation/features/sales/widgets/material_live_typeahead.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/view/sales_view.h"
#include "presentation/features/sales/view/sales_view_access.h"
#include "presentation/routing/app_router.h"
#include "presentation/shell/feature_unavailable_page.h"
#include "services/balanca/balanca_peso_ao_vivo_hub.h"
#include "utils/access/access_control.h"
#include "utils/access/permission_service.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/sales_mobile_special_preferences.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The id is 7 for any role, the same id the draft and unit tests save in the preferences.
UserAccount account(const QString &role) {
    UserAccount user;
    user.userId = 7;
    user.usuarioLogin = u"operador"_s;
    user.fullName = u"Operador do Pátio"_s;
    user.privilegio = role;
    return user;
}

// A permission set: none (not loaded), full access, or exactly these codes.
struct Rights {
    // While this is false the other two fields are not used: loadRights leaves the service
    // cleared, and the role word alone decides.
    bool loaded = false;
    bool full = false;
    QStringList codes;
};

void loadRights(PermissionService &permissions, const Rights &rights, const QString &role) {
    // Clearing first keeps the rights of an earlier case or sign-in from leaking into this one.
    // For a set that isn't loaded, this is also all that happens.
    permissions.clear();
    if (rights.loaded) {
        permissions.setFromLogin(rights.full, rights.codes, true, role);
    }
}

TEST(SalesViewAccessTest, RightsAndRolesDecideEachView) {
    const Rights none;
    const Rights full{true, true, {}};
    const Rights operacoesOnly{true, false, {u"nav.operacoes"_s}};
    const Rights dashboardOnly{true, false, {u"nav.dashboard"_s}};
    // The role is compared without regard to case or outer spaces: "Balanceiro" and " Gerente "
    // get what the plain words get. With nav.operacoes alone loaded, gerente loses the inventory,
    // while administrador still reaches the dashboard.
    const struct {
        Rights rights;
        QString role;
        SalesView view;
        bool allowed;
    } cases[] = {
        // Without a loaded set the role word decides.
        {none, u"usuario"_s, SalesView::operations, true},
        {none, u"usuario"_s, SalesView::orders, true},
        {none, u"usuario"_s, SalesView::inventory, false},
        {none, u"usuario"_s, SalesView::dashboard, false},
        {none, u"Balanceiro"_s, SalesView::balanceiro, true},
        {none, u"balanceiro"_s, SalesView::pesagemVeicular, true},
        {none, u"balanceiro"_s, SalesView::orders, false},
        {none, u" Gerente "_s, SalesView::dashboard, true},
        {none, u"gerente"_s, SalesView::administracao, true},
        {none, u"operador"_s, SalesView::finance, true},
        {none, u"operador"_s, SalesView::administracao, false},
        {none, u"operador"_s, SalesView::dashboard, false},
        // A loaded set decides exactly.
        {operacoesOnly, u"gerente"_s, SalesView::inventory, false},
        {operacoesOnly, u"operador"_s, SalesView::operations, true},
        {operacoesOnly, u"operador"_s, SalesView::dashboard, false},
        {operacoesOnly, u"administrador"_s, SalesView::dashboard, true},
        {dashboardOnly, u"operador"_s, SalesView::dashboard, true},
        {dashboardOnly, u"operador"_s, SalesView::operations, false},
        {full, u"operador"_s, SalesView::dashboard, true},
        {full, u"operador"_s, SalesView::administracao, true},
    };
    // One service stands behind both rule objects and is changed between the cases. The rules must
    // therefore read it at each question and not keep what they saw when they were built.
    PermissionService permissions;
    const AccessControl access(permissions);
    const SalesViewAccess rules(permissions, access);
    for (const auto &c : cases) {
        loadRights(permissions, c.rights, c.role);
        EXPECT_EQ(rules.canAccess(c.view, c.role), c.allowed)
            << c.role.toStdString() << " " << salesViewEnumText(c.view).toStdString();
    }
    // With the set cleared and no role given, neither source grants anything, so the answer must
    // be no.
    loadRights(permissions, none, {});
    EXPECT_FALSE(rules.canAccess(SalesView::dashboard, std::nullopt)) << "nobody logged in";
}

TEST(SalesViewTest, LocationsNameTheirViewAndSubmenu) {
    const struct {
        QString path;
        SalesView view;
    } paths[] = {
        {u"/sales"_s, SalesView::operations},       {u"/sales/"_s, SalesView::operations},
        {u"/sales/abc"_s, SalesView::operations},   {u"/sales/orders"_s, SalesView::orders},
        {u"/sales/orders/12"_s, SalesView::orders}, {u"/sales/pesagem-veicular"_s, SalesView::pesagemVeicular},
        {u"/sales/inventory"_s, SalesView::inventory},
    };
    // An unknown segment such as "abc" falls back to the operations, and a deeper path such as
    // /sales/orders/12 still belongs to the orders.
    for (const auto &p : paths) {
        EXPECT_EQ(salesViewForPath(p.path), p.view) << p.path.toStdString();
    }
    EXPECT_EQ(salesSubmenuFromQueryValue(u"sale"_s), SalesSubmenu::sale);
    EXPECT_EQ(salesSubmenuFromQueryValue(u"partner"_s), SalesSubmenu::partner);
    // The match is exact. An empty value, a capital letter or the Portuguese word all end at the
    // purchase.
    for (const QString &other : {u""_s, u"Sale"_s, u"venda"_s}) {
        EXPECT_EQ(salesSubmenuFromQueryValue(other), SalesSubmenu::purchase) << other.toStdString();
    }
    // The submenu travels in the query of the operations route; the vehicle weighing route is the
    // bare path. The titles below follow the same split, "Sócio" coming from the submenu and
    // "Caçambas" from the view.
    EXPECT_EQ(salesViewRoute(SalesView::operations, SalesSubmenu::partner), u"/sales?submenu=partner"_s);
    EXPECT_EQ(salesViewRoute(SalesView::pesagemVeicular), u"/sales/pesagem-veicular"_s);
    EXPECT_EQ(salesViewTitle(SalesView::operations, SalesSubmenu::partner), u"Sócio"_s);
    EXPECT_EQ(salesViewTitle(SalesView::cacambas), u"Caçambas"_s);
}

// The process's router with its pages in a window of the test, over the fake service.
class SalesShellScreenTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        // Requests a test doesn't set up get an empty 404, so the views open without data and no
        // request is left waiting.
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}, 404); });
    }

    void TearDown() override {
        // The pages go before the router that was attached to them, and the next test's first call
        // of router() builds both again.
        pages.reset();
        AppScope::root().invalidate<AppRouter>();
        pumpEvents(20ms);
    }

    // Can be called again within a test to change the rights of the running application. The
    // rights are loaded before the state is set, so what reacts to the sign-in sees the new ones.
    void signIn(const QString &role, const Rights &rights) {
        saveTestSession(u"token-1"_s, u"1007"_s);
        loadRights(permissionServiceProvider(), rights, role);
        AuthState state;
        state.status = AuthStatus::authenticated;
        state.user = account(role);
        AppScope::root().get<AuthController>().setState(state);
        pumpEvents(20ms);
    }

    Router &router() {
        // The window is made at the first use, so a test can store preferences or restart the
        // state before anything is shown. The router is attached when the window is already
        // exposed.
        if (!pages) {
            pages = std::make_unique<QStackedWidget>();
            pages->resize(1100, 750);
            pages->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(pages.get()));
            AppScope::root().get<AppRouter>().attach(pages.get());
        }
        return appRouterProvider(AppScope::root());
    }

    // Goes to the location and lets the window follow it.
    SalesShellScreen *open(const QString &location) {
        router().go(location);
        settle();
        return screen();
    }

    SalesShellScreen *screen() {
        // Read afresh at each call, because navigation may replace the page. Null means the
        // current page isn't one of the sales window's.
        auto *page = qobject_cast<SalesShellRoutePage *>(router().currentPage());
        return page ? page->shellScreen() : nullptr;
    }

    // Lets the window follow and the router's replaced pages go: the screen
    // has settled (nothing new sent for a while, every answer taken), and
    // what the pages left to delete is gone.
    void settle(std::source_location where = std::source_location::current()) {
        // Quiet is judged by the number of recorded requests, with a limit of ten seconds. The
        // default argument takes the caller's source position, so a timeout can name the test line
        // and not this one.
        waitUntilQuiet([this] { return service.requests().size(); }, std::chrono::milliseconds(10000), where);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        waitForPostedEvents();
    }

    std::unique_ptr<QStackedWidget> pages;
};

TEST_F(SalesShellScreenTest, AViewWithoutItsRightShowsTheOperationsOrNoAccess) {
    signIn(u"operador"_s, {true, false, {u"nav.operacoes"_s, u"nav.pedidos"_s}});
    SalesShellScreen *window = open(u"/sales/inventory"_s);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->currentView(), SalesView::operations);
    EXPECT_FALSE(window->showsNoAccess());
    EXPECT_EQ(window->pageStorageKey(), u"operations_purchase"_s);
    // Arriving by location leaves the address as it is and only shows something else. Asking
    // through setView, next, rewrites the address to the operations.
    EXPECT_EQ(router().currentLocation(), u"/sales/inventory"_s) << "the location stays";
    // Asking for the view itself leads to the operations instead.
    window->setView(SalesView::inventory);
    settle();
    EXPECT_EQ(router().currentLocation(), u"/sales?submenu=purchase"_s);
    window->setView(SalesView::orders);
    settle();
    EXPECT_EQ(router().currentLocation(), u"/sales/orders"_s);
    EXPECT_EQ(screen(), window) << "one window across the locations";
    EXPECT_EQ(window->currentView(), SalesView::orders);
    EXPECT_TRUE(qobject_cast<OrdersScreen *>(window->content())) << "the orders view hosts the orders screen";

    // Without the operations right nothing of the operations shows.
    signIn(u"operador"_s, {true, false, {u"nav.pedidos"_s}});
    window = open(u"/sales/inventory"_s);
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->showsNoAccess());
    EXPECT_EQ(window->pageStorageKey(), u"no_access"_s);
    EXPECT_TRUE(findLabel(window, SalesShellScreen::kNoAccessTitle));
    EXPECT_EQ(router().currentLocation(), u"/sales/inventory"_s);
    // The parameter decodes to " 123 " with a space on either side, and the details and the window
    // both report "123", so it is trimmed on the way.
    router().go(u"/sales/orders?openOrder=%20123%20"_s);
    settle();
    // The link opens the order's details over the window; going back shows it.
    QPointer<OrdersDetailsScreen> details;
    ASSERT_TRUE(waitUntil([&] {
        // The details are searched for under the stacked widget, since they lie over the sales
        // window as a page of their own. The QPointer turns null if that page is deleted.
        details = pages->findChild<OrdersDetailsScreen *>();
        return details && details->isVisible();
    }));
    EXPECT_EQ(details->numeroPedido(), u"123"_s);
    router().pop();
    settle();
    // The sales window is fetched again after the pop. It may not be the one held before the
    // details were pushed, and the old pointer isn't to be relied on.
    window = screen();
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->showsNoAccess()) << "the views it has still show";
    EXPECT_EQ(window->currentView(), SalesView::orders);
    EXPECT_EQ(window->openOrderParameter(), u"123"_s);
}

TEST_F(SalesShellScreenTest, TheScaleOperatorFallsBackOnItsOwnView) {
    signIn(u"balanceiro"_s, {true, false, {u"nav.balanceiro"_s}});
    SalesShellScreen *window = open(u"/sales"_s);
    ASSERT_TRUE(window);
    // Here the address moves as well, unlike for the operator with the orders right above: /sales
    // becomes /sales/balanceiro. The move comes after the opening, so it is awaited and the window
    // is then read again.
    EXPECT_TRUE(waitUntil([this] { return router().currentLocation() == u"/sales/balanceiro"_s; }));
    settle();
    window = screen();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->currentView(), SalesView::balanceiro);
    EXPECT_EQ(window->shownView(), SalesView::balanceiro);
    EXPECT_FALSE(window->showsNoAccess());
}

TEST_F(SalesShellScreenTest, TheLocationFollowsTheSubmenuAndBack) {
    signIn(u"gerente"_s, {true, true, {}});
    SalesShellScreen *window = open(u"/sales?submenu=partner"_s);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->currentSubmenu(), SalesSubmenu::partner);
    // Tab positions follow the submenus: 0 is the purchase, 1 the sale, 2 the partner. The other
    // tests count on the same order.
    EXPECT_EQ(window->tabController()->currentIndex(), 2);
    EXPECT_EQ(window->pageStorageKey(), u"operations_partner"_s);
    EXPECT_EQ(window->title(), u"Sócio"_s);

    // A tap on a tab moves the location.
    window->tabController()->setCurrentIndex(1);
    settle();
    EXPECT_EQ(router().currentLocation(), u"/sales?submenu=sale"_s);
    EXPECT_EQ(window->currentSubmenu(), SalesSubmenu::sale);

    // A location from elsewhere (the shell's F3) moves the submenu and its tab.
    router().go(u"/sales?submenu=purchase"_s);
    settle();
    // While the operations are already on screen the query decides the submenu. Coming from
    // another view, as further down, it doesn't.
    EXPECT_EQ(window->currentSubmenu(), SalesSubmenu::purchase);
    EXPECT_EQ(window->tabController()->currentIndex(), 0);

    // Another view and back: the operations start on the purchase, built afresh.
    window->selectSubmenu(SalesSubmenu::sale);
    settle();
    // Taken while the operations are still shown, so the single later entry must raise it by
    // exactly one.
    const int generation = window->viewGeneration(SalesView::operations);
    window->setView(SalesView::finance);
    settle();
    EXPECT_EQ(router().currentLocation(), u"/sales/finance"_s);
    EXPECT_EQ(window->currentView(), SalesView::finance);
    // The key joins the view's name and a number, 1 for this first visit to the finance view.
    EXPECT_EQ(window->switchKey(), u"finance_1"_s);
    router().go(u"/sales?submenu=sale"_s);
    settle();
    EXPECT_EQ(window->currentView(), SalesView::operations);
    // The location asked for the sale, yet the purchase shows: entering from another view resets
    // the submenu and overrides the query.
    EXPECT_EQ(window->currentSubmenu(), SalesSubmenu::purchase) << "entering the operations starts on the purchase";
    EXPECT_EQ(window->viewGeneration(SalesView::operations), generation + 1);

    // A pushed location and its pop keep the one window.
    QPointer<SalesShellScreen> kept(window);
    // A push lays the orders over the current location instead of replacing it. The same window
    // must serve both, so it changes its view and isn't built a second time.
    router().push(u"/sales/orders"_s);
    settle();
    EXPECT_EQ(screen(), kept.data());
    EXPECT_EQ(kept->currentView(), SalesView::orders);
    router().pop();
    settle();
    ASSERT_TRUE(kept);
    EXPECT_EQ(screen(), kept.data());
    EXPECT_EQ(kept->currentView(), SalesView::operations);
    EXPECT_TRUE(kept->isVisible());

    // Leaving the family closes the window.
    router().go(u"/offline"_s);
    settle();
    // The QPointer has turned null, so the window was really deleted and not just hidden.
    EXPECT_FALSE(kept);
}

// The tabs the window's bar shows now (a rebuilt bar replaces them).
QTabBar *shownSubmenuTabs(QWidget *window) {
    // A bar that was replaced waits for its deferred deletion and would still be found by name.
    // Delivering those events first leaves the current bar. Null means that no tabs are shown.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QTabBar *tabs : window->findChildren<QTabBar *>(u"topBarSubmenuTabs"_s)) {
        if (tabs->isVisible()) {
            return tabs;
        }
    }
    return nullptr;
}

// The title the window's bar shows now.
QString shownBarTitle(QWidget *window) {
    // Replaced bars are cleared away here as well, for the same reason. An empty string means no
    // visible title.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QLabel *title : window->findChildren<QLabel *>(u"topBarTitle"_s)) {
        if (title->isVisible()) {
            return title->text();
        }
    }
    return {};
}

// A drawer entry of the window's menu, chosen as a person does: the "Menu"
// button, then the entry.
void chooseInMenu(QWidget *window, const QString &entry) {
    // The asserts only leave this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
    // their test as well. The pointer is reset at each try, because a rebuilt bar brings a new
    // button.
    DesktopDrawerMenuButton *menu = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        menu = nullptr;
        for (auto *button : window->findChildren<DesktopDrawerMenuButton *>()) {
            if (button->isVisible()) {
                menu = button;
            }
        }
        return menu != nullptr;
    }));
    clickThroughWindow(menu);
    auto *bar = window->findChild<SalesWindowTopBar *>();
    ASSERT_TRUE(bar);
    // The bar may have no drawer until the menu is used, so its existence is checked before its
    // state. Looking for the entry earlier could mean calling through null.
    ASSERT_TRUE(waitUntil([bar] { return bar->drawer() && bar->drawer()->isOpen(); }));
    DrawerEntryTile *tile = bar->drawer()->entry(entry);
    ASSERT_TRUE(tile) << entry.toStdString();
    clickThroughWindow(tile);
}

TEST_F(SalesShellScreenTest, BackInTheOperationsTheTabBarShowsTheSectionOnScreen) {
    signIn(u"gerente"_s, {true, true, {}});
    SalesShellScreen *window = open(u"/sales"_s);
    ASSERT_TRUE(window);
    QTabBar *tabs = shownSubmenuTabs(window);
    ASSERT_TRUE(tabs);
    // "Venda" clicked on the bar shows the sale.
    const auto clickVenda = [&] {
        // The click goes to the native window at the tab's position and finds its target as a real
        // one does. A widget lying over the tab would take it and the wait below would fail.
        // Because tabs is captured by reference, the lambda follows later reassignments to a new
        // bar.
        QTest::mouseClick(tabs->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          tabs->mapTo(tabs->window(), tabs->tabRect(1).center()));
        ASSERT_TRUE(waitUntil([&] {
            const SaleSection *sale = window->findChild<SaleSection *>();
            return sale && sale->isVisible();
        }));
    };
    ASSERT_NO_FATAL_FAILURE(clickVenda());
    settle();
    ASSERT_TRUE(shownSubmenuTabs(window));
    EXPECT_EQ(shownSubmenuTabs(window)->currentIndex(), 1);

    // Menu, Pedidos; Menu, Operações.
    ASSERT_NO_FATAL_FAILURE(chooseInMenu(window, u"Pedidos"_s));
    ASSERT_TRUE(waitUntil([&] { return window->currentView() == SalesView::orders; }));
    settle();
    ASSERT_NO_FATAL_FAILURE(chooseInMenu(window, u"Operações"_s));
    ASSERT_TRUE(waitUntil([&] { return window->currentView() == SalesView::operations; }));
    settle();
    // Gives a late change, such as a delayed signal, time to arrive, so the readings below are of
    // the lasting state.
    pumpEvents(100ms);

    // The section shown, its title and the tab the bar marks are one submenu.
    const PurchaseSection *purchase = window->findChild<PurchaseSection *>();
    ASSERT_TRUE(purchase);
    EXPECT_TRUE(purchase->isVisible());
    // The sale section must be gone and not merely hidden, since findChild finds hidden widgets
    // too.
    EXPECT_FALSE(window->findChild<SaleSection *>());
    EXPECT_EQ(shownBarTitle(window), u"Compra"_s);
    // The bar may have been rebuilt during the trip to the orders, so the earlier pointer must not
    // be used again.
    tabs = shownSubmenuTabs(window);
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), u"Compra"_s) << "the bar marks the section on screen";
    EXPECT_EQ(router().currentLocation(), u"/sales?submenu=purchase"_s);

    // The tab the bar marks is the one a click moves from: "Venda" again shows the sale.
    ASSERT_NO_FATAL_FAILURE(clickVenda());
    settle();
    // A tab bar left on index 1 would have reported no change for this click, and the purchase
    // would have stayed on screen.
    EXPECT_EQ(shownBarTitle(window), u"Venda"_s);
    ASSERT_TRUE(shownSubmenuTabs(window));
    EXPECT_EQ(shownSubmenuTabs(window)->currentIndex(), 1);
}

TEST_F(SalesShellScreenTest, AReopenedOrderShowsInTheSubmenuOfItsFlow) {
    signIn(u"gerente"_s, {true, true, {}});
    SalesShellScreen *window = open(u"/sales/orders"_s);
    ASSERT_TRUE(window);
    // The header's type "venda" is what leads to the sale submenu; without the right flow the
    // order would land beside the wrong form.
    const QJsonObject sale{
        {"header", QJsonObject{{"type", "venda"}, {"client", "Ferro Velho Ana"}, {"orderNumber", "888"}}},
        {"items", QJsonArray{QJsonObject{{"id", 31}, {"ordem_item", 1}, {"material", "Cobre"}, {"material_id", 4},
                                         {"quantity", 12}, {"unitPrice", 30}}}},
    };
    ASSERT_TRUE(runTask(window->handleOrderReopen(u"888"_s, sale)));
    settle();
    // Reopening also enters the operations from another view, where the purchase is the usual
    // start. The order's own submenu has to win over that reset.
    EXPECT_EQ(router().currentLocation(), u"/sales?submenu=sale"_s);
    EXPECT_EQ(window->currentView(), SalesView::operations);
    EXPECT_EQ(window->currentSubmenu(), SalesSubmenu::sale) << "the location's change kept the order's submenu";
    EXPECT_EQ(window->tabController()->currentIndex(), 1);

    // Nothing to load: nothing moves.
    window = open(u"/sales/orders"_s);
    // An empty object has neither header nor items, so the task returns false and the window stays
    // on the orders.
    EXPECT_FALSE(runTask(window->handleOrderReopen(u"889"_s, QJsonObject{})));
    settle();
    EXPECT_EQ(router().currentLocation(), u"/sales/orders"_s);
    EXPECT_EQ(window->currentView(), SalesView::orders);
}

TEST_F(SalesShellScreenTest, RestoredDraftsAreAnnouncedOncePerWindow) {
    // Session and user are stored before the first controller loads, so that it and the one after
    // the restart work for the same user.
    saveTestSession(u"token-1"_s, u"1007"_s);
    AuthPreferences::saveUserId(7);
    {
        // A purchase left half-entered in the last run.
        SalesController last{SalesLocalDataSource()};
        runTask(last.loadInitialData());
        last.selectSupplier(u"Mariana Metais"_s);
        last.addPurchaseLine(u"Cobre"_s, 1, 10, 9);
        // Lets the draft be written while its controller still lives; the block's end destroys it.
        pumpEvents();
    }
    // Stands for a new run of the program: the objects in memory are replaced while the stored
    // draft stays. The controller reference below is therefore taken after this point.
    restartState();
    AuthPreferences::saveUserId(7);
    signIn(u"gerente"_s, {true, true, {}});
    SalesShellScreen *window = open(u"/sales"_s);
    ASSERT_TRUE(window);
    SalesController &controller = AppScope::root().get<SalesController>();
    ASSERT_TRUE(waitUntil([window] { return window->restoredDraftNoticeShown(); }));
    ASSERT_EQ(controller.state().purchases.size(), 1);
    // Waited for separately, because the flag may be cleared a little after the window reports its
    // notice.
    EXPECT_TRUE(waitUntil([&controller] { return !controller.state().restoredPurchaseDraft; }))
        << "told once, the flags are consumed";
}

TEST_F(SalesShellScreenTest, ARestrictedOperatorStaysOnThePurchase) {
    // A usuario-like set: the orders without the materials.
    signIn(u"usuario"_s, {true, false, {u"nav.operacoes"_s, u"nav.pedidos"_s}});
    SalesShellScreen *window = open(u"/sales?submenu=sale"_s);
    ASSERT_TRUE(window);
    // The location asked for the sale, but this set of rights holds the window to the purchase,
    // whichever way another submenu is requested.
    EXPECT_EQ(window->currentSubmenu(), SalesSubmenu::purchase);
    EXPECT_FALSE(window->tabController()->isVisible()) << "no submenu tabs";
    window->selectSubmenu(SalesSubmenu::partner);
    settle();
    EXPECT_EQ(window->currentSubmenu(), SalesSubmenu::purchase);
    // The refused choice also settles the address on the purchase, so it doesn't name a submenu
    // that isn't shown.
    EXPECT_EQ(router().currentLocation(), u"/sales?submenu=purchase"_s);
    window = open(u"/sales/orders"_s);
    EXPECT_EQ(window->currentView(), SalesView::orders);
    window->setView(SalesView::operations);
    settle();
    EXPECT_EQ(router().currentLocation(), u"/sales?submenu=purchase"_s);
    // A view the set lacks shows the operations.
    window = open(u"/sales/finance"_s);
    EXPECT_EQ(window->currentView(), SalesView::operations);
}

TEST_F(SalesShellScreenTest, TheHubIsHeldOnlyWhileTheOperationsWeigh) {
    // Set before the window opens, since the input mode decides whether the operations hold the
    // hub.
    runTask(SalesMobileSpecialPreferences::setQuantityInputMode(SalesQuantityInputMode::scaleOnly));
    signIn(u"gerente"_s, {true, true, {}});
    // The hub is one object for the whole process and counts its holders. A window that didn't let
    // go would spoil the counts of whatever runs next.
    BalancaPesoAoVivoHub &hub = BalancaPesoAoVivoHub::instancia();
    SalesShellScreen *window = open(u"/sales"_s);
    ASSERT_TRUE(window);
    ASSERT_TRUE(waitUntil([&] { return window->holdsHub(); }));
    EXPECT_EQ(hub.holders(), 1);
    window = open(u"/sales?submenu=sale"_s);
    EXPECT_EQ(hub.holders(), 1) << "held once, whatever the submenu";
    window = open(u"/sales/orders"_s);
    // The release may come after the navigation has settled, so the count is awaited. Once it is
    // 0, the window's own flag can be read directly.
    EXPECT_TRUE(waitUntil([&] { return hub.holders() == 0; }));
    EXPECT_FALSE(window->holdsHub());
    window = open(u"/sales"_s);
    ASSERT_TRUE(waitUntil([&] { return hub.holders() == 1; }));
    // Closing the window lets it go.
    router().go(u"/offline"_s);
    settle();
    EXPECT_TRUE(waitUntil([&] { return hub.holders() == 0; }));

    runTask(SalesMobileSpecialPreferences::setQuantityInputMode(SalesQuantityInputMode::manual));
    window = open(u"/sales"_s);
    ASSERT_TRUE(window);
    // A hold that wrongly came late would slip past an immediate check, so events run for a while
    // before its absence is asserted.
    pumpEvents(100ms);
    EXPECT_FALSE(window->holdsHub()) << "typed quantities need no scale";
    EXPECT_EQ(hub.holders(), 0);
}

TEST_F(SalesShellScreenTest, ShortcutsActInTheWindowButNotUnderADialog) {
    signIn(u"gerente"_s, {true, true, {}});
    SalesShellScreen *window = open(u"/sales"_s);
    ASSERT_TRUE(window);
    int counterparty = 0;
    int perfil = 0;
    // The shortcuts live as long as this object. It stands in for a section and is a separate
    // object so that the test can delete it while the window stays.
    auto *owner = new QObject(window);
    window->registerOperationShortcuts([&counterparty] { ++counterparty; }, [&perfil] { ++perfil; }, owner);
    auto *field = new QLineEdit(window->content());
    field->show();
    // A widget gets the keyboard focus only in an active window, and activation may take a moment,
    // hence the wait below.
    window->window()->activateWindow();
    field->setFocus();
    ASSERT_TRUE(waitUntil([field] { return field->hasFocus(); }));

    QTest::keyClick(field, Qt::Key_F1);
    QTest::keyClick(field, Qt::Key_F2);
    EXPECT_EQ(counterparty, 1) << "F1 acts also from a text field";
    EXPECT_EQ(perfil, 1);

    // Lives on the stack although the window is its parent. That works because the dialog is
    // destroyed at the end of the test body, before TearDown deletes the window.
    QDialog dialog(window);
    dialog.setModal(true);
    auto *inDialog = new QLineEdit(&dialog);
    // open() returns at once, where exec() would block the test in a loop of its own.
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    inDialog->setFocus();
    QTest::keyClick(inDialog, Qt::Key_F1);
    QTest::keyClick(inDialog, Qt::Key_F2);
    // The key is also sent straight to the field beneath the dialog, so the check doesn't rest on
    // the focus alone.
    QTest::keyClick(field, Qt::Key_F1);
    EXPECT_EQ(counterparty, 1) << "nothing changes under the dialog";
    EXPECT_EQ(perfil, 1);
    dialog.reject();
    pumpEvents(20ms);
    field->setFocus();
    QTest::keyClick(field, Qt::Key_F1);
    EXPECT_EQ(counterparty, 2);

    // A section that is gone takes its shortcuts with it.
    delete owner;
    // With its owner deleted the callback must be gone too. The focus is still in the field, so a
    // shortcut left behind would raise the count to 3.
    QTest::keyClick(field, Qt::Key_F1);
    EXPECT_EQ(counterparty, 2);
}

TEST_F(SalesShellScreenTest, TheMaterialFieldGetsTheFocusAfterASubmenuChange) {
    signIn(u"gerente"_s, {true, true, {}});
    SalesShellScreen *window = open(u"/sales"_s);
    ASSERT_TRUE(window);
    window->selectSubmenu(SalesSubmenu::partner);
    settle();
    auto *partner = window->findChild<PartnerSection *>();
    ASSERT_TRUE(partner);
    // The focus is awaited because it may be given after the section has been built and laid out.
    EXPECT_TRUE(waitUntil([&] { return partner->form()->materialField()->lineEdit()->hasFocus(); }))
        << "the partner view opens on its material field";
    int focused = 0;
    // The sale section registers its own callback: its material field takes the focus.
    window->selectSubmenu(SalesSubmenu::sale);
    settle();
    auto *sale = window->findChild<SaleSection *>();
    ASSERT_TRUE(sale);
    EXPECT_TRUE(waitUntil([sale] { return sale->form()->materialField()->lineEdit()->hasFocus(); }));
    window->registerMaterialFocusCallback([&focused] { ++focused; });
    // The sale is already selected, so this changes nothing, and the counting callback just
    // registered must stay silent.
    window->selectSubmenu(SalesSubmenu::sale);
    settle();
    EXPECT_EQ(focused, 0) << "no change, no focus";
}

// The operation window of a company with two units over a service that
// answers each unit by its session token: the head office "Matriz Centro"
// (TOKEN-A, client code 1005) buys M1 at 9, the branch "Filial Norte" (TOKEN-B,
// 1012) at 14.
class SalesShellUnitSwitchTest : public SalesShellScreenTest {
protected:
    static QJsonObject unit(qint64 tenant, const char *kind, const char *name) {
        return QJsonObject{{"tenant_id", tenant}, {"tipo_unidade", kind}, {"nome_unidade", name}};
    }
    // The list of units is the same for both answers; the argument decides which one is named as
    // current. The ids 5 and 12 are the ones the switch request and the saved context use.
    static QJsonObject units(bool branch) {
        return QJsonObject{
            {"unidade_atual", branch ? unit(12, "FILIAL", "Filial Norte") : unit(5, "MATRIZ", "Matriz Centro")},
            {"unidades", QJsonArray{unit(5, "MATRIZ", "Matriz Centro"), unit(12, "FILIAL", "Filial Norte")}}};
    }
    // The bearer token alone tells the units apart. A request with any other token, or with none,
    // is answered as the head office.
    static bool branchRequest(const RecordedRequest &request) {
        return request.header("Authorization") == "Bearer TOKEN-B";
    }

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(SalesShellScreenTest::SetUp());
        service.on(u"GET"_s, u"/api/org/unidades"_s,
                   [](const RecordedRequest &request) { return FakeReply::json(units(branchRequest(request))); });
        service.on(u"POST"_s, u"/api/org/switch-unidade"_s, [](const RecordedRequest &request) {
            // The unit comes from the request's body and not from its token, because the switch is
            // still sent with the old unit's session. Tenant 12 is answered with TOKEN-B, which
            // makes the later requests the branch's.
            const bool branch = request.json()[u"tenant_id"_s].toInteger() == 12;
            QJsonObject answer = units(branch);
            answer[u"status"_s] = u"ok"_s;
            answer[u"token"_s] = branch ? u"TOKEN-B"_s : u"TOKEN-A"_s;
            answer[u"api_key"_s] = branch ? u"KEY-B"_s : u"KEY-A"_s;
            answer[u"codigo"_s] = branch ? u"1012"_s : u"1005"_s;
            return FakeReply::json(answer);
        });
        service.on(u"GET"_s, u"/api/orders/next-number"_s, [](const RecordedRequest &request) {
            return FakeReply::json(QJsonObject{{"nextNumber", branchRequest(request) ? 201 : 101}});
        });
        service.on(u"GET"_s, u"/api/materials"_s, [](const RecordedRequest &request) {
            const double price = branchRequest(request) ? 14 : 9;
            return FakeReply::json(QJsonArray{QJsonObject{{"id", "1"}, {"name", "M1"}, {"price", price}},
                                              QJsonObject{{"id", "2"}, {"name", "M2"}, {"price", 2}}});
        });
        // With no tables and no assignments the catalogue price stands alone, so a purchase line
        // of M1 must cost 9 or 14 according to the unit.
        service.on(u"GET"_s, u"/api/price-tables"_s, FakeReply::json(QJsonObject{{"tables", QJsonArray{}}}));
        service.on(u"GET"_s, u"/api/price-tables/assignments"_s,
                   FakeReply::json(QJsonObject{{"assignments", QJsonObject{}}}));

        // signIn isn't used here, as it would save another token. The session, the client code and
        // the saved context must all name the head office for the first switch to be a real one.
        saveTestSession(u"TOKEN-A"_s, u"1005"_s, u"KEY-A"_s);
        AuthPreferences::saveUserId(7);
        OrganizacaoUnidadePreferences::saveContexto(OrganizacaoContexto::fromJson(units(false)), 5);
        loadRights(permissionServiceProvider(), {true, true, {}}, u"gerente"_s);
        AuthState state;
        state.status = AuthStatus::authenticated;
        state.user = account(u"gerente"_s);
        AppScope::root().get<AuthController>().setState(state);
        pumpEvents(20ms);
    }

    SalesController &controller() { return AppScope::root().get<SalesController>(); }

    // Null when the sales window isn't the current page or has no purchase section, so callers
    // check it first.
    PurchaseSection *purchase() { return screen() ? screen()->findChild<PurchaseSection *>() : nullptr; }

    // Through the chip of the window's bar, as the operator does it.
    void switchTo(const QString &entry) {
        auto *selector = screen()->findChild<UnidadeAtualSelector *>();
        ASSERT_NE(selector, nullptr);
        // The chip may wait for the units to be read from the service, so the selector is opened
        // only once it shows.
        ASSERT_TRUE(waitUntil([selector] { return selector->showsChip(); }));
        selector->openSelector();
        QuarvDialogRoute *menu = waitForRoute(UnidadeAtualSelector::kSelecionarUnidade);
        ASSERT_NE(menu, nullptr);
        click(findButton(menu, entry));
        QuarvDialogRoute *question = waitForRoute(UnidadeAtualSelector::kAlterarUnidade);
        ASSERT_NE(question, nullptr);
        click(findButton(question, u"Entrar na unidade"_s));
        // This question is expected without condition, so switchTo needs work under way when it is
        // called. The test enters a line before both switches for that reason.
        QuarvDialogRoute *underWay = waitForRoute(UnidadeAtualSelector::kOperacaoEmAndamento);
        ASSERT_NE(underWay, nullptr);
        click(findButton(underWay, u"Descartar e trocar"_s));
        QuarvDialogRoute *done = waitForRoute(u"Unidade alterada"_s);
        ASSERT_NE(done, nullptr);
        click(findButton(done, u"OK"_s));
        // The switch replaces data and widgets; after this a caller should ask screen() and
        // purchase() again and not keep older pointers.
        settle();
    }

    // A line typed into the purchase form with the price the form proposes.
    void addLine(const QString &material, const QString &quantity) {
        PurchaseSection *section = purchase();
        ASSERT_NE(section, nullptr);
        // Needs the catalogue to be loaded already. A missing material stops here with its name,
        // before the form is touched.
        const std::optional<MaterialItem> found = section->form()->findInCatalogue(material);
        ASSERT_TRUE(found) << material.toStdString();
        section->form()->applyMaterial(*found);
        // Only the quantity is typed. The price is left as applyMaterial set it, which is what the
        // tests compare with the unit's catalogue.
        section->form()->quantityEdit()->setText(quantity);
        click(section->form()->addButton());
    }

    // The requests of the unit's session that followed the switch request.
    QStringList readsAfterSwitch(bool branch) const {
        QStringList paths;
        bool switched = false;
        for (const RecordedRequest &request : service.requests()) {
            if (request.method == u"POST"_s && request.path == u"/api/org/switch-unidade"_s) {
                // Turns on at a switch to the wanted unit and off at a switch away. For the
                // branch, tenant 12 gives true == true and tenant 5 gives false == true.
                switched = (request.json()[u"tenant_id"_s].toInteger() == 12) == branch;
                continue;
            }
            // The token is checked too, so a late request from the previous session isn't counted
            // for the new unit.
            if (switched && request.method == u"GET"_s && branchRequest(request) == branch) {
                paths.append(request.path);
            }
        }
        return paths;
    }
};

TEST_F(SalesShellUnitSwitchTest, ASwitchReadsTheNewUnitsDataAndReturningBringsBackItsDraft) {
    ASSERT_TRUE(open(u"/sales"_s));
    ASSERT_TRUE(waitUntil([this] { return controller().state().nextOrderNumber == 101; }));
    addLine(u"M1"_s, u"10"_s);
    ASSERT_EQ(controller().state().purchases.size(), 1);
    EXPECT_DOUBLE_EQ(controller().state().purchases.first().unitPrice, 9);
    // Copied now, because the line leaves the state with the switch. The id later shows that the
    // same line came back and not a similar new one.
    const QString headOfficeLine = controller().state().purchases.first().id;
    pumpEvents();
    // Opening the window may already have read the units, so the switch is judged by the
    // difference and not by the total.
    const int unitReadsBefore = service.count(u"GET"_s, u"/api/org/unidades"_s);

    switchTo(u"Filial Norte"_s);
    // The branch's next number, catalogue, tables and assignments are read
    // as at a login, before the window offers a line of its own.
    ASSERT_TRUE(waitUntil([this] { return controller().state().nextOrderNumber == 201; }));
    const QStringList reads = readsAfterSwitch(true);
    for (const QString &path : {u"/api/orders/next-number"_s, u"/api/materials"_s, u"/api/price-tables"_s,
                                u"/api/price-tables/assignments"_s}) {
        EXPECT_TRUE(reads.contains(path)) << path.toStdString();
    }
    EXPECT_EQ(service.count(u"GET"_s, u"/api/org/unidades"_s), unitReadsBefore + 1) << "one read per switch";
    EXPECT_TRUE(controller().state().purchases.isEmpty()) << "the head office's line stays with it";
    ASSERT_NE(purchase(), nullptr);
    EXPECT_TRUE(purchase()->linesTable()->rows().isEmpty());
    // Proves the branch's price and also gives the second switch its work under way, without which
    // its dialog wouldn't appear.
    addLine(u"M1"_s, u"3"_s);
    ASSERT_EQ(controller().state().purchases.size(), 1);
    EXPECT_DOUBLE_EQ(controller().state().purchases.first().unitPrice, 14) << "the branch's price";

    // Back at the head office its set-aside purchase is there again.
    switchTo(u"Matriz Centro"_s);
    ASSERT_TRUE(waitUntil([this] { return controller().state().nextOrderNumber == 101; }));
    // Awaited apart from the order number, since the draft may be restored before or after that
    // answer arrives.
    ASSERT_TRUE(waitUntil([this] { return controller().state().purchases.size() == 1; }));
    const PurchaseLine &back = controller().state().purchases.first();
    EXPECT_EQ(back.id, headOfficeLine);
    EXPECT_EQ(back.material, u"M1"_s);
    EXPECT_DOUBLE_EQ(back.quantity, 10);
    EXPECT_DOUBLE_EQ(back.unitPrice, 9);
    ASSERT_NE(purchase(), nullptr);
    EXPECT_TRUE(waitUntil([this] { return purchase()->linesTable()->rows().size() == 1; }));
    EXPECT_TRUE(waitUntil([this] { return screen()->restoredDraftNoticeShown(); }));
    EXPECT_EQ(AuthPreferences::getCodigoCliente(), u"1005"_s);
}

// A window over a bare router, its dashboard a tall list.
class SalesShellScrollTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{}, 404); });
        permissionServiceProvider().setFromLogin(true, {}, true, u"gerente"_s);
        AuthState state;
        state.status = AuthStatus::authenticated;
        state.user = account(u"gerente"_s);
        AppScope::root().get<AuthController>().setState(state);
        SalesShellScreen::Content content;
        // The window calls this to build a view's content. Null for the other views means the test
        // supplies nothing for them. The dashboard's area is kept so that its position can be
        // read.
        content.view = [this](SalesView view, SalesShellScreen *) -> QWidget * {
            if (view != SalesView::dashboard) {
                return nullptr;
            }
            auto *area = new QScrollArea;
            auto *tall = new QWidget;
            // Twice the height of the 500 pixel window, so there is a range to scroll.
            tall->setFixedSize(400, 1000);
            area->setWidget(tall);
            scroll = area;
            return area;
        };
        window = std::make_unique<SalesShellScreen>(SalesView::dashboard, &bare, content);
        window->resize(600, 500);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        pumpEvents(20ms);
        // Shows that the window did ask the callback for its content; the tests use this pointer
        // without checking it.
        ASSERT_TRUE(scroll);
    }

    int position() const { return scroll->verticalScrollBar()->value(); }
    void press(QWidget *target, Qt::Key key) {
        QTest::keyClick(target, key);
        // The scrolling may take a moment to reach its goal, so the position is read after a
        // quarter of a second.
        pumpEvents(250ms);
    }

    // Declared before the window on purpose: members are destroyed in reverse order, so the router
    // outlives the window that holds its address.
    Router bare;
    QPointer<QScrollArea> scroll;
    std::unique_ptr<SalesShellScreen> window;
};

TEST_F(SalesShellScrollTest, PageAndArrowKeysScrollTheViewUnlessATextFieldHasTheFocus) {
    const int end = scroll->verticalScrollBar()->maximum();
    // The two bounds make the steps below meaningful. The range must exceed one page of 420 for a
    // full first step, and stay under 840 for the second to be cut short. With an end of 550 the
    // positions would be 420, 550 and, after the arrow, 430.
    ASSERT_GT(end, 420);
    ASSERT_LT(end, 840);
    window->setFocus();
    // Keeps the scroll area from taking the focus and using the keys itself, so the movement must
    // come from the window's own handling.
    scroll->setFocusPolicy(Qt::NoFocus);
    window->setFocusPolicy(Qt::StrongFocus);
    window->setFocus();
    ASSERT_TRUE(waitUntil([this] { return window->hasFocus(); }));
    press(window.get(), Qt::Key_PageDown);
    EXPECT_EQ(position(), 420);
    press(window.get(), Qt::Key_PageDown);
    EXPECT_EQ(position(), end) << "stops at the end";
    press(window.get(), Qt::Key_Up);
    EXPECT_EQ(position(), end - 120);

    auto *field = new QLineEdit(window.get());
    window->layout()->addWidget(field);
    field->setFocus();
    ASSERT_TRUE(waitUntil([field] { return field->hasFocus(); }));
    // Both keys point upwards, where there is room to move. If the window took either, the
    // position would fall below end - 120.
    press(field, Qt::Key_PageUp);
    press(field, Qt::Key_Up);
    EXPECT_EQ(position(), end - 120) << "the text field keeps its keys";
}

TEST_F(SalesShellScrollTest, TheProfileShortcutActsOnlyInTheOperationsWhileTheyPhotograph) {
    // The fixture's window shows the dashboard, so the call must end without any message.
    runTask(window->handleSelectDvrPerfilShortcut());
    EXPECT_FALSE(lastFeedback()) << "outside the operations F2 does nothing";

    runTask(SalesMobileSpecialPreferences::setQuantityInputMode(SalesQuantityInputMode::manual));
    // A second window, on the operations and never shown; the handler is called directly, so no
    // key or focus is involved. With typed quantities it must answer with the message that the
    // photos are off.
    SalesShellScreen operations(SalesView::operations, &bare);
    runTask(operations.handleSelectDvrPerfilShortcut());
    ASSERT_TRUE(lastFeedback());
    EXPECT_EQ(lastFeedback()->message, SalesShellScreen::kDvrPhotosOffMessage);
}

}  // namespace
