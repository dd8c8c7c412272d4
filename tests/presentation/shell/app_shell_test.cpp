/*
 * Drives the application shell through a real router whose feature pages are placeholders, and
 * checks the drawer, the app bar, the F3 and F4 shortcuts, the coupon scan, logout and the
 * connection overlay. A test normally sets permissions and session state, navigates to a shell
 * path so that the router holds a shell, and then acts on the widgets. Session and permissions
 * live in shared providers, while router, window and fake clock belong to the fixture. Delayed
 * actions run when the test advances that clock, and the navigation steps can be read back from
 * the captured debug lines.
 */
#include "async_helpers.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/theme_controller.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/org/state/organizacao_contexto_provider.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/input/global_cupom_wedge_service.h"
#include "presentation/shell/app_shell.h"
#include "presentation/shell/connection_degraded_overlay.h"
#include "presentation/shell/cupom_scan_to_caixa.h"
#include "presentation/shell/drawer_entry_tile.h"
#include "presentation/shell/feature_unavailable_page.h"
#include "presentation/shell/unidade_atual_selector.h"
#include "presentation/widgets/desktop_drawer_menu_button.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/quick_notes_overlay.h"
#include "services/notifications/background_scanner_channel.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/organizacao_unidade_preferences.h"
#include "utils/access/permission_service.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// SetUp registers these paths with the path as route name too, and with a placeholder page as
// content. A test that navigates to a new shell location needs its path here.
const QStringList kShellPaths = {
    u"/sales"_s,           u"/sales/dashboard"_s,  u"/sales/materials"_s,     u"/sales/clients"_s,
    u"/sales/inventory"_s, u"/sales/employees"_s,  u"/sales/finance"_s,       u"/sales/cacambas"_s,
    u"/sales/settings"_s,  u"/sales/balanceiro"_s, u"/sales/administracao"_s, u"/sales/orders"_s,
    u"/coletas-erp"_s,     u"/assinaturas-remotas"_s, u"/supplies"_s,         u"/produtos-recuperados"_s,
    u"/caixa"_s,
};

// The order is part of the expectation, because comparing two QStringLists compares them position
// by position.
const QStringList kAllEntries = {
    u"Dashboard"_s,   u"Operações"_s,           u"Pedidos"_s,    u"Financeiro"_s,          u"Materiais"_s,
    u"Clientes"_s,    u"Estoque"_s,             u"Caixa"_s,      u"Suprimentos / Despesas"_s,
    u"Loja de recuperados"_s, u"Balanceiro"_s,  u"Caçambas"_s,   u"RH"_s,                  u"Coletas"_s,
    u"Assinaturas remotas"_s, u"Administração"_s, u"Configurações"_s,
};

// Records the keys that reach it.
class KeyRecorder : public QWidget {
public:
    explicit KeyRecorder(QWidget *parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent *event) override {
        keys.append(event->key());
        // An accepted key event stops at this widget and is not passed on to its parent, so a
        // recorded key is one that got past the shell's shortcuts.
        event->accept();
    }
};

// The user id is the same for each account; the cases differ by login, role and full name. Without
// a full name the field stays empty.
UserAccount userAppShell(const QString &login, const QString &privilegio, std::optional<QString> fullName = std::nullopt) {
    UserAccount u;
    u.userId = 7;
    u.usuarioLogin = login;
    u.privilegio = privilegio;
    u.fullName = std::move(fullName);
    return u;
}

// Gives each test its own router, window and clock, while the session comes from the root
// container that the shell code shares.
class AppShellTest : public ::testing::Test {
public:
    void SetUp() override {
        m_router.attach(m_window.get());
        // Splash and login pass false as the last route field and the feature paths pass true,
        // which keeps these two pages outside the shell.
        m_router.addRoute({u"/"_s, u"splash"_s, [](const RouteMatch &) { return new QLabel(u"splash"_s); }, {}, false});
        m_router.addRoute({u"/login"_s, u"login"_s, [](const RouteMatch &) { return new QLabel(u"login"_s); }, {}, false});
        for (const QString &path : kShellPaths) {
            m_router.addRoute({path, path, [](const RouteMatch &m) { return FeatureUnavailablePage::forRoute(m); }, {},
                               true});
        }
        // The factory has to be set before the first navigation to a shell path, since the tests
        // expect shell() to be non-null right after it.
        m_router.setShellFactory([this]() -> ShellHost * { return new AppShell(&m_router); });
        m_window->resize(1200, 800);
        m_window->show();
        // The sink captures the fixture, so its id is kept for TearDown. Left registered, it would
        // append to a destroyed list during a later test.
        m_printSink = addDebugPrintSink([this](const QString &line) { m_printed.append(line); });
    }
    void TearDown() override {
        removeDebugPrintSink(m_printSink);
        // The coupon test installs a hook that refers to a local list. Clearing it here keeps a
        // later pause from reaching a variable that no longer exists.
        ScannerPauseBridge::setHook({});
        // The window is destroyed while router and clock still exist. Objects handed to
        // deleteLater would otherwise wait for an event loop, so their deletion is forced on the
        // next line, still inside the fixture's lifetime.
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    AuthController &auth() { return AppScope::root().get<AuthController>(); }
    // Gives nullptr while the router has no shell or holds a host of another type, so tests
    // navigate to a shell path before using it.
    AppShell *shell() { return dynamic_cast<AppShell *>(m_router.shell()); }

    // Permissions are set before the session state. Whatever reacts to the state change then
    // already finds the new user's permissions rather than those of the previous one.
    void signIn(const UserAccount &account, bool fullAccess, const QStringList &permissions) {
        permissionServiceProvider().setFromLogin(fullAccess, permissions, true, account.privilegio);
        AuthState state;
        state.status = AuthStatus::authenticated;
        state.user = account;
        auth().setState(state);
    }

    // Full access is granted by the flag, which is why the permission list can stay empty.
    void signInMaster() { signIn(userAppShell(u"admin"_s, u"master"_s, u"Ana Souza"_s), true, {}); }

    // Opens the drawer the way the user does: the "Menu" button of the app bar or of the page.
    void openDrawerFromMenu() {
        // The first button found is just a fallback. The app bar and the page can each own one,
        // and the loop prefers the one that is visible at the current location.
        auto *menu = shell()->findChild<DesktopDrawerMenuButton *>();
        QList<DesktopDrawerMenuButton *> buttons = shell()->findChildren<DesktopDrawerMenuButton *>();
        for (DesktopDrawerMenuButton *b : buttons) {
            if (b->isVisible()) {
                menu = b;
                break;
            }
        }
        // An assertion that fails here leaves this helper but not the calling test, which goes on
        // with its next line.
        ASSERT_NE(menu, nullptr);
        click(menu);
        ASSERT_TRUE(shell()->isDrawerOpen());
    }

    // Collects the drawer rows by object name. It asks isHidden and not isVisible, so a row counts
    // unless it or its direct parent was hidden explicitly, whatever the state of the widgets
    // further up.
    QList<QAbstractButton *> tiles() {
        QList<QAbstractButton *> out;
        for (QAbstractButton *b : shell()->drawerPanel()->findChildren<QAbstractButton *>(u"drawerEntry"_s)) {
            if (!b->isHidden() && b->parentWidget() && !b->parentWidget()->isHidden()) {
                out.append(b);
            }
        }
        return out;
    }

    QStringList tileTitles() {
        QStringList titles;
        for (QAbstractButton *b : tiles()) {
            titles.append(b->text());
        }
        return titles;
    }

    // Returns nullptr for a title that is not in the drawer. The pointer should be fetched again
    // after a session or theme change, since rows can be rebuilt.
    QAbstractButton *tile(const QString &title) {
        for (QAbstractButton *b : tiles()) {
            if (b->text() == title) {
                return b;
            }
        }
        return nullptr;
    }

    // A control of the current page that holds the keyboard focus.
    KeyRecorder *focusedControl() {
        // The recorder is a child of the current page and is deleted with it, so a test asks for a
        // new one after it has navigated.
        auto *recorder = new KeyRecorder(shell()->currentPage());
        recorder->show();
        recorder->setFocus();
        return recorder;
    }

    // Matches part of a line, so a text without its ending also matches longer lines: "navigate to
    // Pedidos" is found in "navigate to Pedidos (F4)" as well.
    bool printedContains(const QString &text) const {
        return std::any_of(m_printed.begin(), m_printed.end(), [&](const QString &l) { return l.contains(text); });
    }

    // Declared before the scope that holds its address, so it is constructed first and destroyed
    // last. Delays measured on this clock pass only through advance().
    FakeClock m_clock;
    ScopedClock m_scoped{&m_clock};
    Router m_router;
    std::unique_ptr<QStackedWidget> m_window = std::make_unique<QStackedWidget>();
    QStringList m_printed;
    int m_printSink = 0;
};

}  // namespace

// Role and permissions decide together. With the same two permissions, the role "user" gets ten
// entries and "gerente" gets thirteen: Dashboard, Coletas and Assinaturas remotas come on top.
TEST_F(AppShellTest, DrawerShowsTheEntriesOfEachRole) {
    struct Case {
        const char *name;
        UserAccount account;
        bool fullAccess;
        QStringList permissions;
        QStringList expected;
    };
    // The order of the permissions does not matter, the drawer's own order does: nav.pedidos is
    // granted before nav.dashboard in the fourth case, yet Dashboard is expected first.
    const Case cases[] = {
        {"master sees everything", userAppShell(u"admin"_s, u"master"_s), true, {}, kAllEntries},
        {"scale operator sees only its own", userAppShell(u"bal"_s, u"balanceiro"_s), false, {u"nav.balanceiro"_s},
         {u"Balanceiro"_s}},
        {"scale operator with the store", userAppShell(u"bal"_s, u"balanceiro"_s), false,
         {u"nav.balanceiro"_s, u"nav.produtos_recuperados"_s}, {u"Loja de recuperados"_s, u"Balanceiro"_s}},
        {"usuario with dashboard and cash desk", userAppShell(u"u"_s, u"usuario"_s), false,
         {u"nav.pedidos"_s, u"nav.operacoes"_s, u"nav.dashboard"_s, u"nav.caixa"_s},
         {u"Dashboard"_s, u"Operações"_s, u"Pedidos"_s, u"Caixa"_s}},
        {"usuario without extras", userAppShell(u"u"_s, u"usuario"_s), false, {u"nav.pedidos"_s},
         {u"Operações"_s, u"Pedidos"_s}},
        {"operator", userAppShell(u"op"_s, u"user"_s), false, {u"nav.pedidos"_s, u"nav.materiais"_s},
         {u"Operações"_s, u"Pedidos"_s, u"Financeiro"_s, u"Materiais"_s, u"Clientes"_s, u"Estoque"_s,
          u"Suprimentos / Despesas"_s, u"Caçambas"_s, u"RH"_s, u"Configurações"_s}},
        {"manager by role", userAppShell(u"g"_s, u"gerente"_s), false, {u"nav.pedidos"_s, u"nav.materiais"_s},
         {u"Dashboard"_s, u"Operações"_s, u"Pedidos"_s, u"Financeiro"_s, u"Materiais"_s, u"Clientes"_s,
          u"Estoque"_s, u"Suprimentos / Despesas"_s, u"Caçambas"_s, u"RH"_s, u"Coletas"_s,
          u"Assinaturas remotas"_s, u"Configurações"_s}},
        {"operator with granted extras", userAppShell(u"op"_s, u"user"_s), false,
         {u"nav.pedidos"_s, u"nav.materiais"_s, u"nav.balanceiro"_s, u"nav.coletas"_s, u"pedidos.termo_digital"_s,
          u"nav.administracao"_s},
         {u"Operações"_s, u"Pedidos"_s, u"Financeiro"_s, u"Materiais"_s, u"Clientes"_s, u"Estoque"_s,
          u"Suprimentos / Despesas"_s, u"Balanceiro"_s, u"Caçambas"_s, u"RH"_s, u"Coletas"_s,
          u"Assinaturas remotas"_s, u"Administração"_s, u"Configurações"_s}},
    };
    // One shell serves the whole table, so each sign-in must also replace the entries that the
    // previous case left in the drawer.
    m_router.go(u"/caixa"_s);
    ASSERT_NE(shell(), nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        signIn(c.account, c.fullAccess, c.permissions);
        openDrawerFromMenu();
        // The titles are compared twice, once as read from the row widgets and once as the shell
        // reports them, so the two cannot drift apart.
        EXPECT_EQ(tileTitles(), c.expected);
        EXPECT_EQ(shell()->drawerEntryTitles(), c.expected);
        // The next case changes the session with the drawer closed and then opens it through the
        // menu button again.
        shell()->closeDrawer();
    }
}

// The rows (each with its drawn icon) are built when the drawer opens: a shell
// whose drawer stays closed holds none, not even after the session or the
// theme rebuilt its header.
TEST_F(AppShellTest, DrawerRowsAreBuiltWhenTheDrawerOpens) {
    signInMaster();
    m_router.go(u"/caixa"_s);
    ASSERT_NE(shell(), nullptr);
    const auto rowsBuilt = [this] {
        // Rows that were dropped with deleteLater are still children until their deletion event
        // runs. Without this flush the count would include rows the shell has already given up.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return shell()->drawerPanel()->findChildren<DrawerEntryTile *>().size();
    };
    EXPECT_EQ(rowsBuilt(), 0);
    EXPECT_TRUE(shell()->drawerEntryTitles().isEmpty());
    EXPECT_NE(shell()->drawerPanel()->findChild<QLabel *>(u"drawerUserName"_s), nullptr) << "the header is there";

    openDrawerFromMenu();
    EXPECT_EQ(rowsBuilt(), shell()->drawerEntryTitles().size());
    // The comparison above would also hold for zero and zero, so a lower bound is needed. A master
    // has seventeen entries.
    EXPECT_GT(rowsBuilt(), 10);
    shell()->closeDrawer();

    // A change of session while it is closed drops the rows; the next opening builds them again.
    signIn(userAppShell(u"op"_s, u"user"_s), false, {u"nav.pedidos"_s});
    // The drawer was closed before the session changed, so the rows of the master must be gone and
    // none for the operator may exist yet.
    EXPECT_EQ(rowsBuilt(), 0);
    openDrawerFromMenu();
    EXPECT_EQ(tileTitles(), shell()->drawerEntryTitles());
    EXPECT_FALSE(tileTitles().isEmpty());
}

TEST_F(AppShellTest, DrawerEntriesCarryTheirKeysSubtitlesSealAndColours) {
    signInMaster();
    m_router.go(u"/caixa"_s);
    openDrawerFromMenu();

    // A missing row or label gives an empty string, so the expectation fails with a readable
    // difference instead of dereferencing a null pointer.
    auto childText = [](QWidget *tileWidget, const char *name) {
        auto *label = tileWidget ? tileWidget->findChild<QLabel *>(QString::fromLatin1(name)) : nullptr;
        return label ? label->text() : QString();
    };
    EXPECT_EQ(childText(tile(u"Operações"_s), "drawerEntryTrailing"), u"F3"_s);
    EXPECT_EQ(childText(tile(u"Pedidos"_s), "drawerEntryTrailing"), u"F4"_s);
    EXPECT_EQ(childText(tile(u"RH"_s), "drawerEntrySubtitle"), u"Recursos Humanos"_s);
    EXPECT_EQ(childText(tile(u"Coletas"_s), "drawerEntrySubtitle"), u"Em desenvolvimento"_s);
    EXPECT_EQ(childText(tile(u"Assinaturas remotas"_s), "drawerEntrySubtitle"),
              u"Código para cliente assinar no Velmora"_s);
    EXPECT_EQ(childText(tile(u"Administração"_s), "drawerEntrySubtitle"),
              u"Usuários · Auditoria · Perfis · Organização"_s);
    QWidget *seal = tile(u"Loja de recuperados"_s)->findChild<QLabel *>(u"recuperadosBetaSelo"_s);
    ASSERT_NE(seal, nullptr);
    EXPECT_EQ(static_cast<QLabel *>(seal)->text(), u"BETA"_s);
    EXPECT_EQ(seal->toolTip(), u"Loja de recuperados em versão Beta. Funcionalidades podem mudar sem aviso prévio."_s);
    // The seal belongs to the store's row alone, so an ordinary row is checked for its absence
    // too.
    EXPECT_EQ(tile(u"Caixa"_s)->findChild<QLabel *>(u"recuperadosBetaSelo"_s), nullptr);

    // The colour is read from a dynamic property of the icon label, which avoids comparing drawn
    // pixels.
    auto iconColor = [](QWidget *tileWidget) {
        return tileWidget->findChild<QLabel *>(u"drawerEntryIcon"_s)->property("iconColor").value<QColor>();
    };
    // The classic look keeps the fixed colours: orange, and teal for the store.
    EXPECT_EQ(iconColor(tile(u"Caixa"_s)), QColor::fromRgba(0xFFFF9800));
    EXPECT_EQ(iconColor(tile(u"Loja de recuperados"_s)), QColor::fromRgba(0xFF009688));

    // Another preset drops the fixed colours for the theme's own.
    runTask(themeControllerProvider().setPreset(AppThemePreset::verde));
    // Read after the preset has changed, so it is the new theme's colour. The drawer is still
    // open, which means that visible rows must follow a theme change without being reopened.
    const QColor primary = MonochromeVisualBuildContext::current().colors().primary;
    EXPECT_EQ(iconColor(tile(u"Caixa"_s)), primary);
    EXPECT_EQ(iconColor(tile(u"Loja de recuperados"_s)), primary);
}

// Two locations with the shell's app bar come first, then one under "/sales" where the bar is
// absent and the page has to offer the way to the drawer.
TEST_F(AppShellTest, AppBarFollowsTheLocationAndTheDrawerStaysReachable) {
    signInMaster();
    m_router.go(u"/caixa"_s);
    ASSERT_TRUE(shell()->isAppBarShown());
    EXPECT_EQ(shell()->appBarTitle(), u"Caixa"_s);
    EXPECT_EQ(qobject_cast<FeatureUnavailablePage *>(shell()->currentPage())->featureTitle(), u"Caixa"_s);

    m_router.go(u"/coletas-erp"_s);
    EXPECT_EQ(shell()->appBarTitle(), u"Coletas"_s);

    m_router.go(u"/sales/orders"_s);
    EXPECT_FALSE(shell()->isAppBarShown());
    // Under "/sales" the page brings its own menu button to the drawer.
    auto *page = qobject_cast<FeatureUnavailablePage *>(shell()->currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->hasMenuButton());
    EXPECT_TRUE(visibleText(page).contains(FeatureUnavailablePage::kMessage));
    // The search starts at the page and not at the shell, so a button that belongs to the app bar
    // cannot satisfy it.
    auto *menu = page->findChild<DesktopDrawerMenuButton *>();
    ASSERT_NE(menu, nullptr);
    click(menu);
    EXPECT_TRUE(shell()->isDrawerOpen());

    // The page sits under the connection overlay, itself under the quick notes.
    EXPECT_TRUE(shell()->connectionOverlay()->isAncestorOf(page));
    // The quick notes hold the overlay as their content and the overlay holds the page, which
    // fixes the stacking from top to bottom.
    EXPECT_EQ(shell()->quickNotes()->content(), shell()->connectionOverlay());
}

TEST_F(AppShellTest, F3AndF4OpenTheirRoutesAtOnceAfterUnwindingPushedPages) {
    signInMaster();
    m_router.go(u"/caixa"_s);
    // The push puts a second page on top of "/caixa". Without it there would be nothing for the
    // shortcut to unwind, and canPop() would prove nothing afterwards.
    m_router.push(u"/supplies"_s);
    ASSERT_TRUE(m_router.canPop());

    pressKey(focusedControl(), Qt::Key_F4);
    EXPECT_EQ(m_router.currentLocation(), u"/sales/orders"_s);
    EXPECT_FALSE(m_router.canPop());
    EXPECT_TRUE(printedContains(u"Nav: requested navigate to Pedidos (F4)"_s));
    // The shell stack is reported as true because of the pushed page, the root stack as false
    // because no dialog is open. The test with an open dialog covers the opposite root value.
    EXPECT_TRUE(printedContains(u"Nav: shellNav.popUntil completed; hadShellStack=true for Pedidos (F4)"_s));
    EXPECT_TRUE(printedContains(u"Nav: rootNav.popUntil completed; hadRootStack=false for Pedidos (F4)"_s));
    EXPECT_TRUE(printedContains(u"Nav: router.go succeeded to /sales/orders"_s));

    // F4 has changed the page, so the key needs a new control on the page now shown.
    KeyRecorder *control = focusedControl();
    pressKey(control, Qt::Key_F3);
    // Purchase has no path of its own: it is "/sales" with a query, and the current location keeps
    // that query.
    EXPECT_EQ(m_router.currentLocation(), u"/sales?submenu=purchase"_s);
    // Consumed: the focused control never saw the key.
    EXPECT_TRUE(control->keys.isEmpty());
}

TEST_F(AppShellTest, F3WithADialogOpenClosesItAndShowsThePurchase) {
    signInMaster();
    m_router.go(u"/caixa"_s);
    std::optional<bool> answer;
    // The lambda captures nothing. What the coroutine needs after it suspends comes in as
    // parameters, and the answer is written to a variable of the test that lives until the end.
    auto ask = [](QWidget *context, std::optional<bool> &out) -> QCoro::Task<> {
        auto question = showConfirmActionDialog(context, u"Fechar aplicativo"_s, u"Deseja realmente fechar?"_s,
                                                u"Sim"_s);
        out = co_await std::move(question);
    };
    auto running = ask(shell(), answer);
    ASSERT_TRUE(waitUntil([] { return activeDialog() != nullptr; }));
    QWidget *dialog = activeDialog();
    pressKey(dialog, Qt::Key_F3);
    // The optional separates a question still open from one answered with no. F3 must bring it to
    // false, the same result as declining.
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
    EXPECT_EQ(m_router.currentLocation(), u"/sales?submenu=purchase"_s);
    EXPECT_TRUE(printedContains(u"hadRootStack=true for Compra (F3)"_s));
}

TEST_F(AppShellTest, ShortcutsPassThroughWhenLoggedOutOrNotAllowed) {
    struct Case {
        const char *name;
        // The case receives the fixture as an argument, so lambdas without captures can change the
        // session.
        std::function<void(AppShellTest &)> session;
    };
    const Case cases[] = {
        {"logged out",
         [](AppShellTest &t) {
             AuthState state;
             state.status = AuthStatus::unauthenticated;
             t.auth().setState(state);
         }},
        {"authenticated without a user",
         [](AppShellTest &t) {
             AuthState state;
             // The status alone is not enough: with no user in the state the shortcuts must stay
             // off.
             state.status = AuthStatus::authenticated;
             t.auth().setState(state);
         }},
        {"scale operator without purchase or orders",
         [](AppShellTest &t) { t.signIn(userAppShell(u"bal"_s, u"balanceiro"_s), false, {u"nav.balanceiro"_s}); }},
    };
    // The page stays the same for the whole table, because a shortcut that passes through must not
    // navigate.
    m_router.go(u"/caixa"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.session(*this);
        KeyRecorder *control = focusedControl();
        pressKey(control, Qt::Key_F3);
        pressKey(control, Qt::Key_F4);
        // Both keys must arrive, in the order pressed. Together with the unchanged location this
        // shows that the shell neither consumed them nor acted on them.
        EXPECT_EQ(control->keys, (QList<int>{Qt::Key_F3, Qt::Key_F4}));
        EXPECT_EQ(m_router.currentLocation(), u"/caixa"_s);
    }
}

TEST_F(AppShellTest, DrawerTapClosesTheDrawerThenNavigatesAfterTheDelay) {
    signInMaster();
    m_router.go(u"/caixa"_s);
    openDrawerFromMenu();
    click(tile(u"Pedidos"_s));
    EXPECT_FALSE(shell()->isDrawerOpen());
    // The delay is 220 ms. One step stops at 219 ms with the old location, and the next
    // millisecond must navigate.
    m_clock.advance(219ms);
    EXPECT_EQ(m_router.currentLocation(), u"/caixa"_s);
    m_clock.advance(1ms);
    EXPECT_EQ(m_router.currentLocation(), u"/sales/orders"_s);
    EXPECT_TRUE(printedContains(u"Nav: requested navigate to Pedidos"_s));

    // Two taps inside the delay: each navigates on its own, the last one wins.
    openDrawerFromMenu();
    click(tile(u"Caixa"_s));
    // Counting from the first tap, Caixa is due at 220 ms and Dashboard, tapped at 100 ms, at 320
    // ms. The steps of 120 and 100 ms below land exactly on these two moments.
    m_clock.advance(100ms);
    openDrawerFromMenu();
    click(tile(u"Dashboard"_s));
    m_clock.advance(120ms);
    EXPECT_EQ(m_router.currentLocation(), u"/caixa"_s);
    m_clock.advance(100ms);
    EXPECT_EQ(m_router.currentLocation(), u"/sales/dashboard"_s);
}

// Names, unit and tenant come from three sources: the session, the organisation context and the
// stored client code. They are filled before the drawer is opened.
TEST_F(AppShellTest, DrawerHeaderShowsTheUserTheUnitAndTheTenant) {
    signIn(userAppShell(u"ana"_s, u"gerente"_s, u"Ana Souza"_s), false,
           {u"nav.pedidos"_s, u"nav.materiais"_s, u"nav.caixa"_s, u"org.trocar_unidade"_s});
    AuthPreferences::saveCodigoCliente(u"1005"_s);
    OrganizacaoContexto contexto;
    contexto.unidadeAtual = {5, u"1005"_s, u"FILIAL"_s, u"Filial Centro"_s};
    // The current unit is second in the list, so showing the first entry, "Matriz", would fail the
    // check on the selector.
    contexto.unidades = {{4, u"1004"_s, u"MATRIZ"_s, u"Matriz"_s}, contexto.unidadeAtual};
    OrganizacaoUnidadePreferences::saveContexto(contexto, 4);
    AppScope::root().get<OrganizacaoContextoController>().setState(contexto);
    m_router.go(u"/caixa"_s);
    openDrawerFromMenu();

    QWidget *drawer = shell()->drawerPanel();
    EXPECT_EQ(drawer->findChild<QLabel *>(u"drawerUserName"_s)->text(), u"Ana Souza"_s);
    EXPECT_EQ(drawer->findChild<QLabel *>(u"drawerUserProfile"_s)->text(), u"Perfil: gerente"_s);
    EXPECT_EQ(drawer->findChild<UnidadeAtualSelector *>()->shownName(), u"Filial Centro"_s);
    auto *chip = drawer->findChild<QLabel *>(u"tenantChipLabel"_s);
    ASSERT_NE(chip, nullptr);
    // The chip shows the saved code with a prefix: "1005" becomes "QV-1005".
    EXPECT_EQ(chip->text(), u"QV-1005"_s);
    EXPECT_EQ(drawer->findChild<QToolButton *>(u"drawerLogoutButton"_s)->toolTip(), u"Sair"_s);
    EXPECT_NE(drawer->findChild<QToolButton *>(u"drawerLerCupomButton"_s), nullptr);

    // A code that resolves to nothing leaves no empty pill.
    shell()->closeDrawer();
    // The stored context also carries the code 1005, so both stores are emptied. The blank client
    // code checks that spaces count as no code.
    OrganizacaoUnidadePreferences::clear();
    AuthPreferences::saveCodigoCliente(u"   "_s);
    openDrawerFromMenu();
    EXPECT_EQ(shell()->drawerPanel()->findChild<QWidget *>(u"tenantChip"_s), nullptr);
}

TEST_F(AppShellTest, LerCupomOnlyForSignedInUsersWithTheCashDesk) {
    struct Case {
        const char *name;
        std::function<void(AppShellTest &)> session;
        bool expected;
    };
    const Case cases[] = {
        {"cash desk user",
         [](AppShellTest &t) { t.signIn(userAppShell(u"c"_s, u"user"_s), false, {u"nav.pedidos"_s, u"nav.caixa"_s}); }, true},
        {"no cash desk",
         [](AppShellTest &t) { t.signIn(userAppShell(u"c"_s, u"user"_s), false, {u"nav.pedidos"_s, u"nav.materiais"_s}); },
         false},
        {"scale operator with the cash desk",
         [](AppShellTest &t) {
             // This user does hold nav.caixa and still must not get the button, so the role
             // outweighs the permission.
             t.signIn(userAppShell(u"b"_s, u"balanceiro"_s), false, {u"nav.balanceiro"_s, u"nav.caixa"_s});
         },
         false},
        {"logged out",
         [](AppShellTest &t) {
             AuthState state;
             state.status = AuthStatus::unauthenticated;
             t.auth().setState(state);
         },
         false},
    };
    m_router.go(u"/caixa"_s);
    // The check after the loop reads the header that the last case left behind, so the logged out
    // case has to stay at the end of the table.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.session(*this);
        openDrawerFromMenu();
        EXPECT_EQ(shell()->drawerPanel()->findChild<QToolButton *>(u"drawerLerCupomButton"_s) != nullptr, c.expected);
        shell()->closeDrawer();
    }
    // Logged out: no user row either.
    EXPECT_EQ(shell()->drawerPanel()->findChild<QLabel *>(u"drawerUserName"_s), nullptr);
}

TEST_F(AppShellTest, LerCupomClosesTheDrawerAndOpensTheScanAfterTheDelay) {
    signInMaster();
    m_router.go(u"/caixa"_s);
    QList<QWidget *> opened;
    // The replacement records the context it is given and opens no dialog. The co_return makes the
    // lambda a coroutine, as its Task return type needs.
    shell()->setCupomScanOpener([&opened](QWidget *context) -> QCoro::Task<> {
        opened.append(context);
        co_return;
    });
    openDrawerFromMenu();
    click(shell()->drawerPanel()->findChild<QToolButton *>(u"drawerLerCupomButton"_s));
    EXPECT_FALSE(shell()->isDrawerOpen());
    // The same 220 ms boundary as for a tap on an entry: nothing at 219 ms, the scan one
    // millisecond later.
    m_clock.advance(219ms);
    EXPECT_TRUE(opened.isEmpty());
    m_clock.advance(1ms);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), shell());
}

TEST_F(AppShellTest, CouponScanHandsTheCodeOnAndPausesTheScannerMeanwhile) {
    signInMaster();
    m_router.go(u"/supplies"_s);
    QList<bool> pauses;
    // The scanner is paused in two places, the bridge and the wedge service. The hook keeps the
    // sequence of the first, while the second is asked directly.
    ScannerPauseBridge::setHook([&pauses](bool paused) { pauses.append(paused); });
    QStringList opened;
    OpenCaixaCode open = [&opened](QString code) -> QCoro::Task<> {
        opened.append(code);
        co_return;
    };

    bool done = false;
    // As a captureless coroutine it takes the context, the callback and the flag as parameters.
    // The flag is set after the awaited scan, so it also covers the resume of the scanner.
    auto run = [](QWidget *context, OpenCaixaCode openCode, bool &finished) -> QCoro::Task<> {
        auto scan = openCupomScanToCaixa(context, std::move(openCode));
        co_await std::move(scan);
        finished = true;
    };
    auto scan = run(shell(), open, done);
    ASSERT_TRUE(waitUntil([] { return activeDialog() != nullptr; }));
    EXPECT_TRUE(GlobalCupomWedgeService::instance().paused());
    EXPECT_EQ(pauses, QList<bool>{true});
    auto *field = activeDialog()->findChild<QLineEdit *>(u"cupomScanField"_s);
    ASSERT_NE(field, nullptr);
    // The outer blanks are cut and the inner one stays: " AB+12 3 " is handed on as "AB+12 3".
    typeText(field, u" AB+12 3 "_s);
    pressKey(field, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(opened, QStringList{u"AB+12 3"_s});
    // One pause and one resume, in that order, with no repeated call in between.
    EXPECT_EQ(pauses, (QList<bool>{true, false}));
    EXPECT_FALSE(GlobalCupomWedgeService::instance().paused());

    // Cancelled, or confirmed blank: nothing is opened, and the scanner is resumed all the same.
    for (const char *how : {"cancel", "blank"}) {
        SCOPED_TRACE(how);
        // The flag is still true from the previous run, and the wait below would end at once if it
        // were not cleared.
        done = false;
        auto again = run(shell(), open, done);
        ASSERT_TRUE(waitUntil([] { return activeDialog() != nullptr; }));
        if (QString::fromLatin1(how) == u"blank"_s) {
            // Blanks keep the dialog open; only leaving it ends the scan.
            auto *blankField = activeDialog()->findChild<QLineEdit *>(u"cupomScanField"_s);
            ASSERT_NE(blankField, nullptr);
            typeText(blankField, u"   "_s);
            click(findButtonAnywhere(CupomScanToCaixaTexts::kOpen));
            // A dialog that wrongly accepted the blanks could close through a posted event. Those
            // events run first, so the checks below see the settled state.
            ASSERT_TRUE(waitForPostedEvents());
            EXPECT_FALSE(done);
            EXPECT_TRUE(GlobalCupomWedgeService::instance().paused());
        }
        click(findButtonAnywhere(CupomScanToCaixaTexts::kCancel));
        ASSERT_TRUE(waitUntil([&] { return done; }));
        // The single entry is the code from the first scan, so neither way of ending added
        // another.
        EXPECT_EQ(opened.size(), 1);
        EXPECT_EQ(pauses.last(), false);
        EXPECT_FALSE(GlobalCupomWedgeService::instance().paused());
    }
}

TEST_F(AppShellTest, LogoutFromTheHeaderEndsTheSessionAndGoesToLogin) {
    signInMaster();
    m_router.go(u"/caixa"_s);
    openDrawerFromMenu();
    click(shell()->drawerPanel()->findChild<QToolButton *>(u"drawerLogoutButton"_s));
    // Logout finishes asynchronously, so the test waits for the location before it looks at
    // session and permissions.
    ASSERT_TRUE(waitUntil([&] { return m_router.currentLocation() == u"/login"_s; }));
    EXPECT_EQ(auth().state().status, AuthStatus::unauthenticated);
    EXPECT_FALSE(permissionServiceProvider().loaded());
}

TEST_F(AppShellTest, DegradedConnectionCoversTheShellPages) {
    signInMaster();
    m_router.go(u"/caixa"_s);
    // Starts from a copy of the current state and changes just the connection fields, so the user
    // stays signed in.
    AuthState state = auth().state();
    state.isConnectionDegraded = true;
    state.connectionKind = ConnectivityKind::noInternet;
    auth().setState(state);
    EXPECT_TRUE(shell()->connectionOverlay()->isCardShown());
    // The overlay survives navigation between shell pages.
    m_router.go(u"/supplies"_s);
    EXPECT_TRUE(shell()->connectionOverlay()->isCardShown());
    // The new page must sit inside the overlay, otherwise it could be used while the card is
    // shown.
    EXPECT_TRUE(shell()->connectionOverlay()->isAncestorOf(shell()->currentPage()));
}
