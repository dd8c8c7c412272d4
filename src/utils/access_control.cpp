/*
 * Turns permission codes and role words into yes-or-no answers for screens, actions and routes.
 * Many tests have two modes: once a permission set is loaded the codes decide, and before that the
 * user's role word stands in. isMaster() overrides the codes in the tests that call it, while
 * others rely on the codes alone. isRouteAllowed() brings the screen tests together for
 * navigation. Nothing is stored here, so an answer can change as soon as the set or the user does.
 */
#include "utils/access_control.h"

#include "utils/coletas_access.h"
#include "utils/permission_service.h"

#include <functional>
#include <initializer_list>

using namespace Qt::StringLiterals;

namespace qv {
namespace {

bool has(const QString &code) { return PermissionService::has(code); }
bool loaded() { return PermissionService::loaded(); }

// Without a user the key is empty, so it equals none of the role words tested in this code.
QString role(const AccessControl::User &user) {
    return user ? AccessControl::roleKey(user->privilegio) : QString();
}

// The words must be given in lower case, because the user's key has been lower-cased and the
// comparison is exact.
bool roleIs(const AccessControl::User &user, std::initializer_list<QStringView> words) {
    const QString key = role(user);
    for (QStringView word : words) {
        if (key == word) {
            return true;
        }
    }
    return false;
}

bool hasAny(std::initializer_list<QStringView> codes) {
    for (QStringView code : codes) {
        if (has(code.toString())) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The same trimming and lower-casing as in PermissionCatalog::permissionsForPrivilege(), so "
// Gerente " counts as gerente in both places.
QString AccessControl::roleKey(const std::optional<QString> &value) {
    return value ? value->trimmed().toLower() : QString();
}

// --- role tests ---

bool AccessControl::isMaster(const User &user) {
    // Three independent sources, any of which is enough: the loaded set, the flag on the user and
    // the role word. The first one works even without a user.
    if (PermissionService::fullAccess()) {
        return true;
    }
    if (user && user->isMaster) {
        return true;
    }
    return roleIs(user, {u"master", u"administrador"});
}

bool AccessControl::isMasterOrGerente(const User &user) { return isMaster(user) || roleIs(user, {u"gerente"}); }

// With a set loaded, the menus held define the kind of operator and the role word is ignored: a
// usuario whose set has nav.balanceiro but not nav.pedidos counts as balanceiro here.
bool AccessControl::isBalanceiroLike(const User &user) {
    if (loaded()) {
        return has(u"nav.balanceiro"_s) && !has(u"nav.pedidos"_s);
    }
    return roleIs(user, {u"balanceiro"});
}

// The counterpart for order operators. Adding nav.materiais to such a profile takes its user out
// of this class, and with that possibly out of isRestrictedOperator().
bool AccessControl::isUsuarioLike(const User &user) {
    if (loaded()) {
        return has(u"nav.pedidos"_s) && !has(u"nav.materiais"_s);
    }
    return roleIs(user, {u"usuario"});
}

bool AccessControl::isRestrictedOperator(const User &user) { return isBalanceiroLike(user) || isUsuarioLike(user); }

bool AccessControl::isManagerLike(const User &user) { return roleIs(user, {u"gerente", u"administrador", u"master"}); }

// --- screens and menus ---

bool AccessControl::canAdministration(const User &user) {
    return isMaster(user) || (loaded() && has(u"nav.administracao"_s));
}

bool AccessControl::canAccessDashboard(const User &user) {
    if (isMaster(user) || roleIs(user, {u"gerente", u"administrador"})) {
        return true;
    }
    return loaded() && has(u"nav.dashboard"_s);
}

bool AccessControl::canAccessCaixa(const User &user) {
    if (isMaster(user)) {
        return true;
    }
    // One action code is enough to open the screen, even if nav.caixa is missing.
    // caixa.confirmar_pagamento is not in the list, since it also serves the orders screen.
    if (loaded()) {
        return hasAny({u"nav.caixa", u"caixa.acessar", u"caixa.abrir", u"caixa.fechar", u"caixa.estornar",
                       u"caixa.revisar_compra_restrita"});
    }
    // Before loading, everyone but balanceiro passes, a missing user included.
    return !roleIs(user, {u"balanceiro"});
}

bool AccessControl::canAccessPedidosScreen(const User &user) {
    if (isMaster(user)) {
        return true;
    }
    if (loaded()) {
        return has(u"nav.pedidos"_s);
    }
    // Reached before loading, so isBalanceiroLike() takes its role-word branch here.
    return !isBalanceiroLike(user);
}

bool AccessControl::canAccessCompraScreen(const User &user) {
    // Open to everyone until a set is loaded, after which the menu code or the screen's own code
    // is required.
    if (!loaded()) {
        return true;
    }
    return isMaster(user) || hasAny({u"nav.operacoes", u"operacoes.compra.acessar"});
}

bool AccessControl::canAccessLoja(const User &user) {
    // The menu code or one of the entry actions opens the store, so a set that holds the actions
    // without the menu still gets in.
    return isMaster(user) || has(u"nav.produtos_recuperados"_s) || canRecuperadosAlgumaAcao(user);
}

bool AccessControl::canShowLojaMenu(const User &user) { return canAccessLoja(user); }

bool AccessControl::canShowNotificationBell() {
    if (!loaded()) {
        return false;
    }
    return PermissionService::fullAccess() || has(u"sistema.icone_notificacoes"_s);
}

// --- orders and purchase ---

bool AccessControl::isPurchaseRestrictedMode(const User &user) {
    if (!loaded()) {
        return false;
    }
    // This code restricts its holder. Without the exemption for masters, a set containing every
    // code would put them into restricted mode.
    return !isMaster(user) && has(u"operacoes.compra.modo_restrito"_s);
}

bool AccessControl::canShowPurchaseMaterialSuggestionPrice(const User &user) {
    if (!loaded()) {
        return true;
    }
    // The suggestion code matters in restricted mode alone; outside it the price is shown whether
    // or not the code is held.
    if (isPurchaseRestrictedMode(user)) {
        return has(u"operacoes.compra.exibir_preco_sugestao"_s);
    }
    return true;
}

bool AccessControl::canEditPurchasePrice(const User &user) {
    if (!loaded()) {
        return !roleIs(user, {u"balanceiro"});
    }
    // Restricted mode wins over operacoes.compra.editar_preco, so a profile with both codes cannot
    // edit the price.
    if (isPurchaseRestrictedMode(user)) {
        return false;
    }
    return has(u"operacoes.compra.editar_preco"_s);
}

bool AccessControl::onlyOwnOrders(const User &user) {
    if (!loaded()) {
        return roleIs(user, {u"usuario"});
    }
    // False has two meanings: the user may see the orders of others, or may not list orders at
    // all. A caller must not read it as permission to list.
    return has(u"pedidos.listar"_s) && !has(u"pedidos.ver_outros_usuarios"_s);
}

bool AccessControl::canFilteredQuantity(const User &user) {
    if (!loaded()) {
        return roleIs(user, {u"master", u"gerente"});
    }
    return has(u"pedidos.quantidade_filtrada"_s);
}

bool AccessControl::canViewOrderProfit(const User &user) {
    // With a set loaded the code alone counts, so a gerente whose profile lacks it is refused. The
    // role words apply just until loading. Several tests below follow the same pattern.
    return loaded() ? has(u"pedidos.ver_lucro"_s) : isManagerLike(user);
}

bool AccessControl::canGenerateOrderTermo(const User &user) {
    return isMaster(user) || (loaded() && has(u"pedidos.termo_digital"_s));
}

// These order tests take no user and have no role fallback; the answer is whatever the permission
// service gives for the code.
bool AccessControl::canEditOrder() { return has(u"pedidos.editar"_s); }
bool AccessControl::canDeleteOrder() { return has(u"pedidos.excluir"_s); }
bool AccessControl::canConfirmOrderPayment() { return has(u"caixa.confirmar_pagamento"_s); }
bool AccessControl::canOrderAttachments() { return has(u"pedidos.anexos.visualizar"_s); }
bool AccessControl::canAddOrderAttachments() { return has(u"pedidos.anexos.adicionar"_s); }
bool AccessControl::canDeleteOrderAttachments() { return has(u"pedidos.anexos.excluir"_s); }

bool AccessControl::canReviewRestrictedPurchase(const User &user) {
    return loaded() ? has(u"caixa.revisar_compra_restrita"_s) : isManagerLike(user);
}

// --- clients, stock, payees, users, administration ---

bool AccessControl::canViewClientAccount(const User &user) {
    return loaded() ? has(u"clientes.extrato"_s) : isManagerLike(user);
}

bool AccessControl::canClientAccountEntry(const User &user) {
    return loaded() ? has(u"clientes.extrato.lancamento"_s) : isManagerLike(user);
}

bool AccessControl::canCreateClient(const User &user) {
    return loaded() ? has(u"clientes.cadastrar"_s) : isManagerLike(user);
}

bool AccessControl::canEditClient(const User &user) {
    return loaded() ? has(u"clientes.editar"_s) : isManagerLike(user);
}

bool AccessControl::canClientScore(const User &user) {
    return loaded() ? has(u"clientes.score"_s) : isManagerLike(user);
}

bool AccessControl::canViewStockValues(const User &user) {
    return loaded() ? has(u"estoque.ver_valores"_s) : isManagerLike(user);
}

bool AccessControl::canViewPagamentoDocumentos(const User &user) {
    // Unlike the client and stock tests above, this one lets a master through before the code is
    // looked at.
    if (isMaster(user)) {
        return true;
    }
    return loaded() ? has(u"pagamentos.documentos.visualizar"_s) : isManagerLike(user);
}

bool AccessControl::canCreateUsers(const User &user) {
    // Before loading, masters alone pass; a gerente gets no fallback for managing users. The tests
    // below for users, audit and profiles work the same way.
    return isMaster(user) || (loaded() && has(u"admin.usuarios.criar"_s));
}

bool AccessControl::canEditUsers(const User &user) {
    return isMaster(user) || (loaded() && has(u"admin.usuarios.editar"_s));
}

bool AccessControl::canDeleteUsers(const User &user) {
    return isMaster(user) || (loaded() && has(u"admin.usuarios.excluir"_s));
}

bool AccessControl::canResetUserPassword(const User &user) {
    return isMaster(user) || (loaded() && has(u"admin.usuarios.resetar_senha"_s));
}

bool AccessControl::canViewAudit(const User &user) {
    return isMaster(user) || (loaded() && has(u"admin.auditoria"_s));
}

bool AccessControl::canManageProfiles(const User &user) {
    return isMaster(user) || (loaded() && has(u"admin.perfis.gerenciar"_s));
}

// --- store of recovered products ---

bool AccessControl::canRecuperados(const QString &code, const User &user) {
    if (!loaded()) {
        return isManagerLike(user);
    }
    // recuperados.gerenciar stands for each single store action, so a profile with that one code
    // passes all the store tests below.
    return has(u"recuperados.gerenciar"_s) || has(code);
}

bool AccessControl::canRecuperadosVenda(const User &user) {
    return canRecuperados(u"recuperados.venda.acessar"_s, user);
}
bool AccessControl::canRecuperadosVendaRegistrar(const User &user) {
    return canRecuperados(u"recuperados.venda.registrar"_s, user);
}
bool AccessControl::canRecuperadosVendaImprimir(const User &user) {
    return canRecuperados(u"recuperados.venda.imprimir"_s, user);
}
bool AccessControl::canRecuperadosVendaCancelar(const User &user) {
    return canRecuperados(u"recuperados.venda.cancelar"_s, user);
}
bool AccessControl::canRecuperadosHistorico(const User &user) {
    return canRecuperados(u"recuperados.historico.visualizar"_s, user);
}
bool AccessControl::canRecuperadosCatalogoVer(const User &user) {
    return canRecuperados(u"recuperados.catalogo.visualizar"_s, user);
}
bool AccessControl::canRecuperadosCatalogoCadastrar(const User &user) {
    return canRecuperados(u"recuperados.catalogo.cadastrar"_s, user);
}
bool AccessControl::canRecuperadosCatalogoEditar(const User &user) {
    return canRecuperados(u"recuperados.catalogo.editar"_s, user);
}
bool AccessControl::canRecuperadosCatalogoEstoque(const User &user) {
    return canRecuperados(u"recuperados.catalogo.estoque_entrada"_s, user);
}
bool AccessControl::canRecuperadosCatalogoImagem(const User &user) {
    return canRecuperados(u"recuperados.catalogo.imagem"_s, user);
}

bool AccessControl::canRecuperadosAlgumaAcao(const User &user) {
    // Looks at the three ways into the store: sale, history and catalogue. A set with just
    // recuperados.venda.imprimir gives false here, though canAccessLoja() can still pass through
    // the menu code.
    return canRecuperadosVenda(user) || canRecuperadosHistorico(user) || canRecuperadosCatalogoVer(user);
}

// --- routes ---

bool AccessControl::isRouteAllowed(const QString &route, const User &user) {
    // Field-collection users and all others are kept apart first: the former reach just their own
    // routes, the latter none of those. This must come before the rules below, which let an
    // unmatched route through.
    if (ColetasAccess::isColetasUser(user)) {
        return ColetasAccess::isColetasRoute(route);
    }
    if (ColetasAccess::isColetasRoute(route)) {
        return false;
    }
    // Returns at once, so a route such as "/administracao/clientes" needs the administration right
    // and is not also tested against nav.clientes.
    if (route.contains(u"administracao"_s)) {
        return canAdministration(user);
    }

    // One condition on routes: the text to look for, whether it must stand at the start, and the
    // test to pass. The test is a function so that it runs just for routes the rule applies to.
    struct Rule {
        QStringView fragment;
        bool prefixOnly;
        std::function<bool()> passes;
    };
    // Builds a test for a single code. The pointer is copied into the inner lambda and refers to a
    // string literal, which outlives the rules.
    const auto code = [](const char16_t *c) { return [c] { return has(QString::fromUtf16(c)); }; };
    const Rule rules[] = {
        {u"balanceiro", false, code(u"nav.balanceiro")},
        {u"pesagem", false, code(u"nav.pesagem_veicular")},
        {u"/dashboard", false, [&] { return canAccessDashboard(user); }},
        {u"/materiais", false, code(u"nav.materiais")},
        {u"/clientes", false, code(u"nav.clientes")},
        {u"/funcionarios", false, code(u"nav.funcionarios")},
        {u"/estoque", false, code(u"nav.estoque")},
        {u"/financeiro", false, code(u"nav.financeiro")},
        {u"/cacambas", false, code(u"nav.cacambas")},
        {u"/pedidos", false, code(u"nav.pedidos")},
        {u"/orders", false, code(u"nav.pedidos")},
        {u"/caixa", false, [&] { return canAccessCaixa(user); }},
        {u"/produtos-recuperados", true, [&] { return canAccessLoja(user); }},
        {u"/suprimentos", false, code(u"nav.suprimentos")},
        {u"/coletas-erp", false,
         [&] { return has(u"nav.coletas"_s) || isMaster(user) || isMasterOrGerente(user); }},
        {u"/configuracoes", false, code(u"nav.configuracoes")},
    };
    // Every matching rule must pass, not just the first. "/balanceiro/pedidos" matches two and
    // needs both nav.balanceiro and nav.pedidos. The match is by substring and case-sensitive, so
    // a new fragment can also catch longer routes that contain it.
    for (const Rule &rule : rules) {
        const bool applies = rule.prefixOnly ? route.startsWith(rule.fragment) : route.contains(rule.fragment);
        if (applies && !rule.passes()) {
            return false;
        }
    }
    // A route that no rule matches is allowed, so a new screen stays open to all but
    // field-collection users until a rule is added for it.
    return true;
}

}  // namespace qv
