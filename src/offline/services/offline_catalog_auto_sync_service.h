#pragma once

#include "domain/entities/user_account.h"

#include <qcoro/qcorotask.h>

#include <QString>

#include <optional>

namespace qv {

// Keeps the offline mode's copy of the catalogue fresh: at each online login
// and every hour after the first, a copy is made when the last one is 12 hours
// old or more, never while the offline shell is open.
class OfflineCatalogAutoSyncService {
public:
    static constexpr qint64 kMaxAgeSecs = 12 * 3600;

    // Called once per login (not for an authenticated state that follows
    // another). Keeps the previous user when none is given.
    static QCoro::Task<> onAuthenticatedOnline(std::optional<UserAccount> user);
    // Copies when due; reason "login" or "timer".
    static QCoro::Task<> maybeSyncNow(QString reason, std::optional<UserAccount> user);

    static const std::optional<UserAccount> &lastUser();
    // How many logins reached the service in this run.
    static int loginCount();
    // How many automatic copies were started in this run.
    static int copyCount();
    static bool timerStarted();
    // Whether an automatic copy runs now.
    static bool running();

    // Set while the offline shell is open (from its start to its "Sair").
    static bool offlineShellOpen();
    static void setOfflineShellOpen(bool open);
};

}  // namespace qv
