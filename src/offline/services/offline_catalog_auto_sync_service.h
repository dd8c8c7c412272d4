#pragma once

#include "domain/entities/user_account.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// Keeps the offline mode's copy of the catalogue fresh after each online login.
// The offline database comes with the offline mode; until then the service
// only remembers who logged in last.
class OfflineCatalogAutoSyncService {
public:
    // Called once per login (not for an authenticated state that follows
    // another). Keeps the previous user when none is given.
    static QCoro::Task<> onAuthenticatedOnline(std::optional<UserAccount> user);

    static const std::optional<UserAccount> &lastUser();
    // How many logins reached the service in this run.
    static int loginCount();
};

}  // namespace qv
