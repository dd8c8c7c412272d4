#include "utils/pix/pix_txid_cache.h"

#include "core/state/app_scope.h"
#include "utils/preferences/auth_preferences.h"
#include "utils/pix/pix_txid.h"

namespace qv {
namespace {

// The tenant's code belongs to the session: a logout or a unit switch drops it.
struct CacheState {
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;
    std::optional<qint64> tenantCode;
    bool loaded = false;
};

CacheState &txidCache() { return AppScope::root().get<CacheState>(); }

}  // namespace

QCoro::Task<> PixTxidCache::ensureLoaded() {
    CacheState &state = txidCache();
    if (state.loaded && state.tenantCode && *state.tenantCode > 0) {
        co_return;
    }
    try {
        const std::optional<qint64> code = normalizeTenantCodeForPixTxid(AuthPreferences::getCodigoCliente());
        if (code && *code >= 1) {
            state.tenantCode = code;
        }
    } catch (...) {
        // The cache keeps what it had.
    }
    state.loaded = true;
}

std::optional<qint64> PixTxidCache::tenantCode() { return txidCache().tenantCode; }

bool PixTxidCache::isLoaded() { return txidCache().loaded; }

}  // namespace qv
