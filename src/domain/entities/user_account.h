#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// A user of the tenant: the logged-in user and each user of the user list.
// A value: copies are independent and compare equal over all fields.
struct UserAccount {
    qint64 userId = 0;  // 0 when the service gave no id
    QString usuarioLogin;
    QString privilegio = QStringLiteral("user");
    std::optional<QString> fullName;
    std::optional<QString> email;
    std::optional<QString> telefone;
    std::optional<qint64> perfilId;
    std::optional<QString> perfilCodigo;
    QStringList permissoes;
    bool isMaster = false;

    // The trimmed full name when it is not blank, otherwise the login name.
    QString displayName() const;

    bool operator==(const UserAccount &other) const = default;
};

size_t qHash(const UserAccount &user, size_t seed = 0) noexcept;

}  // namespace qv
