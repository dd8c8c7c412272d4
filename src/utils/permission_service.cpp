#include "utils/permission_service.h"

#include "utils/permission_catalog.h"

namespace qv {
namespace {

struct PermissionState {
    QSet<QString> granted;
    QStringList ordered;
    bool fullAccess = false;
    bool loaded = false;
};

PermissionState &state() {
    static PermissionState value;
    return value;
}

void replaceGranted(const QStringList &codes) {
    PermissionState &s = state();
    s.granted.clear();
    s.ordered.clear();
    for (const QString &raw : codes) {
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
    state().fullAccess = fullAccess;
    if (fullAccess) {
        replaceGranted(PermissionCatalog::allCodes());
    } else if (permissionsKeyPresent || !permissions.isEmpty()) {
        replaceGranted(permissions);
    } else {
        replaceGranted(PermissionCatalog::permissionsForPrivilege(privilege));
    }
    state().loaded = true;
}

bool PermissionService::has(const QString &code) {
    const PermissionState &s = state();
    if (!s.loaded) {
        return false;
    }
    if (s.fullAccess) {
        return true;
    }
    if (code.isEmpty()) {
        return false;
    }
    return s.granted.contains(code);
}

QSet<QString> PermissionService::granted() { return state().granted; }

QStringList PermissionService::grantedCodes() { return state().ordered; }

bool PermissionService::fullAccess() { return state().fullAccess; }

bool PermissionService::loaded() { return state().loaded; }

void PermissionService::clear() {
    PermissionState &s = state();
    s.fullAccess = false;
    s.granted = {};
    s.ordered = {};
    s.loaded = false;
}

}  // namespace qv
