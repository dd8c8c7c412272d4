/*
 * Holds what the program knows of each sales view (name, title, route, permission code, page
 * prefix) in one static table, and turns paths, tab indexes and query values back into views and
 * submenus. The lookups by view go through row(), which uses the enum's value as an index, so the
 * table and the enum must keep the same order. The operations view is the exception: its title and
 * route are built from the submenu the caller passes. Text that is not recognised falls back to
 * the operations view or the purchase submenu, while a tab index out of range gives none.
 */
#include "presentation/features/sales/view/sales_view.h"

#include <iterator>

using namespace Qt::StringLiterals;

namespace qv {
namespace {

struct ViewRow {
    SalesView view;
    QString name;
    QString title;
    QString route;
    QString permission;
    QString pagePrefix;
};

// Built on the first call and kept until the program ends, so the references that row() hands out
// stay valid. A new view needs its row at the position of its enum value: orders has value 2 and
// is the third row.
const QList<ViewRow> &viewRows() {
    static const QList<ViewRow> rows = {
        {SalesView::dashboard, u"dashboard"_s, u"Dashboard"_s, u"/sales/dashboard"_s, u"nav.dashboard"_s,
         u"dashboard"_s},
        {SalesView::operations, u"operations"_s, QString(), u"/sales"_s, u"nav.operacoes"_s, u"operations"_s},
        {SalesView::orders, u"orders"_s, u"Pedidos"_s, u"/sales/orders"_s, u"nav.pedidos"_s, u"orders"_s},
        {SalesView::materials, u"materials"_s, u"Materiais"_s, u"/sales/materials"_s, u"nav.materiais"_s,
         u"materials"_s},
        {SalesView::clients, u"clients"_s, u"Clientes"_s, u"/sales/clients"_s, u"nav.clientes"_s, u"clients"_s},
        {SalesView::employees, u"employees"_s, QString(), u"/sales/employees"_s, u"nav.funcionarios"_s,
         u"employees"_s},
        {SalesView::inventory, u"inventory"_s, u"Estoque"_s, u"/sales/inventory"_s, u"nav.estoque"_s,
         u"inventory"_s},
        {SalesView::finance, u"finance"_s, u"Financeiro"_s, u"/sales/finance"_s, u"nav.financeiro"_s, u"finance"_s},
        {SalesView::cacambas, u"cacambas"_s, u"Caçambas"_s, u"/sales/cacambas"_s, u"nav.cacambas"_s,
         u"cacambas"_s},
        {SalesView::settings, u"settings"_s, u"Configurações"_s, u"/sales/settings"_s, u"nav.configuracoes"_s,
         u"settings"_s},
        {SalesView::balanceiro, u"balanceiro"_s, u"Balanceiro"_s, u"/sales/balanceiro"_s, u"nav.balanceiro"_s,
         u"balanceiro"_s},
        {SalesView::pesagemVeicular, u"pesagemVeicular"_s, u"Pesagem veículos"_s, u"/sales/pesagem-veicular"_s,
         u"nav.pesagem_veicular"_s, u"pesagem_veicular"_s},
        {SalesView::administracao, u"administracao"_s, u"Administração"_s, u"/sales/administracao"_s,
         u"nav.administracao"_s, u"administracao"_s},
    };
    return rows;
}

// SalesView::finance has value 7 and so reads the eighth row. The value must be a declared one,
// since at() needs an index inside the list.
const ViewRow &row(SalesView view) { return viewRows().at(static_cast<int>(view)); }

}  // namespace

const QList<SalesView> &allSalesViews() {
    // Runs once and takes the views from the table, so the list cannot differ from it in content
    // or order.
    static const QList<SalesView> views = [] {
        QList<SalesView> out;
        for (const ViewRow &r : viewRows()) {
            out.append(r.view);
        }
        return out;
    }();
    return views;
}

QString salesViewName(SalesView view) { return row(view).name; }

QString salesViewEnumText(SalesView view) { return u"SalesView."_s + salesViewName(view); }

QString salesViewTitle(SalesView view, SalesSubmenu submenu) {
    // The submenu counts for the operations view alone: with sale it gives "Venda". The employees
    // row has no title, so that view gives an empty string.
    return view == SalesView::operations ? salesSubmenuTitle(submenu) : row(view).title;
}

QString salesViewRoute(SalesView view, SalesSubmenu submenu) {
    if (view == SalesView::operations) {
        // The partner submenu gives "/sales?submenu=partner".
        return u"/sales?submenu="_s + salesSubmenuQueryValue(submenu);
    }
    return row(view).route;
}

QString salesViewPermissionCode(SalesView view) { return row(view).permission; }

QString salesViewPageStoragePrefix(SalesView view) { return row(view).pagePrefix; }

SalesView salesViewForPath(const QString &path) {
    // Compared whole, because "/sales" as a prefix would match every other route as well.
    if (path == u"/sales"_s) {
        return SalesView::operations;
    }
    // Tested in this order; the first prefix that matches decides.
    static const struct {
        QString prefix;
        SalesView view;
    } prefixes[] = {
        {u"/sales/dashboard"_s, SalesView::dashboard},
        {u"/sales/materials"_s, SalesView::materials},
        {u"/sales/clients"_s, SalesView::clients},
        {u"/sales/employees"_s, SalesView::employees},
        {u"/sales/inventory"_s, SalesView::inventory},
        {u"/sales/finance"_s, SalesView::finance},
        {u"/sales/cacambas"_s, SalesView::cacambas},
        {u"/sales/settings"_s, SalesView::settings},
        {u"/sales/balanceiro"_s, SalesView::balanceiro},
        {u"/sales/pesagem-veicular"_s, SalesView::pesagemVeicular},
        {u"/sales/administracao"_s, SalesView::administracao},
        {u"/sales/orders"_s, SalesView::orders},
    };
    for (const auto &p : prefixes) {
        // Deeper paths count too: "/sales/orders/15" gives the orders view. No prefix in the list
        // begins another one; a longer prefix added later must stand before the shorter one it
        // begins with.
        if (path.startsWith(p.prefix)) {
            return p.view;
        }
    }
    return SalesView::operations;
}

QString salesSubmenuName(SalesSubmenu submenu) {
    switch (submenu) {
    case SalesSubmenu::purchase:
        return u"purchase"_s;
    case SalesSubmenu::sale:
        return u"sale"_s;
    case SalesSubmenu::partner:
        return u"partner"_s;
    }
    // Reached only by a value outside the enum.
    return u"purchase"_s;
}

QString salesSubmenuEnumText(SalesSubmenu submenu) { return u"SalesSubmenu."_s + salesSubmenuName(submenu); }

// These words become part of the route, so a renamed one must also change in
// salesSubmenuFromQueryValue(), which reads them back.
QString salesSubmenuQueryValue(SalesSubmenu submenu) { return salesSubmenuName(submenu); }

QString salesSubmenuTitle(SalesSubmenu submenu) {
    switch (submenu) {
    case SalesSubmenu::purchase:
        return u"Compra"_s;
    case SalesSubmenu::sale:
        return u"Venda"_s;
    case SalesSubmenu::partner:
        return u"Sócio"_s;
    }
    return u"Compra"_s;
}

int salesSubmenuTabIndex(SalesSubmenu submenu) { return static_cast<int>(submenu); }

std::optional<SalesSubmenu> salesSubmenuForTabIndex(int index) {
    // Checked before the cast, so that no undeclared value gets out. The 2 is the last submenu,
    // partner, and must grow with the enum.
    if (index < 0 || index > 2) {
        return std::nullopt;
    }
    return static_cast<SalesSubmenu>(index);
}

SalesSubmenu salesSubmenuFromQueryValue(const QString &value) {
    // The comparison is exact and minds case: "Sale" gives purchase. The word "purchase" itself
    // has no test and arrives through the last return.
    if (value == u"sale"_s) {
        return SalesSubmenu::sale;
    }
    if (value == u"partner"_s) {
        return SalesSubmenu::partner;
    }
    return SalesSubmenu::purchase;
}

}  // namespace qv
