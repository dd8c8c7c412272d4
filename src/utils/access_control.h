#pragma once

#include "domain/entities/user_account.h"

#include <QString>

#include <optional>

namespace qv {

// Named yes/no rights checks over the loaded permission set, falling back to the
// user's role word while no set is loaded. Static, synchronous and without side
// effects; a check only shapes the interface (hides, disables, redirects).
// The account argument is the logged-in user, or none.
class AccessControl {
public:
    using User = std::optional<UserAccount>;

    // Role tests.
    static bool isMaster(const User &user);
    static bool isMasterOrGerente(const User &user);
    static bool isBalanceiroLike(const User &user);
    static bool isUsuarioLike(const User &user);
    static bool isRestrictedOperator(const User &user);

    // Screens and menus.
    static bool canAdministration(const User &user);
    static bool canAccessDashboard(const User &user);
    static bool canAccessCaixa(const User &user);
    static bool canAccessPedidosScreen(const User &user);
    static bool canAccessCompraScreen(const User &user);
    static bool canAccessLoja(const User &user);
    static bool canShowLojaMenu(const User &user);
    static bool canShowNotificationBell();

    // Orders and purchase.
    static bool isPurchaseRestrictedMode(const User &user);
    static bool canShowPurchaseMaterialSuggestionPrice(const User &user);
    static bool canEditPurchasePrice(const User &user);
    static bool onlyOwnOrders(const User &user);
    static bool canFilteredQuantity(const User &user);
    static bool canViewOrderProfit(const User &user);
    static bool canGenerateOrderTermo(const User &user);
    static bool canEditOrder();
    static bool canDeleteOrder();
    static bool canConfirmOrderPayment();
    static bool canOrderAttachments();
    static bool canAddOrderAttachments();
    static bool canDeleteOrderAttachments();
    static bool canReviewRestrictedPurchase(const User &user);

    // Clients, stock, payees, users, administration.
    static bool canViewClientAccount(const User &user);
    static bool canClientAccountEntry(const User &user);
    static bool canCreateClient(const User &user);
    static bool canEditClient(const User &user);
    static bool canClientScore(const User &user);
    static bool canViewStockValues(const User &user);
    static bool canViewPagamentoDocumentos(const User &user);
    static bool canCreateUsers(const User &user);
    static bool canEditUsers(const User &user);
    static bool canDeleteUsers(const User &user);
    static bool canResetUserPassword(const User &user);
    static bool canViewAudit(const User &user);
    static bool canManageProfiles(const User &user);

    // Store of recovered products.
    static bool canRecuperadosVenda(const User &user);
    static bool canRecuperadosVendaRegistrar(const User &user);
    static bool canRecuperadosVendaImprimir(const User &user);
    static bool canRecuperadosVendaCancelar(const User &user);
    static bool canRecuperadosHistorico(const User &user);
    static bool canRecuperadosCatalogoVer(const User &user);
    static bool canRecuperadosCatalogoCadastrar(const User &user);
    static bool canRecuperadosCatalogoEditar(const User &user);
    static bool canRecuperadosCatalogoEstoque(const User &user);
    static bool canRecuperadosCatalogoImagem(const User &user);
    static bool canRecuperadosAlgumaAcao(const User &user);

    // Whether the router may show the location to this user.
    static bool isRouteAllowed(const QString &route, const User &user);

    // The role word trimmed and lower-cased; empty for none.
    static QString roleKey(const std::optional<QString> &value);

private:
    static bool isManagerLike(const User &user);
    static bool canRecuperados(const QString &code, const User &user);
};

}  // namespace qv
