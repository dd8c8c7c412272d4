/*
 * Tests the secure store with a write, read and delete of one probe key, turning exceptions into a
 * result.
 */
#include "utils/startup/secure_storage_health.h"

#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/storage/secure_store.h"

using namespace Qt::StringLiterals;

namespace qv {

QCoro::Task<SecureStorageHealthResult> SecureStorageHealth::check() {
    // The value follows the clock, so a probe left by an earlier run does not pass for this one.
    const QString value = u"ok_"_s + QString::number(Clock::current().nowMs() * 1000);
    SecureStorageHealthResult result;
    try {
        SecureStore &store = SecureStore::instance();
        store.write(kProbeKey, value);
        const std::optional<QString> readBack = store.read(kProbeKey);
        // Deleted before comparing, so a mismatch leaves no probe behind either.
        store.remove(kProbeKey);
        result.ok = readBack && *readBack == value;
        if (!result.ok) {
            result.reason = u"leitura divergente"_s;
        }
    } catch (...) {
        result = SecureStorageHealthResult{false, describeException(std::current_exception())};
    }
    co_return result;
}

}  // namespace qv
