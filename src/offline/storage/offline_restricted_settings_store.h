#pragma once

// The restricted offline purchase settings, kept in the protected store: the
// switch that hides values on the offline purchase screen and its receipt,
// and the password that opens the full receipt behind the receipt's link.
// Only the readers live here; the settings screen writes the entries.
#include <QString>

#include <optional>

namespace qv {

class SecureStore;

class OfflineRestrictedSettingsStore {
public:
    static inline const QString kRestrictedModeKey = QStringLiteral("offline_restricted_mode_v1");
    static inline const QString kRevealPasswordKey = QStringLiteral("offline_cupom_reveal_password_v1");

    // The store of the state container's root unless one is given.
    OfflineRestrictedSettingsStore();
    explicit OfflineRestrictedSettingsStore(SecureStore &store);

    // On for "1" or "true" (trimmed, any case); anything else, a missing
    // entry or an unreadable store is off.
    bool isRestricted() const;
    // The reveal password trimmed; none when missing, blank or unreadable.
    std::optional<QString> getRevealPassword() const;

private:
    SecureStore *m_store = nullptr;
};

}  // namespace qv
