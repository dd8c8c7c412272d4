/*
 * Builds the frame that holds the routed pages: the app bar, the page stack with its overlays, and
 * the side drawer. Pages arrive through showShellPage, which sets the location that the app bar's
 * title and visibility are taken from. Session, theme and organization changes meet in rebuild,
 * which makes new drawer contents instead of updating the old ones. Drawer taps and the F3 and F4
 * keys meet in navigateToShellRoute, and runNavigationStep then unwinds pages and dialogs before
 * it goes to the path. The delayed drawer steps hold the shell through a QPointer, as it may be
 * gone when they run.
 */
#include "presentation/shell/app_shell.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/platform/freed_memory.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "core_ui/theme/theme_controller.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/org/state/organizacao_contexto_provider.h"
#include "presentation/navigation/drawer_entries.h"
#include "presentation/shell/connection_degraded_overlay.h"
#include "presentation/shell/cupom_scan_to_caixa.h"
#include "presentation/shell/drawer_brand_header.h"
#include "presentation/shell/drawer_entry_tile.h"
#include "presentation/shell/recuperados_beta_selo.h"
#include "presentation/shell/unidade_atual_selector.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_unsaved_changes.h"
#include "presentation/widgets/quick_notes_overlay.h"
#include "utils/access/access_control.h"
#include "utils/preferences/auth_preferences.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace qv {
namespace {

QString flagAppShell(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QString errorText(const std::exception_ptr &error) { return describeException(error); }

// The rights of the session open now.
AccessControl &rights() { return accessControlProvider(); }

// Keeps the alpha: black at alpha 128 becomes #80000000, a form that Qt style sheets read.
QString colorName(const QColor &color) { return color.name(QColor::HexArgb); }

// The visible dialogs shown over the window, topmost last.
QList<QDialog *> dialogsOver(const QWidget *window) {
    // A dialog is a top-level window of its own, so only its parent chain ties it to the shell's
    // window. A dialog opened from another dialog is found as well, because its chain passes
    // through the first one.
    QList<QDialog *> out;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *dialog = qobject_cast<QDialog *>(top);
        if (!dialog || !dialog->isVisible()) {
            continue;
        }
        // The walk starts at the parent, so the window itself is not listed even if it is a
        // dialog.
        for (QWidget *w = dialog->parentWidget(); w; w = w->parentWidget()) {
            if (w == window) {
                out.append(dialog);
                break;
            }
        }
    }
    return out;
}

}  // namespace

// ---- building -----------------------------------------------------------------

AppShell::AppShell(Router *router, OfflineEntryHooks offlineEntry, QWidget *parent)
    : AppShell(router, {}, std::move(offlineEntry), parent) {}

AppShell::AppShell(std::function<void(QString)> navigate, QWidget *parent)
    : AppShell(nullptr, std::move(navigate), {}, parent) {}

// Both public constructors end here, one with a router and the other with a navigate function. The
// location is read before anything is built, because rebuild takes the app bar's title and
// visibility from it. Without a router it stays empty until the first showShellPage.
AppShell::AppShell(Router *router, std::function<void(QString)> navigate, OfflineEntryHooks offlineEntry,
                   QWidget *parent)
    : QWidget(parent), m_router(router), m_navigate(std::move(navigate)),
      m_auth(&AppScope::root().get<AuthController>()), m_cupomScanOpener([](QWidget *context) { return openCupomScanToCaixa(context, &AppScope::root()); }) {
    setObjectName(QStringLiteral("appShell"));
    if (m_router) {
        m_location = m_router->currentLocation();
    }
    // buildFrame creates the widgets that rebuild styles and fills without null checks, so it runs
    // first. The signals are connected after both, when a change finds a complete frame.
    buildFrame(std::move(offlineEntry));
    rebuild();

    connect(m_auth, &NotifierBase::changed, this, &AppShell::rebuild);
    connect(&themeControllerProvider(), &NotifierBase::changed, this, &AppShell::rebuild);
    connect(&AppliedTheme::instance(), &AppliedTheme::themeChanged, this, &AppShell::rebuild);
    connect(&AppScope::root().get<OrganizacaoContextoController>(), &NotifierBase::changed, this,
            &AppShell::rebuild);

    // Sees every key of the application before the focused control, dialogs included.
    qApp->installEventFilter(this);
}

// The filter is removed before the members and child widgets are destroyed, so no key event
// reaches a half-destroyed shell.
AppShell::~AppShell() { qApp->removeEventFilter(this); }

// Creates the parts that live as long as the shell; colors, title and drawer rows come later from
// rebuild. The app bar and the pages share the column layout, while the drawer layer stays out of
// it so that it can cover both.
void AppShell::buildFrame(OfflineEntryHooks offlineEntry) {
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_appBar = new QWidget(this);
    m_appBar->setObjectName(QStringLiteral("appShellAppBar"));
    m_appBar->setAttribute(Qt::WA_StyledBackground);
    m_appBar->setFixedHeight(56);
    auto *bar = new QHBoxLayout(m_appBar);
    bar->setContentsMargins(0, 0, 16, 0);
    bar->setSpacing(0);
    // The fixed leading column makes the title start at 120 pixels, whatever width the menu button
    // has.
    auto *leading = new QWidget(m_appBar);
    leading->setFixedWidth(kAppBarLeadingWidth);
    auto *leadingRow = new QHBoxLayout(leading);
    leadingRow->setContentsMargins(8, 0, 0, 0);
    leadingRow->addWidget(new DesktopDrawerMenuButton(leading), 0, Qt::AlignLeft | Qt::AlignVCenter);
    bar->addWidget(leading);
    m_appBarTitle = new QLabel(m_appBar);
    m_appBarTitle->setTextFormat(Qt::PlainText);
    m_appBarTitle->setObjectName(QStringLiteral("appShellTitle"));
    QFont titleFont = m_appBarTitle->font();
    titleFont.setPixelSize(20);
    titleFont.setWeight(QFont::Medium);
    m_appBarTitle->setFont(titleFont);
    bar->addWidget(m_appBarTitle, 1);
    root->addWidget(m_appBar);

    // Wrapped from the inside out: the connection overlay takes the page stack as its child, and
    // the quick notes take the overlay. Only the outermost goes into the layout. Each constructor
    // needs the widget before it, so the order cannot change.
    m_pages = new QStackedWidget;
    m_pages->setObjectName(QStringLiteral("appShellPages"));
    m_connectionOverlay = new ConnectionDegradedOverlay(m_pages, std::move(offlineEntry));
    m_quickNotes = new QuickNotesOverlay(m_connectionOverlay, this);
    root->addWidget(m_quickNotes, 1);

    auto *scrim = new DrawerScrim([this] { closeDrawer(); }, this);
    m_drawerLayer = scrim;
    const DrawerScrim::Panel parts =
        scrim->addPanel(QStringLiteral("appShellDrawer"), QStringLiteral("appShellDrawerList"));
    m_drawerPanel = parts.panel;
    m_drawerScroll = parts.list;
    // The explicit hide is needed: a child created under a parent not yet shown does not count as
    // hidden and would appear together with it. isDrawerOpen reads this same flag, so the first
    // rebuild finds the drawer closed.
    m_drawerLayer->hide();
}

void AppShell::rebuild() {
    // Runs on each change the constructor connects to. An open drawer gets its rows built again,
    // so they follow new rights or colors while the user looks at them.
    rebuildAppBar();
    // A closed drawer keeps its header (its unit selector reads the units and
    // is the one "Trocar unidade" opens); its rows, each with its drawn icon,
    // are built when it opens.
    rebuildDrawer(isDrawerOpen());
}

// The theme's own app bar colors win when they are valid; otherwise surface and onSurface are
// used. showShellPage calls this alone, as a new location changes the bar but not the drawer.
void AppShell::rebuildAppBar() {
    const std::optional<ThemeData> &theme = AppliedTheme::instance().current();
    const AppColors &colors = AppColors::current();
    const QColor background = theme && theme->components.appBarBackground.isValid()
                                  ? theme->components.appBarBackground
                                  : colors.surface;
    const QColor foreground = theme && theme->components.appBarForeground.isValid()
                                  ? theme->components.appBarForeground
                                  : colors.onSurface;
    // The selectors rely on the object names set in buildFrame; a name changed in one place only
    // would lose its color without an error.
    m_appBar->setStyleSheet(QStringLiteral("QWidget#appShellAppBar { background: %1; }"
                                           " QLabel#appShellTitle { color: %2; }")
                                .arg(colorName(background), colorName(foreground)));
    m_appBar->setVisible(shellShowsAppBarFor(m_location));
    m_appBarTitle->setText(titleForPath());
}

QString AppShell::titleForPath() const { return shellTitleForLocation(m_location); }

// Builds a whole new list and swaps it into the scroll area, so no row keeps an outdated right,
// color or path. m_entryTitles is refilled along with the rows, and ends up empty when withEntries
// is false.
void AppShell::rebuildDrawer(bool withEntries) {
    const QColor panelColor = drawerPanelColor();
    m_drawerPanel->setStyleSheet(
        QStringLiteral("QWidget#appShellDrawer { background: %1; }").arg(colorName(panelColor)));

    const bool legacyColors = drawerThemeSettings().useLegacyDrawerColors();
    const MonochromeVisualBuildContext look = MonochromeVisualBuildContext::current();
    // m_auth turns null if the controller is destroyed before the shell; the drawer is then built
    // as for nobody signed in.
    const std::optional<UserAccount> user = m_auth ? m_auth->state().user : std::nullopt;

    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("appShellDrawerContent"));
    list->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addSpacing(8);
    m_entryTitles.clear();
    const QList<DrawerEntry> entries =
        withEntries ? visibleDrawerEntries(user, DrawerMenu::shell) : QList<DrawerEntry>();
    for (const DrawerEntry &entry : entries) {
        auto *tile = new DrawerEntryTile(DrawerEntryLook::of(entry), look, legacyColors, list);
        tile->setProperty("path", entry.path);
        const QString path = entry.path;
        const QString label = entry.navLabel;
        // path and label are copied into the handler, because entries is local and is gone by the
        // time of the click.
        connect(tile, &QAbstractButton::clicked, this, [this, path, label] { navigateFromDrawer(path, label); });
        column->addWidget(tile);
        m_entryTitles.append(entry.title);
    }
    column->addStretch(1);

    // The old list may be the sender of what caused this rebuild.
    if (QWidget *old = m_drawerScroll->takeWidget()) {
        // takeWidget gives up ownership, so the old list has to be deleted here. Leaving it to
        // setWidget would delete it at once, possibly in the middle of a click handler of one of
        // its own rows.
        old->hide();
        old->deleteLater();
    }
    m_drawerScroll->setWidget(list);
    // Keeps the viewport from painting its own background over the panel color.
    m_drawerScroll->viewport()->setAutoFillBackground(false);
}

// Returns a header without a parent, which the caller's layout takes over. Signed out it holds the
// brand row only; signed in it adds the user, the logout button, the unit selector and the tenant
// code. signedIn asks for a user as well as an authenticated state, which is what makes the reads
// through state.user further down valid.
QWidget *AppShell::buildHeader() {
    const AppColors &colors = AppColors::current();
    const AuthState state = m_auth ? m_auth->state() : AuthState{};
    const bool signedIn = state.isAuthenticated() && state.user.has_value();

    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("appShellDrawerHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    const QColor background = colors.surfaceContainerHighest.isValid() ? colors.surfaceContainerHighest : colors.surface;
    header->setStyleSheet(QStringLiteral("QWidget#appShellDrawerHeader { background: %1; }").arg(colorName(background)));
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(16, 16, 12, 14);
    column->setSpacing(10);

    // Reading a coupon needs access to the cash desk, and a balanceiro-like user is left out even
    // with that access. In both cases onLerCupom is passed on empty.
    const bool lerCupom = signedIn && !rights().isBalanceiroLike(state.user) &&
                          rights().canAccessCaixa(state.user);
    std::function<void()> onLerCupom;
    if (lerCupom) {
        onLerCupom = [this] { lerCupomFromDrawer(); };
    }
    column->addWidget(new DrawerBrandHeader(onLerCupom, header));

    if (!signedIn) {
        return header;
    }

    auto *userRow = new QHBoxLayout;
    userRow->setSpacing(8);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    auto *name = new QLabel(state.user->displayName(), header);
    // The name is data, so any markup in it is shown as typed instead of being rendered.
    name->setTextFormat(Qt::PlainText);
    name->setObjectName(QStringLiteral("drawerUserName"));
    QFont nameFont = name->font();
    nameFont.setPixelSize(16);
    nameFont.setWeight(QFont::DemiBold);
    name->setFont(nameFont);
    name->setStyleSheet(QStringLiteral("color: %1;").arg(colorName(colors.onSurface)));
    names->addWidget(name);
    auto *profile = new QLabel(kProfilePrefix + state.user->privilegio, header);
    profile->setTextFormat(Qt::PlainText);
    profile->setObjectName(QStringLiteral("drawerUserProfile"));
    profile->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(colorName(colors.onSurfaceVariant)));
    names->addWidget(profile);
    userRow->addLayout(names, 1);
    auto *logout = new QToolButton(header);
    logout->setObjectName(QStringLiteral("drawerLogoutButton"));
    logout->setToolTip(kLogoutTooltip);
    logout->setAutoRaise(true);
    logout->setCursor(Qt::PointingHandCursor);
    logout->setIconSize(QSize(22, 22));
    logout->setIcon(QuarvIcon(QuarvGlyph::logout).toQIcon(22, colors.onSurfaceVariant));
    // A slot cannot await, so the logout coroutine is handed to spawn.
    connect(logout, &QToolButton::clicked, this, [this] { spawn(logoutFromHeader()); });
    userRow->addWidget(logout, 0, Qt::AlignVCenter);
    column->addLayout(userRow);

    auto *wrap = new QuarvFlowLayout(8);
    QPointer<AppShell> self(this);
    wrap->addWidget(new UnidadeAtualSelector(
        [self](const OrganizacaoContexto &) {
            if (self) {
                // The selector lives inside the list that rebuild replaces. Queuing the call lets
                // the selector's callback return before its own widget is taken away, and the
                // QPointer covers a shell destroyed before the callback.
                QMetaObject::invokeMethod(self, &AppShell::rebuild, Qt::QueuedConnection);
            }
        },
        header));
    const std::optional<QString> code = AuthPreferences::resolveTenantDisplayCode();
    // A code that is missing or made of blanks gets no chip.
    if (code && !code->trimmed().isEmpty()) {
        wrap->addWidget(buildTenantCodeChip(AuthPreferences::formatTenantDisplayLabel(*code), colors, header));
    }
    column->addLayout(wrap);
    return header;
}

// Makes a page the current one and moves the app bar to its location. A null page still changes
// the location, while the page shown stays. A page already in the stack is brought to the front
// and not added twice.
void AppShell::showShellPage(QWidget *page, const RouteMatch &match) {
    m_location = match.location;
    if (page) {
        if (m_pages->indexOf(page) < 0) {
            m_pages->addWidget(page);
        }
        m_pages->setCurrentWidget(page);
    }
    rebuildAppBar();
    // The page left (the start screens before the first page, the screen
    // closed before the next one) is deleted once this pass of the event loop
    // is over; what it used is given back to the system after it, not kept by
    // the heap for the rest of the run.
    QTimer::singleShot(0, this, [] { returnFreedMemoryToSystem(); });
}

QWidget *AppShell::currentPage() const { return m_pages->currentWidget(); }

// Reads the widget's own hidden flag, so the answer holds while the window is not on screen;
// isVisible would be false then.
bool AppShell::isAppBarShown() const { return !m_appBar->isHidden(); }

// The label keeps its text while the bar is hidden, so the title is reported as empty in that
// case.
QString AppShell::appBarTitle() const { return isAppBarShown() ? m_appBarTitle->text() : QString(); }

QStringList AppShell::drawerEntryTitles() const { return m_entryTitles; }

// ---- the drawer ---------------------------------------------------------------

void AppShell::openDrawer() {
    // true is passed outright because isDrawerOpen() is still false here. The rows and the
    // geometry are ready before show, so the drawer does not appear empty or at an old size.
    rebuildDrawer(true);
    layoutDrawer();
    m_drawerLayer->show();
    m_drawerLayer->raise();
    m_drawerLayer->setFocus();
}

// Only hides the layer: the rows and m_entryTitles stay until the next rebuild drops them.
void AppShell::closeDrawer() { m_drawerLayer->hide(); }

bool AppShell::isDrawerOpen() const { return !m_drawerLayer->isHidden(); }

void AppShell::layoutDrawer() {
    m_drawerLayer->setGeometry(rect());
    // Leaves 56 pixels of the scrim free beside the panel on a narrow window. At a width of 1280
    // the panel gets 304, at 320 it gets 264, and below 56 the outer qMax stops the width at 0
    // instead of going negative.
    const int panelWidth = qMax(0, qMin(kDrawerWidth, width() - 56));
    m_drawerPanel->setGeometry(0, 0, panelWidth, height());
}

void AppShell::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // The drawer layer is in no layout, so it follows the window's size only through this call.
    layoutDrawer();
}

// ---- navigation ---------------------------------------------------------------

void AppShell::go(const QString &location) {
    // If the router has been destroyed, m_router is null and the call falls through to m_navigate.
    // That is empty in a shell built with a router, so nothing happens.
    if (m_router) {
        m_router->go(location);
    } else if (m_navigate) {
        m_navigate(location);
    }
}

void AppShell::navigateFromDrawer(QString path, QString label) {
    navigateToShellRoute(std::move(path), true, std::move(label));
}

// The closeDrawer parameter hides the method of the same name, hence this->closeDrawer() below.
// With false, as for the shortcuts, the navigation runs at once; with true, as for a drawer tap,
// it runs 220 ms later.
void AppShell::navigateToShellRoute(QString path, bool closeDrawer, QString label) {
    debugPrint(QStringLiteral("Nav: requested navigate to ") + label);
    if (!closeDrawer) {
        runNavigationStep(path, label);
        return;
    }
    try {
        if (isDrawerOpen()) {
            this->closeDrawer();
        }
    } catch (...) {
        debugPrint(QStringLiteral("Nav: closeDrawer failed for ") + label + QStringLiteral(": ") +
                   errorText(std::current_exception()));
    }
    // The drawer's closing is not cut short; a second tap meanwhile schedules
    // its own navigation and the last one wins.
    QPointer<AppShell> self(this);
    // The strings are copied into the callback, which runs after this method has returned.
    Clock::current().schedule(kDrawerNavigationDelay, [self, path, label] {
        if (self) {
            self->runNavigationStep(path, label);
        }
    });
}

// Closes every pushed page and dialog, then replaces the location. Each step
// is guarded by itself: a failure is logged and the next step still runs.
void AppShell::runNavigationStep(const QString &path, const QString &label) {
    try {
        bool hadShellStack = false;
        if (m_router) {
            // Both tests are repeated after each pop, since closing a page can run code that
            // changes the stack or removes the router.
            while (m_router && m_router->canPop()) {
                m_router->pop();
                hadShellStack = true;
            }
        }
        debugPrint(QStringLiteral("Nav: shellNav.popUntil completed; hadShellStack=") + flagAppShell(hadShellStack) +
                   QStringLiteral(" for ") + label);
    } catch (...) {
        debugPrint(QStringLiteral("Nav: shellNav.popUntil failed for ") + label + QStringLiteral(": ") +
                   errorText(std::current_exception()));
    }

    // The common root for the dialog step: a dialog is closed if its parent chain reaches this
    // window.
    QWidget *host = window();
    try {
        // Pushed full pages are on the router's stack, popped above: the
        // shell's own context has no other stack of pages.
        const bool hadLocalStack = false;
        debugPrint(QStringLiteral("Nav: localNav.popUntil completed; hadLocalStack=") + flagAppShell(hadLocalStack) +
                   QStringLiteral(" for ") + label);
    } catch (...) {
        debugPrint(QStringLiteral("Nav: localNav.popUntil failed for ") + label + QStringLiteral(": ") +
                   errorText(std::current_exception()));
    }

    try {
        bool hadRootStack = false;
        const QList<QDialog *> dialogs = dialogsOver(host);
        // Walked from the end, so that the dialogs listed last, which lie on top, close before
        // those beneath them.
        for (auto it = dialogs.rbegin(); it != dialogs.rend(); ++it) {
            QPointer<QDialog> dialog(*it);
            if (!dialog || !dialog->isVisible()) {
                continue;
            }
            // A Quarv dialog is closed with nullopt as its result; any other dialog is rejected,
            // as if the user had cancelled it.
            if (auto *route = qobject_cast<QuarvDialogRoute *>(dialog.data())) {
                route->closeWith(std::nullopt);
            } else {
                dialog->done(QDialog::Rejected);
            }
            hadRootStack = true;
        }
        debugPrint(QStringLiteral("Nav: rootNav.popUntil completed; hadRootStack=") + flagAppShell(hadRootStack) +
                   QStringLiteral(" for ") + label);
    } catch (...) {
        debugPrint(QStringLiteral("Nav: rootNav.popUntil failed for ") + label + QStringLiteral(": ") +
                   errorText(std::current_exception()));
    }

    try {
        // The location changes last, once the pages and dialogs that belonged to the old one have
        // been unwound.
        go(path);
        debugPrint(QStringLiteral("Nav: router.go succeeded to ") + path);
    } catch (...) {
        debugPrint(QStringLiteral("Nav: router.go failed to ") + path + QStringLiteral(": ") +
                   errorText(std::current_exception()));
    }
}

// Installed on the application, so events meant for other objects pass through here first. The
// type test makes the cast to QKeyEvent valid and lets other events through quickly. Returning
// true consumes the key, and the focused control does not get it.
bool AppShell::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::KeyPress && handleGlobalShortcutKey(static_cast<QKeyEvent *>(event))) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Returns true only after starting a navigation. Each refusal returns false and leaves the key to
// the focused control, for example F4 pressed by a user without the right to the orders screen.
// Auto-repeat is ignored, so holding a key down navigates once.
bool AppShell::handleGlobalShortcutKey(QKeyEvent *event) {
    if (event->type() != QEvent::KeyPress || event->isAutoRepeat()) {
        return false;
    }
    const int key = event->key();
    if (key != Qt::Key_F3 && key != Qt::Key_F4) {
        return false;
    }
    if (!m_auth) {
        return false;
    }
    // An authenticated state without a user is refused too, as the rights below are asked for that
    // user.
    const AuthState &state = m_auth->state();
    if (!state.isAuthenticated() || !state.user) {
        return false;
    }
    const std::optional<UserAccount> user = state.user;
    // F4 returns from this block on either path, so the code after it deals with F3 alone.
    if (key == Qt::Key_F4) {
        if (!rights().canAccessPedidosScreen(user)) {
            return false;
        }
        navigateToShellRoute(QStringLiteral("/sales/orders"), false, QStringLiteral("Pedidos (F4)"));
        return true;
    }
    if (!rights().canAccessCompraScreen(user)) {
        return false;
    }
    // Purchase is a submenu of /sales, so the query selects it and not a path of its own.
    navigateToShellRoute(QStringLiteral("/sales?submenu=purchase"), false, QStringLiteral("Compra (F3)"));
    return true;
}

// ---- header actions -------------------------------------------------------------

void AppShell::lerCupomFromDrawer() {
    // Waits as long as a drawer navigation does, so the reader opens after the drawer has gone.
    // Unlike a navigation it unwinds nothing: the location and the pushed pages stay as they are.
    if (isDrawerOpen()) {
        closeDrawer();
    }
    QPointer<AppShell> self(this);
    Clock::current().schedule(kDrawerNavigationDelay, [self] {
        if (self) {
            spawn(self->openCupomScanManual());
        }
    });
}

QCoro::Task<> AppShell::openCupomScanManual() {
    // setCupomScanOpener accepts an empty function, and the action then does nothing.
    if (!m_cupomScanOpener) {
        co_return;
    }
    auto opening = m_cupomScanOpener(this);
    co_await std::move(opening);
}

// Closes the drawer, asks about unsaved edits, ends the session and goes to the login page, in
// that order. Asking before the logout matters: a refusal returns with the session untouched. The
// controller is held by a QPointer because it may be destroyed during the question.
QCoro::Task<> AppShell::logoutFromHeader() {
    closeDrawer();
    QPointer<AuthController> auth = m_auth;
    // Unsaved edits of the shown pages are asked about first.
    QList<QPointer<QWidget>> pages;
    pages.append(window());
    const std::optional<bool> leaving =
        co_await guarded(this, QuarvUnsavedPopScope::confirmLeavingUnder(std::move(pages)));
    // No answer counts as a no: only an explicit true goes on to the logout.
    if (!leaving || !*leaving) {
        co_return;
    }
    // Starts as true so that a missing controller still leads to the login page. With a
    // controller, the result of its logout decides, and false skips the navigation.
    bool stays = true;
    if (auth) {
        stays = co_await guarded(this, auth->logout());
    }
    if (stays) {
        go(QStringLiteral("/login"));
    }
}

}  // namespace qv
