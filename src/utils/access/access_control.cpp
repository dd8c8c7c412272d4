/*
 * Answers what a user may see or do from three sources: the loaded permission set, the account's
 * master flag and its role word. Many checks branch on loaded(): with a set they look up
 * permission codes, without one they fall back to role words or a fixed answer, and that fallback
 * is open in some checks and closed in others. Screen checks build on the role tests, and
 * isRouteAllowed joins them for the router. The object keeps only a reference to the permission
 * service, so every answer reflects the service at the moment of the call.
 */
#include "utils/access/access_control.h"

#include "core/state/app_scope.h"
#include "domain/permission_codes.h"
#include "utils/access/coletas_access.h"
#include "utils/access/permission_service.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace qv {

using namespace permission;

namespace {

QString role(const AccessControl::User &user) {
    return user ? AccessControl::roleKey(user->privilegio) : QString();
}

// The words must be given in lower case, because the role is lower-cased before the exact
// comparison. An absent user has an empty role and matches none of the words used here.
bool roleIs(const AccessControl::User &user, std::initializer_list<QStringView> words) {
    const QString key = role(user);
    for (QStringView word : words) {
        if (key == word) {
            return true;
        }
    }
    return false;
}

}  // namespace

AccessControl::AccessControl(AppScope &scope) : AccessControl(scope.get<PermissionService>()) {}

// Only a reference is kept, so the permission service must outlive this object.
AccessControl::AccessControl(const PermissionService &permissions) : m_permissions(permissions) {}

bool AccessControl::has(QLatin1StringView code) const { return m_permissions.has(code); }

bool AccessControl::loaded() const { return m_permissions.loaded(); }

bool AccessControl::hasAny(std::initializer_list<QLatin1StringView> codes) const {
    for (QLatin1StringView code : codes) {
        if (has(code)) {
            return true;
        }
    }
    return false;
}

AccessControl &accessControlProvider(AppScope &scope) { return scope.get<AccessControl>(); }

AccessControl &accessControlProvider() { return accessControlProvider(AppScope::root()); }

QString AccessControl::roleKey(const std::optional<QString> &value) {
    return value ? value->trimmed().toLower() : QString();
}

// --- role tests ---

bool AccessControl::isMaster(const User &user) const {
    // Full access in the permission service is enough by itself, even when no user is passed. The
    // account's flag and the role word are tried after it, whether or not a set is loaded.
    if (m_permissions.fullAccess()) {
        return true;
    }
    if (user && user->isMaster) {
        return true;
    }
    return roleIs(user, {u"master", u"administrador"});
}

// The word "gerente" counts here even when a set is loaded; the set cannot take it away.
bool AccessControl::isMasterOrGerente(const User &user) const { return isMaster(user) || roleIs(user, {u"gerente"}); }

bool AccessControl::isBalanceiroLike(const User &user) const {
    // With a set loaded the role word is ignored: holding the balanceiro screen without the orders
    // screen is what makes the user count as one. Granting kNavPedidos therefore turns this answer
    // to false.
    if (loaded()) {
        return has(kNavBalanceiro) && !has(kNavPedidos);
    }
    return roleIs(user, {u"balanceiro"});
}

bool AccessControl::isUsuarioLike(const User &user) const {
    // Same idea one step up: orders without materials. A user holding both codes is not treated as
    // restricted.
    if (loaded()) {
        return has(kNavPedidos) && !has(kNavMateriais);
    }
    return roleIs(user, {u"usuario"});
}

bool AccessControl::isRestrictedOperator(const User &user) const {
    return isBalanceiroLike(user) || isUsuarioLike(user);
}

// Reads the role word alone, neither the permission set nor the account's master flag. The checks
// below use it as their answer while no set is loaded.
bool AccessControl::isManagerLike(const User &user) const {
    return roleIs(user, {u"gerente", u"administrador", u"master"});
}

// --- screens and menus ---

bool AccessControl::canAdministration(const User &user) const {
    return isMaster(user) || (loaded() && has(kNavAdministracao));
}

bool AccessControl::canAccessDashboard(const User &user) const {
    // A "gerente" gets the dashboard by role word, even if the loaded set lacks kNavDashboard.
    if (isMaster(user) || roleIs(user, {u"gerente", u"administrador"})) {
        return true;
    }
    return loaded() && has(kNavDashboard);
}

bool AccessControl::canAccessCaixa(const User &user) const {
    if (isMaster(user)) {
        return true;
    }
    if (loaded()) {
        // Any single cash right opens the screen, so a user who may only review restricted
        // purchases can still reach it.
        return hasAny({kNavCaixa, kCaixaAcessar, kCaixaAbrir, kCaixaFechar, kCaixaEstornar,
                       kCaixaRevisarCompraRestrita});
    }
    // Before a set is loaded this is open to everyone but "balanceiro", an absent user included.
    return !roleIs(user, {u"balanceiro"});
}

bool AccessControl::canAccessPedidosScreen(const User &user) const {
    if (isMaster(user)) {
        return true;
    }
    if (loaded()) {
        return has(kNavPedidos);
    }
    // No set is loaded at this point, so isBalanceiroLike decides by the role word here.
    return !isBalanceiroLike(user);
}

bool AccessControl::canAccessCompraScreen(const User &user) const {
    // Open to all until the set arrives; codes and master status count only afterwards.
    if (!loaded()) {
        return true;
    }
    return isMaster(user) || hasAny({kNavOperacoes, kOperacoesCompraAcessar});
}

bool AccessControl::canAccessLoja(const User &user) const {
    return isMaster(user) || has(kNavProdutosRecuperados) || canRecuperadosAlgumaAcao(user);
}

bool AccessControl::canShowLojaMenu(const User &user) const { return canAccessLoja(user); }

bool AccessControl::canShowNotificationBell() const {
    // No user is passed, so there is no role to fall back on and the bell stays hidden until a set
    // is loaded.
    if (!loaded()) {
        return false;
    }
    return m_permissions.fullAccess() || has(kSistemaIconeNotificacoes);
}

// --- orders and purchase ---

bool AccessControl::isPurchaseRestrictedMode(const User &user) const {
    if (!loaded()) {
        return false;
    }
    // This code restricts instead of granting, so a master is exempt even when the set contains
    // it.
    return !isMaster(user) && has(kOperacoesCompraModoRestrito);
}

bool AccessControl::canShowPurchaseMaterialSuggestionPrice(const User &user) const {
    if (!loaded()) {
        return true;
    }
    // The suggestion price is hidden only in restricted mode without its own code; outside that
    // mode it needs no right.
    if (isPurchaseRestrictedMode(user)) {
        return has(kOperacoesCompraExibirPrecoSugestao);
    }
    return true;
}

bool AccessControl::canEditPurchasePrice(const User &user) const {
    if (!loaded()) {
        return !roleIs(user, {u"balanceiro"});
    }
    // Tested before the edit right so that restriction wins: a non-master holding both
    // kOperacoesCompraModoRestrito and kOperacoesCompraEditarPreco may not edit the price.
    if (isPurchaseRestrictedMode(user)) {
        return false;
    }
    return has(kOperacoesCompraEditarPreco);
}

bool AccessControl::onlyOwnOrders(const User &user) const {
    if (!loaded()) {
        return roleIs(user, {u"usuario"});
    }
    // True is a limit, not a right. False does not prove access to other users' orders, since it
    // is also the answer when kPedidosListar is missing.
    return has(kPedidosListar) && !has(kPedidosVerOutrosUsuarios);
}

bool AccessControl::canFilteredQuantity(const User &user) const {
    if (!loaded()) {
        return roleIs(user, {u"master", u"gerente"});
    }
    return has(kPedidosQuantidadeFiltrada);
}

bool AccessControl::canViewOrderProfit(const User &user) const {
    // Once a set is loaded the code alone decides and the role word no longer counts. The client
    // and stock checks below follow the same pattern.
    return loaded() ? has(kPedidosVerLucro) : isManagerLike(user);
}

bool AccessControl::canGenerateOrderTermo(const User &user) const {
    // A master passes with or without a set, while anyone else is refused until one is loaded. The
    // user administration checks below share this pattern.
    return isMaster(user) || (loaded() && has(kPedidosTermoDigital));
}

// These six ask the permission service directly, with no role fallback and no test of loaded().
bool AccessControl::canEditOrder() const { return has(kPedidosEditar); }
bool AccessControl::canDeleteOrder() const { return has(kPedidosExcluir); }
bool AccessControl::canConfirmOrderPayment() const { return has(kCaixaConfirmarPagamento); }
bool AccessControl::canOrderAttachments() const { return has(kPedidosAnexosVisualizar); }
bool AccessControl::canAddOrderAttachments() const { return has(kPedidosAnexosAdicionar); }
bool AccessControl::canDeleteOrderAttachments() const { return has(kPedidosAnexosExcluir); }

bool AccessControl::canReviewRestrictedPurchase(const User &user) const {
    return loaded() ? has(kCaixaRevisarCompraRestrita) : isManagerLike(user);
}

// --- clients, stock, payees, users, administration ---

bool AccessControl::canViewClientAccount(const User &user) const {
    return loaded() ? has(kClientesExtrato) : isManagerLike(user);
}

bool AccessControl::canClientAccountEntry(const User &user) const {
    return loaded() ? has(kClientesExtratoLancamento) : isManagerLike(user);
}

bool AccessControl::canCreateClient(const User &user) const {
    return loaded() ? has(kClientesCadastrar) : isManagerLike(user);
}

bool AccessControl::canEditClient(const User &user) const {
    return loaded() ? has(kClientesEditar) : isManagerLike(user);
}

bool AccessControl::canDeleteClient(const User &user) const {
    return loaded() ? has(kClientesExcluir) : isManagerLike(user);
}

bool AccessControl::canClientScore(const User &user) const {
    return loaded() ? has(kClientesScore) : isManagerLike(user);
}

bool AccessControl::canViewStockValues(const User &user) const {
    return loaded() ? has(kEstoqueVerValores) : isManagerLike(user);
}

bool AccessControl::canViewPagamentoDocumentos(const User &user) const {
    // Combines both patterns: masters pass first, then the code decides, or the role word while no
    // set is loaded.
    if (isMaster(user)) {
        return true;
    }
    return loaded() ? has(kPagamentosDocumentosVisualizar) : isManagerLike(user);
}

bool AccessControl::canCreateUsers(const User &user) const {
    return isMaster(user) || (loaded() && has(kAdminUsuariosCriar));
}

bool AccessControl::canEditUsers(const User &user) const {
    return isMaster(user) || (loaded() && has(kAdminUsuariosEditar));
}

bool AccessControl::canDeleteUsers(const User &user) const {
    return isMaster(user) || (loaded() && has(kAdminUsuariosExcluir));
}

bool AccessControl::canResetUserPassword(const User &user) const {
    return isMaster(user) || (loaded() && has(kAdminUsuariosResetarSenha));
}

bool AccessControl::canViewAudit(const User &user) const {
    return isMaster(user) || (loaded() && has(kAdminAuditoria));
}

bool AccessControl::canManageProfiles(const User &user) const {
    return isMaster(user) || (loaded() && has(kAdminPerfisGerenciar));
}

// --- store of recovered products ---

bool AccessControl::canRecuperados(QLatin1StringView code, const User &user) const {
    if (!loaded()) {
        return isManagerLike(user);
    }
    // kRecuperadosGerenciar stands in for every single store right, so its holder passes whichever
    // code is asked.
    return has(kRecuperadosGerenciar) || has(code);
}

bool AccessControl::canRecuperadosVenda(const User &user) const {
    return canRecuperados(kRecuperadosVendaAcessar, user);
}
bool AccessControl::canRecuperadosVendaRegistrar(const User &user) const {
    return canRecuperados(kRecuperadosVendaRegistrar, user);
}
bool AccessControl::canRecuperadosVendaImprimir(const User &user) const {
    return canRecuperados(kRecuperadosVendaImprimir, user);
}
bool AccessControl::canRecuperadosVendaCancelar(const User &user) const {
    return canRecuperados(kRecuperadosVendaCancelar, user);
}
bool AccessControl::canRecuperadosHistorico(const User &user) const {
    return canRecuperados(kRecuperadosHistoricoVisualizar, user);
}
bool AccessControl::canRecuperadosCatalogoVer(const User &user) const {
    return canRecuperados(kRecuperadosCatalogoVisualizar, user);
}
bool AccessControl::canRecuperadosCatalogoCadastrar(const User &user) const {
    return canRecuperados(kRecuperadosCatalogoCadastrar, user);
}
bool AccessControl::canRecuperadosCatalogoEditar(const User &user) const {
    return canRecuperados(kRecuperadosCatalogoEditar, user);
}
bool AccessControl::canRecuperadosCatalogoEstoque(const User &user) const {
    return canRecuperados(kRecuperadosCatalogoEstoqueEntrada, user);
}
bool AccessControl::canRecuperadosCatalogoImagem(const User &user) const {
    return canRecuperados(kRecuperadosCatalogoImagem, user);
}

bool AccessControl::canRecuperadosAlgumaAcao(const User &user) const {
    // Only the sale, history and catalogue viewing rights count as an entry. With a set loaded,
    // holding just kRecuperadosVendaImprimir gives false.
    return canRecuperadosVenda(user) || canRecuperadosHistorico(user) || canRecuperadosCatalogoVer(user);
}

// --- routes ---

bool AccessControl::isRouteAllowed(const QString &route, const User &user) const {
    // Must come first: a collection user is confined to the collection routes, whatever other
    // rights or role the account has.
    if (ColetasAccess::isColetasUser(user)) {
        return ColetasAccess::isColetasRoute(route);
    }
    // The reverse barrier, which also stops masters. "/coletas-erp" is not a collection route, so
    // it goes on to its own rule in the table.
    if (ColetasAccess::isColetasRoute(route)) {
        return false;
    }
    // Settled here without consulting the table, so a route containing this word needs no other
    // screen's right.
    if (route.contains(u"administracao"_s)) {
        return canAdministration(user);
    }

    struct Rule {
        QStringView fragment;
        bool prefixOnly;
        std::function<bool()> passes;
    };
    // The inner lambda copies the code because it runs after this call has returned.
    const auto code = [this](QLatin1StringView c) { return [this, c] { return has(c); }; };
    const Rule rules[] = {
        {u"balanceiro", false, code(kNavBalanceiro)},
        {u"pesagem", false, code(kNavPesagemVeicular)},
        {u"/dashboard", false, [&] { return canAccessDashboard(user); }},
        {u"/materiais", false, code(kNavMateriais)},
        {u"/clientes", false, code(kNavClientes)},
        {u"/funcionarios", false, code(kNavFuncionarios)},
        {u"/estoque", false, code(kNavEstoque)},
        {u"/financeiro", false, code(kNavFinanceiro)},
        {u"/cacambas", false, code(kNavCacambas)},
        {u"/pedidos", false, code(kNavPedidos)},
        {u"/orders", false, code(kNavPedidos)},
        {u"/caixa", false, [&] { return canAccessCaixa(user); }},
        {u"/produtos-recuperados", true, [&] { return canAccessLoja(user); }},
        // The supplies screen's route; "/suprimentos" asks for the same right.
        {u"/supplies", false, code(kNavSuprimentos)},
        {u"/suprimentos", false, code(kNavSuprimentos)},
        {u"/coletas-erp", false,
         [&] { return has(kNavColetas) || isMaster(user) || isMasterOrGerente(user); }},
        {u"/configuracoes", false, code(kNavConfiguracoes)},
    };
    // Every matching rule must pass, not just the first: "/financeiro/caixa" needs both
    // kNavFinanceiro and canAccessCaixa. The search is case-sensitive and covers the whole route
    // text, except for the prefix-only row.
    for (const Rule &rule : rules) {
        const bool applies = rule.prefixOnly ? route.startsWith(rule.fragment) : route.contains(rule.fragment);
        if (applies && !rule.passes()) {
            return false;
        }
    }
    // A route that matches no rule is allowed, so a new screen stays open to every non-collection
    // user until it gets a row.
    return true;
}

}  // namespace qv
