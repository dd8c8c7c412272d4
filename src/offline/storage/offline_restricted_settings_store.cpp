#include "offline/storage/offline_restricted_settings_store.h"

#include "core/storage/secure_store.h"

namespace qv {

OfflineRestrictedSettingsStore::OfflineRestrictedSettingsStore() : m_store(&SecureStore::instance()) {}

OfflineRestrictedSettingsStore::OfflineRestrictedSettingsStore(SecureStore &store) : m_store(&store) {}

bool OfflineRestrictedSettingsStore::isRestricted() const { return false; }

std::optional<QString> OfflineRestrictedSettingsStore::getRevealPassword() const { return std::nullopt; }

}  // namespace qv
