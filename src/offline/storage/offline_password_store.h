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
//
// The counter and the lock's end are kept twice: in the secure store and in
// the offline database of this computer's tenant (when its file is there), and
// the higher count and the later end are the ones that count, so putting back
// an older copy of one file does not lift a lock. While the program runs the
// lock lasts its 900 s on the monotonic clock, whatever the wall clock does.
//
// A secure store that had to be set aside (its key lost or its file damaged)
// on a computer whose tenant database exists, or one emptied while that
// database records that a password was set, does not let the next offline
// entry make a new password or take the default: an online login comes first.
class OfflinePasswordStore {
public:
    static inline const QString kHashKey = QStringLiteral("offline_mode_password_hash_v1");
    static inline const QString kLockKey = QStringLiteral("offline_mode_lock_v1");
    // Offline database: a password was stored on this computer.
    static inline const QString kPasswordSetKey = QStringLiteral("offline_mode_password_set_v1");
    static constexpr int kMinLength = 4;
    static constexpr int kMaxAttempts = 5;
    static constexpr int kLockSeconds = 900;

    static inline const QString kTooShortMessage =
        QStringLiteral("A senha offline deve ter pelo menos 4 caracteres.");
    static inline const QString kLockedMessage =
        QStringLiteral("Muitas tentativas incorretas. Aguarde alguns minutos e tente novamente.");
    static inline const QString kNotPreparedMessage =
        QStringLiteral("Nao foi possivel preparar a senha offline. Tente de novo.");
    static inline const QString kOnlineLoginNeededMessage =
        QStringLiteral("Entre uma vez com internet para definir uma nova senha offline.");
    static inline const QString kCurrentRequiredMessage =
        QStringLiteral("Informe a senha offline atual para confirmar a alteração.");
    static inline const QString kCurrentWrongMessage =
        QStringLiteral("Senha offline atual incorreta. Nada foi alterado.");
    static inline const QString kHasherMissingMessage =
        QStringLiteral("A biblioteca de senhas (libcrypt) não está instalada neste computador.");

    // The password that applies while none is stored (the build's
    // QV_DEFAULT_OFFLINE_PASSWORD); none when it is not configured.
    static std::optional<QString> defaultOfflinePassword();
    // Replaces the configured default for this process (tests); nullopt goes
    // back to the build's value.
    static void overrideDefaultOfflinePassword(std::optional<std::optional<QString>> value);

    // The hash entry exists and is not blank.
    static bool hasPassword();
    // No password is stored because the secure store lost it (see above): the
    // offline entry asks for an online login instead of a new password.
    static bool needsOnlineLoginForNewPassword();
    // Stores the configured default when no password is stored; does nothing
    // without a configured default, nor while an online login is needed.
    static QCoro::Task<> ensureDefaultPasswordIfMissing();
    // After an online login: a store that lost its password is accepted as
    // empty (the next offline entry may set a new one), then the default is
    // stored as above.
    static QCoro::Task<> prepareAfterOnlineLogin();
    // Trims; fewer than 4 characters throws OfflinePasswordError. Stores the
    // hash and clears the lock.
    static QCoro::Task<> setPassword(QString password);
    // Replaces a stored password only after the current one is confirmed
    // (see confirmCurrentPassword); with none stored it is setPassword.
    static QCoro::Task<> changePassword(QString current, QString password);
    // With a password stored: the text, as typed, must be it. A blank text,
    // a wrong one (counted as a failed check) or the lock throws
    // OfflinePasswordError. With none stored there is nothing to confirm.
    static QCoro::Task<> confirmCurrentPassword(QString current);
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
    // Both are empty or false when the hashing library (libcrypt, loaded on
    // first use) is missing: ask hasherAvailable() first to tell the user so.
    static QString hashNow(const QString &password);
    static bool checkNow(const QString &password, const QString &hash);
    static bool hasherAvailable();
};

}  // namespace qv
