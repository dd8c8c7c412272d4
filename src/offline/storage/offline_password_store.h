#pragma once

#include "core/errors/user_facing_exception.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// A refusal of the offline password store: its message is shown as it is
// (the lock, a password too short, a hash that could not be prepared).
class OfflinePasswordError : public UserFacingException {
public:
    using UserFacingException::UserFacingException;
};

// The offline mode's password: a bcrypt hash ("$2a$", cost 10) in the secure
// store, and a counter of failed checks that locks the entry for 900 s after
// the fifth failure in a row. Hashing and checking run on a worker thread and
// are awaited; the store entries are read and written on the caller's thread.
class OfflinePasswordStore {
public:
    static inline const QString kHashKey = QStringLiteral("offline_mode_password_hash_v1");
    static inline const QString kLockKey = QStringLiteral("offline_mode_lock_v1");
    static constexpr int kMinLength = 4;
    static constexpr int kMaxAttempts = 5;
    static constexpr int kLockSeconds = 900;

    static inline const QString kTooShortMessage =
        QStringLiteral("A senha offline deve ter pelo menos 4 caracteres.");
    static inline const QString kLockedMessage =
        QStringLiteral("Muitas tentativas incorretas. Aguarde alguns minutos e tente novamente.");
    static inline const QString kNotPreparedMessage =
        QStringLiteral("Nao foi possivel preparar a senha offline. Tente de novo.");

    // The password that applies while none is stored (the build's
    // QV_DEFAULT_OFFLINE_PASSWORD); none when it is not configured.
    static std::optional<QString> defaultOfflinePassword();
    // Replaces the configured default for this process (tests); nullopt goes
    // back to the build's value.
    static void overrideDefaultOfflinePassword(std::optional<std::optional<QString>> value);

    // The hash entry exists and is not blank.
    static bool hasPassword();
    // Stores the configured default when no password is stored; does nothing
    // without a configured default.
    static QCoro::Task<> ensureDefaultPasswordIfMissing();
    // Trims; fewer than 4 characters throws OfflinePasswordError. Stores the
    // hash and clears the lock.
    static QCoro::Task<> setPassword(QString password);
    // Whether the text, exactly as typed, is the password. Throws
    // OfflinePasswordError while locked or when no hash can be prepared.
    static QCoro::Task<bool> verify(QString password);

    // The lock's steps.
    static void registerFailedAttempt();
    static bool isLocked();
    static void clearLock();
    // Consecutive failures counted so far (0 without an entry).
    static int failedAttempts();

    // bcrypt on the calling thread: a new "$2a$10$" hash of the text, and the
    // check of a text against a stored hash.
    static QString hashNow(const QString &password);
    static bool checkNow(const QString &password, const QString &hash);
};

}  // namespace qv
