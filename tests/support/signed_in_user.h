#pragma once

#include "core/state/app_scope.h"
#include "presentation/features/auth/controller/auth_controller.h"

#include <QString>

namespace qv::test {

// Leaves the login state as a login does: this user signed in.
inline void signInTestUser(qint64 userId, const QString &login, const QString &privilegio) {
    UserAccount user;
    user.userId = userId;
    user.usuarioLogin = login;
    user.privilegio = privilegio;
    AuthState state;
    state.status = AuthStatus::authenticated;
    state.user = user;
    AppScope::root().get<AuthController>().setState(state);
}

}  // namespace qv::test
