/*
 * Decides which page a location shows and where a session is sent instead, and ties the service
 * client's connection events to the session controller. AppRouter installs those hooks first, then
 * builds the router of the configured product; createErpRouter() fills its table with top-level
 * routes, shell routes and the "/sales" locations, which share one window host. Session changes
 * come back through RouterRefreshNotifier as a queued refresh(), which evaluates erpRedirect()
 * again with the new state. A location that must wait for start-up or login is parked in
 * PendingOrderRouteStore and picked up from "/" or "/login" once the session is authenticated.
 */
#include "presentation/features/caixa/view/caixa_screen.h"
#include "presentation/routing/app_router.h"

#include "core/app_product.h"
#include "core/async/spawn.h"
#include "core/config/environment.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "infrastructure/sales/service_client_hooks.h"
#include "presentation/features/administracao/view/administracao_screen.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/auth/view/forgot_password_screen.h"
#include "presentation/features/auth/view/login_screen.h"
#include "presentation/features/auth/view/reset_password_screen.h"
#include "presentation/features/clients/view/clients_screen.h"
#include "presentation/features/dashboard/view/dashboard_screen.h"
#include "presentation/features/employees/view/employees_screen.h"
#include "presentation/features/inventory/view/inventory_screen.h"
#include "presentation/features/materials/view/materials_screen.h"
#include "presentation/features/offline/offline_access_launcher.h"
#include "presentation/features/offline/view/offline_shell_screen.h"
#include "presentation/features/orders/view/orders_screen.h"
#include "presentation/features/orders/widgets/order_row_actions.h"
#include "presentation/features/pesagem/view/pesagem_veicular_screen.h"
#include "presentation/features/produtos_recuperados/view/produtos_recuperados_screen.h"
#include "presentation/features/pesagem/widgets/balanca_dvr_live_preview.h"
#include "presentation/features/sales/balanceiro/view/balanceiro_marcacao_tab.h"
#include "presentation/features/sales/balanceiro/view/entrada_saida_carga_tab.h"
#include "presentation/features/sales/balanceiro/view/balanceiro_section.h"
#include "presentation/features/sales/cacambas/view/cacambas_screen.h"
#include "presentation/features/sales/balanceiro/widgets/balanceiro_operacoes_finalizadas_flow.h"
#include "services/printing/balanceiro_ticket_print.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/purchase/finalize/widgets/purchase_finalize_flow.h"
#include "presentation/features/sales/partner/view/partner_section.h"
#include "presentation/features/sales/purchase/view/purchase_section.h"
#include "presentation/features/sales/sale/view/sale_section.h"
#include "presentation/features/sales/view/sales_shell_route_host.h"
#include "presentation/features/sales/widgets/sales_operation_prompts.h"
#include "presentation/features/sales/widgets/sales_window_drawer.h"
#include "presentation/features/sales/widgets/sales_window_top_bar.h"
#include "presentation/features/settings/ponto/view/ponto_dispositivos_settings_screen.h"
#include "presentation/features/settings/point_server/view/point_server_setup_screen.h"
#include "presentation/features/settings/view/settings_hub_targets.h"
#include "presentation/features/settings/view/settings_screen.h"
#include "presentation/features/splash/view/splash_screen.h"
#include "presentation/features/finance/view/finance_screen_empty.h"
#include "presentation/features/fiscal/view/nfe_hub_screen.h"
#include "presentation/features/supplies/view/gestao_suprimentos_screen.h"
#include "presentation/features/velmora/view/velmora_remoto_assinaturas_screen.h"
#include "presentation/routing/coletas_router.h"
#include "presentation/routing/settings_page_access.h"
#include "presentation/features/coletas/view/erp_coletas_screen.h"
#include "presentation/shell/app_shell.h"
#include "presentation/shell/cupom_scan_to_caixa.h"
#include "services/telemetry/app_error_reporter.h"
#include "services/update/update_manager.h"
#include "utils/access/access_control.h"
#include "utils/preferences/home_screen_preferences.h"
#include "utils/order_deep_link.h"
#include "utils/preferences/pending_order_route_store.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qv {
namespace {

// Shared by the route table and the redirect, so both sides compare the same text. A path changed
// here moves the route and its redirect rule together.
const QString kStart = u"/"_s;
const QString kLogin = u"/login"_s;
const QString kForgot = u"/esqueci-senha"_s;
const QString kReset = u"/redefinir-senha"_s;
const QString kResetAlias = u"/resetar-senha"_s;
const QString kOffline = u"/offline"_s;
const QString kPointSetup = u"/point-setup"_s;
const QString kPedido = u"/pedido"_s;
const QString kSales = u"/sales"_s;
const QString kSalesOrders = u"/sales/orders"_s;
const QString kSalesSettings = u"/sales/settings"_s;
const QString kCaixa = u"/caixa"_s;

// Paths an unauthenticated session may stay on. The comparison is exact and takes the path without
// its query: "/redefinir-senha" with a token in the query still counts, while "/login/x" does not.
bool isPublicPath(const QString &path) {
    static const QStringList paths = {kStart, kLogin, kPointSetup, kForgot, kReset, kResetAlias, kOffline};
    return paths.contains(path);
}

// Runs one of the session controller's hooks; its failure stays here.
QCoro::Task<> ignoringFailures(QCoro::Task<> task) {
    // The await has to sit inside the try: a task hands its exception over when it is awaited. The
    // task is a by-value parameter, so it lives in this coroutine's frame until it has finished.
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

// The hooks outlast this call, so they hold the controller through a QPointer and look at it again
// on each call. The scope is held as a plain pointer and must stay alive until
// removeServiceHooks() has run.
void installServiceHooks(ServiceClientHooks &hooks, AuthController &controller, AppScope &scope) {
    const QPointer<AuthController> auth(&controller);
    AppScope *const appScope = &scope;
    // The hook may run inside a request of a session-scoped controller: the
    // session ends after that call has unwound, never under it.
    hooks.onUnauthorized = [auth]() {
        if (!auth) {
            return;
        }
        // A zero timer fires from the event loop, after the current call stack has returned. With
        // the controller as its context object the timer is dropped if the controller is destroyed
        // first.
        QTimer::singleShot(0, auth.data(), [auth] {
            if (auth) {
                spawn(ignoringFailures(auth->sessionExpired()));
            }
        });
    };
    hooks.onConnectionLost = [auth, appScope]() {
        // The update manager is told before the controller is looked at, so it learns of the loss
        // even when the controller is already gone.
        appScope->get<UpdateManager>().setConnectionLost(true);
        if (auth) {
            spawn(ignoringFailures(auth->connectionLost()));
        }
    };
    hooks.onConnectionAlert = [auth, appScope](ConnectionAlertSeverity severity) {
        // A hard alert is handled exactly like a lost connection. A milder one reaches only the
        // session controller as unstable and leaves the update manager's flag as it was.
        if (severity == ConnectionAlertSeverity::hard) {
            appScope->get<UpdateManager>().setConnectionLost(true);
            if (auth) {
                spawn(ignoringFailures(auth->connectionLost()));
            }
        } else if (auth) {
            spawn(ignoringFailures(auth->connectionUnstable()));
        }
    };
    hooks.onConnectionRecovered = [auth, appScope]() {
        appScope->get<UpdateManager>().setConnectionLost(false);
        // connectionRecovered() is a plain call here, not a task, so ignoringFailures() cannot
        // wrap it; this try keeps its exceptions from the service client in the same way. The
        // update manager's flag is cleared before it and stays cleared if the controller throws.
        try {
            if (auth) {
                auth->connectionRecovered();
            }
        } catch (...) {
        }
    };
}

// Drops the closures together with the plain scope pointer they captured. AppRouter's destructor
// calls this, so no hook installed by it remains once it is gone.
void removeServiceHooks(ServiceClientHooks &hooks) {
    hooks.onUnauthorized = nullptr;
    hooks.onConnectionLost = nullptr;
    hooks.onConnectionAlert = nullptr;
    hooks.onConnectionRecovered = nullptr;
}

// Screens ask for locations through their navigationRequested signal.
template <typename Screen>
Screen *navigating(Screen *screen, Router *router) {
    // The router is the connection's context object, so the connection ends with whichever of the
    // two is destroyed first and the captured pointer is not used after the router's end.
    QObject::connect(screen, &Screen::navigationRequested, router, [router](const QString &location) {
        router->go(location);
    });
    // Handing back the same pointer with its own type lets a page factory create, connect and
    // return a screen in one expression.
    return screen;
}

// The administration section: the audit log, users, profiles and the
// organisation's units (the hub reads the session and its rights itself).
QWidget *administracaoPage(AuthController *) { return new AdministracaoScreen; }

// The drawer's settings entry: the hub of every settings screen.
QWidget *settingsPage() { return new SettingsScreen; }

// The orders view: the list reopens an order through the window, and opens
// the order of the location's "openOrder" once.
QCoro::Task<bool> reopenInWindow(QPointer<SalesShellScreen> window, QString orderNumber, QJsonObject order) {
    // The window may have closed between the click in the list and the start of this coroutine;
    // false then reports that nothing was reopened. The parameters are taken by value because a
    // coroutine copies them into its frame, where they survive a suspension.
    if (!window) {
        co_return false;
    }
    // The task is kept in a named local, so it stays in the coroutine frame for the whole wait.
    auto reopening = window->handleOrderReopen(std::move(orderNumber), std::move(order));
    co_return co_await std::move(reopening);
}

QWidget *ordersPage(SalesShellScreen *window) {
    OrdersScreenArgs args;
    const QPointer<SalesShellScreen> held(window);
    args.onReopenOrder = [held](QString orderNumber, QJsonObject order) {
        return reopenInWindow(held, std::move(orderNumber), std::move(order));
    };
    // Read once while the page is built. Without a window there is no order to open, and the list
    // simply starts without one.
    args.initialOrderNumber = window ? window->openOrderParameter() : std::nullopt;
    args.actions = ordersScreenRowAndExportActions(AppScope::root());
    return new OrdersScreen(AppScope::root(), std::move(args));
}

// The remote signing documents.
QWidget *suppliesPage(const RouteMatch &) { return new GestaoSuprimentosScreen; }

QWidget *velmoraRemotoPage(const RouteMatch &) {
    return new VelmoraRemotoAssinaturasScreen;
}

// The scale house's section with its tabs and the panel's actions.
QWidget *balanceiroPage() {
    BalanceiroSection::Content content;
    content.marcacaoTab = [](BalanceiroSection &section) -> QWidget * {
        BalanceiroMarcacaoTab::Dependencias deps = BalanceiroMarcacaoTab::dependenciasPadrao();
        // The inner coroutine gets the widget as a parameter, not as a capture. The lambda object
        // is a temporary that is gone after this statement, and captures would go with it, whereas
        // parameters are copied into the coroutine frame. The QPointer then tells whether the
        // widget still exists when the body runs.
        deps.abrirConfiguracaoCameras = [](QWidget *context) {
            spawn([](QPointer<QWidget> from) -> QCoro::Task<> {
                if (from) {
                    co_await pushSettingsPageFrom(from.data(), [] { return makeBalancaSettingsPage(); });
                }
            }(context));
        };
        // The function itself is handed over, not its result, so the tab can ask again at the
        // moment it needs the answer.
        deps.configuracoesPermitidas = &settingsAllowedForSession;
        return new BalanceiroMarcacaoTab(section, std::move(deps));
    };
    content.cargaTab = &criarEntradaSaidaCargaTab;
    preencherOperacoesFinalizadas(content);
    content.imprimirResumoFinalizacao = &imprimirResumoFinalizacaoBalanceiroTicket;
    return new BalanceiroSection(&AppScope::root().get<SalesController>(), std::move(content));
}

// The clients view: its close goes back to the operations.
QWidget *clientsPage(SalesShellScreen *window) {
    const QPointer<SalesShellScreen> held(window);
    ClientsScreenArgs args;
    // The callback may outlive the window it was made for; with the window gone it does nothing.
    args.onClose = [held] {
        if (held) {
            held->setView(SalesView::operations);
        }
    };
    return new ClientsScreen(AppScope::root(), std::move(args));
}

// The stock screen; its "Fechar" goes back to the operations.
QWidget *inventoryPage(SalesShellScreen *window) {
    const QPointer<SalesShellScreen> held(window);
    return new InventoryScreen([held] {
        if (held) {
            held->setView(SalesView::operations);
        }
    });
}

// HR: a payment reminder's link is the router's location when the screen
// starts; the screen drops it by going to its own plain route.
QWidget *employeesPage(Router *router) {
    const QPointer<Router> held(router);
    EmployeesScreenArgs args;
    // Evaluated when the screen calls it, so it reports the location of that moment and not the
    // one at construction. Once the router is gone the answer is an empty string.
    args.currentLocation = [held] { return held ? held->currentLocation() : QString(); };
    args.go = [held](const QString &location) {
        if (held) {
            held->go(location);
        }
    };
    args.pontoDispositivosPage = [] { return static_cast<QWidget *>(new PontoDispositivosSettingsScreen); };
    return new EmployeesScreen(AppScope::root(), std::move(args));
}

// What the operation window hosts of other features, as far as they exist: the
// settings, the administration, the materials, the clients, the stock, HR, the
// scale house and the truck weighing; the other views show their "not
// available" page until their screens are built.
SalesShellScreen::Content salesWindowContent(Router *router, QPointer<AuthController> auth) {
    // Besides returning the callbacks, this sets the counterparty registration factory in the root
    // scope, so calling it has an effect beyond its result. The views and sections themselves are
    // created later, when the window calls the callbacks.
    SalesShellScreen::Content content;
    // The operation screen's quick registration of a counterparty: the clients
    // screen that only opens the form for a new record.
    AppScope::root().get<CounterpartyRegistrationPage>().factory = []() -> QWidget * {
        // The close callback is left empty on purpose of this mode: there is no operation window
        // behind the form to switch back, unlike in clientsPage().
        return new ClientsScreen(AppScope::root(), ClientsScreenArgs{.onClose = {}, .registrationOnly = true});
    };
    content.view = [auth, router](SalesView view, SalesShellScreen *window) -> QWidget * {
        switch (view) {
        case SalesView::orders:
            return ordersPage(window);
        case SalesView::settings:
            return settingsPage();
        case SalesView::administracao:
            return administracaoPage(auth.data());
        case SalesView::materials:
            return new MaterialsScreen;
        case SalesView::balanceiro:
            return balanceiroPage();
        case SalesView::pesagemVeicular:
            return new PesagemVeicularScreen;
        case SalesView::clients:
            return clientsPage(window);
        case SalesView::inventory:
            return inventoryPage(window);
        case SalesView::employees:
            return employeesPage(router);
        case SalesView::cacambas:
            return new CacambasScreen;
        case SalesView::dashboard:
            return new DashboardScreen;
        case SalesView::finance:
            return new FinanceTabsScreen;
        // A null answer means that this table has no page for the view. SalesView::operations also
        // ends here, since its content comes from the section callback and not from a view page.
        default:
            return nullptr;
        }
    };
    content.topBar = [router](SalesShellScreen *window) -> QWidget * {
        const QPointer<SalesShellScreen> held(window);
        // Kept as a closure because it runs twice over: once for the bar's first context and again
        // after each rebuild of the window's content. It copies what it needs, and returns a
        // default context when the window is gone.
        const auto barContext = [router, held]() {
            SalesWindowBarContext context;
            if (!held) {
                return context;
            }
            // Both conditions count: the operations view hidden behind the "no access" page is not
            // reported as the operations view.
            context.operationsView = held->shownView() == SalesView::operations && !held->showsNoAccess();
            context.title = held->title();
            // salesViewRoute() yields a location; going through QUrl keeps just its path, so a
            // query in it would not disturb a comparison of paths.
            context.currentViewPath = QUrl(salesViewRoute(held->shownView(), held->currentSubmenu())).path();
            context.tabController = held->tabController();
            context.openView = [held](const QString &path) {
                if (held) {
                    held->setView(salesViewForPath(path));
                }
            };
            context.go = [router](const QString &location) { router->go(location); };
            context.cupomScanOpener = [](QWidget *over) {
                return openCupomScanToCaixa(over, static_cast<AppScope *>(nullptr));
            };
            // A unit switch needs nothing of the bar: the window follows
            // the organisation controller's switch by itself.
            return context;
        };
        auto *bar = new SalesWindowTopBar(barContext(), window);
        const QPointer<SalesWindowTopBar> heldBar(bar);
        // Title, view and tab controller can differ after a rebuild, so the whole context is made
        // anew instead of being patched. The bar is the context object, which ends the connection
        // when the bar is destroyed.
        QObject::connect(window, &SalesShellScreen::contentRebuilt, bar, [heldBar, barContext]() {
            if (heldBar) {
                heldBar->setContext(barContext());
            }
        });
        return bar;
    };
    content.section = [](SalesSubmenu submenu, SalesShellScreen *window) -> QWidget * {
        auto *controller = &AppScope::root().get<SalesController>();
        // There is no default here, so a compiler that warns about unhandled enumerators points at
        // a submenu added later. A value without a case reaches the null below.
        switch (submenu) {
        case SalesSubmenu::purchase: {
            auto *section = new PurchaseSection(controller, window);
            // The flow is attached before the section is handed to the window, so the section is
            // not shown without a way to finalize a purchase.
            section->setFinalizeFlow(makePurchaseFinalizeFlow(controller));
            return section;
        }
        case SalesSubmenu::sale:
            return new SaleSection(controller, window);
        case SalesSubmenu::partner:
            return new PartnerSection(controller, window);
        }
        return nullptr;
    };
    content.livePreview = [](SalesShellScreen *window) -> QWidget * { return new BalancaDvrLivePreview(window); };
    return content;
}

QWidget *caixaPage(const RouteMatch &match) {
    const CaixaRouteArgs args = CaixaRouteArgs::fromMatch(match);
    QWidget *page = new CaixaScreen(
        CaixaScreenArgs{.authCode = args.authCode, .tab = args.tab, .paymentId = args.paymentId, .pixTenant = args.pixTenant},
        AppScope::root());
    // Dynamic properties let code that holds only a QWidget read the key and the code by name,
    // without knowing the screen's type. A missing authCode is stored as an empty string.
    page->setProperty("screenKey", args.screenKey());
    page->setProperty("authCode", args.authCode.value_or(QString()));
    return page;
}

// Gives a value only when the whole trimmed text is a number that fits 64 bits: " 42 " becomes 42,
// while "42x", an empty or missing parameter and an overflowing number give nothing. Negative
// numbers pass, so range checks belong to the caller.
std::optional<qint64> integerQuery(const RouteMatch &match, const QString &key) {
    bool ok = false;
    const qint64 value = match.queryValue(key).trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A parameter that is missing, empty or made of spaces counts as not given, so callers have one
// case to handle instead of three.
std::optional<QString> trimmedQuery(const RouteMatch &match, const QString &key) {
    const QString value = match.queryValue(key).trimmed();
    return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
}

}  // namespace

// ---- refresh -------------------------------------------------------------------

RouterRefreshNotifier::RouterRefreshNotifier(AuthController &auth, QObject *parent) : QObject(parent) {
    // Signal to signal, without any state in it: whoever listens reads the session's current state
    // when it gets there.
    connect(&auth, &NotifierBase::changed, this, &RouterRefreshNotifier::notified);
}

// ---- the cash desk's location --------------------------------------------------

CaixaRouteArgs CaixaRouteArgs::fromMatch(const RouteMatch &match) {
    CaixaRouteArgs args;
    args.authCode = trimmedQuery(match, u"authCode"_s);
    args.tab = trimmedQuery(match, u"tab"_s);
    args.paymentId = integerQuery(match, u"paymentId"_s);
    args.pixTenant = integerQuery(match, u"pixTenant"_s);
    // Taken as it stands, neither trimmed nor optional, because its one use here is to make
    // screenKey() differ.
    args.scan = match.queryValue(u"_scan"_s);
    return args;
}

// Joins the parts that tell one cash desk page from another. With authCode "AB1", paymentId 7 and
// _scan "3" the key is "caixa-AB1-7-3"; a plain "/caixa" gives "caixa--0-". A new _scan value
// therefore changes the key even for the same code, while tab and pixTenant have no part in it.
QString CaixaRouteArgs::screenKey() const {
    return u"caixa-"_s + authCode.value_or(QString()) + u'-' + QString::number(paymentId.value_or(0)) + u'-' + scan;
}

// ---- redirect ------------------------------------------------------------------

std::optional<QString> erpRedirect(const RouteMatch &match, const AuthState &session) {
    const QString &location = match.location;
    const QString &path = match.path;
    // Turns a redirect to the place already asked for into "stay", which keeps a rule from
    // redirecting to itself. The comparison includes the query: "/sales?x=1" to "/sales" is still
    // a redirect, "/sales" to "/sales" is not.
    const auto to = [&location](const QString &target) -> std::optional<QString> {
        if (target.isEmpty() || target == location) {
            return std::nullopt;
        }
        return target;
    };
    // Two separate answers: a location can be recognised as an order link and still yield no
    // route, hence the value_or() fallbacks further down.
    const std::optional<QString> deepRoute = OrderDeepLink::resolveDeepLinkRoute(location);
    const bool isDeepLink = OrderDeepLink::isOrderDeepLink(location);

    if (isDeepLink && session.status == AuthStatus::authenticated) {
        return to(deepRoute.value_or(kCaixa));
    }
    // Handled before the general rules, since a "/pedido" that names no order is not worth coming
    // back to. Further down it would be stored as the pending route; here it only leads to the
    // operations, the login or the start screen.
    if (path == kPedido && !isDeepLink) {
        switch (session.status) {
        case AuthStatus::authenticated:
            return to(kSales);
        case AuthStatus::unauthenticated:
            return to(kLogin);
        case AuthStatus::unknown:
            return to(kStart);
        }
    }
    switch (session.status) {
    case AuthStatus::unknown:
        // Start-up is not finished: everything waits on the start screen, but
        // for the offline mode, which the start screen opens when the service
        // cannot be reached.
        if (path == kStart || path == kOffline) {
            return std::nullopt;
        }
        // The resolved order route is stored in preference to the raw link. Asking for
        // "/sales/clients" during start-up stores that location and shows "/"; when the session
        // becomes authenticated there, the branch below goes on to "/sales/clients".
        PendingOrderRouteStore::set(deepRoute.value_or(location));
        return to(kStart);
    case AuthStatus::authenticated:
        if (path == kLogin && LoginScreenMobile::isFinishingALogin()) {
            // The login screen goes on to the start route by itself once its
            // login is complete, after asking about offline uploads.
            return std::nullopt;
        }
        // A logged-in session does not stay on these two. A location that was held back comes
        // first, and the user's home screen is used only when none was stored.
        if (path == kStart || path == kLogin) {
            const QString pending = PendingOrderRouteStore::take();
            if (!pending.isEmpty()) {
                return to(pending);
            }
            return to(HomeScreenPreferences::resolveRouteSync(session.user));
        }
        // The right is checked on the path, so the query has no influence. When "/sales" itself is
        // refused, to() finds target and location equal and the navigation stays there instead of
        // circling.
        if (!accessControlProvider().isRouteAllowed(path, session.user)) {
            return to(kSales);
        }
        return std::nullopt;
    case AuthStatus::unauthenticated:
        // While the connection is degraded the overlay explains; no jump.
        if (!isPublicPath(path) && !session.isConnectionDegraded) {
            // Stored before leaving for the login, so that a successful login can continue where
            // the user wanted to go. Public paths do not get here and leave the stored route
            // untouched.
            PendingOrderRouteStore::set(deepRoute.value_or(location));
            return to(kLogin);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// ---- what both products' routers share ------------------------------------------

QWidget *splashPage(Router *router) {
    // Serves as the page of "/" and as the error page, so a location without a page of its own
    // still offers the start screen's way onward.
    return navigating(new SplashScreen(OfflineAccessLauncher::entryHooks()), router);
}

// Wires the parts that do not depend on the route table; the product's redirect comes in as a
// parameter. The closures stored here keep a plain pointer to the router, which is valid because
// the router itself holds them.
void prepareProductRouter(Router &router, AuthController &auth, SessionRedirect redirect) {
    Router *r = &router;
    const QPointer<AuthController> session(&auth);
    auto *refresh = new RouterRefreshNotifier(auth, r);
    // Queued: a state published while a page is being built must not start a
    // second navigation inside the first.
    QObject::connect(refresh, &RouterRefreshNotifier::notified, r, &Router::refresh, Qt::QueuedConnection);
    QObject::connect(r, &Router::locationChanged, r, [](const QString &location, const QString &name) {
        AppErrorReporter::observeRoute(name, QVariant(), location);
    });
    // The state is read anew for each evaluation, which is what makes refresh() notice a login or
    // logout. If the controller is already gone, the rules run on a default AuthState.
    r->setRedirect([session, redirect = std::move(redirect)](const RouteMatch &match) -> std::optional<QString> {
        return redirect(match, session ? session->state() : AuthState{});
    });
    r->setErrorPage([r](const RouteMatch &) { return splashPage(r); });
}

// ---- the yard product's router -------------------------------------------------

std::unique_ptr<Router> createErpRouter(AppScope &scope) {
    // The closures below capture the plain pointer. Returning the unique_ptr moves only the
    // ownership, so the router's address, and with it these captures, stays valid.
    auto router = std::make_unique<Router>();
    Router *r = router.get();
    AuthController &controller = scope.get<AuthController>();
    const QPointer<AuthController> auth(&controller);

    prepareProductRouter(*r, controller, erpRedirect);
    // Only the recipe is registered; the shell is created when the router calls the factory.
    r->setShellFactory([r]() -> ShellHost * { return new AppShell(r, OfflineAccessLauncher::entryHooks()); });

    // Top level, outside the shell.
    r->addRoute({kStart, u"splash"_s, [r](const RouteMatch &) { return splashPage(r); }});
    r->addRoute({kLogin, u"login"_s, [r](const RouteMatch &) {
                     return navigating(new LoginScreenMobile(OfflineAccessLauncher::entryHooks()), r);
                 }});
    r->addRoute({kForgot, u"esqueci-senha"_s,
                 [r](const RouteMatch &) { return navigating(new ForgotPasswordScreen, r); }});
    // A link without a token still opens the screen, which then receives an empty string.
    r->addRoute({kReset, u"redefinir-senha"_s, [r](const RouteMatch &m) {
                     return navigating(new ResetPasswordScreen(m.queryValue(u"token"_s).trimmed()), r);
                 }});
    // Redirect-only, with neither name nor page. "/resetar-senha" with token=abc leads to
    // "/redefinir-senha" with the same token; without one it leads to the plain path. Other query
    // parameters are not carried over.
    r->addRoute({kResetAlias, QString(), {}, [](const RouteMatch &m) -> std::optional<QString> {
                     const QString token = m.queryValue(u"token"_s).trimmed();
                     return token.isEmpty() ? kReset : locationWithQuery(kReset, {{u"token"_s, token}});
                 }});
    r->addRoute({kOffline, u"offline"_s,
                 [r](const RouteMatch &) {
                     return navigating(new OfflineShellScreen(nullptr, {}, offlineSettingsEntries()), r);
                 }});
    r->addRoute({kPointSetup, u"point-setup"_s,
                 [r](const RouteMatch &) { return navigating(new PointServerSetupScreen, r); }});
    // Runs after the global redirect and so only when that one left "/pedido" in place, for
    // instance for an order link of an unauthenticated session while the connection is degraded. A
    // link that yields no route ends at "/caixa".
    r->addRoute({kPedido, u"pedido-deep-link"_s, {}, [](const RouteMatch &m) -> std::optional<QString> {
                     return OrderDeepLink::resolveDeepLinkRoute(m.location).value_or(kCaixa);
                 }});

    // Inside the application shell.
    const auto shellRoute = [r](const QString &path, const QString &name, PageFactory page,
                                RouteRedirect redirect = {}) {
        // The final true marks the route as one shown inside the shell. A route given without a
        // redirect gets an empty one.
        r->addRoute({path, name, std::move(page), std::move(redirect), true});
    };
    // One operation window behind every "/sales" location.
    const auto salesWindow = std::make_shared<SalesShellRouteHost>(r, salesWindowContent(r, auth));
    // The helper refers to shellRoute by reference and is used only within this function. The page
    // closure stored in the router copies the shared_ptr instead, so the window host lives as long
    // as the routes that use it.
    const auto salesRoute = [&shellRoute, salesWindow](const QString &path, const QString &name, SalesView view) {
        shellRoute(path, name, [salesWindow, view](const RouteMatch &) { return salesWindow->page(view); });
    };
    salesRoute(kSales, u"sales"_s, SalesView::operations);
    salesRoute(u"/sales/dashboard"_s, u"sales_dashboard"_s, SalesView::dashboard);
    salesRoute(u"/sales/materials"_s, u"sales_materials"_s, SalesView::materials);
    salesRoute(u"/sales/clients"_s, u"sales_clients"_s, SalesView::clients);
    salesRoute(u"/sales/inventory"_s, u"sales_inventory"_s, SalesView::inventory);
    salesRoute(u"/sales/employees"_s, u"sales_employees"_s, SalesView::employees);
    salesRoute(u"/sales/finance"_s, u"sales_finance"_s, SalesView::finance);
    salesRoute(u"/sales/cacambas"_s, u"sales_cacambas"_s, SalesView::cacambas);
    salesRoute(kSalesSettings, u"sales_settings"_s, SalesView::settings);
    salesRoute(u"/sales/balanceiro"_s, u"sales_balanceiro"_s, SalesView::balanceiro);
    salesRoute(u"/sales/pesagem-veicular"_s, u"sales_pesagem_veicular"_s, SalesView::pesagemVeicular);
    salesRoute(u"/sales/administracao"_s, u"sales_administracao"_s, SalesView::administracao);
    AppScope *const erpScope = &scope;
    shellRoute(u"/coletas-erp"_s, u"coletas-erp"_s,
               [erpScope](const RouteMatch &) { return new ErpColetasScreen(*erpScope); });
    shellRoute(u"/assinaturas-remotas"_s, u"assinaturas-remotas"_s, velmoraRemotoPage);
    shellRoute(u"/fiscal/nfe"_s, u"fiscalNfeHub"_s, [](const RouteMatch &) -> QWidget * { return new NfeHubScreen; },
               [](const RouteMatch &) -> std::optional<QString> {
        // Asked at navigation time and not when the table is built, so the answer follows the
        // setting as it is then.
        if (!Environment::nfeModuleEnabled()) {
            return kSalesSettings;
        }
        return std::nullopt;
    });
    salesRoute(kSalesOrders, u"sales_orders"_s, SalesView::orders);
    // Keeps the old query on the new path: "/orders?openOrder=12" becomes
    // "/sales/orders?openOrder=12". The fully encoded form matters, since a decoded "&" inside a
    // value would split it into two parameters.
    shellRoute(u"/orders"_s, u"orders"_s, {}, [](const RouteMatch &m) -> std::optional<QString> {
        const QString query = m.query.toString(QUrl::FullyEncoded);
        return query.isEmpty() ? kSalesOrders : kSalesOrders + u'?' + query;
    });
    shellRoute(u"/supplies"_s, u"GestaoSuprimentos"_s, suppliesPage);
    shellRoute(u"/produtos-recuperados"_s, u"ProdutosRecuperados"_s,
               [](const RouteMatch &) -> QWidget * { return new ProdutosRecuperadosScreen; });
    shellRoute(kCaixa, u"caixa"_s, caixaPage);
    return router;
}

// ---- the state-container entry -------------------------------------------------

// The hooks entry is created first, so it outlives the router in the scope.
AppRouter::AppRouter(AppScope &scope) : m_serviceHooks(&scope.get<ServiceClientHooks>()) {
    // The hooks are in place before the router exists. That works because they reach only the
    // session controller and the update manager; the router hears of a change through the
    // controller's signal.
    installServiceHooks(*m_serviceHooks, scope.get<AuthController>(), scope);
    m_router = AppProductConfig::isColetas() ? createColetasRouter(scope) : createErpRouter(scope);
}

// Relies on the hooks entry still being alive at this point, which the creation order in the
// constructor provides for.
AppRouter::~AppRouter() { removeServiceHooks(*m_serviceHooks); }

// The stack is kept here as well, because rootNavigatorContext() derives the main window from it.
void AppRouter::attach(QStackedWidget *pages) {
    m_pages = pages;
    m_router->attach(pages);
}

// Null until attach() has been given a stack, so callers have to allow for a missing context.
QWidget *AppRouter::rootNavigatorContext() const { return m_pages ? m_pages->window() : nullptr; }

// The router belongs to the AppRouter entry of this scope; the reference must not be kept beyond
// that entry's life.
Router &appRouterProvider(AppScope &scope) { return scope.get<AppRouter>().router(); }

}  // namespace qv
