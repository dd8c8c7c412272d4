/*
 * Gathers the remembered login and the signed-in one, and leaves the choice between them to the
 * shared count rule.
 */
#include "presentation/features/inventory/widgets/inventory_flow_context.h"

#include "core/state/app_scope.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/inventory/state/inventory_count_rules.h"
#include "utils/preferences/auth_preferences.h"

namespace qv {

QString inventoryOperationUser() {
    const AuthStoredCredentials stored = AuthPreferences::load();
    // A stored name counts only while "remember" is set; otherwise it is passed on as empty.
    const QString remembered = stored.remember ? stored.username.value_or(QString()) : QString();
    QString signedIn;
    const AuthState &auth = AppScope::root().get<AuthController>().state();
    if (auth.isAuthenticated() && auth.user) {
        signedIn = auth.user->usuarioLogin;
    }
    return inventory::inventoryCountUser(remembered, signedIn);
}

}  // namespace qv
