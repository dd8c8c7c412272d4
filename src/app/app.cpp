/*
 * Wires the running application together: the constructor connects session, theme, router, scanner
 * and window signals to slots, opens "/" and leaves updater and background work for the event
 * loop's next turn. A login or logout re-watches the organisation context, which in turn applies
 * the theme and may build the pages again. Exit requests from the close button, the system or a
 * root page share one SharedAnswer from confirmExitOnce(), and destroyWindow() then ends the event
 * loop. m_immediateExit marks an exit already decided and makes later requests skip the question.
 * Coroutines here can outlive App, so they hold a QPointer or shared state and check it after
 * waiting before they touch members.
 */
#include "app/app.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/theme_controller.h"
#include "core_ui/widgets/tab_reset_on_activate.h"
#include "core_ui/window/desktop_window_config.h"
#include "offline/services/offline_catalog_auto_sync_service.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/caixa/caixa_payment_by_code.h"
#include "presentation/widgets/input/global_cupom_wedge_service.h"
#include "presentation/features/org/state/organizacao_contexto_provider.h"
#include "presentation/features/update/widgets/update_dialog_presenter.h"
#include "presentation/routing/app_router.h"
#include "presentation/navigation/full_page_route.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_dialog_click_guard.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "services/dvr/item_pedido_imagem_captura_service.h"
#include "services/notifications/background_scanner_channel.h"
#include "services/ponto/ponto_auto_import_service.h"
#include "services/update/update_manager.h"
#include "utils/access/access_control.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>

#include <qcoro/qcorosignal.h>

using namespace Qt::StringLiterals;

namespace qv {
namespace {

// How many times the exit question was answered "Sim" in this run (for the
// exit log), an entry of the state container's root.
struct ExitConfirmations {
    int total = 0;
};

// Hands out a reference into the root container, so an increment through it is kept and the total
// does not depend on one App instance.
int &exitConfirmedCount() { return AppScope::root().get<ExitConfirmations>().total; }

QString flag(bool value) { return value ? u"true"_s : u"false"_s; }

QCoro::Task<bool> showExitConfirmationDialog(QWidget *context) {
    QuarvConfirmActionOptions options;
    options.cancelLabel = App::kExitCancelLabel;
    options.destructive = true;
    options.icon = QuarvIcon(QuarvGlyph::logout);
    auto dialog = showConfirmActionDialog(context, App::kExitTitle, App::kExitMessage, App::kExitConfirmLabel,
                                          std::move(options));
    const bool confirmed = co_await std::move(dialog);
    if (confirmed) {
        // Counted here, where the button's answer arrives, and not in the waiting code: a "Sim"
        // given after the wait has timed out still raises the total.
        const int total = ++exitConfirmedCount();
        debugPrint(u"[AppExit] dialogo: Sim clicado (total="_s + QString::number(total) + u')');
    } else {
        debugPrint(u"[AppExit] dialogo: Nao clicado"_s);
    }
    co_return confirmed;
}

// The dialog's answer goes to the waiting confirmation, unless the wait is
// over already; a broken dialog lets the user out.
QCoro::Task<> answerFromDialog(QPointer<QWidget> context, std::shared_ptr<SharedAnswer> answer) {
    bool confirmed = true;
    try {
        auto dialog = showExitConfirmationDialog(context.data());
        confirmed = co_await std::move(dialog);
    } catch (...) {
        confirmed = true;
    }
    // Has no effect when the time-out has already finished the answer with false.
    answer->finish(confirmed);
}

// Waits for the updater's work at exit (the start of the updater for a staged
// package), at most bound: true when the updater started. The work holds what
// it needs, so the wait touches nothing of the application.
QCoro::Task<bool> awaitExitUpdate(QCoro::Task<bool> installing, std::chrono::milliseconds bound) {
    // Shared by the updater's task and the timer; whichever finishes it first decides. With a
    // bound of 10000 ms, an updater that starts after 3 s gives true; one that needs 12 s gives
    // false at 10 s, while its task runs on and its late finish() is ignored.
    auto done = std::make_shared<SharedAnswer>();
    // The task and the answer are passed as parameters, not captured: parameters live in the
    // coroutine's frame, whereas captures would die with this temporary lambda at the first
    // suspension.
    spawn([](QCoro::Task<bool> task, std::shared_ptr<SharedAnswer> answer) -> QCoro::Task<> {
        bool started = false;
        try {
            started = co_await std::move(task);
        } catch (...) {
            // A failed start counts as "not started"; without this the waiter would sit out the
            // whole bound.
            started = false;
        }
        answer->finish(started);
    }(std::move(installing), done));
    Clock &clock = Clock::current();
    const quint64 timeout = clock.schedule(bound, [done]() { done->finish(false); });
    const bool started = co_await done->wait();
    // Needed when the updater was first, so that no timer is left pending; after a time-out there
    // is nothing more to stop.
    clock.cancel(timeout);
    co_return started;
}

// For background work whose failure must not disturb the user: the exception ends here and the
// awaiting side sees a normal completion.
QCoro::Task<> ignoringFailures(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (...) {
    }
}

// Closes the dialog on top (an open exit question) with "no".
void popTopDialog() {
    auto *route = qobject_cast<QuarvDialogRoute *>(QApplication::activeModalWidget());
    // The active modal widget may be something other than one of our dialogs, or absent; then the
    // visible top-level windows are searched instead.
    if (!route) {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *candidate = qobject_cast<QuarvDialogRoute *>(top);
            if (candidate && candidate->isVisible()) {
                route = candidate;
            }
        }
    }
    if (route) {
        // Closing with false resolves the dialog's own coroutine as "Nao", so code waiting for it
        // resumes instead of hanging.
        route->closeWith(QVariant(false));
    }
}

// Photos of saved orders that a previous run could not upload go up once the
// service can be reached with a session of their tenant.
void retryQueuedOrderPhotos(AppScope &scope) {
    spawn(ignoringFailures(scope.get<ItemPedidoImagemCapturaService>().enviarFilaPendente(SalesLocalDataSource())));
}

}  // namespace

// ---- shared answer -------------------------------------------------------------

void SharedAnswer::finish(bool value) {
    // Time-out, dialog and updater may each call this for the same answer; later calls neither
    // change the value nor signal again.
    if (m_finished) {
        return;
    }
    // Flag and value are set before the signal, because a waiter can resume inside the emit and
    // reads the value at once.
    m_finished = true;
    m_value = value;
    Q_EMIT finished();
}

// Several coroutines may wait at the same time and all get the same value. The caller must keep
// its shared_ptr until this returns, since the coroutine works on this object.
QCoro::Task<bool> SharedAnswer::wait() {
    // The signal is emitted once only, so waiting for it after the finish would never end.
    if (!m_finished) {
        co_await qCoro(this, &SharedAnswer::finished);
    }
    co_return bool(m_value);  // a copy: QCoro moves from a returned lvalue
}

// ---- the root ------------------------------------------------------------------

App::App(DesktopWindow &window, AppScope &scope, QObject *parent)
    : QObject(parent), m_scope(scope), m_window(&window), m_exit([](int code) { QCoreApplication::exit(code); }) {
    AppRouter &entry = scope.get<AppRouter>();
    // The router needs the page area before the first go() below can show a page in it.
    entry.attach(window.pages());
    m_router = &entry.router();

    // The window's children go after its own members: forget it first.
    connect(&window, &DesktopWindow::aboutToBeDestroyed, this, [this]() { m_window.clear(); });
    // Installed on the application object, which is where the system's Quit event arrives; see
    // eventFilter().
    qApp->installEventFilter(this);
    // Every dialog, from the first one on, lets a double click's second half pass by.
    QuarvDialogClickGuard::install();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &App::didChangeAppLifecycleState);
    // If the application is already active here, the next activation counts as a return; otherwise
    // the first one is still the start and is swallowed.
    m_seenActive = QGuiApplication::applicationState() == Qt::ApplicationActive;
    configureWindowCloseGuard();
    attachGlobalCupomWedge();

    AuthController &auth = scope.get<AuthController>();
    // Recorded before connecting, so that a session already open at start is not taken for a new
    // login on the first change. afterFirstFrame() does the start-up work for such a session.
    m_lastSession = auth.state();
    connect(&auth, &NotifierBase::changed, this, &App::onSessionChanged);
    connect(&scope.get<ThemeController>(), &NotifierBase::changed, this, &App::applyTheme);
    // After the page that closed has been taken away.
    connect(m_router, &Router::locationChanged, this, &App::rebuildAfterFullPagesClosed, Qt::QueuedConnection);
    // Also applies the theme, so it comes before the first go(): the start screen is then built in
    // the right colours and not built twice.
    watchSessionContext();

    m_router->go(u"/"_s);
    QTimer::singleShot(0, this, &App::afterFirstFrame);
}

App::~App() {
    // The scope is used here, so it must outlive App.
    spawn(ignoringFailures(m_scope.get<WindowsBackgroundScanner>().stop()));
    GlobalCupomWedgeService::instance().detach();
    ScannerEnterGuard::detach();
    if (m_window) {
        // The window may live on without App: drop the listener and let it close by itself again,
        // as nobody would answer a held-back close request.
        m_window->setCloseListener({});
        m_window->setPreventClose(false);
    }
    qApp->removeEventFilter(this);
}

int App::exitConfirmedTotal() { return exitConfirmedCount(); }

// Falls back to the page area when the router has no root window or the lookup throws, and gives
// null once the window is gone. Callers handle null: the exit question counts it as a yes, a
// scanned receipt goes through the router.
QWidget *App::resolveDialogContext() const {
    try {
        if (QWidget *root = m_scope.get<AppRouter>().rootNavigatorContext()) {
            return root;
        }
    } catch (...) {
    }
    return m_window ? m_window->pages() : nullptr;
}

// ---- theme ---------------------------------------------------------------------

QString App::themeKeyFor(const ThemeSettings &effective, bool branchActive) {
    // A preset's seed wins over the custom colour. The seed is written as an unsigned decimal:
    // 0xFF112233 without a branch skin gives "theme-home-4279312947-" followed by the mode's name.
    const QRgb seed = appThemePresetSeed(effective.preset).value_or(effective.seedColor);
    return u"theme-"_s + (branchActive ? u"filial"_s : u"home"_s) + u'-' + QString::number(quint32(seed)) + u'-' +
           themeModeName(effective.themeMode);
}

// Runs on theme, context and session changes. The settings are applied each time, but pages are
// rebuilt only when the key differs, so context changes that leave the look alone keep the page
// and what was typed in it.
void App::applyTheme() {
    const ThemeSettings settings = m_scope.get<ThemeController>().state();
    const bool branch = m_scope.get<OrganizacaoContextoController>().filialOperationalSkinActive();
    const ThemeSettings effective = branch ? applyFilialOperationalSkin(settings) : settings;
    applyThemeSettings(effective);
    const QString key = themeKeyFor(effective, branch);
    // An empty key means this is the first call, before a page was built: there is nothing to
    // rebuild yet.
    const bool rebuild = !m_themeKey.isEmpty() && key != m_themeKey;
    m_themeKey = key;
    // Pages pick their colours when built: a new look builds them again. A
    // page pushed over the location (the theme settings, say) is where the look
    // was chosen: it stays, and the pages are built again once it has closed.
    if (rebuild && !m_router->currentLocation().isEmpty()) {
        if (qobject_cast<FullPageRoute *>(m_router->currentPage())) {
            m_rebuildAfterFullPages = true;
        } else {
            // This rebuild also settles a request left over from an earlier full page.
            m_rebuildAfterFullPages = false;
            rebuildPages();
        }
    }
}

void App::rebuildPages() {
    // The page built anew in the new look shows the tab the person was on (a
    // branch's look comes with a unit switch made from any tab). The tab is
    // read before the old page is taken down, and put on the new one once it
    // has been presented: a page put in place starts on its first tab.
    int tab = -1;
    QString tabText;
    if (TabResetOnActivateMixin *before = TabResetOnActivateMixin::foundIn(m_router->currentPage());
        before && before->tabController()) {
        tab = before->tabController()->currentIndex();
        tabText = before->tabController()->tabText(tab);
    }
    // Going to the location already shown is what replaces the page with a newly built one.
    m_router->go(m_router->currentLocation());
    // -1 means the page had no tabs, 0 is the tab a new page starts on: neither needs restoring.
    if (tab <= 0) {
        return;
    }
    const QPointer<QWidget> built = m_router->currentPage();
    QTimer::singleShot(0, this, [built, tab, tabText] {
        TabResetOnActivateMixin *after = TabResetOnActivateMixin::foundIn(built);
        QTabBar *tabs = after ? after->tabController() : nullptr;
        // The new look may come with other tabs, so both position and text must match. With tab 3
        // remembered and only three tabs now (0 to 2), 3 < 3 fails and the page stays on its first
        // tab.
        if (tabs && tab < tabs->count() && tabs->tabText(tab) == tabText) {
            tabs->setCurrentIndex(tab);
        }
    });
}

void App::rebuildAfterFullPagesClosed() {
    // Called on each location change; the request stays pending while another full page is still
    // on top.
    if (!m_rebuildAfterFullPages || qobject_cast<FullPageRoute *>(m_router->currentPage()) ||
        m_router->currentLocation().isEmpty()) {
        return;
    }
    // Cleared before rebuilding, since the rebuild's own go() can lead back here through the
    // queued connection and must then find nothing to do.
    m_rebuildAfterFullPages = false;
    rebuildPages();
}

// ---- start and session ---------------------------------------------------------

void App::configureWindowCloseGuard() {
    if (!m_window) {
        return;
    }
    const QPointer<App> self(this);
    // From here on a close request does not close the window but reaches the listener, which has
    // to end the application itself.
    m_window->setPreventClose(true);
    m_window->setCloseListener([self]() {
        if (self) {
            spawn(self->onWindowClose());
        }
    });
}

void App::afterFirstFrame() {
    QWidget *context = resolveDialogContext();
    QWidget *mainWindow = m_window ? static_cast<QWidget *>(m_window.data()) : nullptr;
    m_scope.get<UpdateManager>().initialize(context, std::make_shared<UpdateDialogPresenter>(mainWindow));
    const AuthState &session = m_scope.get<AuthController>().state();
    syncPontoAutoImport(session);
    // Covers a session that was already open at start; onSessionChanged() covers logins made
    // later.
    if (session.status == AuthStatus::authenticated) {
        retryQueuedOrderPhotos(m_scope);
    }
}

void App::syncPontoAutoImport(const AuthState &state) {
    // Also runs for session changes that keep the status, so start() and stop() can be called
    // repeatedly in the same state.
    if (state.status == AuthStatus::authenticated) {
        PontoAutoImportService::start();
    } else {
        PontoAutoImportService::stop();
    }
}

void App::watchSessionContext() {
    // Drop the old connections first: the controller may belong to a closed session scope, and if
    // it is the same object, slots would otherwise run twice per signal. On the first call both
    // handles are empty and disconnecting does nothing.
    disconnect(m_contextWatch);
    disconnect(m_switchWatch);
    OrganizacaoContextoController &contexto = m_scope.get<OrganizacaoContextoController>();
    m_contextWatch = connect(&contexto, &NotifierBase::changed, this, &App::applyTheme);
    // Photos wait for the login of their own tenant; a switch brings one.
    m_switchWatch = connect(&contexto, &OrganizacaoContextoController::unidadeTrocada, this,
                            [this] { retryQueuedOrderPhotos(m_scope); });
    applyTheme();
}

void App::onSessionChanged() {
    // A copy, because it is kept as m_lastSession and must not follow the controller's later
    // changes.
    const AuthState next = m_scope.get<AuthController>().state();
    const std::optional<AuthState> previous = std::exchange(m_lastSession, next);
    const bool wasAuthenticated = previous && previous->status == AuthStatus::authenticated;
    const bool isAuthenticated = next.status == AuthStatus::authenticated;
    // A login opened a new session scope and a logout destroyed the old one:
    // the look follows the context of the session now open.
    if (isAuthenticated != wasAuthenticated) {
        watchSessionContext();
    }
    syncPontoAutoImport(next);
    spawn(ignoringFailures(m_scope.get<WindowsBackgroundScanner>().sync()));
    // Only the step from logged out to logged in counts. A change within an open session, such as
    // new user data, does not repeat the catalogue sync, the photo upload or the update prompt.
    if (isAuthenticated && !wasAuthenticated) {
        spawn(OfflineCatalogAutoSyncService::onAuthenticatedOnline(next.user));
        retryQueuedOrderPhotos(m_scope);
        const QPointer<App> self(this);
        // Deferred to the event loop, so the prompt opens after the other handlers of this session
        // change have run; the dialog's parent is looked up only then.
        QTimer::singleShot(0, this, [self]() {
            if (!self) {
                return;
            }
            if (QWidget *context = self->resolveDialogContext()) {
                self->m_scope.get<UpdateManager>().promptMicrosoftStoreUpdateAfterLogin(context);
            }
        });
    }
}

void App::didChangeAppLifecycleState(Qt::ApplicationState state) {
    if (state != Qt::ApplicationActive) {
        return;
    }
    // The first activation is the start, not a return.
    if (!m_seenActive) {
        // A start in the background gives: active (swallowed here), inactive (ignored above),
        // active again (treated as a return, with the update check below).
        m_seenActive = true;
        return;
    }
    attachGlobalCupomWedge();
    if (QWidget *context = resolveDialogContext()) {
        spawn(m_scope.get<UpdateManager>().checkNow(context, UpdateCheckOrigin::background));
    }
}

// ---- scanned receipts ----------------------------------------------------------

void App::attachGlobalCupomWedge() {
    const QPointer<App> self(this);
    // Reads the session at the moment of the call, so a login, logout or change of rights takes
    // effect without attaching again. A destroyed App answers false.
    auto isEnabled = [self]() { return self && self->cupomWedgeEnabled(); };
    auto open = [self](QString code) -> QCoro::Task<> {
        if (self) {
            auto opening = self->openCupomPayment(std::move(code));
            co_await std::move(opening);
        }
    };
    ScannerEnterGuard::ensureAttached();
    GlobalCupomWedgeService::instance().ensureAttached(isEnabled, open, [self]() -> Router * {
        return self ? self->m_router : nullptr;
    });
    WindowsBackgroundScanner &scanner = m_scope.get<WindowsBackgroundScanner>();
    scanner.bind(isEnabled, open);
    spawn(ignoringFailures(scanner.sync()));
}

bool App::cupomWedgeEnabled() const {
    const AuthState &session = m_scope.get<AuthController>().state();
    // The user is tested before the access checks, which need one. A login alone is not enough:
    // the user must have cash desk access and must not be balanceiro-like.
    return session.status == AuthStatus::authenticated && session.user &&
           !accessControlProvider(m_scope).isBalanceiroLike(session.user) &&
           accessControlProvider(m_scope).canAccessCaixa(session.user);
}

QCoro::Task<> App::openCupomPayment(QString code) {
    QWidget *context = resolveDialogContext();
    // With a place for dialogs the payment opens directly, and its failures reach the caller.
    // Without one the router is sent to the cash desk, and a failure there is dropped.
    if (context) {
        auto opening = openCaixaPaymentByCode(context, code, m_scope);
        co_await std::move(opening);
        co_return;
    }
    try {
        auto navigating = navigateCupomScanToCaixaWithRouter(*m_router, code);
        co_await std::move(navigating);
    } catch (...) {
    }
}

// ---- back and exit requests ----------------------------------------------------

bool App::didPopRoute() {
    try {
        if (m_router->canPop()) {
            m_router->pop();
            return true;
        }
    } catch (...) {
    }
    // False tells the caller that nothing was popped, also when the router threw.
    return false;
}

QCoro::Task<bool> App::handleRootPop() {
    if (m_router->canPop()) {
        m_router->pop();
        co_return false;
    }
    if (m_immediateExit) {
        co_return true;
    }
    const std::shared_ptr<SharedAnswer> confirmation = confirmExitOnce();
    // An empty result from guarded() counts as "no", so destroyWindow() is not reached through it.
    const bool confirmed = (co_await guarded(this, confirmation->wait())).value_or(false);
    if (confirmed) {
        destroyWindow();
    }
    // False even after a yes: the root page stays in place, because destroyWindow() ends the whole
    // application.
    co_return false;
}

QCoro::Task<AppExitResponse> App::didRequestAppExit() {
    if (m_immediateExit) {
        co_return AppExitResponse::exit;
    }
    if (m_handlingWindowClose) {
        debugPrint(u"[AppExit] didRequestAppExit: window close em andamento, immediate="_s + flag(m_immediateExit));
        // The question opened by the close button is still undecided; this request is turned down
        // and that answer alone decides.
        co_return AppExitResponse::cancel;
    }
    debugPrint(u"[AppExit] didRequestAppExit: solicitando confirmacao"_s);
    const std::shared_ptr<SharedAnswer> confirmation = confirmExitOnce();
    const bool confirmed = co_await confirmation->wait();
    // No member is used after the wait, so App may be gone by now.
    co_return confirmed ? AppExitResponse::exit : AppExitResponse::cancel;
}

bool App::eventFilter(QObject *watched, QEvent *event) {
    // A request of the system to end the application is asked like a close.
    if (watched == qApp && event->type() == QEvent::Quit && !m_immediateExit) {
        const QPointer<App> self(this);
        spawn([](QPointer<App> app) -> QCoro::Task<> {
            if (!app) {
                co_return;
            }
            auto asking = app->didRequestAppExit();
            const AppExitResponse response = co_await std::move(asking);
            if (app && response == AppExitResponse::exit) {
                app->destroyWindow();
            }
        }(self));
        // The event must be answered now but the user's answer comes later: swallow it, and let
        // the coroutine end the application after a yes.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// ---- window close --------------------------------------------------------------

QCoro::Task<> App::onWindowClose() {
    const QPointer<App> self(this);
    debugPrint(u"[AppExit] onWindowClose handling="_s + flag(m_handlingWindowClose) + u" immediate="_s +
               flag(m_immediateExit) + u" simTotal="_s + QString::number(exitConfirmedCount()));
    if (m_immediateExit) {
        destroyWindow();
        co_return;
    }
    // Tested before the open question, with the time noted on each pass. Say the first close comes
    // at 0 ms and asks: a second at 600 ms is a double close, one at 3000 ms is not but finds the
    // question open below. Both force the exit.
    if (isDoubleCloseAttempt()) {
        debugPrint(u"[AppExit] onWindowClose: duplo clique, forcar saida"_s);
        forceWindowExit();
        co_return;
    }
    if (m_handlingWindowClose) {
        debugPrint(u"[AppExit] onWindowClose: ja aguardando, forcar saida"_s);
        forceWindowExit();
        co_return;
    }
    // Set before asking, so a close request that arrives while the question is open takes the
    // branch above.
    m_handlingWindowClose = true;
    std::exception_ptr failure;
    bool confirmed = false;
    try {
        const std::shared_ptr<SharedAnswer> confirmation = confirmExitOnce();
        confirmed = co_await confirmation->wait();
    } catch (...) {
        // Held back until the flag below is cleared; thrown straight away, it would leave
        // m_handlingWindowClose set and the next close would be forced without a question.
        failure = std::current_exception();
    }
    // App can be destroyed during the wait; from here on members may be touched only if it still
    // exists.
    if (!self) {
        co_return;
    }
    if (!failure) {
        debugPrint(u"[AppExit] onWindowClose confirmado="_s + flag(confirmed));
        // The answered question ends the double-close window: a close right after a "Nao" asks
        // again instead of forcing the exit.
        m_lastCloseAttemptAt.reset();
        if (confirmed) {
            m_immediateExit = true;
            destroyWindow();
        }
    }
    m_handlingWindowClose = false;
    if (failure) {
        std::rethrow_exception(failure);
    }
}

// Changes state: each call replaces the stored time, so call it once per close request. Two
// requests 999 ms apart are a double close, 1000 ms apart are not.
bool App::isDoubleCloseAttempt() {
    const QDateTime now = Clock::current().now();
    const bool doubled =
        m_lastCloseAttemptAt && m_lastCloseAttemptAt->msecsTo(now) < kDoubleCloseInterval.count();
    m_lastCloseAttemptAt = now;
    return doubled;
}

// Callers that arrive while a question is open get the same answer object, so one dialog serves
// the close button, the system and a root page together.
std::shared_ptr<SharedAnswer> App::confirmExitOnce() {
    if (m_exitConfirmation) {
        debugPrint(u"[AppExit] confirmExitOnce: reutilizando dialogo em andamento"_s);
        return m_exitConfirmation;
    }
    debugPrint(u"[AppExit] confirmExitOnce: abrindo novo dialogo"_s);
    auto confirmation = std::make_shared<SharedAnswer>();
    // Stored before the coroutine starts, as it can run to its end at once (without a dialog
    // context, for example). Stored afterwards, the finished answer would stay behind and be
    // reused for later requests.
    m_exitConfirmation = confirmation;
    const QPointer<App> self(this);
    spawn([](QPointer<App> app, std::shared_ptr<SharedAnswer> pending) -> QCoro::Task<> {
        // The default yes also holds when App is already gone: a broken confirmation must not lock
        // the user in.
        bool confirmed = true;
        try {
            if (app) {
                auto running = app->runExitConfirmation();
                confirmed = co_await std::move(running);
            }
        } catch (...) {
            confirmed = true;
        }
        // Compared first because forceWindowExit() may have emptied the slot and a newer question
        // may sit in it. Emptied before finish(), so a waiter that asks again at once gets a new
        // question.
        if (app && app->m_exitConfirmation == pending) {
            app->m_exitConfirmation.reset();
        }
        pending->finish(confirmed);
    }(self, confirmation));
    return confirmation;
}

QCoro::Task<bool> App::runExitConfirmation() {
    const QPointer<App> self(this);
    try {
        QWidget *context = resolveDialogContext();
        // With nowhere to show the question, the exit is allowed.
        if (!context) {
            co_return true;
        }
        // The question stays on screen after the time-out; a late answer
        // only counts and is logged.
        auto answer = std::make_shared<SharedAnswer>();
        auto dialog = answerFromDialog(context, answer);
        spawn(std::move(dialog));
        Clock &clock = Clock::current();
        // No answer counts as "no" after 8000 ms. "Sim" at 5 s closes the application; "Sim" at 9
        // s finds the answer already finished with false, and the application stays open.
        const quint64 timeout = clock.schedule(kExitConfirmationTimeout, [answer]() { answer->finish(false); });
        const bool confirmed = co_await answer->wait();
        clock.cancel(timeout);
        if (!self) {
            co_return confirmed;
        }
        if (confirmed) {
            // Set before the updater's wait, so that a close request during those seconds goes
            // straight to destroyWindow().
            m_immediateExit = true;
            debugPrint(u"[AppExit] runExitConfirmation: permitir fechamento"_s);
            // A staged update is installed on the way out: the process ends once
            // the updater has started, or after the bound (a close meanwhile
            // still ends at once).
            auto installing = awaitExitUpdate(m_scope.get<UpdateManager>().handleAppExit(), kExitUpdateTimeout);
            // The result is not looked at: the exit goes ahead whether the updater started, failed
            // or ran out of time.
            co_await std::move(installing);
            co_return true;
        }
        debugPrint(u"[AppExit] runExitConfirmation: cancelado ou timeout"_s);
        co_return false;
    } catch (...) {
    }
    co_return true;
}

void App::forceWindowExit() {
    // Set first, since closing the dialog below resumes the waiting coroutines with "no"; that
    // answer does not take the flag back.
    m_immediateExit = true;
    // Only App's hold is released; coroutines still waiting own the answer through their
    // shared_ptr.
    m_exitConfirmation.reset();
    m_lastCloseAttemptAt.reset();
    m_handlingWindowClose = false;
    if (resolveDialogContext()) {
        popTopDialog();
    }
    destroyWindow();
}

// Does not delete the window: it lifts the close guard and asks the event loop to end with code 0.
// It can run more than once, for example when a system request and a window close waited for the
// same yes.
void App::destroyWindow() {
    debugPrint(u"[AppExit] destroyWindow: encerrando processo"_s);
    m_immediateExit = true;
    // A failure at the window must not keep the process from ending.
    try {
        if (m_window) {
            m_window->setPreventClose(false);
        }
    } catch (...) {
    }
    // setExitFunction() may have stored an empty function, and calling that would throw.
    if (m_exit) {
        m_exit(0);
    }
}

}  // namespace qv
