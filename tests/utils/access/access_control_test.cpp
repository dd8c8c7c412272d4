/*
 * Checks how the permission codes loaded at login, the role word and the master flag of a user
 * together decide what AccessControl allows and which routes open. The fixture pairs a
 * PermissionService with an AccessControl that reads it, so a test loads a set with setFromLogin
 * and then asks the access object, which answers from the latest load. Three states matter
 * throughout: nothing loaded, a set loaded (perhaps empty) and full access. Tables of cases run
 * many checks through member function pointers, with the row's name in the failure message. The
 * last test leaves the fixture and follows the root AppScope's own providers through begin, renew
 * and end of a session.
 */
#include "async_helpers.h"

#include "core/state/app_scope.h"
#include "utils/access/access_control.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/access/coletas_access.h"
#include "utils/access/permission_catalog.h"
#include "utils/access/permission_service.h"
#include "utils/pix/pix_txid_cache.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

using User = AccessControl::User;

// The role is stored exactly as given, so capitals and blanks reach the checks as a login might
// deliver them. The master flag is separate from the role word: account(u"usuario"_s, true) is an
// ordinary role with the flag set.
UserAccount account(const QString &role, bool isMaster = false, std::optional<QString> perfil = std::nullopt) {
    UserAccount user;
    user.userId = 7;
    user.usuarioLogin = u"operador"_s;
    user.privilegio = role;
    user.isMaster = isMaster;
    user.perfilCodigo = std::move(perfil);
    return user;
}

// Builds the list from UTF-16 literals, each read up to its terminating null. Order and duplicates
// are kept.
QStringList codes(std::initializer_list<const char16_t *> list) {
    QStringList out;
    for (const char16_t *code : list) {
        out.append(QString::fromUtf16(code));
    }
    return out;
}

// GoogleTest builds a new fixture for every test, so each one starts with nothing loaded.
class AccessControlTest : public ::testing::Test {
protected:
    PermissionService permissions;
    // Must stay declared after the service: members are built in the order of declaration, and
    // this one is built from the service and reads it on later checks.
    AccessControl access{permissions};
};

}  // namespace

TEST_F(AccessControlTest, PermissionServiceLoadsTrimsAndClears) {
    EXPECT_FALSE(permissions.loaded());
    EXPECT_FALSE(permissions.has(u"nav.caixa"_s));

    // Five entries leave two codes: the first is trimmed, the null and the blank ones are dropped,
    // the fourth repeats the first, and the last keeps its capitals as a code of its own.
    permissions.setFromLogin(false, {u" nav.caixa "_s, QString(), u"  "_s, u"nav.caixa"_s, u"Nav.Pedidos"_s},
                                    true, u"gerente"_s);
    EXPECT_TRUE(permissions.loaded());
    EXPECT_FALSE(permissions.fullAccess());
    EXPECT_EQ(permissions.grantedCodes(), (QStringList{u"nav.caixa"_s, u"Nav.Pedidos"_s}));
    EXPECT_TRUE(permissions.has(u"nav.caixa"_s));
    EXPECT_FALSE(permissions.has(u"nav.pedidos"_s));  // case matters
    EXPECT_FALSE(permissions.has(QString()));

    // The copy does not follow later loads.
    const QSet<QString> before = permissions.granted();
    // A load replaces the set instead of adding to it, so the two codes of the first load are gone
    // afterwards.
    permissions.setFromLogin(false, {u"nav.estoque"_s}, true, std::nullopt);
    EXPECT_EQ(before.size(), 2);
    EXPECT_EQ(permissions.granted(), QSet<QString>{u"nav.estoque"_s});

    // Clearing returns to the state before a login, which is not the same as a loaded empty list:
    // the role rules apply again.
    permissions.clear();
    EXPECT_FALSE(permissions.loaded());
    EXPECT_TRUE(permissions.granted().isEmpty());
    EXPECT_FALSE(permissions.has(u"nav.estoque"_s));
}

// The order of precedence is full access first, then the list if its key was present or it holds
// anything, and the role's defaults last.
TEST_F(AccessControlTest, WhichListALoginLoads) {
    struct Case {
        const char *what;
        bool fullAccess;
        QStringList list;
        // Tells an empty list that was sent from no list at all: the first grants nothing, the
        // second falls back to the role.
        bool keyPresent;
        std::optional<QString> role;
        QStringList expected;
    };
    const Case cases[] = {
        {"full access gives the catalogue", true, {u"nav.caixa"_s}, true, u"usuario"_s, PermissionCatalog::allCodes()},
        {"a present empty list grants nothing", false, {}, true, u"gerente"_s, {}},
        {"a list without the key still counts", false, {u"nav.caixa"_s}, false, u"gerente"_s, {u"nav.caixa"_s}},
        {"no key and no list: role defaults", false, {}, false, u"Balanceiro"_s,
         PermissionCatalog::permissionsForPrivilege(u"balanceiro"_s)},
        {"no key, no role: usuario defaults", false, {}, false, std::nullopt,
         PermissionCatalog::permissionsForPrivilege(u"usuario"_s)},
        {"no key, administrador: everything", false, {}, false, u"administrador"_s, PermissionCatalog::allCodes()},
    };
    // The rows load one after another with no clear between them, so each also shows that nothing
    // is left of the row before. The second row, for instance, must lose both the catalogue and
    // the full access flag of the first.
    for (const Case &c : cases) {
        permissions.setFromLogin(c.fullAccess, c.list, c.keyPresent, c.role);
        EXPECT_EQ(permissions.grantedCodes(), c.expected) << c.what;
        // Holding every code is not full access: the administrador row gets the whole catalogue
        // while the flag stays false.
        EXPECT_EQ(permissions.fullAccess(), c.fullAccess) << c.what;
    }
}

TEST_F(AccessControlTest, BeforeAnyLoginChecksFollowTheRoleWord) {
    // An empty optional: nobody is signed in.
    const User none;
    const User gerente = account(u"Gerente"_s);
    const User balanceiro = account(u" balanceiro "_s);
    const User usuario = account(u"usuario"_s);
    const User master = account(u"master"_s);
    // Shows where the flag and the role word part ways. This user passes isMaster, yet
    // canViewOrderProfit stays closed, which the word "master" would open.
    const User flagged = account(u"usuario"_s, true);

    // Has-based checks are closed.
    EXPECT_FALSE(access.canEditOrder());
    // This check takes no user, so there is no role word to fall back on and only a loaded code
    // can open it.
    EXPECT_FALSE(access.canConfirmOrderPayment());
    EXPECT_FALSE(access.canShowNotificationBell());
    // False here means unrestricted. The mode comes from a granted code, so with nothing loaded no
    // restriction applies.
    EXPECT_FALSE(access.isPurchaseRestrictedMode(usuario));

    struct Case {
        const char *check;
        bool (AccessControl::*fn)(const User &) const;
        // The expected answers, in the same order as the users above and the calls in the loop.
        // All are bool, so a swapped column would still compile.
        bool none, gerente, balanceiro, usuario, master, flagged;
    };
    // Without a loaded set some checks stay open even to nobody, while others need a fitting role.
    // canAccessCaixa is true for none and false only for balanceiro; canAccessDashboard is false
    // for none and true for gerente.
    const Case cases[] = {
        {"isMaster", &AccessControl::isMaster, false, false, false, false, true, true},
        {"isMasterOrGerente", &AccessControl::isMasterOrGerente, false, true, false, false, true, true},
        {"isBalanceiroLike", &AccessControl::isBalanceiroLike, false, false, true, false, false, false},
        {"isUsuarioLike", &AccessControl::isUsuarioLike, false, false, false, true, false, true},
        {"isRestrictedOperator", &AccessControl::isRestrictedOperator, false, false, true, true, false, true},
        {"canAdministration", &AccessControl::canAdministration, false, false, false, false, true, true},
        {"canAccessDashboard", &AccessControl::canAccessDashboard, false, true, false, false, true, true},
        {"canAccessCaixa", &AccessControl::canAccessCaixa, true, true, false, true, true, true},
        {"canAccessPedidosScreen", &AccessControl::canAccessPedidosScreen, true, true, false, true, true, true},
        {"canAccessCompraScreen", &AccessControl::canAccessCompraScreen, true, true, true, true, true, true},
        {"canAccessLoja", &AccessControl::canAccessLoja, false, true, false, false, true, true},
        {"canEditPurchasePrice", &AccessControl::canEditPurchasePrice, true, true, false, true, true, true},
        {"canShowPurchaseMaterialSuggestionPrice", &AccessControl::canShowPurchaseMaterialSuggestionPrice, true, true,
         true, true, true, true},
        {"onlyOwnOrders", &AccessControl::onlyOwnOrders, false, false, false, true, false, true},
        {"canFilteredQuantity", &AccessControl::canFilteredQuantity, false, true, false, false, true, false},
        {"canViewOrderProfit", &AccessControl::canViewOrderProfit, false, true, false, false, true, false},
        {"canGenerateOrderTermo", &AccessControl::canGenerateOrderTermo, false, false, false, false, true, true},
        {"canReviewRestrictedPurchase", &AccessControl::canReviewRestrictedPurchase, false, true, false, false, true,
         false},
        {"canViewClientAccount", &AccessControl::canViewClientAccount, false, true, false, false, true, false},
        {"canViewStockValues", &AccessControl::canViewStockValues, false, true, false, false, true, false},
        {"canViewPagamentoDocumentos", &AccessControl::canViewPagamentoDocumentos, false, true, false, false, true,
         true},
        {"canCreateUsers", &AccessControl::canCreateUsers, false, false, false, false, true, true},
        {"canManageProfiles", &AccessControl::canManageProfiles, false, false, false, false, true, true},
        {"canRecuperadosVenda", &AccessControl::canRecuperadosVenda, false, true, false, false, true, false},
    };
    for (const Case &c : cases) {
        // The parentheses around the member pointer are required, since a call binds tighter than
        // the .* operator.
        EXPECT_EQ((access.*c.fn)(none), c.none) << c.check << " / none";
        EXPECT_EQ((access.*c.fn)(gerente), c.gerente) << c.check << " / gerente";
        EXPECT_EQ((access.*c.fn)(balanceiro), c.balanceiro) << c.check << " / balanceiro";
        EXPECT_EQ((access.*c.fn)(usuario), c.usuario) << c.check << " / usuario";
        EXPECT_EQ((access.*c.fn)(master), c.master) << c.check << " / master";
        EXPECT_EQ((access.*c.fn)(flagged), c.flagged) << c.check << " / master flag";
    }
}

TEST_F(AccessControlTest, FullAccessPassesEveryCodeCheck) {
    // The list is empty on purpose: what passes below comes from the full access flag, not from
    // codes.
    permissions.setFromLogin(true, {}, true, u"master"_s);
    const User user = account(u"usuario"_s);  // the role word no longer matters
    // Under full access the code itself is not looked at, so even an empty or unknown one passes.
    // A plain loaded set refuses the empty code.
    EXPECT_TRUE(permissions.has(QString()));
    EXPECT_TRUE(permissions.has(u"nao.existe"_s));
    EXPECT_TRUE(access.isMaster(user));
    EXPECT_TRUE(access.canConfirmOrderPayment());
    EXPECT_TRUE(access.canShowNotificationBell());
    EXPECT_FALSE(access.isPurchaseRestrictedMode(user));  // a master is never restricted
    EXPECT_TRUE(access.canEditPurchasePrice(user));
    EXPECT_TRUE(access.canAccessLoja(user));
    EXPECT_TRUE(access.isRouteAllowed(u"/sales/balanceiro"_s, user));
    // Full access does not reach the field-collection routes: they ask who the user is, and this
    // one has neither the profile nor the role for them.
    EXPECT_FALSE(access.isRouteAllowed(u"/coletas"_s, user));
}

TEST_F(AccessControlTest, EmptyListLeavesOnlyRoleRules) {
    // The present key matters: with false in its place, the defaults of gerente would be loaded
    // and the code checks below would no longer meet an empty set.
    permissions.setFromLogin(false, {}, true, u"gerente"_s);
    const User gerente = account(u"gerente"_s);
    const User admin = account(u"Administrador"_s);
    // The dashboard stays open to a manager by role even after a load, unlike the cash desk on the
    // next line.
    EXPECT_TRUE(access.canAccessDashboard(gerente));
    EXPECT_FALSE(access.canAccessCaixa(gerente));
    EXPECT_FALSE(access.canViewOrderProfit(gerente));  // loaded: the code decides
    EXPECT_FALSE(access.canAdministration(gerente));
    EXPECT_FALSE(access.canAccessCompraScreen(gerente));
    // Only restricted mode closes this check, and an empty set does not hold that code.
    EXPECT_TRUE(access.canShowPurchaseMaterialSuggestionPrice(gerente));
    // The role is read from the user passed in, not from the one given at the load: the set was
    // loaded for gerente, yet this user still passes as an administrator.
    EXPECT_TRUE(access.canAdministration(admin));
    EXPECT_TRUE(access.canManageProfiles(admin));
    EXPECT_TRUE(access.canAccessCaixa(admin));
    EXPECT_TRUE(access.canGenerateOrderTermo(admin));
    EXPECT_FALSE(access.canEditOrder());
}

TEST_F(AccessControlTest, BalanceiroDefaultsMakeARestrictedOperator) {
    // Neither key nor list, so the service fills in the role's defaults from the catalogue.
    permissions.setFromLogin(false, {}, false, u"Balanceiro"_s);
    const User user = account(u"Balanceiro"_s);
    // Tied to the catalogue: adding or removing a default code of this role changes the number.
    EXPECT_EQ(permissions.granted().size(), 12);
    EXPECT_TRUE(access.isBalanceiroLike(user));
    EXPECT_FALSE(access.isUsuarioLike(user));
    EXPECT_TRUE(access.isRestrictedOperator(user));
    EXPECT_FALSE(access.canAccessPedidosScreen(user));
    // The route has to agree with the screen check above it, or a closed screen could still be
    // reached by its path.
    EXPECT_FALSE(access.isRouteAllowed(u"/sales/orders"_s, user));
    EXPECT_TRUE(access.isRouteAllowed(u"/sales/balanceiro"_s, user));
    EXPECT_TRUE(access.isRouteAllowed(u"/sales/pesagem-veicular"_s, user));
    EXPECT_FALSE(access.canAccessCaixa(user));
    EXPECT_FALSE(access.canEditPurchasePrice(user));
}

TEST_F(AccessControlTest, CodeChecksWithALoadedSet) {
    // The role stays the same for all rows, so the differences between them come from the granted
    // codes.
    const User user = account(u"usuario"_s);
    struct Case {
        const char *what;
        QStringList granted;
        bool (AccessControl::*fn)(const User &) const;
        bool expected;
    };
    // Restricted mode wins over a granted price edit: with both codes, canEditPurchasePrice is
    // false. The suggestion price has a code that brings it back within the mode. onlyOwnOrders is
    // a limit, not a right, so it is true with "pedidos.listar" alone and turns false once
    // "pedidos.ver_outros_usuarios" is added.
    const Case cases[] = {
        {"payment alone does not open the cash desk", codes({u"caixa.confirmar_pagamento"}),
         &AccessControl::canAccessCaixa, false},
        {"any cash action opens it", codes({u"caixa.estornar"}), &AccessControl::canAccessCaixa, true},
        {"restricted mode", codes({u"operacoes.compra.modo_restrito", u"operacoes.compra.editar_preco"}),
         &AccessControl::isPurchaseRestrictedMode, true},
        {"restricted mode forbids price edit",
         codes({u"operacoes.compra.modo_restrito", u"operacoes.compra.editar_preco"}),
         &AccessControl::canEditPurchasePrice, false},
        {"restricted mode hides suggestion price", codes({u"operacoes.compra.modo_restrito"}),
         &AccessControl::canShowPurchaseMaterialSuggestionPrice, false},
        {"restricted mode with suggestion price",
         codes({u"operacoes.compra.modo_restrito", u"operacoes.compra.exibir_preco_sugestao"}),
         &AccessControl::canShowPurchaseMaterialSuggestionPrice, true},
        {"price edit by code", codes({u"operacoes.compra.editar_preco"}), &AccessControl::canEditPurchasePrice, true},
        {"own orders", codes({u"pedidos.listar"}), &AccessControl::onlyOwnOrders, true},
        {"others' orders", codes({u"pedidos.listar", u"pedidos.ver_outros_usuarios"}), &AccessControl::onlyOwnOrders,
         false},
        {"usuario-like", codes({u"nav.pedidos"}), &AccessControl::isUsuarioLike, true},
        {"not usuario-like with materials", codes({u"nav.pedidos", u"nav.materiais"}), &AccessControl::isUsuarioLike,
         false},
        {"store by legacy code", codes({u"recuperados.gerenciar"}), &AccessControl::canRecuperadosCatalogoImagem, true},
        {"store action opens the store", codes({u"recuperados.historico.visualizar"}), &AccessControl::canAccessLoja,
         true},
        {"store register alone is not an action of the menu", codes({u"recuperados.venda.registrar"}),
         &AccessControl::canShowLojaMenu, false},
        {"compra by operations menu", codes({u"nav.operacoes"}), &AccessControl::canAccessCompraScreen, true},
        {"dashboard by code", codes({u"nav.dashboard"}), &AccessControl::canAccessDashboard, true},
        {"users by code", codes({u"admin.usuarios.resetar_senha"}), &AccessControl::canResetUserPassword, true},
    };
    for (const Case &c : cases) {
        permissions.setFromLogin(false, c.granted, true, user->privilegio);
        EXPECT_EQ((access.*c.fn)(user), c.expected) << c.what;
    }

    // Kept out of the table because these two checks take no user and do not fit its function
    // pointer. The same code opens the payment but not the bell.
    permissions.setFromLogin(false, codes({u"caixa.confirmar_pagamento"}), true, u"usuario"_s);
    EXPECT_TRUE(access.canConfirmOrderPayment());
    EXPECT_FALSE(access.canShowNotificationBell());
}

TEST_F(AccessControlTest, RoutesFollowTheirRules) {
    const User user = account(u"usuario"_s);
    struct Case {
        const char *route;
        QStringList granted;
        bool expected;
    };
    // Loaded with the key present, so it stays an empty set and does not turn into the role's
    // defaults.
    const QStringList nothing;
    // A query does not hide the path: "/sales/orders?id=3" still needs "nav.pedidos". Rules add
    // up: "/sales/pedidos/caixa" fails with "nav.pedidos" alone and passes once "nav.caixa" joins
    // it. The last two rows stay closed to this user even with the whole catalogue.
    const Case cases[] = {
        {"/sales", nothing, true},
        {"/sales/administracao", codes({u"nav.administracao"}), true},
        {"/sales/administracao", codes({u"nav.pedidos"}), false},
        // Only the administration rule is read for its routes.
        {"/administracao/balanceiro", codes({u"nav.administracao"}), true},
        {"/sales/balanceiro", codes({u"nav.balanceiro"}), true},
        {"/sales/balanceiro", nothing, false},
        {"/sales/pesagem", nothing, false},
        {"/sales/dashboard", codes({u"nav.dashboard"}), true},
        {"/sales/dashboard", nothing, false},
        {"/sales/materiais", codes({u"nav.materiais"}), true},
        {"/sales/clientes/12", nothing, false},
        {"/sales/funcionarios", codes({u"nav.funcionarios"}), true},
        {"/sales/estoque", nothing, false},
        {"/sales/financeiro", codes({u"nav.financeiro"}), true},
        {"/sales/cacambas", nothing, false},
        {"/sales/pedidos", codes({u"nav.pedidos"}), true},
        {"/sales/orders?id=3", nothing, false},
        {"/sales/orders?id=3", codes({u"nav.pedidos"}), true},
        {"/sales/caixa", codes({u"caixa.abrir"}), true},
        {"/sales/caixa", codes({u"caixa.confirmar_pagamento"}), false},
        {"/produtos-recuperados", codes({u"nav.produtos_recuperados"}), true},
        {"/produtos-recuperados", nothing, false},
        {"/sales/produtos-recuperados", nothing, true},  // only a route beginning with it is checked
        {"/sales/suprimentos", nothing, false},
        // The supplies screen's own route follows the same right.
        {"/supplies", codes({u"nav.suprimentos"}), true},
        {"/supplies", codes({u"suprimentos.gerenciar", u"nav.funcionarios"}), false},
        {"/supplies", nothing, false},
        {"/sales/coletas-erp", codes({u"nav.coletas"}), true},
        {"/sales/coletas-erp", nothing, false},
        {"/sales/configuracoes", codes({u"nav.configuracoes"}), true},
        // Every rule a route holds must pass.
        {"/sales/pedidos/caixa", codes({u"nav.pedidos"}), false},
        {"/sales/pedidos/caixa", codes({u"nav.pedidos", u"nav.caixa"}), true},
        {"/coletas", PermissionCatalog::allCodes(), false},
        {"/coletas/login", PermissionCatalog::allCodes(), false},
    };
    for (const Case &c : cases) {
        permissions.setFromLogin(false, c.granted, true, user->privilegio);
        EXPECT_EQ(access.isRouteAllowed(QString::fromUtf8(c.route), user), c.expected)
            << c.route << " with " << c.granted.join(u',').toStdString();
    }

    // A manager reaches the field-collection panel of the yard by role.
    permissions.setFromLogin(false, {}, true, u"gerente"_s);
    // The loaded list is empty, so the role alone opens this route; the table above shows it
    // closed to usuario with the same empty list.
    EXPECT_TRUE(access.isRouteAllowed(u"/sales/coletas-erp"_s, account(u"gerente"_s)));
    // Before a login the dashboard rule falls back to the role.
    permissions.clear();
    EXPECT_TRUE(access.isRouteAllowed(u"/sales/dashboard"_s, account(u"gerente"_s)));
    // With neither a set nor a user there is no role to fall back on, so the route stays closed.
    EXPECT_FALSE(access.isRouteAllowed(u"/sales/dashboard"_s, std::nullopt));
}

TEST_F(AccessControlTest, FieldCollectionUsersReachOnlyTheirRoutes) {
    struct UserCase {
        const char *what;
        User user;
        bool coletas;
    };
    // Either the profile or the role is enough, compared without regard to blanks or capitals. The
    // first row shows that the profile counts even for a master with the flag set.
    const UserCase users[] = {
        {"profile with blanks and capitals", account(u"master"_s, true, u"  Coletas "_s), true},
        {"profile coleta", account(u"usuario"_s, false, u"coleta"_s), true},
        {"role motorista", account(u"Motorista"_s), true},
        {"role coletas", account(u" COLETAS"_s), true},
        {"ordinary user", account(u"usuario"_s, false, u"caixa"_s), false},
        {"nobody", std::nullopt, false},
    };
    for (const UserCase &c : users) {
        EXPECT_EQ(ColetasAccess::isColetasUser(c.user), c.coletas) << c.what;
    }

    EXPECT_TRUE(ColetasAccess::isColetasRoute(u"/coletas"_s));
    EXPECT_TRUE(ColetasAccess::isColetasRoute(u" /coletas/detalhe/5?x=1"_s));
    EXPECT_TRUE(ColetasAccess::isColetasRoute(u"/coletas?aba=2"_s));
    // The match ends at a whole path segment: the same letters followed by "-erp" are another
    // route, while a slash, a query or the end of the text is accepted.
    EXPECT_FALSE(ColetasAccess::isColetasRoute(u"/coletas-erp"_s));
    EXPECT_FALSE(ColetasAccess::isColetasRoute(u"/sales/coletas"_s));

    // The widest rights a login can load, to show that they do not lead a field-collection user
    // out of the collection routes.
    permissions.setFromLogin(true, {}, true, u"master"_s);
    const User driver = account(u"master"_s, true, u"Coletas"_s);
    EXPECT_TRUE(access.isRouteAllowed(u"/coletas/detalhe/5"_s, driver));
    EXPECT_TRUE(access.isRouteAllowed(u"/coletas"_s, driver));
    EXPECT_FALSE(access.isRouteAllowed(u"/sales"_s, driver));
    // The yard's own panel for collections lies under "/sales", so it is closed to the driver as
    // well.
    EXPECT_FALSE(access.isRouteAllowed(u"/sales/coletas-erp"_s, driver));
}

TEST(SessionRightsTest, AUnitSwitchKeepsTheLoginsRightsAndDropsTheUnitsCaches) {
    // This scope is shared by the whole program, not owned by the test, so what is loaded here
    // lasts until the session ends below.
    AppScope &root = AppScope::root();
    root.beginSession();
    permissionServiceProvider().setFromLogin(false, {u"nav.caixa"_s}, true, u"usuario"_s);
    AuthPreferences::saveCodigoCliente(u"1005"_s);
    runTask(PixTxidCache::ensureLoaded());
    // The saved code "1005" comes out as tenant 5. This is an assertion that stops the test,
    // because the cache must really be loaded for its later absence to mean anything.
    ASSERT_EQ(PixTxidCache::tenantCode(), 5);

    // Renewing drops what belongs to the unit, such as the PIX cache, but must leave the login's
    // rights alone.
    root.renewSession();
    EXPECT_TRUE(accessControlProvider().canAccessCaixa(std::nullopt));
    EXPECT_FALSE(PixTxidCache::isLoaded());

    root.endSession();
    EXPECT_FALSE(permissionServiceProvider().loaded());
    // With nothing loaded the role word decides again, and balanceiro is the role it closes the
    // cash desk to. A check without a user would pass here, as in the table for the time before a
    // login.
    EXPECT_FALSE(accessControlProvider().canAccessCaixa(account(u"balanceiro"_s)));
}
