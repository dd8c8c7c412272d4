/*
 * Keeps the drawer entries in fixed tables and answers which of them a user sees and what title a
 * location carries. The operation window's table is derived once from the shell's, so a new shell
 * entry reaches both menus unless the copy loop drops it. The tables stay as built; what varies is
 * each entry's isVisible, which asks the access providers on every call. Titles come from separate
 * rules on the location's path, so a new page needs a rule there too or it is titled "Compra".
 */
#include "presentation/navigation/drawer_entries.h"

#include "domain/permission_codes.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "utils/access/access_control.h"
#include "utils/access/permission_service.h"

#include <QUrl>
#include <QUrlQuery>

namespace qv {
namespace {

using DrawerUser = std::optional<UserAccount>;

// The entries' colours in the classic drawer look.
constexpr QRgb kEntryOrange = 0xFFFF9800;
constexpr QRgb kEntryTeal = 0xFF009688;

// The rights of the session open now.
AccessControl &drawerRights() { return accessControlProvider(); }

// The weaker of the two shared rules: a usuario-like user who is not balanceiro-like passes here
// but not in drawerNeither, and so sees "Pedidos" but not "Financeiro".
bool drawerNotBalanceiro(const DrawerUser &user) { return !drawerRights().isBalanceiroLike(user); }

// Where an entry joins this with a further right, this test comes first, so the right alone does
// not show the entry to a balanceiro-like or usuario-like user.
bool drawerNeither(const DrawerUser &user) {
    return !drawerRights().isBalanceiroLike(user) && !drawerRights().isUsuarioLike(user);
}

const QList<DrawerEntry> &shellDrawerEntries() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The initialisers are positional and must follow the order of DrawerEntry's fields.
    // Each needs a callable at the end: visibleDrawerEntries calls isVisible untested, and an
    // empty std::function throws.
    static const QList<DrawerEntry> entries = {
        {QStringLiteral("Dashboard"), {}, {}, QuarvGlyph::dashboard, kEntryOrange, QStringLiteral("/sales/dashboard"),
         QStringLiteral("Dashboard"), false,
         [](const DrawerUser &u) { return drawerNotBalanceiro(u) && drawerRights().canAccessDashboard(u); }},
        {QStringLiteral("Operações"), {}, QStringLiteral("F3"), QuarvGlyph::work, kEntryOrange,
         QStringLiteral("/sales?submenu=purchase"), QStringLiteral("Compra"), false, drawerNotBalanceiro},
        {QStringLiteral("Pedidos"), {}, QStringLiteral("F4"), QuarvGlyph::listAlt, kEntryOrange,
         QStringLiteral("/sales/orders"), QStringLiteral("Pedidos"), false, drawerNotBalanceiro},
        {QStringLiteral("Financeiro"), {}, {}, QuarvGlyph::wallet, kEntryOrange, QStringLiteral("/sales/finance"),
         QStringLiteral("Financeiro"), false, drawerNeither},
        {QStringLiteral("Materiais"), {}, {}, QuarvGlyph::inventory, kEntryOrange, QStringLiteral("/sales/materials"),
         QStringLiteral("Materiais"), false, drawerNeither},
        {QStringLiteral("Clientes"), {}, {}, QuarvGlyph::people, kEntryOrange, QStringLiteral("/sales/clients"),
         QStringLiteral("Clientes"), false, drawerNeither},
        {QStringLiteral("Estoque"), {}, {}, QuarvGlyph::warehouse, kEntryOrange, QStringLiteral("/sales/inventory"),
         QStringLiteral("Estoque"), false, drawerNeither},
        {QStringLiteral("Caixa"), {}, {}, QuarvGlyph::pointOfSale, kEntryOrange, QStringLiteral("/caixa"),
         QStringLiteral("Caixa"), false,
         [](const DrawerUser &u) { return drawerNotBalanceiro(u) && drawerRights().canAccessCaixa(u); }},
        {QStringLiteral("Suprimentos / Despesas"), {}, {}, QuarvGlyph::inventory, kEntryOrange,
         QStringLiteral("/supplies"), QStringLiteral("Suprimentos / Despesas"), false, drawerNeither},
        {QStringLiteral("Loja de recuperados"), {}, {}, QuarvGlyph::recycling, kEntryTeal,
         QStringLiteral("/produtos-recuperados"), QStringLiteral("Loja de recuperados"), true,
         [](const DrawerUser &u) { return drawerRights().canShowLojaMenu(u); }},
        {QStringLiteral("Balanceiro"), {}, {}, QuarvGlyph::scale, kEntryOrange, QStringLiteral("/sales/balanceiro"),
         QStringLiteral("Balanceiro"), false,
         [](const DrawerUser &) { return permissionServiceProvider().has(permission::kNavBalanceiro); }},
        {QStringLiteral("Caçambas"), {}, {}, QuarvGlyph::localShipping, kEntryOrange,
         QStringLiteral("/sales/cacambas"), QStringLiteral("Caçambas"), false, drawerNeither},
        {QStringLiteral("RH"), QStringLiteral("Recursos Humanos"), {}, QuarvGlyph::badge, kEntryOrange,
         QStringLiteral("/sales/employees"), QStringLiteral("RH"), false, drawerNeither},
        {QStringLiteral("Coletas"), QStringLiteral("Em desenvolvimento"), {}, QuarvGlyph::localShipping,
         kEntryOrange, QStringLiteral("/coletas-erp"), QStringLiteral("Coletas"), false,
         [](const DrawerUser &u) {
             // The parentheses matter: && binds tighter than ||, so without them a master or
             // gerente would skip the drawerNeither test.
             return drawerNeither(u) &&
                    (permissionServiceProvider().has(permission::kNavColetas) || drawerRights().isMasterOrGerente(u));
         }},
        {QStringLiteral("Assinaturas remotas"), QStringLiteral("Código para cliente assinar no Velmora"), {},
         QuarvGlyph::draw, kEntryOrange, QStringLiteral("/assinaturas-remotas"),
         QStringLiteral("Assinaturas remotas"), false,
         [](const DrawerUser &u) {
             return drawerNeither(u) &&
                    (drawerRights().canGenerateOrderTermo(u) || drawerRights().isMasterOrGerente(u));
         }},
        {QStringLiteral("Administração"), QStringLiteral("Usuários · Auditoria · Perfis · Organização"), {},
         QuarvGlyph::adminPanel, kEntryOrange, QStringLiteral("/sales/administracao"),
         QStringLiteral("Administração"), false,
         [](const DrawerUser &u) { return drawerNeither(u) && drawerRights().canAdministration(u); }},
        {QStringLiteral("Configurações"), {}, {}, QuarvGlyph::settings, kEntryOrange,
         QStringLiteral("/sales/settings"), QStringLiteral("Configurações"), false, drawerNeither},
    };
    return entries;
}

}  // namespace

// The operation window lists the same features without the key labels and
// the collections entry, names the administration's sections without the
// organisation, and adds the vehicle weighing view after the scale operator's,
// for the users with its right (as "Balanceiro" follows its own).
const QList<DrawerEntry> &drawerEntries(DrawerMenu menu) {
    if (menu == DrawerMenu::shell) {
        return shellDrawerEntries();
    }
    // The lambda runs once, on the first request for this menu. The shell's 17 entries become 17
    // again: one is skipped and one is added.
    static const QList<DrawerEntry> entries = [] {
        QList<DrawerEntry> out;
        for (DrawerEntry entry : shellDrawerEntries()) {
            // Entries are recognised by path, not by title. If one of the paths tested in this
            // loop changes in the shell's table, it must change here too, or the skip, the shorter
            // subtitle or the insertion silently stops happening.
            if (entry.path == QLatin1String("/coletas-erp")) {
                continue;
            }
            entry.trailing.clear();
            if (entry.path == QLatin1String("/sales/administracao")) {
                entry.subtitle = QStringLiteral("Usuários · Auditoria · Perfis");
            }
            out.append(entry);
            // Tested after the append, so the extra entry lands directly behind this one wherever
            // it stands in the shell's table.
            if (entry.path == QLatin1String("/sales/balanceiro")) {
                out.append({QStringLiteral("Pesagem veículos"), QStringLiteral("Ticket entrada/saída sucata"), {},
                            QuarvGlyph::localShipping, kEntryOrange, QStringLiteral("/sales/pesagem-veicular"),
                            QStringLiteral("Pesagem veículos"), false, [](const DrawerUser &) {
                                // The permission service is asked without the user, so the answer
                                // does not depend on the account given to visibleDrawerEntries.
                                return permissionServiceProvider().has(permission::kNavPesagemVeicular);
                            }});
            }
        }
        return out;
    }();
    return entries;
}

// Copies the entries whose rule passes, in table order. The result is a snapshot: after a login, a
// logout or a change of rights it has to be asked for again. An empty user is handed to the rules
// as it is.
QList<DrawerEntry> visibleDrawerEntries(const std::optional<UserAccount> &user, DrawerMenu menu) {
    QList<DrawerEntry> out;
    for (const DrawerEntry &entry : drawerEntries(menu)) {
        if (entry.isVisible(user)) {
            out.append(entry);
        }
    }
    return out;
}

QString shellTitleForLocation(const QString &location) {
    // Parsed as a URL to keep the query out of the path tests: "/sales?submenu=sale" has the path
    // "/sales" and is titled "Venda".
    const QUrl url(location);
    const QString path = url.path();
    const auto starts = [&path](const char *prefix) { return path.startsWith(QLatin1String(prefix)); };
    if (starts("/sales/dashboard")) {
        return QStringLiteral("Dashboard");
    }
    // An exact match, unlike the other tests: as a prefix, "/sales" would also catch
    // "/sales/orders" before the table below is reached.
    if (path == QLatin1String("/sales")) {
        const QString submenu = QUrlQuery(url).queryItemValue(QStringLiteral("submenu"), QUrl::FullyDecoded);
        if (submenu == QLatin1String("sale")) {
            return QStringLiteral("Venda");
        }
        if (submenu == QLatin1String("partner")) {
            return QStringLiteral("Sócio");
        }
        return QStringLiteral("Compra");
    }
    struct Rule {
        const char *prefix;
        const char *title;
    };
    static const Rule rules[] = {
        {"/sales/finance", "Financeiro"},
        {"/sales/settings", "Configurações"},
        {"/sales/inventory", "Estoque"},
        {"/sales/cacambas", "Caçambas"},
        {"/supplies", "Gestão de Suprimentos e Despesas"},
        {"/produtos-recuperados", "Loja de recuperados"},
        {"/sales/clients", "Clientes"},
        {"/sales/employees", "RH"},
        {"/sales/materials", "Materiais"},
        {"/sales/orders", "Pedidos"},
        {"/orders", "Pedidos"},
        {"/sales/pesagem-veicular", "Pesagem veículos"},
        {"/sales/administracao", "Administração"},
        {"/caixa", "Caixa"},
        {"/assinaturas-remotas", "Assinaturas remotas"},
        {"/sales/balanceiro", "Balanceiro"},
        // Not "Compra" over the collections panel and the fiscal module.
        {"/coletas-erp", "Coletas"},
        {"/fiscal", "NF-e"},
    };
    // The first matching prefix wins, so "/sales/orders/42" is titled "Pedidos". No prefix in the
    // table begins another; a broader one would have to stand after the longer ones.
    for (const Rule &rule : rules) {
        if (starts(rule.prefix)) {
            return QString::fromUtf8(rule.title);
        }
    }
    return QStringLiteral("Compra");
}

bool shellShowsAppBarFor(const QString &location) {
    // Only the path counts: "/caixa?from=/sales" keeps the app bar, "/sales/orders" does not.
    return !QUrl(location).path().startsWith(QLatin1String("/sales"));
}

}  // namespace qv
