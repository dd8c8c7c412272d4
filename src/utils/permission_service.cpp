/*
 * Holds one permission state for the process, which setFromLogin fills from one of three sources,
 * the queries read and clear resets. A load replaces the previous codes through replaceGranted,
 * and while nothing is loaded has answers false.
 */
#include "utils/permission_service.h"

#include "utils/permission_catalog.h"

namespace qv {
namespace {

// granted and ordered hold the same codes, one for lookup and one for load order, so a change must
// touch both.
struct PermissionState {
    QSet<QString> granted;
    QStringList ordered;
    bool fullAccess = false;
    bool loaded = false;
};

PermissionState &permissionState() {
    static PermissionState value;
    return value;
}

void replaceGranted(const QStringList &codes) {
    PermissionState &s = permissionState();
    s.granted.clear();
    s.ordered.clear();
    for (const QString &raw : codes) {
        // Trimmed before the test, so " a", "a" and "" leave a single "a".
        const QString code = raw.trimmed();
        if (code.isEmpty() || s.granted.contains(code)) {
            continue;
        }
        s.granted.insert(code);
        s.ordered.append(code);
    }
}

}  // namespace

void PermissionService::setFromLogin(bool fullAccess, const QStringList &permissions,
                                     bool permissionsKeyPresent, const std::optional<QString> &privilege) {
    permissionState().fullAccess = fullAccess;
    if (fullAccess) {
        replaceGranted(PermissionCatalog::allCodes());
    } else if (permissionsKeyPresent || !permissions.isEmpty()) {
        // An empty list sent with its key ends here and grants nothing; it does not fall back to
        // the role's defaults.
        replaceGranted(permissions);
    } else {
        replaceGranted(PermissionCatalog::permissionsForPrivilege(privilege));
    }
    permissionState().loaded = true;
}

bool PermissionService::has(const QString &code) {
    const PermissionState &s = permissionState();
    if (!s.loaded) {
        return false;
    }
    // Tested before the empty text, so full access also covers codes outside the catalogue.
    if (s.fullAccess) {
        return true;
    }
    if (code.isEmpty()) {
        return false;
    }
    return s.granted.contains(code);
}

QSet<QString> PermissionService::granted() { return permissionState().granted; }

QStringList PermissionService::grantedCodes() { return permissionState().ordered; }

bool PermissionService::fullAccess() { return permissionState().fullAccess; }

bool PermissionService::loaded() { return permissionState().loaded; }

void PermissionService::clear() {
    PermissionState &s = permissionState();
    s.fullAccess = false;
    s.granted = {};
    s.ordered = {};
    s.loaded = false;
}

}  // namespace qv
