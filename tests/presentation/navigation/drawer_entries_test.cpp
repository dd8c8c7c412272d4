/*
 * Checks the shell's titles and app bar per location, and whether the drawer lists the
 * truck-weighing entry, by calling the lookup functions directly without any widget. The drawer
 * test works through the shared permission provider, so it sets the rights before every query and
 * clears them at the end.
 */
#include "presentation/navigation/drawer_entries.h"

#include "utils/access/access_control.h"
#include "utils/access/permission_service.h"

#include <gtest/gtest.h>

#include <utility>

using namespace qv;
using namespace Qt::StringLiterals;

TEST(ShellTitlesTest, TitlesOfTheAppBarAndWhereItShows) {
    // Under "/sales" the submenu value picks the title, and without one it is "Compra", which is
    // also the answer for an unknown path. Deeper paths such as "/sales/settings/printers" take
    // the title of their section, and unrelated queries such as "?id=3" change nothing.
    const std::pair<const char *, const char *> cases[] = {
        {"/sales/dashboard", "Dashboard"},
        {"/sales", "Compra"},
        {"/sales?submenu=sale", "Venda"},
        {"/sales?submenu=partner", "Sócio"},
        {"/sales?submenu=purchase", "Compra"},
        {"/sales/finance", "Financeiro"},
        {"/sales/settings/printers", "Configurações"},
        {"/sales/inventory", "Estoque"},
        {"/sales/cacambas", "Caçambas"},
        {"/supplies", "Gestão de Suprimentos e Despesas"},
        {"/produtos-recuperados", "Loja de recuperados"},
        {"/sales/clients", "Clientes"},
        {"/sales/employees", "RH"},
        {"/sales/materials", "Materiais"},
        {"/sales/orders", "Pedidos"},
        {"/orders?id=3", "Pedidos"},
        {"/sales/pesagem-veicular", "Pesagem veículos"},
        {"/sales/administracao", "Administração"},
        {"/caixa?authCode=X", "Caixa"},
        {"/assinaturas-remotas", "Assinaturas remotas"},
        {"/sales/balanceiro", "Balanceiro"},
        {"/coletas-erp", "Coletas"},
        {"/fiscal/nfe", "NF-e"},
        {"/rota-desconhecida", "Compra"},
    };
    for (const auto &[location, title] : cases) {
        // The literals hold accented letters, so both sides are decoded as UTF-8 before they are
        // compared.
        EXPECT_EQ(shellTitleForLocation(QString::fromUtf8(location)), QString::fromUtf8(title)) << location;
    }
    EXPECT_FALSE(shellShowsAppBarFor(u"/sales/orders"_s));
    EXPECT_FALSE(shellShowsAppBarFor(u"/sales?submenu=sale"_s));
    EXPECT_TRUE(shellShowsAppBarFor(u"/caixa"_s));
}

// "Pesagem veículos" of the operation window's drawer follows the truck-weighing
// right, as its route does; the shell's drawer never lists it.
TEST(DrawerEntriesTest, TheTruckWeighingEntryFollowsItsRight) {
    UserAccount account;
    account.userId = 7;
    account.usuarioLogin = u"caixa1"_s;
    account.privilegio = u"usuario"_s;
    const std::optional<UserAccount> user = account;
    // Full access comes with an empty permission list on purpose: the entry must show without the
    // right being named.
    const struct {
        const char *name;
        bool fullAccess;
        QStringList permissions;
        bool listed;
    } cases[] = {
        {"a cashier without the right", false, {u"nav.pedidos"_s, u"nav.caixa"_s}, false},
        {"a scale operator without it", false, {u"nav.balanceiro"_s}, false},
        {"a user with the right", false, {u"nav.pedidos"_s, u"nav.pesagem_veicular"_s}, true},
        {"full access", true, {}, true},
    };
    // Builds the list anew on every call, so it reflects the rights set just before.
    auto titles = [&user](DrawerMenu menu) {
        QStringList out;
        for (const DrawerEntry &entry : visibleDrawerEntries(user, menu)) {
            out << entry.title;
        }
        return out;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        permissionServiceProvider().setFromLogin(c.fullAccess, c.permissions, true, u"usuario"_s);
        EXPECT_EQ(titles(DrawerMenu::operationWindow).contains(u"Pesagem veículos"_s), c.listed);
        // Entry and route are held to the same flag, so the drawer cannot offer a page that access
        // control refuses, nor hide one it allows.
        EXPECT_EQ(accessControlProvider().isRouteAllowed(u"/sales/pesagem-veicular"_s, user), c.listed);
        EXPECT_FALSE(titles(DrawerMenu::shell).contains(u"Pesagem veículos"_s));
    }
    // The provider outlives this test, and the last case left full access in it.
    permissionServiceProvider().clear();
}
