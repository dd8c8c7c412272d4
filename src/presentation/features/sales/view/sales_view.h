#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace qv {

// The views of the operation window, in their order (the order is the value).
enum class SalesView {
    dashboard,
    operations,
    orders,
    materials,
    clients,
    employees,
    inventory,
    finance,
    cacambas,
    settings,
    balanceiro,
    pesagemVeicular,
    administracao,
};

// The submenus of the operations view, in the order of their tabs.
enum class SalesSubmenu { purchase, sale, partner };

// Every view in its order.
const QList<SalesView> &allSalesViews();

// "operations", "pesagemVeicular", ...: the value's name, part of the body's key.
QString salesViewName(SalesView view);
// "SalesView." and the name.
QString salesViewEnumText(SalesView view);
// The title of the view in the top bar ("Estoque"); for the operations view
// the title of its submenu, which the caller supplies.
QString salesViewTitle(SalesView view, SalesSubmenu submenu = SalesSubmenu::purchase);
// The route that shows the view; the operations view's route carries the
// submenu's query value.
QString salesViewRoute(SalesView view, SalesSubmenu submenu = SalesSubmenu::purchase);
// The code of the right that opens the view ("nav.estoque").
QString salesViewPermissionCode(SalesView view);
// The prefix of the page key of the view's content ("pesagem_veicular").
QString salesViewPageStoragePrefix(SalesView view);

// The view that a location's path shows: "/sales" and anything without a known
// prefix give the operations view.
SalesView salesViewForPath(const QString &path);

// "purchase", "sale", "partner".
QString salesSubmenuName(SalesSubmenu submenu);
QString salesSubmenuEnumText(SalesSubmenu submenu);
// The query value of "submenu" (the same words as the names).
QString salesSubmenuQueryValue(SalesSubmenu submenu);
// "Compra", "Venda", "Sócio".
QString salesSubmenuTitle(SalesSubmenu submenu);
int salesSubmenuTabIndex(SalesSubmenu submenu);
// Index 0, 1 or 2; none for any other index.
std::optional<SalesSubmenu> salesSubmenuForTabIndex(int index);
// "sale" and "partner" give their submenus; any other text the purchase one.
SalesSubmenu salesSubmenuFromQueryValue(const QString &value);

}  // namespace qv
