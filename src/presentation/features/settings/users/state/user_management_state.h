#pragma once

#include "domain/entities/user_account.h"

#include <QList>
#include <QString>

#include <optional>

namespace qv {

// What copyWith changes: a given value replaces its field, a missing one keeps
// it; clearError drops the message whatever else is given.
struct UserManagementStateChange {
    std::optional<QList<UserAccount>> users;
    std::optional<bool> isLoading;
    std::optional<QString> searchQuery;
    std::optional<QString> errorMessage;
    bool clearError = false;
};

// The user list of the administration screen.
struct UserManagementState {
    QList<UserAccount> users;           // the service's last answer, in its order
    bool isLoading = true;
    QString searchQuery;                // as typed
    std::optional<QString> errorMessage;  // of the last failed load

    UserManagementState copyWith(const UserManagementStateChange &change) const;

    bool operator==(const UserManagementState &other) const = default;
};

}  // namespace qv
