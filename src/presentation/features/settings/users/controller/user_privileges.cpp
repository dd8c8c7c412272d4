/*
 * Maps role words onto the fixed labels of the forms. Words are compared through
 * AccessControl::roleKey, and normalizePrivilegeLabel supplies the label that
 * buildPrivilegeOptions looks for in its list.
 */
#include "presentation/features/settings/users/controller/user_privileges.h"

#include "utils/access/access_control.h"

namespace qv {

bool UserPrivileges::isMasterPrivilege(const std::optional<QString> &privilege) {
    const QString key = AccessControl::roleKey(privilege);
    return key == QLatin1String("master") || key == QLatin1String("administrador");
}

bool UserPrivileges::isManagerPrivilege(const std::optional<QString> &privilege) {
    return AccessControl::roleKey(privilege) == QLatin1String("gerente");
}

QString UserPrivileges::normalizePrivilegeLabel(const std::optional<QString> &privilege) {
    const QString key = AccessControl::roleKey(privilege);
    if (key == QLatin1String("master") || key == QLatin1String("administrador")) {
        return kMaster;
    }
    if (key == QLatin1String("gerente")) {
        return kGerente;
    }
    if (key == QLatin1String("balanceiro")) {
        return kBalanceiro;
    }
    // Three words share one label, so the label does not tell which of them was stored.
    if (key == QLatin1String("coletas") || key == QLatin1String("coleta") || key == QLatin1String("motorista")) {
        return kColetas;
    }
    return kUsuario;
}

QStringList UserPrivileges::buildPrivilegeOptions(const std::optional<QString> &current, bool withMaster) {
    QStringList options;
    if (withMaster) {
        options.append(kMaster);
    }
    options << kGerente << kUsuario << kBalanceiro << kColetas;
    // The current label must be selectable even when it is not normally offered. With
    // "administrador" and withMaster false the label is "Master", which none of the four options
    // matches, so it goes last as a fifth. With none the label is "Usuario", already present, and
    // four remain.
    const QString label = normalizePrivilegeLabel(current);
    const QString key = AccessControl::roleKey(label);
    bool present = false;
    for (const QString &option : std::as_const(options)) {
        if (AccessControl::roleKey(option) == key) {
            present = true;
            break;
        }
    }
    if (!present) {
        options.append(label);
    }
    return options;
}

}  // namespace qv
