#pragma once

#include "core/network/connectivity_diagnostic.h"
#include "domain/entities/user_account.h"

#include <QString>

#include <optional>

namespace qv {

enum class AuthStatus { unknown, unauthenticated, authenticated };

// "AuthStatus." and the value's name.
QString toString(AuthStatus status);

// What copyWith changes: a given value replaces its field, a missing one keeps
// it. setUser drops the user; the clear flags set their field to none and win
// over a given value.
struct AuthStateChange {
    std::optional<AuthStatus> status;
    std::optional<bool> isLoading;
    std::optional<QString> errorMessage;
    std::optional<bool> isConnectionDegraded;
    std::optional<bool> isConnectionUnstable;
    std::optional<QString> connectionMessage;
    std::optional<QString> connectionTitle;
    std::optional<ConnectivityKind> connectionKind;
    bool setUser = false;
    bool clearError = false;
    bool clearConnectionMessage = false;
    bool clearConnectionTitle = false;
    bool clearConnectionKind = false;
};

// The session of the application as the screens see it.
struct AuthState {
    AuthStatus status = AuthStatus::unknown;
    std::optional<UserAccount> user;
    bool isLoading = false;
    std::optional<QString> errorMessage;  // the last login or session message
    bool isConnectionDegraded = false;    // the service is unreachable
    bool isConnectionUnstable = false;    // slow or failing now and then
    std::optional<QString> connectionMessage;
    std::optional<QString> connectionTitle;
    std::optional<ConnectivityKind> connectionKind;

    AuthState copyWith(const AuthStateChange &change) const;

    bool isAuthenticated() const { return status == AuthStatus::authenticated; }

    bool operator==(const AuthState &other) const = default;
};

}  // namespace qv
