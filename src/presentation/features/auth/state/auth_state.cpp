/*
 * Derives each new session state from the previous one plus a set of changes, and gives the status
 * values their text form. The state is never edited in place: copyWith returns a new value and
 * leaves the original as it was.
 */
#include "presentation/features/auth/state/auth_state.h"

namespace qv {

// A value outside the enumeration yields a null string.
QString toString(AuthStatus status) {
    switch (status) {
    case AuthStatus::unknown:
        return QStringLiteral("AuthStatus.unknown");
    case AuthStatus::unauthenticated:
        return QStringLiteral("AuthStatus.unauthenticated");
    case AuthStatus::authenticated:
        return QStringLiteral("AuthStatus.authenticated");
    }
    return {};
}

AuthState AuthState::copyWith(const AuthStateChange &change) const {
    AuthState next = *this;
    if (change.status) {
        next.status = *change.status;
    }
    // The change carries no user, so this flag can only remove one; a login sets the user on a
    // fresh AuthState instead.
    if (change.setUser) {
        next.user.reset();
    }
    if (change.isLoading) {
        next.isLoading = *change.isLoading;
    }
    // With clearError and a message both given, the result has no message. The three connection
    // texts below follow the same order.
    if (change.clearError) {
        next.errorMessage.reset();
    } else if (change.errorMessage) {
        next.errorMessage = change.errorMessage;
    }
    if (change.isConnectionDegraded) {
        next.isConnectionDegraded = *change.isConnectionDegraded;
    }
    if (change.isConnectionUnstable) {
        next.isConnectionUnstable = *change.isConnectionUnstable;
    }
    if (change.clearConnectionMessage) {
        next.connectionMessage.reset();
    } else if (change.connectionMessage) {
        next.connectionMessage = change.connectionMessage;
    }
    if (change.clearConnectionTitle) {
        next.connectionTitle.reset();
    } else if (change.connectionTitle) {
        next.connectionTitle = change.connectionTitle;
    }
    if (change.clearConnectionKind) {
        next.connectionKind.reset();
    } else if (change.connectionKind) {
        next.connectionKind = change.connectionKind;
    }
    return next;
}

}  // namespace qv
