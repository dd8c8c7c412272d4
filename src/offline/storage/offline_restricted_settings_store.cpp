#include "offline/storage/offline_restricted_settings_store.h"

#include "core/logging/logger.h"
#include "core/storage/secure_store.h"

namespace qv {
namespace {

const Logger &restrictedStoreLog() {
    static const Logger logger(QStringLiteral("OfflineRestrictedSettings"));
    return logger;
}

// The entry, or none when the store cannot be read (logged).
std::optional<QString> readRestrictedEntry(SecureStore &store, const QString &key) {
    try {
        return store.read(key);
    } catch (const SecureStoreError &error) {
        restrictedStoreLog().warning(QStringLiteral("Falha ao ler configuracao restrita offline"), QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

}  // namespace

OfflineRestrictedSettingsStore::OfflineRestrictedSettingsStore() : m_store(&SecureStore::instance()) {}

OfflineRestrictedSettingsStore::OfflineRestrictedSettingsStore(SecureStore &store) : m_store(&store) {}

bool OfflineRestrictedSettingsStore::isRestricted() const {
    const std::optional<QString> value = readRestrictedEntry(*m_store, kRestrictedModeKey);
    if (!value) {
        return false;
    }
    const QString text = value->trimmed().toLower();
    return text == u"1" || text == u"true";
}

std::optional<QString> OfflineRestrictedSettingsStore::getRevealPassword() const {
    const std::optional<QString> value = readRestrictedEntry(*m_store, kRevealPasswordKey);
    if (!value || value->trimmed().isEmpty()) {
        return std::nullopt;
    }
    return value->trimmed();
}

}  // namespace qv
