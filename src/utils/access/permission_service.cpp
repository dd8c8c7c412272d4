/*
 * Holds the rights of the current login and answers whether a code is granted. setFromLogin()
 * chooses where the codes come from, and replaceGranted() rebuilds the lookup set and the ordered
 * list together, so both hold the same codes. Before loading, and again after clear(), has()
 * refuses every code.
 */
#include "utils/access/permission_service.h"

#include "core/state/app_scope.h"
#include "utils/access/permission_catalog.h"

namespace qv {

void PermissionService::replaceGranted(const QStringList &codes) {
    m_granted.clear();
    m_ordered.clear();
    for (const QString &raw : codes) {
        const QString code = raw.trimmed();
        // Of two equal codes the first keeps its place in the order.
        if (code.isEmpty() || m_granted.contains(code)) {
            continue;
        }
        m_granted.insert(code);
        m_ordered.append(code);
    }
}

void PermissionService::setFromLogin(bool fullAccess, const QStringList &permissions, bool permissionsKeyPresent,
                                     const std::optional<QString> &privilege) {
    m_fullAccess = fullAccess;
    if (fullAccess) {
        replaceGranted(PermissionCatalog::allCodes());
    } else if (permissionsKeyPresent || !permissions.isEmpty()) {
        // A key that is present with an empty list also lands here and grants nothing, with no
        // fallback to role defaults.
        replaceGranted(permissions);
    } else {
        replaceGranted(PermissionCatalog::permissionsForPrivilege(privilege));
    }
    m_loaded = true;
}

bool PermissionService::has(const QString &code) const {
    if (!m_loaded) {
        return false;
    }
    // Tested before the empty check, so full access accepts even an empty code.
    if (m_fullAccess) {
        return true;
    }
    if (code.isEmpty()) {
        return false;
    }
    return m_granted.contains(code);
}

bool PermissionService::has(QLatin1StringView code) const { return has(QString(code)); }

void PermissionService::clear() {
    m_fullAccess = false;
    m_granted = {};
    m_ordered = {};
    m_loaded = false;
}

PermissionService &permissionServiceProvider(AppScope &scope) { return scope.get<PermissionService>(); }

PermissionService &permissionServiceProvider() { return permissionServiceProvider(AppScope::root()); }

}  // namespace qv
