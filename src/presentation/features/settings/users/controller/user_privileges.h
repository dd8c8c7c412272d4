#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// The privilege labels of the user-management forms and how a stored role word
// maps onto them.
struct UserPrivileges {
    static inline const QString kMaster = QStringLiteral("Master");
    static inline const QString kGerente = QStringLiteral("Gerente");
    static inline const QString kUsuario = QStringLiteral("Usuario");
    static inline const QString kBalanceiro = QStringLiteral("Balanceiro");
    static inline const QString kColetas = QStringLiteral("Coletas");

    // Role "master" or "administrador".
    static bool isMasterPrivilege(const std::optional<QString> &privilege);
    // Role "gerente".
    static bool isManagerPrivilege(const std::optional<QString> &privilege);
    // The form's label for a role word; anything unknown (none and blank
    // included) is "Usuario".
    static QString normalizePrivilegeLabel(const std::optional<QString> &privilege);
    // "Master" (only withMaster), "Gerente", "Usuario", "Balanceiro", "Coletas",
    // then the current privilege's label when no option has its role.
    static QStringList buildPrivilegeOptions(const std::optional<QString> &current, bool withMaster);
};

}  // namespace qv
