/*
 * Decides which sales views a user may open, from the permission service once its set is loaded
 * and from the role word until then. Role words are compared after roleKey() has normalised them.
 * The dashboard has its own rules and is settled before the general ones.
 */
#include "presentation/features/sales/view/sales_view_access.h"

#include "utils/access/access_control.h"
#include "utils/access/permission_service.h"

using namespace Qt::StringLiterals;

namespace qv {

// Both services are kept as references and must outlive this object.
SalesViewAccess::SalesViewAccess(const PermissionService &permissions, const AccessControl &access)
    : m_permissions(permissions), m_access(access) {}

SalesViewAccess SalesViewAccess::current() {
    return SalesViewAccess(permissionServiceProvider(), accessControlProvider());
}

QString SalesViewAccess::roleKey(const std::optional<QString> &privilegio) {
    // " Gerente " becomes "gerente". No role and a blank one both give an empty key, which matches
    // none of the role tests.
    return privilegio ? privilegio->trimmed().toLower() : QString();
}

bool SalesViewAccess::isAdminRole(const std::optional<QString> &privilegio) {
    const QString key = roleKey(privilegio);
    return key == u"master"_s || key == u"gerente"_s || key == u"administrador"_s;
}

bool SalesViewAccess::isUsuarioRole(const std::optional<QString> &privilegio) {
    return roleKey(privilegio) == u"usuario"_s;
}

bool SalesViewAccess::isBalanceiroRole(const std::optional<QString> &privilegio) {
    return roleKey(privilegio) == u"balanceiro"_s;
}

bool SalesViewAccess::canAccess(SalesView view, const std::optional<QString> &privilegio) const {
    const QString key = roleKey(privilegio);
    if (view == SalesView::dashboard) {
        if (m_permissions.loaded() && m_permissions.fullAccess()) {
            return true;
        }
        // For the dashboard these two roles are enough, even when a loaded set lacks its code.
        if (key == u"gerente"_s || key == u"administrador"_s) {
            return true;
        }
        return m_permissions.loaded() && m_permissions.has(salesViewPermissionCode(view));
    }
    // From here a loaded set answers alone, yes or no; the role tests below serve only until it is
    // loaded.
    if (m_permissions.loaded()) {
        return m_permissions.has(salesViewPermissionCode(view));
    }
    if (key == u"balanceiro"_s) {
        return view == SalesView::operations || view == SalesView::balanceiro || view == SalesView::pesagemVeicular;
    }
    if (key == u"usuario"_s) {
        return view == SalesView::operations || view == SalesView::orders;
    }
    // Roles other than balanceiro and usuario get here: administracao needs an admin role, the
    // remaining views open.
    if (view == SalesView::administracao) {
        return isAdminRole(privilegio);
    }
    return true;
}

SalesSubmenu SalesViewAccess::sanitizeSubmenu(SalesSubmenu submenu, const std::optional<UserAccount> &user) const {
    return m_access.isRestrictedOperator(user) ? SalesSubmenu::purchase : submenu;
}

}  // namespace qv
