#include "offline/services/offline_catalog_auto_sync_service.h"

namespace qv {
namespace {

struct SyncState {
    std::optional<UserAccount> user;
    int logins = 0;
};

SyncState &state() {
    static SyncState s;
    return s;
}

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

void OfflineCatalogAutoSyncService::resetForTests() { state() = SyncState{}; }

}  // namespace qv
