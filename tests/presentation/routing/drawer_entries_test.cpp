/*
 * Checks the title the shell gives for a table of locations, query included, and then whether the
 * app bar shows for three locations.
 */
#include "presentation/routing/drawer_entries.h"

#include <gtest/gtest.h>

#include <utility>

using namespace qv;
using namespace Qt::StringLiterals;

TEST(ShellTitlesTest, TitlesOfTheAppBarAndWhereItShows) {
    // The query can change the title: "/sales" alone gives "Compra", submenu=sale gives "Venda".
    // In "/orders?id=3" it does not, and the title stays "Pedidos".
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
        {"/coletas-erp", "Compra"},
    };
    // Both sides are read as UTF-8 because titles such as "Caçambas" hold accents; the streamed
    // location tells which row failed.
    for (const auto &[location, title] : cases) {
        EXPECT_EQ(shellTitleForLocation(QString::fromUtf8(location)), QString::fromUtf8(title)) << location;
    }
    // "/sales/orders" has a title above yet shows no app bar.
    EXPECT_FALSE(shellShowsAppBarFor(u"/sales/orders"_s));
    EXPECT_FALSE(shellShowsAppBarFor(u"/sales?submenu=sale"_s));
    EXPECT_TRUE(shellShowsAppBarFor(u"/caixa"_s));
}
