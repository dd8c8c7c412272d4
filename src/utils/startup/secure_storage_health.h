#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

struct SecureStorageHealthResult {
    bool ok = false;
    std::optional<QString> reason;
};

// Whether the secure store can keep a value: writes a probe, reads it back and
// deletes it.
class SecureStorageHealth {
public:
    static inline const QString kProbeKey = QStringLiteral("quarvex_secure_storage_health_probe_v1");

    // Never throws; a failure comes back as not ok with its text as the reason.
    static QCoro::Task<SecureStorageHealthResult> check();
};

}  // namespace qv
