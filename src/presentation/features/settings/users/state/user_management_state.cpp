/*
 * Builds the next state on a copy, so the current one stays unchanged.
 */
#include "presentation/features/settings/users/state/user_management_state.h"

namespace qv {

UserManagementState UserManagementState::copyWith(const UserManagementStateChange &change) const {
    UserManagementState next = *this;
    if (change.users) {
        next.users = *change.users;
    }
    if (change.isLoading) {
        next.isLoading = *change.isLoading;
    }
    if (change.searchQuery) {
        next.searchQuery = *change.searchQuery;
    }
    // A missing message means keep the old one, so only this flag can remove it, and it wins when
    // both are given.
    if (change.clearError) {
        next.errorMessage.reset();
    } else if (change.errorMessage) {
        next.errorMessage = change.errorMessage;
    }
    return next;
}

}  // namespace qv
