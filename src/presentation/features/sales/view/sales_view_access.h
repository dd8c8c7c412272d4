#pragma once

#include "domain/entities/user_account.h"
#include "presentation/features/sales/view/sales_view.h"

#include <QString>

#include <optional>

namespace qv {

class AccessControl;
class PermissionService;

// Which views and submenus of the operation window the logged-in user may
// have. With a permission set loaded the set decides; before one is loaded the
// role word does.
class SalesViewAccess {
public:
    SalesViewAccess(const PermissionService &permissions, const AccessControl &access);
    // The session open in the state container.
    static SalesViewAccess current();

    bool canAccess(SalesView view, const std::optional<QString> &privilegio) const;
    // The submenu the user may have: a restricted operator stays on the purchase.
    SalesSubmenu sanitizeSubmenu(SalesSubmenu submenu, const std::optional<UserAccount> &user) const;

    // The role word trimmed and lower-cased; empty for none.
    static QString roleKey(const std::optional<QString> &privilegio);
    static bool isAdminRole(const std::optional<QString> &privilegio);
    static bool isUsuarioRole(const std::optional<QString> &privilegio);
    static bool isBalanceiroRole(const std::optional<QString> &privilegio);

private:
    const PermissionService &m_permissions;
    const AccessControl &m_access;
};

}  // namespace qv
