#pragma once

#include <QtGlobal>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// The tenant code that PIX transaction ids carry, loaded once per session from
// the session's client code. Once a positive code is cached it stays until the
// session scope ends (logout) or is renewed (unit switch); while none is known
// every load tries again.
class PixTxidCache {
public:
    // Completes when the attempt to fill the cache has ended. Never fails.
    static QCoro::Task<> ensureLoaded();

    static std::optional<qint64> tenantCode();
    static bool isLoaded();
};

}  // namespace qv
