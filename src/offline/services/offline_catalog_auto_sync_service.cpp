#include "offline/services/offline_catalog_auto_sync_service.h"

#include "core/state/app_scope.h"

namespace qv {
namespace {

// Counts the logins of the run, so it lives in the state container's root.
struct SyncState {
    std::optional<UserAccount> user;
    int logins = 0;
};

SyncState &state() { return AppScope::root().get<SyncState>(); }

}  // namespace

QCoro::Task<> OfflineCatalogAutoSyncService::onAuthenticatedOnline(std::optional<UserAccount> user) {
    if (user) {
        state().user = std::move(user);
    }
    ++state().logins;
    co_return;
}

const std::optional<UserAccount> &OfflineCatalogAutoSyncService::lastUser() { return state().user; }

int OfflineCatalogAutoSyncService::loginCount() { return state().logins; }

}  // namespace qv
