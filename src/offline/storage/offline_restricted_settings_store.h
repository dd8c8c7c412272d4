#pragma once

// The restricted offline purchase settings, kept in the protected store: the
// switch that hides values on the offline purchase screen and its receipt,
// and the password that opens the full receipt behind the receipt's link.
//
// The receipt's payload derives its key from the reveal password itself, so
// the store keeps the password (trimmed) beside a bcrypt hash of it; the
// settings screen only asks whether either is there.
//
// Whoever holds a printed receipt can try passwords against its link without
// limit, so a reveal password has at least 10 characters, letters and digits
// among them. One stored before that rule still opens the links made with it,
// but no new link is made with it: the receipt asks for a new one first.
//
// Changing a stored reveal password, or switching the restricted purchase
// off, needs the current offline password (when one is stored).
#include "core/errors/state_error.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

class SecureStore;

// A refusal of save(): the message is the user's text.
class OfflineRestrictedSettingsError : public StateError {
public:
    using StateError::StateError;
};

class OfflineRestrictedSettingsStore {
public:
    static inline const QString kRestrictedModeKey = QStringLiteral("offline_restricted_mode_v1");
    static inline const QString kRevealPasswordKey = QStringLiteral("offline_cupom_reveal_password_v1");
    static inline const QString kRevealPasswordHashKey = QStringLiteral("offline_cupom_reveal_password_hash_v1");
    static constexpr int kRevealMinLength = 10;

    static inline const QString kRevealTooShortMessage =
        QStringLiteral("A senha de revelação deve ter pelo menos 10 caracteres, com letras e números.");
    static inline const QString kRevealMismatchMessage = QStringLiteral("As senhas do cupom nao coincidem.");
    static inline const QString kRevealRequiredMessage =
        QStringLiteral("Com o modo offline restrito ligado, defina a senha para exibir o cupom na pagina.");
    static inline const QString kRevealNotPreparedMessage =
        QStringLiteral("Nao foi possivel preparar a senha do cupom. Tente de novo.");

    // The store of the state container's root unless one is given.
    OfflineRestrictedSettingsStore();
    explicit OfflineRestrictedSettingsStore(SecureStore &store);

    // On for "1" or "true" (trimmed, any case); anything else, a missing
    // entry or an unreadable store is off.
    bool isRestricted() const;
    // The reveal password trimmed; none when missing, blank or unreadable.
    std::optional<QString> getRevealPassword() const;
    // A non-blank plain entry, or else a non-blank hash entry.
    bool hasRevealPassword() const;
    // Whether a text (trimmed) is strong enough for a reveal password.
    static bool isStrongRevealPassword(const QString &password);
    // A reveal password is stored but is weaker than the rule: the next link
    // waits for a new one.
    bool revealPasswordNeedsRenewal() const;

    // Writes "1" or "0". A store that cannot be written throws SecureStoreError.
    void setRestricted(bool on) const;
    // Checks and stores the reveal password, then the flag (see the .cpp).
    // currentOfflinePassword confirms a change of a stored reveal password or
    // the switch turned off. A refusal throws OfflineRestrictedSettingsError
    // and writes nothing (a wrong current password counts as a failed check).
    QCoro::Task<> save(QString confirmation, QString password, bool restricted,
                       QString currentOfflinePassword = {}) const;

private:
    SecureStore *m_store = nullptr;
};

}  // namespace qv
