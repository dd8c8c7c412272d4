/*
 * Reads and writes three entries of the protected store: the restricted switch, the reveal
 * password and its hash. Reading methods go through readRestrictedEntry(), which turns a store
 * error into a missing entry, while writing methods let the error reach the caller. save() ties
 * them together: it checks the typed text, has the current offline password confirmed where
 * needed, hashes on a worker thread and then writes. The object holds a pointer to the store and
 * does not own it, so the store has to outlive it.
 */
#include "offline/storage/offline_restricted_settings_store.h"

#include "core/logging/logger.h"
#include "core/storage/secure_store.h"
#include "offline/storage/offline_password_store.h"

#include <QFuture>
#include <QtConcurrent>

#include <algorithm>

#include <qcoro/qcorofuture.h>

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
    // A missing entry and a failed read arrive here alike, as no value, so both read as switched
    // off.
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

// Wider than getRevealPassword(): an entry holding just the hash counts too. save() relies on this
// both to accept a blank password while the switch is on and to decide that a typed one replaces
// another.
bool OfflineRestrictedSettingsStore::hasRevealPassword() const {
    if (getRevealPassword()) {
        return true;
    }
    const std::optional<QString> hash = readRestrictedEntry(*m_store, kRevealPasswordHashKey);
    return hash && !hash->trimmed().isEmpty();
}

bool OfflineRestrictedSettingsStore::isStrongRevealPassword(const QString &password) {
    const QString text = password.trimmed();
    // The length is taken after trimming, so outer blanks do not help: "abcdefgh12" has 10
    // characters with both kinds and passes, "abcdefghij" lacks a digit and " abc12 " counts as 5.
    if (text.size() < kRevealMinLength) {
        return false;
    }
    const bool letters = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
    const bool digits = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
    return letters && digits;
}

bool OfflineRestrictedSettingsStore::revealPasswordNeedsRenewal() const {
    const std::optional<QString> stored = getRevealPassword();
    // With just a hash stored there is no text to measure, so the answer is false.
    return stored && !isStrongRevealPassword(*stored);
}

void OfflineRestrictedSettingsStore::setRestricted(bool on) const {
    m_store->write(kRestrictedModeKey, on ? QStringLiteral("1") : QStringLiteral("0"));
}

// The password is optional while the restricted purchase is off, and needed
// (typed now or stored before) while it is on. Every check runs before the
// first write, so a refusal leaves the entries, the flag included, as they were.
QCoro::Task<> OfflineRestrictedSettingsStore::save(QString confirmation, QString password, bool restricted,
                                                   QString currentOfflinePassword) const {
    const QString typed = password.trimmed();
    const QString repeated = confirmation.trimmed();
    if (typed.isEmpty()) {
        if (restricted && !hasRevealPassword()) {
            throw OfflineRestrictedSettingsError(kRevealRequiredMessage);
        }
    } else {
        if (!isStrongRevealPassword(typed)) {
            throw OfflineRestrictedSettingsError(kRevealTooShortMessage);
        }
        if (typed != repeated) {
            throw OfflineRestrictedSettingsError(kRevealMismatchMessage);
        }
    }
    // The store is reached again only after awaiting: keep it by value.
    SecureStore *store = m_store;
    const bool replacing = !typed.isEmpty() && hasRevealPassword();
    // Saving with the switch already off is not a switch-off: with nothing typed, such a save asks
    // for no current password.
    const bool switchingOff = !restricted && isRestricted();
    if (replacing || switchingOff) {
        try {
            auto confirming = OfflinePasswordStore::confirmCurrentPassword(std::move(currentOfflinePassword));
            co_await std::move(confirming);
        } catch (const OfflinePasswordError &error) {
            throw OfflineRestrictedSettingsError(error.message());
        }
    }
    if (typed.isEmpty()) {
        store->write(kRestrictedModeKey, restricted ? QStringLiteral("1") : QStringLiteral("0"));
        co_return;
    }
    if (!OfflinePasswordStore::hasherAvailable()) {
        throw OfflineRestrictedSettingsError(OfflinePasswordStore::kHasherMissingMessage);
    }
    // The hash is computed on a pool thread with its own copy of the text, so the calling thread
    // is not held up meanwhile.
    QFuture<QString> hashing = QtConcurrent::run([typed] { return OfflinePasswordStore::hashNow(typed); });
    const QString hash = co_await hashing;
    if (hash.isEmpty()) {
        throw OfflineRestrictedSettingsError(kRevealNotPreparedMessage);
    }
    store->write(kRevealPasswordKey, typed);
    store->write(kRevealPasswordHashKey, hash);
    // The flag goes last: if writing the password or the hash throws, the switch keeps its earlier
    // value.
    store->write(kRestrictedModeKey, restricted ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace qv
