#pragma once

#include "core/state/scope_lifetime.h"
#include "domain/entities/user_account.h"

#include <QString>

#include <initializer_list>

#include <optional>

namespace qv {

class AppScope;
class PermissionService;

// Named yes/no rights checks over the loaded permission set, falling back to the
// user's role word while no set is loaded. Synchronous and without side
// effects; a check only shapes the interface (hides, disables, redirects).
// The account argument is the logged-in user, or none. One per login in the
// session scope, over that login's permission set: read it through
// accessControlProvider().
class AccessControl {
public:
    using User = std::optional<UserAccount>;
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::login;

    explicit AccessControl(AppScope &scope);
    explicit AccessControl(const PermissionService &permissions);

    // Role tests.
    bool isMaster(const User &user) const;
    bool isMasterOrGerente(const User &user) const;
    bool isBalanceiroLike(const User &user) const;
    bool isUsuarioLike(const User &user) const;
    bool isRestrictedOperator(const User &user) const;

    // Screens and menus.
    bool canAdministration(const User &user) const;
    bool canAccessDashboard(const User &user) const;
    bool canAccessCaixa(const User &user) const;
    bool canAccessPedidosScreen(const User &user) const;
    bool canAccessCompraScreen(const User &user) const;
    bool canAccessLoja(const User &user) const;
    bool canShowLojaMenu(const User &user) const;
    bool canShowNotificationBell() const;

    // Orders and purchase.
    bool isPurchaseRestrictedMode(const User &user) const;
    bool canShowPurchaseMaterialSuggestionPrice(const User &user) const;
    bool canEditPurchasePrice(const User &user) const;
    bool onlyOwnOrders(const User &user) const;
    bool canFilteredQuantity(const User &user) const;
    bool canViewOrderProfit(const User &user) const;
    bool canGenerateOrderTermo(const User &user) const;
    bool canEditOrder() const;
    bool canDeleteOrder() const;
    bool canConfirmOrderPayment() const;
    bool canOrderAttachments() const;
    bool canAddOrderAttachments() const;
    bool canDeleteOrderAttachments() const;
    bool canReviewRestrictedPurchase(const User &user) const;

    // Clients, stock, payees, users, administration.
    bool canViewClientAccount(const User &user) const;
    bool canClientAccountEntry(const User &user) const;
    bool canCreateClient(const User &user) const;
    bool canEditClient(const User &user) const;
    bool canDeleteClient(const User &user) const;
    bool canClientScore(const User &user) const;
    bool canViewStockValues(const User &user) const;
    bool canViewPagamentoDocumentos(const User &user) const;
    bool canCreateUsers(const User &user) const;
    bool canEditUsers(const User &user) const;
    bool canDeleteUsers(const User &user) const;
    bool canResetUserPassword(const User &user) const;
    bool canViewAudit(const User &user) const;
    bool canManageProfiles(const User &user) const;

    // Store of recovered products.
    bool canRecuperadosVenda(const User &user) const;
    bool canRecuperadosVendaRegistrar(const User &user) const;
    bool canRecuperadosVendaImprimir(const User &user) const;
    bool canRecuperadosVendaCancelar(const User &user) const;
    bool canRecuperadosHistorico(const User &user) const;
    bool canRecuperadosCatalogoVer(const User &user) const;
    bool canRecuperadosCatalogoCadastrar(const User &user) const;
    bool canRecuperadosCatalogoEditar(const User &user) const;
    bool canRecuperadosCatalogoEstoque(const User &user) const;
    bool canRecuperadosCatalogoImagem(const User &user) const;
    bool canRecuperadosAlgumaAcao(const User &user) const;

    // Whether the router may show the location to this user.
    bool isRouteAllowed(const QString &route, const User &user) const;

    // The role word trimmed and lower-cased; empty for none.
    static QString roleKey(const std::optional<QString> &value);

private:
    bool isManagerLike(const User &user) const;
    bool canRecuperados(QLatin1StringView code, const User &user) const;
    bool has(QLatin1StringView code) const;
    bool loaded() const;
    bool hasAny(std::initializer_list<QLatin1StringView> codes) const;

    const PermissionService &m_permissions;
};

// The checks of the session open in the scope.
AccessControl &accessControlProvider(AppScope &scope);
AccessControl &accessControlProvider();

}  // namespace qv
