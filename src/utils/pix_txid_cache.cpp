/*
 * Keeps the tenant code for PIX ids in one static state that lasts as long as the process.
 * ensureLoaded must have run before tenantCode can give a value.
 */
#include "utils/pix_txid_cache.h"

#include "utils/auth_preferences.h"
#include "utils/pix_txid.h"

namespace qv {
namespace {

struct CacheState {
    std::optional<qint64> tenantCode;
    bool loaded = false;
};

CacheState &cache() {
    static CacheState value;
    return value;
}

}  // namespace

QCoro::Task<> PixTxidCache::ensureLoaded() {
    CacheState &state = cache();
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
    // Set even when no code was found: isLoaded reports an attempt, and the next call tries again.
    state.loaded = true;
}

std::optional<qint64> PixTxidCache::tenantCode() { return cache().tenantCode; }

bool PixTxidCache::isLoaded() { return cache().loaded; }

void PixTxidCache::resetForTests() { cache() = CacheState{}; }

}  // namespace qv
