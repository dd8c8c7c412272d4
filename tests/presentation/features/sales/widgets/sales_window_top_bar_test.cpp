/*
 * Drives a SalesWindowTopBar and its drawer inside a shown QWidget and checks what they display
 * and trigger for a given session, view, unit context and updater state. The fixture hands the bar
 * a context whose callbacks record their arguments, so a test clicks something and then reads
 * m_opened, m_went or m_cupomContexts. Session and rights go in before the bar is built; later
 * changes go through the notifiers in AppScope, which the bar follows without being built again.
 * The coupon delay runs on a fake clock, while actions that finish later are awaited with
 * waitUntil.
 */
#include "async_helpers.h"
#include "widget_helpers.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/org/state/organizacao_contexto_provider.h"
#include "presentation/features/sales/widgets/balanca_peso_barra_titulo.h"
#include "presentation/features/sales/widgets/sales_window_drawer.h"
#include "presentation/features/sales/widgets/sales_window_top_bar.h"
#include "presentation/shell/drawer_brand_header.h"
#include "presentation/shell/drawer_entry_tile.h"
#include "presentation/shell/unidade_atual_selector.h"
#include "presentation/widgets/notifications/notification_bell.h"
#include "services/update/update_manager.h"
#include "utils/access/permission_service.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/preferences/organizacao_unidade_preferences.h"

#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Without a fullName argument the field stays std::nullopt, which lets a test tell a missing name
// from a blank one.
UserAccount topBarUser(const QString &login, const QString &privilegio, std::optional<QString> fullName = std::nullopt) {
    UserAccount u;
    u.userId = 9;
    u.usuarioLogin = login;
    u.privilegio = privilegio;
    u.fullName = std::move(fullName);
    return u;
}

// Holds the window, the hidden tab controller and the recorded callbacks. Members are destroyed in
// reverse order, so m_window and its children go while the fake clock is still installed.
class SalesWindowTopBarTest : public ::testing::Test {
public:
    void SetUp() override {
        // The factory reads m_dir through the captured this when it runs, so it may only run while
        // the fixture exists. The executable path lies in the temporary directory, which keeps any
        // path derived from it out of the test binary's folder.
        AppScope::root().overrideWith<UpdateManager>([this](AppScope &) {
            UpdateManager::Options options;
            options.executablePath = m_dir.filePath(u"quarvex"_s);
            return std::make_shared<UpdateManager>(std::move(options));
        });
        // Stands for the window's own tab state. It is hidden because the bar draws its own tabs;
        // the tests address them by index: Compra 0, Venda 1, Sócio 2.
        m_controller = new QTabBar(&m_window);
        m_controller->addTab(u"Compra"_s);
        m_controller->addTab(u"Venda"_s);
        m_controller->addTab(u"Sócio"_s);
        m_controller->hide();
        // The layout installs itself on the window. build() reaches it through m_window.layout(),
        // which would be null without this line.
        new QVBoxLayout(&m_window);
        m_window.resize(1400, 800);
        // The window has to be visible, because a coupon reading that is due while it is hidden is
        // dropped.
        m_window.show();
    }

    void TearDown() override {
        // The bar goes before the window and the tab controller it was given. Deleting it also
        // detaches it from its parent, so m_window does not delete it again; a test that built no
        // bar deletes a null pointer, which does nothing.
        delete m_bar;
        // Runs the pending deleteLater calls now, since no event loop is there to do it before the
        // fixture's members are destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    AuthController &auth() { return AppScope::root().get<AuthController>(); }
    UpdateManager &updates() { return AppScope::root().get<UpdateManager>(); }

    // Replaces the whole session. The same privilegio goes to the permission service and to the
    // account, so role and rights agree.
    void signIn(const UserAccount &account, bool fullAccess, const QStringList &permissions) {
        // The rights are set before the auth state, because a bar that is already built reacts to
        // the new state and must find the matching rights.
        permissionServiceProvider().setFromLogin(fullAccess, permissions, true, account.privilegio);
        AuthState state;
        state.status = AuthStatus::authenticated;
        state.user = account;
        auth().setState(state);
    }
    // The master's rights come from the full access flag alone; the permission list is empty.
    void signInMaster() { signIn(topBarUser(u"admin"_s, u"master"_s, u"Ana Souza"_s), true, {}); }

    // Builds the context for one bar. Its lambdas capture the fixture, and tabController is a
    // borrowed pointer to a child of m_window.
    SalesWindowBarContext context(bool operations, QString title, QString path) {
        SalesWindowBarContext c;
        c.operationsView = operations;
        c.title = std::move(title);
        c.currentViewPath = std::move(path);
        c.tabController = m_controller;
        c.openView = [this](QString p) { m_opened.append(p); };
        c.go = [this](QString l) { m_went.append(l); };
        c.onUnitChanged = [this] { ++m_unitChanges; };
        // A QCoro task starts running when it is called, and this one never suspends, so the
        // widget is recorded before the caller gets the task back.
        c.cupomScanOpener = [this](QWidget *ctx) -> QCoro::Task<> {
            m_cupomContexts.append(ctx);
            co_return;
        };
        return c;
    }

    // Replaces the current bar. Pointers taken from the previous bar are dangling afterwards and
    // must be fetched again.
    SalesWindowTopBar *build(bool operations = true, QString title = u"Compra"_s, QString path = u"/sales"_s) {
        delete m_bar;
        m_bar = new SalesWindowTopBar(context(operations, std::move(title), std::move(path)), &m_window);
        m_window.layout()->addWidget(m_bar);
        m_bar->show();
        return m_bar;
    }

    // Needs a bar from build() with its drawer closed, as it clicks the menu button once. The
    // checks are EXPECT because gtest's ASSERT macros return void and cannot be used in a function
    // that returns a value.
    SalesWindowDrawer *openDrawer() {
        auto *menu = m_bar->findChild<DesktopDrawerMenuButton *>();
        EXPECT_NE(menu, nullptr);
        click(menu);
        EXPECT_TRUE(m_bar->isDrawerOpen());
        return m_bar->drawer();
    }

    // What the bar shows now (contents replaced by a rebuild go first).
    template <typename T>
    T *inBar(const QString &name = {}) {
        // Widgets handed to deleteLater stay children until the event is delivered, so without
        // this findChild could still return one from before the rebuild.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A null name matches any object name. findChild also returns hidden widgets, so a result
        // means that the widget exists, not that it can be seen.
        return m_bar->findChild<T *>(name);
    }

    // Changes just the named fields and keeps the rest of the current status. The case tables
    // below assign a full copied state instead, so that empty optionals are written as well.
    void setStatus(const UpdateUiState::Changes &changes) {
        updates().statusNotifier().setState(updates().status().copyWith(changes));
    }

    QTemporaryDir m_dir;
    FakeClock m_clock;
    // Declared after m_clock, whose address it holds, and therefore destroyed before it.
    ScopedClock m_scoped{&m_clock};
    QWidget m_window;
    // Owned by m_window as its child.
    QTabBar *m_controller = nullptr;
    // A child of m_window too, but deleted early by build() and TearDown().
    SalesWindowTopBar *m_bar = nullptr;
    QStringList m_opened;
    QStringList m_went;
    QList<QWidget *> m_cupomContexts;
    int m_unitChanges = 0;
};

}  // namespace

TEST(SalesWindowTopBarTexts, VersionShortAndUserName) {
    // The text before the plus sign is kept and trimmed, and a dash replaces an empty result: "
    // 3.8.1 +12 " gives "3.8.1", while "+479" has nothing before the plus and gives "-".
    const std::pair<const char *, const char *> versions[] = {
        {"3.7.0+479", "3.7.0"}, {"3.7.0", "3.7.0"}, {"", "-"}, {"  3.8.1 +12 ", "3.8.1"}, {"+479", "-"}, {"   ", "-"},
    };
    for (const auto &[in, out] : versions) {
        EXPECT_EQ(displayVersionShort(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    }
    // The trimmed full name wins. A blank or missing one falls back to the login.
    EXPECT_EQ(salesWindowUserName(topBarUser(u"ana"_s, u"user"_s, u"  Ana Souza "_s)), u"Ana Souza"_s);
    EXPECT_EQ(salesWindowUserName(topBarUser(u"ana"_s, u"user"_s, u"   "_s)), u"ana"_s);
    EXPECT_EQ(salesWindowUserName(topBarUser(u"ana"_s, u"user"_s)), u"ana"_s);
}

TEST_F(SalesWindowTopBarTest, DrawerListsTheEntriesOfEachRole) {
    struct Case {
        const char *name;
        UserAccount account;
        bool fullAccess;
        QStringList permissions;
        QStringList expected;
    };
    // Titles are compared as a whole list, so their order counts as well. A right does not always
    // bring its entry: balanceiro holds nav.caixa and still gets no Caixa. Nor does an entry
    // always need the right: gerente gets Dashboard without nav.dashboard, while usuario without
    // it does not.
    const Case cases[] = {
        {"master sees every feature of the window", topBarUser(u"admin"_s, u"master"_s), true, {},
         {u"Dashboard"_s, u"Operações"_s, u"Pedidos"_s, u"Financeiro"_s, u"Materiais"_s, u"Clientes"_s, u"Estoque"_s,
          u"Caixa"_s, u"Suprimentos / Despesas"_s, u"Loja de recuperados"_s, u"Balanceiro"_s, u"Pesagem veículos"_s,
          u"Caçambas"_s, u"RH"_s, u"Assinaturas remotas"_s, u"Administração"_s, u"Configurações"_s}},
        {"scale operator", topBarUser(u"bal"_s, u"balanceiro"_s), false,
         {u"nav.balanceiro"_s, u"nav.caixa"_s, u"nav.pesagem_veicular"_s}, {u"Balanceiro"_s, u"Pesagem veículos"_s}},
        {"scale operator with the store, without the truck weighing", topBarUser(u"bal"_s, u"balanceiro"_s), false,
         {u"nav.balanceiro"_s, u"nav.produtos_recuperados"_s}, {u"Loja de recuperados"_s, u"Balanceiro"_s}},
        {"usuario with dashboard, cash desk and scale", topBarUser(u"u"_s, u"usuario"_s), false,
         {u"nav.pedidos"_s, u"nav.dashboard"_s, u"nav.caixa"_s, u"nav.balanceiro"_s, u"nav.pesagem_veicular"_s},
         {u"Dashboard"_s, u"Operações"_s, u"Pedidos"_s, u"Caixa"_s, u"Balanceiro"_s, u"Pesagem veículos"_s}},
        {"usuario without extras", topBarUser(u"u"_s, u"usuario"_s), false, {u"nav.pedidos"_s},
         {u"Operações"_s, u"Pedidos"_s}},
        {"manager: remote signatures by role, administration by right", topBarUser(u"g"_s, u"gerente"_s), false,
         {u"nav.pedidos"_s, u"nav.materiais"_s},
         {u"Dashboard"_s, u"Operações"_s, u"Pedidos"_s, u"Financeiro"_s, u"Materiais"_s, u"Clientes"_s, u"Estoque"_s,
          u"Suprimentos / Despesas"_s, u"Caçambas"_s, u"RH"_s, u"Assinaturas remotas"_s, u"Configurações"_s}},
        {"operator with granted extras", topBarUser(u"op"_s, u"user"_s), false,
         {u"nav.pedidos"_s, u"nav.materiais"_s, u"nav.balanceiro"_s, u"pedidos.termo_digital"_s,
          u"nav.administracao"_s},
         {u"Operações"_s, u"Pedidos"_s, u"Financeiro"_s, u"Materiais"_s, u"Clientes"_s, u"Estoque"_s,
          u"Suprimentos / Despesas"_s, u"Balanceiro"_s, u"Caçambas"_s, u"RH"_s, u"Assinaturas remotas"_s,
          u"Administração"_s, u"Configurações"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        signIn(c.account, c.fullAccess, c.permissions);
        // Every case gets a new bar, so openDrawer() starts from a closed drawer and one built for
        // this role.
        build();
        EXPECT_EQ(openDrawer()->entryTitles(), c.expected);
    }
}

TEST_F(SalesWindowTopBarTest, DrawerEntriesShowTheCurrentViewAndActAfterClosing) {
    signInMaster();
    build(false, u"Estoque"_s, u"/sales/inventory"_s);
    SalesWindowDrawer *drawer = openDrawer();

    EXPECT_TRUE(drawer->entry(u"Estoque"_s)->isSelected());
    EXPECT_FALSE(drawer->entry(u"Operações"_s)->isSelected());
    EXPECT_FALSE(drawer->entry(u"Caixa"_s)->isSelected());
    // A missing tile or label gives a null QString. Qt compares that equal to an empty string, so
    // the check for key labels below accepts an absent label as well as an empty one.
    auto childText = [](QWidget *tile, const QString &name) {
        auto *label = tile ? tile->findChild<QLabel *>(name) : nullptr;
        return label ? label->text() : QString();
    };
    EXPECT_EQ(childText(drawer->entry(u"Pesagem veículos"_s), u"drawerEntrySubtitle"_s),
              u"Ticket entrada/saída sucata"_s);
    EXPECT_EQ(childText(drawer->entry(u"Administração"_s), u"drawerEntrySubtitle"_s), u"Usuários · Auditoria · Perfis"_s);
    // The window's drawer has no key labels.
    EXPECT_EQ(childText(drawer->entry(u"Operações"_s), u"drawerEntryTrailing"_s), QString());
    EXPECT_NE(drawer->entry(u"Loja de recuperados"_s)->findChild<QLabel *>(u"recuperadosBetaSelo"_s), nullptr);

    // A view of the window goes through the window, any other feature by its route.
    click(drawer->entry(u"Pesagem veículos"_s));
    // The drawer is closed when the click returns, but its action arrives later, hence the wait
    // before m_opened is read.
    EXPECT_FALSE(m_bar->isDrawerOpen());
    ASSERT_TRUE(waitUntil([&] { return !m_opened.isEmpty(); }));
    EXPECT_EQ(m_opened, QStringList{u"/sales/pesagem-veicular"_s});
    // The bar is not built again between these clicks, so the test keeps using the same drawer
    // pointer and only reopens the drawer.
    openDrawer();
    click(drawer->entry(u"Caixa"_s));
    ASSERT_TRUE(waitUntil([&] { return !m_went.isEmpty(); }));
    EXPECT_EQ(m_went, QStringList{u"/caixa"_s});
    openDrawer();
    click(drawer->entry(u"Operações"_s));
    ASSERT_TRUE(waitUntil([&] { return m_opened.size() == 2; }));
    // Operações asks for the purchase submenu explicitly instead of the bare /sales path.
    EXPECT_EQ(m_opened.last(), u"/sales?submenu=purchase"_s);

    // An action that rebuilds the window, and the drawer with it, is safe.
    m_opened.clear();
    SalesWindowBarContext c = context(false, u"Estoque"_s, u"/sales/inventory"_s);
    // This callback deletes the bar whose drawer started the action, so the code that calls it
    // must not touch either of them afterwards. The bar built here gets the plain recording
    // callback, so nothing recurses.
    c.openView = [this](QString p) {
        m_opened.append(p);
        build(false, u"Clientes"_s, p);
    };
    // Built by hand, since build() would install the plain context instead of c.
    delete m_bar;
    m_bar = new SalesWindowTopBar(c, &m_window);
    m_bar->show();
    click(openDrawer()->entry(u"Clientes"_s));
    ASSERT_TRUE(waitUntil([&] { return !m_opened.isEmpty(); }));
    // m_bar now points to the bar created inside the callback. Its title shows that the rebuild
    // ran, as the bar clicked above was titled Estoque.
    EXPECT_EQ(m_bar->titleText(), u"Clientes"_s);
}

TEST_F(SalesWindowTopBarTest, DrawerHeaderByTheSession) {
    // Signed out: the brand alone, without the coupon reading.
    build();
    SalesWindowDrawer *drawer = openDrawer();
    // ASSERT, because the next line dereferences the header.
    ASSERT_NE(drawer->brandHeader(), nullptr);
    EXPECT_EQ(drawer->brandHeader()->lerCupomButton(), nullptr);
    EXPECT_EQ(drawer->findChild<QLabel *>(u"drawerUserName"_s), nullptr);
    EXPECT_EQ(drawer->findChild<UnidadeAtualSelector *>(), nullptr);

    // A scale operator does not read coupons even with the cash desk.
    signIn(topBarUser(u"bal"_s, u"balanceiro"_s), false, {u"nav.balanceiro"_s, u"nav.caixa"_s});
    build();
    EXPECT_EQ(openDrawer()->brandHeader()->lerCupomButton(), nullptr);

    signIn(topBarUser(u"ana"_s, u"gerente"_s, u" Ana Souza "_s), false, {u"nav.pedidos"_s, u"nav.caixa"_s});
    // The client code is saved before the build, as the tenant chip takes its text from it: "1005"
    // becomes "QV-1005".
    AuthPreferences::saveCodigoCliente(u"1005"_s);
    build();
    drawer = openDrawer();
    // The account's name has a space on each side, and the drawer shows it trimmed.
    EXPECT_EQ(drawer->findChild<QLabel *>(u"drawerUserName"_s)->text(), u"Ana Souza"_s);
    EXPECT_EQ(drawer->findChild<QLabel *>(u"drawerUserProfile"_s)->text(), u"Perfil: gerente"_s);
    EXPECT_NE(drawer->findChild<UnidadeAtualSelector *>(), nullptr);
    ASSERT_NE(drawer->findChild<QLabel *>(u"tenantChipLabel"_s), nullptr);
    EXPECT_EQ(drawer->findChild<QLabel *>(u"tenantChipLabel"_s)->text(), u"QV-1005"_s);

    // "Ler cupom" closes the drawer and reads the coupon over the window a moment later.
    QToolButton *lerCupom = drawer->brandHeader()->lerCupomButton();
    ASSERT_NE(lerCupom, nullptr);
    click(lerCupom);
    EXPECT_FALSE(m_bar->isDrawerOpen());
    // Nothing may happen after 200 ms and the reading must have started after 220 ms, so the delay
    // lies above 200 ms and at most at 220 ms.
    m_clock.advance(200ms);
    EXPECT_TRUE(m_cupomContexts.isEmpty());
    m_clock.advance(20ms);
    ASSERT_EQ(m_cupomContexts.size(), 1);
    // The reading gets the window as its context, not the drawer, which is already closed by then.
    EXPECT_EQ(m_cupomContexts.first(), &m_window);

    // Not once the window has gone.
    click(openDrawer()->brandHeader()->lerCupomButton());
    // Hiding the window during the delay stands for its going away. The full 220 ms then pass, so
    // a reading that was still going to start would have been recorded, and the count stays at the
    // one from before.
    m_window.hide();
    m_clock.advance(220ms);
    EXPECT_EQ(m_cupomContexts.size(), 1);
}

TEST_F(SalesWindowTopBarTest, WhatTheBarShowsInEachView) {
    signIn(topBarUser(u"ana"_s, u"gerente"_s, u"Ana Souza"_s), false, {u"nav.pedidos"_s, u"nav.materiais"_s});
    AuthPreferences::saveCodigoCliente(u"1005"_s);

    build(true, u"Venda"_s, u"/sales"_s);
    EXPECT_EQ(m_bar->titleText(), u"Venda"_s);
    EXPECT_NE(inBar<BalancaPesoBarraTitulo>(), nullptr);
    EXPECT_NE(inBar<SalesServerStatusIcon>(), nullptr);
    EXPECT_NE(inBar<SalesVersionBadge>(), nullptr);
    EXPECT_NE(inBar<SalesUpdateAction>(), nullptr);
    ASSERT_NE(m_bar->tabs(), nullptr);
    EXPECT_EQ(m_bar->tabs()->count(), 3);
    // The bar repeats the controller's tabs in the same order, so the last text tells that all
    // three were taken over.
    EXPECT_EQ(m_bar->tabs()->tabText(2), u"Sócio"_s);
    EXPECT_NE(inBar<QLabel>(u"tenantChipLabel"_s), nullptr);
    EXPECT_NE(inBar<NotificationBell>(), nullptr);
    auto *name = inBar<QLabel>(u"topBarUserName"_s);
    ASSERT_NE(name, nullptr);
    // An unset property reads as an empty string, so these two checks also fail when the label
    // does not carry the values.
    EXPECT_EQ(name->property("userName").toString(), u"Ana Souza"_s);
    EXPECT_EQ(name->property("login").toString(), u"ana"_s);
    EXPECT_EQ(name->toolTip(), u"Perfil: gerente"_s);
    EXPECT_EQ(inBar<QToolButton>(u"topBarLogout"_s)->toolTip(), u"Sair"_s);

    // Another view: its title, and the unit, tenant, bell and user without the status elements.
    build(false, u"Gestão de Suprimentos e Despesas"_s, u"/sales/inventory"_s);
    EXPECT_EQ(m_bar->titleText(), u"Gestão de Suprimentos e Despesas"_s);
    EXPECT_EQ(inBar<BalancaPesoBarraTitulo>(), nullptr);
    EXPECT_EQ(inBar<SalesServerStatusIcon>(), nullptr);
    EXPECT_EQ(inBar<SalesVersionBadge>(), nullptr);
    EXPECT_EQ(inBar<SalesUpdateAction>(), nullptr);
    // tabs() is null when the bar has none, which is why the first half of this test asserts it
    // before use.
    EXPECT_EQ(m_bar->tabs(), nullptr);
    EXPECT_NE(inBar<UnidadeAtualSelector>(), nullptr);
    EXPECT_NE(inBar<QLabel>(u"tenantChipLabel"_s), nullptr);
    EXPECT_NE(inBar<NotificationBell>(), nullptr);
    EXPECT_NE(inBar<QLabel>(u"topBarUserName"_s), nullptr);

    // A restricted operator reads "Compra" and has no tabs.
    signIn(topBarUser(u"u"_s, u"usuario"_s), false, {u"nav.pedidos"_s});
    // The context asks for Venda, but for this role the title is Compra whatever title is passed
    // in.
    build(true, u"Venda"_s, u"/sales"_s);
    EXPECT_EQ(m_bar->titleText(), u"Compra"_s);
    EXPECT_EQ(m_bar->tabs(), nullptr);

    // Signed out: the menu and the title, nothing of a user.
    auth().setState(AuthState{});
    // Only the auth state was reset, which is enough to remove everything that belongs to a user.
    // The tabs come back, as it was the usuario role that took them away.
    build(true, u"Compra"_s, u"/sales"_s);
    EXPECT_NE(inBar<DesktopDrawerMenuButton>(), nullptr);
    EXPECT_EQ(m_bar->titleText(), u"Compra"_s);
    EXPECT_EQ(inBar<QWidget>(u"topBarUserGroup"_s), nullptr);
    EXPECT_EQ(inBar<SalesUpdateAction>(), nullptr);
    EXPECT_NE(m_bar->tabs(), nullptr);
}

TEST_F(SalesWindowTopBarTest, TabsFollowTheWindowsController) {
    signInMaster();
    build();
    // From the controller to the bar here, and from the bar to the controller with the click
    // below. QTabBar signals a change only when the index really changes, so mirroring both ways
    // comes to rest.
    m_controller->setCurrentIndex(2);
    EXPECT_EQ(m_bar->tabs()->currentIndex(), 2);
    QTabBar *tabs = m_bar->tabs();
    // A real mouse event in the middle of tab 1, which takes the same path as a user's click.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(m_controller->currentIndex(), 1);
    // A bar built later starts on the controller's tab.
    build();
    // The controller was left on 1 by the click, so a new bar that started on its own default of 0
    // would fail here.
    EXPECT_EQ(m_bar->tabs()->currentIndex(), 1);
}

TEST_F(SalesWindowTopBarTest, BranchLookAndConsolidatedView) {
    signInMaster();
    build();
    // Kept as the reference, so the test compares the branch look with the normal one and does not
    // depend on a fixed colour.
    const QColor plain = m_bar->surfaceColor();
    EXPECT_EQ(inBar<QWidget>(u"filialBanner"_s), nullptr);
    EXPECT_EQ(inBar<UnidadeConsolidadoBanner>(), nullptr);

    OrganizacaoContexto branch;
    // The current unit is the FILIAL one, and it is also in the list of units next to the MATRIZ.
    branch.unidadeAtual = {5, u"1005"_s, u"FILIAL"_s, u"Filial Centro"_s};
    branch.unidades = {{4, u"1004"_s, u"MATRIZ"_s, u"Matriz"_s}, branch.unidadeAtual};
    // The bar already exists and is not built again by the test, so it has to pick up the new unit
    // itself. Its contents may be replaced on the way, so each check looks them up again through
    // inBar().
    AppScope::root().get<OrganizacaoContextoController>().setState(branch);
    ASSERT_NE(inBar<QLabel>(u"filialBannerText"_s), nullptr);
    EXPECT_EQ(inBar<QLabel>(u"filialBannerText"_s)->text(), u"Operando na Filial — tema temporário ativo"_s);
    EXPECT_NE(m_bar->surfaceColor(), plain);

    // Copied from the branch context, so the list of units stays and only the mode and the current
    // unit differ.
    OrganizacaoContexto consolidated = branch;
    consolidated.modoConsolidado = true;
    consolidated.unidadeAtual = OrganizacaoUnidade::consolidado();
    // Saved before the controller changes, so that the stored context and the live one agree when
    // the bar reacts.
    OrganizacaoUnidadePreferences::saveContexto(consolidated, 4);
    AppScope::root().get<OrganizacaoContextoController>().setState(consolidated);
    EXPECT_EQ(inBar<QWidget>(u"filialBanner"_s), nullptr);
    // Leaving the branch restores the original colour exactly.
    EXPECT_EQ(m_bar->surfaceColor(), plain);
    EXPECT_NE(inBar<UnidadeConsolidadoBanner>(), nullptr);
}

TEST_F(SalesWindowTopBarTest, ServerStatusFollowsTheUpdater) {
    signInMaster();
    build();
    // The pointer is kept through all the status changes below, so this test relies on the icon
    // being updated in place and not replaced.
    auto *icon = inBar<SalesServerStatusIcon>();
    ASSERT_NE(icon, nullptr);
    struct Case {
        // Three states: online, offline, and empty for a server that has not been checked yet.
        std::optional<bool> online;
        QuarvGlyph glyph;
        QString tooltip;
    };
    const Case cases[] = {
        {true, QuarvGlyph::cloudDone, u"Status da conexao: online"_s},
        {false, QuarvGlyph::cloudOff, u"Status da conexao: offline"_s},
        {std::nullopt, QuarvGlyph::cloudQueue, u"Status da conexao: sem verificacao"_s},
    };
    for (const Case &c : cases) {
        // Starts from the current status, so only serverOnline differs from one case to the next.
        UpdateUiState state = updates().status();
        state.serverOnline = c.online;
        updates().statusNotifier().setState(state);
        EXPECT_EQ(icon->glyph(), c.glyph) << c.tooltip.toStdString();
        EXPECT_EQ(icon->toolTip(), c.tooltip);
    }
    // The last case left serverOnline empty, and an unchecked server takes the theme's outline
    // colour. Online uses a fixed colour of its own.
    EXPECT_EQ(icon->color(), AppColors::current().outline);
    setStatus({.serverOnline = true});
    EXPECT_EQ(icon->color(), QColor::fromRgba(SalesServerStatusIcon::kOnline));

    auto *badge = inBar<SalesVersionBadge>();
    setStatus({.currentVersion = u"3.7.0+479"_s});
    // The badge shortens the version as displayVersionShort does: the part from the plus sign on
    // is dropped, and an empty version shows a dash.
    EXPECT_EQ(badge->text(), u"Versão: 3.7.0"_s);
    setStatus({.currentVersion = u""_s});
    EXPECT_EQ(badge->text(), u"Versão: -"_s);
}

TEST_F(SalesWindowTopBarTest, UpdateActionStatesAndCountdown) {
    signInMaster();
    build();
    auto *action = inBar<SalesUpdateAction>();
    ASSERT_NE(action, nullptr);
    struct Case {
        const char *name;
        bool ready;
        bool critical;
        bool countdownActive;
        std::optional<int> seconds;
        QString label;
        QuarvGlyph glyph;
        QString countdown;
    };
    // A ready update is the condition for everything else: without it, the critical flag and a
    // running 30 s countdown change nothing. The countdown text needs all four at once: ready,
    // critical, countdown active and seconds above zero. So 45 s shows a text, while 0 s, unknown
    // seconds or an inactive countdown leave it empty.
    const Case cases[] = {
        {"up to date", false, false, false, std::nullopt, u"Atualizado"_s, QuarvGlyph::checkCircle, {}},
        {"critical flag alone is not an update", false, true, true, 30, u"Atualizado"_s, QuarvGlyph::checkCircle, {}},
        {"ready", true, false, false, std::nullopt, u"Atualizar"_s, QuarvGlyph::systemUpdate, {}},
        {"critical counting down", true, true, true, 45, u"Atualização crítica"_s, QuarvGlyph::errorOutline,
         u"Atualização crítica: o app será reiniciado em 45s"_s},
        {"critical, countdown not active", true, true, false, 45, u"Atualização crítica"_s, QuarvGlyph::errorOutline, {}},
        {"critical, no seconds left", true, true, true, 0, u"Atualização crítica"_s, QuarvGlyph::errorOutline, {}},
        {"critical, seconds unknown", true, true, true, std::nullopt, u"Atualização crítica"_s,
         QuarvGlyph::errorOutline, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The four fields are all assigned in every case, so nothing carries over from the
        // previous one.
        UpdateUiState state = updates().status();
        state.hasReadyUpdate = c.ready;
        state.isCriticalUpdate = c.critical;
        state.isCriticalCountdownActive = c.countdownActive;
        state.criticalCountdownSeconds = c.seconds;
        updates().statusNotifier().setState(state);
        EXPECT_EQ(action->label(), c.label);
        EXPECT_EQ(action->glyph(), c.glyph);
        EXPECT_EQ(action->shownCountdown(), c.countdown);
        // The button stays enabled even when the app is up to date. Only a check under way
        // disables it, as shown after the loop.
        EXPECT_TRUE(action->button()->isEnabled());
        EXPECT_FALSE(action->showsSpinner());
    }

    // A check under way: a spinner, and the button cannot be pressed.
    setStatus({.isChecking = true});
    EXPECT_TRUE(action->showsSpinner());
    EXPECT_FALSE(action->button()->isEnabled());
    setStatus({.isChecking = false});
    EXPECT_FALSE(action->showsSpinner());

    // With a ready update and nothing staged, pressing it asks the updater to
    // apply it, which finds nothing and clears the ready state.
    UpdateUiState ready = updates().status();
    // The last case of the table left a critical update, so the critical flag is cleared to reach
    // the plain Atualizar label.
    ready.hasReadyUpdate = true;
    ready.isCriticalUpdate = false;
    updates().statusNotifier().setState(ready);
    EXPECT_EQ(action->label(), u"Atualizar"_s);
    click(action->button());
    // Applying finishes after the click has returned. The label is read only once the state has
    // been cleared, because it follows that state.
    ASSERT_TRUE(waitUntil([&] { return !updates().status().hasReadyUpdate; }));
    EXPECT_EQ(action->label(), u"Atualizado"_s);
}

TEST_F(SalesWindowTopBarTest, LogoutEndsTheSessionAndGoesHome) {
    signInMaster();
    build();
    click(inBar<QToolButton>(u"topBarLogout"_s));
    ASSERT_TRUE(waitUntil([&] { return !m_went.isEmpty(); }));
    // One entry, so the logout navigates exactly once. The session must already have ended when
    // the route has been requested, which the next line checks without waiting again.
    EXPECT_EQ(m_went, QStringList{u"/"_s});
    EXPECT_EQ(auth().state().status, AuthStatus::unauthenticated);
    // The bar follows the session on its own.
    EXPECT_EQ(inBar<QWidget>(u"topBarUserGroup"_s), nullptr);
}
