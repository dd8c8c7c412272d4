/*
 * Checks a typed offline password against a stored bcrypt hash and counts wrong answers until they
 * lock the entry. A check goes through verify: the lock first, then the hashing library, then the
 * stored hash or the default, and last the comparison on a worker thread, after which the lock
 * entry is cleared or its counter raised. The hash lives in the secure store alone, while the lock
 * entry is written to that store and to the offline database and merged again on reading. The
 * override of the default and the running lock's monotonic end are held in the application scope,
 * so the static methods share them. Failures of the database are logged and do not stop a check.
 */
#include "offline/storage/offline_password_store.h"

#include "core/clock/clock.h"
#include "core/crypto/crypto.h"
#include "core/logging/logger.h"
#include "core/platform/optional_library.h"
#include "core/state/app_scope.h"
#include "core/storage/secure_store.h"
#include "offline/storage/offline_database.h"

#include "qv_build_config.h"

#include <QFileInfo>
#include <QFuture>
#include <QLibrary>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent>

#include <qcoro/qcorofuture.h>

#include <crypt.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace qv {
namespace {

// How long the entry stays locked, as local time text with six fraction digits.
const QString kLockTimeFormat = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'000'");

struct DefaultPasswordOverride {
    // The two levels differ: an empty outer value means no override, while a set outer value
    // holding an empty inner one means "act as if no default were configured".
    std::optional<std::optional<QString>> value;
};

DefaultPasswordOverride &defaultOverride() { return AppScope::root().get<DefaultPasswordOverride>(); }

// A blank entry counts as no password, so callers need to test only for nullopt.
std::optional<QString> storedHash() {
    const std::optional<QString> value = SecureStore::instance().read(OfflinePasswordStore::kHashKey);
    if (!value || value->trimmed().isEmpty()) {
        return std::nullopt;
    }
    return value->trimmed();
}

std::optional<QDateTime> parseLockTime(const QString &text) {
    QDateTime time = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!time.isValid()) {
        time = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    }
    if (!time.isValid()) {
        // Six fraction digits: Qt reads at most three.
        const qsizetype dot = text.indexOf(QLatin1Char('.'));
        // Cuts the text after the dot and three digits: in "2024-05-01T10:20:30.123000" the dot is
        // at index 19, so the first 23 characters are kept and the trailing "000" is dropped.
        if (dot > 0) {
            time = QDateTime::fromString(text.left(dot + 4).trimmed(), Qt::ISODateWithMs);
        }
    }
    return time.isValid() ? std::optional(time) : std::nullopt;
}

// The two functions of libxcrypt used here. The program does not link it: it
// is loaded the first time a password is hashed or checked.
struct CryptApi {
    decltype(&::crypt_rn) rn = nullptr;
    decltype(&::crypt_gensalt_rn) gensaltRn = nullptr;
};

// Filled by resolveCrypt and handed out by cryptLibrary only after a successful load, so code that
// needs the functions should go through cryptLibrary and not read this directly.
CryptApi g_crypt;

// Both functions are looked up into a local copy first, so a library that has just one of them
// leaves g_crypt as it was and never half filled.
bool resolveCrypt(QLibrary &library, QString *why) {
    CryptApi api;
    using L = OptionalLibrary;
    const bool all = L::resolve(library, "crypt_rn", api.rn, why) &&
                     L::resolve(library, "crypt_gensalt_rn", api.gensaltRn, why);
    if (all) {
        g_crypt = api;
    }
    return all;
}

const CryptApi *cryptLibrary() {
    static OptionalLibrary library(
        {{QStringLiteral("crypt"), 2}, {QStringLiteral("crypt"), 1}, {QStringLiteral("crypt")}}, resolveCrypt);
    return library.ensureLoaded() ? &g_crypt : nullptr;
}

const Logger &passwordStoreLog() {
    static const Logger logger(QStringLiteral("OfflinePasswordStore"));
    return logger;
}

// The lock as this run measures it: the end it saw on file and where that end
// falls on the monotonic clock.
struct RunningLock {
    std::optional<QDateTime> until;
    // Has a meaning only while until is set; isLocked tests until before it looks at this value.
    qint64 endsAtMonotonicMs = 0;
};

RunningLock &runningLock() { return AppScope::root().get<RunningLock>(); }

// The offline database when its file for this session is on disk (or already
// open): the second home of the lock. A password check never creates the file.
OfflineDatabase *recordDatabase() {
    OfflineDatabase &db = OfflineDatabase::instance();
    if (!db.currentPath().isEmpty()) {
        return &db;
    }
    const std::optional<qint64> tenant = OfflineDatabase::resolveBoundTenantId();
    const QString path = tenant ? OfflineDatabase::tenantFilePath(*tenant) : OfflineDatabase::sharedFilePath();
    return QFileInfo::exists(path) ? &db : nullptr;
}

// No database and a failed read both come back as nullopt, so the callers treat either as nothing
// recorded.
std::optional<QString> readDatabaseRecord(const QString &key) {
    OfflineDatabase *db = recordDatabase();
    if (!db) {
        return std::nullopt;
    }
    try {
        return db->getMeta(key);
    } catch (const std::exception &error) {
        passwordStoreLog().warning(QStringLiteral("Falha ao ler o registro da senha offline no banco"),
                                   QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

// A nullopt value removes the record. Errors end here, so a caller that also writes to the secure
// store still gets to that step.
void writeDatabaseRecord(const QString &key, const std::optional<QString> &value) {
    OfflineDatabase *db = recordDatabase();
    if (!db) {
        return;
    }
    try {
        if (value) {
            db->setMeta(key, *value);
        } else {
            db->removeMeta(key);
        }
    } catch (const std::exception &error) {
        passwordStoreLog().warning(QStringLiteral("Falha ao gravar o registro da senha offline no banco"),
                                   QString::fromUtf8(error.what()));
    }
}

// One copy of the lock entry, read as the lock rules read it.
struct LockEntry {
    int attempts = 0;
    std::optional<QDateTime> until;
    // Present but not readable (not an object, or an end that does not parse).
    bool malformed = false;
};

// A missing or blank text is a plain empty entry, not a malformed one. The count and the end are
// judged separately: an entry whose end does not parse is malformed but keeps its count.
LockEntry parseLockEntry(const std::optional<QString> &text) {
    LockEntry entry;
    if (!text || text->trimmed().isEmpty()) {
        return entry;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
    if (!doc.isObject()) {
        entry.malformed = true;
        return entry;
    }
    const QJsonObject object = doc.object();
    const QJsonValue attempts = object.value(QStringLiteral("attempts"));
    // 3 and "3" both count as 3.
    QString written;
    if (attempts.isDouble()) {
        const double number = attempts.toDouble();
        // Only whole numbers pass: 3.0 becomes "3", while 3.5 leaves the text empty and so ends up
        // as a count of 0.
        if (number == static_cast<double>(static_cast<qint64>(number))) {
            written = QString::number(static_cast<qint64>(number));
        }
    } else if (attempts.isString()) {
        written = attempts.toString().trimmed();
    }
    bool ok = false;
    const int count = written.toInt(&ok);
    // Text that is no number, a negative number or one too large for int counts as 0 failures.
    entry.attempts = ok && count > 0 ? count : 0;
    const QJsonValue untilValue = object.value(QStringLiteral("locked_until"));
    // A missing, null or blank end is the normal state of an entry below the limit, so it returns
    // before malformed can be set.
    if (untilValue.isUndefined() || untilValue.isNull() ||
        (untilValue.isString() && untilValue.toString().trimmed().isEmpty())) {
        return entry;
    }
    // An end of another JSON type, such as a number, is not interpreted; it gives no end and marks
    // the entry malformed.
    entry.until = untilValue.isString() ? parseLockTime(untilValue.toString()) : std::nullopt;
    entry.malformed = !entry.until;
    return entry;
}

// Both copies together: the higher count and the later end.
LockEntry readLock() {
    std::optional<QString> secure;
    bool secureUnreadable = false;
    try {
        secure = SecureStore::instance().read(OfflinePasswordStore::kLockKey);
    } catch (const SecureStoreError &) {
        secureUnreadable = true;
    }
    LockEntry merged = parseLockEntry(secure);
    merged.malformed = merged.malformed || secureUnreadable;
    const LockEntry kept = parseLockEntry(readDatabaseRecord(OfflinePasswordStore::kLockKey));
    merged.attempts = std::max(merged.attempts, kept.attempts);
    if (kept.until && (!merged.until || *kept.until > *merged.until)) {
        merged.until = kept.until;
    }
    merged.malformed = merged.malformed || kept.malformed;
    return merged;
}

// The secure store lost what it held (see SecureStore::kSetAsideMarkerKey).
bool secureStoreWasSetAside() {
    try {
        const std::optional<QString> marker = SecureStore::instance().read(SecureStore::kSetAsideMarkerKey);
        return marker && !marker->trimmed().isEmpty();
    } catch (const SecureStoreError &) {
        return false;
    }
}

void forgetSecureStoreSetAside() {
    try {
        SecureStore::instance().remove(SecureStore::kSetAsideMarkerKey);
    } catch (const SecureStoreError &) {
        // Read again at the next entry; an online login removes it then.
    }
}

}  // namespace

std::optional<QString> OfflinePasswordStore::defaultOfflinePassword() {
    const DefaultPasswordOverride &override = defaultOverride();
    // An override is returned exactly as given, without the trimming that the build's value gets
    // below.
    if (override.value) {
        return *override.value;
    }
    const QString configured = QString::fromUtf8(build::kDefaultOfflinePassword).trimmed();
    if (configured.isEmpty()) {
        return std::nullopt;
    }
    return configured;
}

void OfflinePasswordStore::overrideDefaultOfflinePassword(std::optional<std::optional<QString>> value) {
    defaultOverride().value = std::move(value);
}

bool OfflinePasswordStore::hasPassword() { return storedHash().has_value(); }

bool OfflinePasswordStore::needsOnlineLoginForNewPassword() {
    if (hasPassword()) {
        return false;
    }
    const std::optional<qint64> tenant = OfflineDatabase::resolveBoundTenantId();
    // Without a bound tenant, or before its database file exists, there is no sign of earlier use
    // here, so a first password may be set offline.
    if (!tenant || !QFileInfo::exists(OfflineDatabase::tenantFilePath(*tenant))) {
        return false;
    }
    if (secureStoreWasSetAside()) {
        return true;
    }
    // The hash is already known to be absent here, so a record that one was set means the store
    // has lost it.
    const std::optional<QString> recorded = readDatabaseRecord(kPasswordSetKey);
    return recorded && !recorded->trimmed().isEmpty();
}

QCoro::Task<> OfflinePasswordStore::ensureDefaultPasswordIfMissing() {
    // The second test keeps the default from silently taking the place of a password that was
    // lost.
    if (hasPassword() || needsOnlineLoginForNewPassword()) {
        co_return;
    }
    const std::optional<QString> fallback = defaultOfflinePassword();
    if (!fallback) {
        co_return;
    }
    auto storing = setPassword(*fallback);
    co_await std::move(storing);
}

QCoro::Task<> OfflinePasswordStore::prepareAfterOnlineLogin() {
    if (hasPassword()) {
        // Older installations did not record it in the database.
        if (!readDatabaseRecord(kPasswordSetKey)) {
            writeDatabaseRecord(kPasswordSetKey, Clock::current().now().toString(Qt::ISODate));
        }
        co_return;
    }
    // Whoever logged in online may set the offline password again.
    forgetSecureStoreSetAside();
    // The marker and this record must both be gone before the next call: either one can make
    // needsOnlineLoginForNewPassword answer true, and then no default would be stored.
    writeDatabaseRecord(kPasswordSetKey, std::nullopt);
    auto ensuring = ensureDefaultPasswordIfMissing();
    co_await std::move(ensuring);
}

QCoro::Task<> OfflinePasswordStore::setPassword(QString password) {
    // The trimmed text is what gets measured and hashed. " 12 " has 2 characters and is refused; "
    // 1234 " is stored as "1234", and since verify does not trim what it compares with the hash,
    // "1234 " will not match later.
    const QString trimmed = password.trimmed();
    if (trimmed.size() < kMinLength) {
        throw OfflinePasswordError(kTooShortMessage);
    }
    if (!hasherAvailable()) {
        throw OfflinePasswordError(kHasherMissingMessage);
    }
    // The lambda holds its own copy of the text, so the worker does not depend on this coroutine's
    // locals.
    QFuture<QString> hashing = QtConcurrent::run([trimmed] { return hashNow(trimmed); });
    const QString hash = co_await hashing;
    if (hash.isEmpty()) {
        throw OfflinePasswordError(kNotPreparedMessage);
    }
    // The hash is written before the rest: if this write throws, the lock, the set-aside marker
    // and the database record stay as they were.
    SecureStore::instance().write(kHashKey, hash);
    clearLock();
    forgetSecureStoreSetAside();
    writeDatabaseRecord(kPasswordSetKey, Clock::current().now().toString(Qt::ISODate));
}

QCoro::Task<> OfflinePasswordStore::confirmCurrentPassword(QString current) {
    if (!hasPassword()) {
        co_return;
    }
    // Refused before verify is called, so a blank text is not counted as a failed check.
    if (current.trimmed().isEmpty()) {
        throw OfflinePasswordError(kCurrentRequiredMessage);
    }
    auto checking = verify(std::move(current));
    const bool verified = co_await std::move(checking);
    if (!verified) {
        throw OfflinePasswordError(kCurrentWrongMessage);
    }
}

QCoro::Task<> OfflinePasswordStore::changePassword(QString current, QString password) {
    // The new text is checked first, so a short one costs no attempt.
    if (password.trimmed().size() < kMinLength) {
        throw OfflinePasswordError(kTooShortMessage);
    }
    auto confirming = confirmCurrentPassword(std::move(current));
    co_await std::move(confirming);
    auto storing = setPassword(std::move(password));
    co_await std::move(storing);
}

// The lock is tested before anything is compared, so during a lock even the right password is
// refused. Only a completed comparison that fails raises the counter; the exits by exception
// before it leave the counter alone.
QCoro::Task<bool> OfflinePasswordStore::verify(QString password) {
    if (isLocked()) {
        throw OfflinePasswordError(kLockedMessage);
    }
    // Never counted as a wrong password.
    if (!hasherAvailable()) {
        throw OfflinePasswordError(kHasherMissingMessage);
    }
    std::optional<QString> hash = storedHash();
    if (!hash) {
        if (needsOnlineLoginForNewPassword()) {
            throw OfflinePasswordError(kOnlineLoginNeededMessage);
        }
        const std::optional<QString> fallback = defaultOfflinePassword();
        // The text was not compared with a hash, but it equals the default that setPassword has
        // just hashed, so it is accepted directly; setPassword has also cleared the lock entry.
        if (fallback && password.trimmed() == *fallback) {
            auto storing = setPassword(*fallback);
            co_await std::move(storing);
            co_return true;
        }
        // Any other text is measured against the default: that is stored first, and the text then
        // goes through the normal check and counts as a failure if wrong. With no default
        // configured, the hash is still missing and the exception below is thrown.
        auto ensuring = ensureDefaultPasswordIfMissing();
        co_await std::move(ensuring);
        hash = storedHash();
        if (!hash) {
            throw OfflinePasswordError(kNotPreparedMessage);
        }
    }
    QFuture<bool> checking = QtConcurrent::run([password, stored = *hash] { return checkNow(password, stored); });
    const bool matches = co_await checking;
    if (matches) {
        clearLock();
        co_return true;
    }
    registerFailedAttempt();
    co_return false;
}

int OfflinePasswordStore::failedAttempts() { return readLock().attempts; }

// Adds one to the merged count and writes the same entry to both places. With 4 failures on file
// the count becomes 5, which reaches kMaxAttempts, so a failure at 10:00:00 gives an end of
// 10:15:00. Below the limit the entry holds only the count.
void OfflinePasswordStore::registerFailedAttempt() {
    const int attempts = failedAttempts() + 1;
    QJsonObject lock{{QStringLiteral("attempts"), attempts}};
    if (attempts >= kMaxAttempts) {
        const QString until =
            Clock::current().now().toLocalTime().addSecs(kLockSeconds).toString(kLockTimeFormat);
        lock.insert(QStringLiteral("locked_until"), until);
        RunningLock &running = runningLock();
        // Parsed back from the text being written, so it equals the end that readLock will get
        // from the entry when isLocked compares the two.
        running.until = parseLockTime(until);
        running.endsAtMonotonicMs = Clock::current().monotonicMs() + qint64(kLockSeconds) * 1000;
    }
    const QString text = QString::fromUtf8(QJsonDocument(lock).toJson(QJsonDocument::Compact));
    // The database comes first because its errors are swallowed; an exception from the secure
    // store below then leaves the new count already recorded here.
    writeDatabaseRecord(kLockKey, text);
    SecureStore::instance().write(kLockKey, text);
}

// While the program runs the lock ends on the monotonic clock: turning the
// wall clock shortens it no more than it lengthens it. A lock first seen in
// this run (locked before a restart) lasts what its end on file leaves of it,
// never more than the 900 s.
bool OfflinePasswordStore::isLocked() {
    RunningLock &running = runningLock();
    const qint64 monotonic = Clock::current().monotonicMs();
    const LockEntry entry = readLock();
    if (running.until) {
        if (monotonic < running.endsAtMonotonicMs) {
            return true;
        }
        // The monotonic time is up. An entry with no end, or one no later than the remembered end,
        // is that same finished lock and is removed. A later end belongs to another lock, so the
        // code goes on and measures it as newly seen.
        const bool sameLock = !entry.until || *entry.until <= *running.until;
        running = {};
        if (sameLock) {
            clearLock();
            return false;
        }
    }
    if (!entry.until) {
        // A readable entry without an end is just a count, say 3 failures, and has to stay so that
        // the next failure makes 4.
        if (entry.malformed) {
            clearLock();
        }
        return false;
    }
    // An end 5 minutes ahead leaves 300000 ms, one 20 minutes ahead is cut to 900000 ms, and a
    // past one gives 0 and is cleared below.
    const qint64 left =
        std::clamp<qint64>(Clock::current().now().msecsTo(*entry.until), 0, qint64(kLockSeconds) * 1000);
    if (left <= 0) {
        clearLock();
        return false;
    }
    // Remembering the end here makes later calls take the monotonic branch above instead of
    // working out the remaining time from the wall clock again.
    running.until = entry.until;
    running.endsAtMonotonicMs = monotonic + left;
    return true;
}

// Removes the counter together with the end, so counting starts again from 0. It lets no secure
// store error out, so a matching password in verify is still accepted when the entry cannot be
// deleted.
void OfflinePasswordStore::clearLock() {
    runningLock() = {};
    writeDatabaseRecord(kLockKey, std::nullopt);
    try {
        SecureStore::instance().remove(kLockKey);
    } catch (...) {
        // A lock that cannot be deleted is read again at the next check.
    }
}

bool OfflinePasswordStore::hasherAvailable() { return cryptLibrary() != nullptr; }

// Blocks while it computes, which is why setPassword runs it on a worker. An empty result stands
// for any failure, and setPassword turns it into an exception instead of storing it.
QString OfflinePasswordStore::hashNow(const QString &password) {
    const CryptApi *api = cryptLibrary();
    if (!api) {
        return {};
    }
    const QByteArray salt = crypto::randomBytes(16);
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    // Builds the setting string from the prefix, the cost and the encoded salt: "$2a$10$" followed
    // by 22 characters. Cost 10 means 2^10 = 1024 rounds of key setup.
    if (api->gensaltRn("$2a$", 10, salt.constData(), static_cast<int>(salt.size()), setting,
                         static_cast<int>(sizeof setting)) == nullptr) {
        return {};
    }
    // crypt_data takes tens of kilobytes, so it is kept on the heap and not on the worker's stack.
    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
    const QByteArray phrase = password.toUtf8();
    const char *hash = api->rn(phrase.constData(), setting, data.get(), static_cast<int>(sizeof(crypt_data)));
    // libxcrypt reports a failure as null or as a text starting with '*', which is never a valid
    // hash.
    if (hash == nullptr || hash[0] == '*') {
        return {};
    }
    // The hash text lies inside data, so it must be copied before data is released on return.
    return QString::fromLatin1(hash);
}

bool OfflinePasswordStore::checkNow(const QString &password, const QString &hash) {
    const QByteArray stored = hash.trimmed().toLatin1();
    const CryptApi *api = cryptLibrary();
    if (!api || stored.isEmpty() || stored.startsWith('*')) {
        return false;
    }
    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
    const QByteArray phrase = password.toUtf8();
    // The stored hash serves as the setting: the algorithm, cost and salt are read from its start,
    // so the right password yields the same text again.
    const char *computed = api->rn(phrase.constData(), stored.constData(), data.get(), static_cast<int>(sizeof(crypt_data)));
    if (computed == nullptr || computed[0] == '*') {
        return false;
    }
    const size_t length = std::strlen(computed);
    // Ensures that the loop below stays within both texts.
    if (length != static_cast<size_t>(stored.size())) {
        return false;
    }
    // Constant time over the whole text.
    unsigned char diff = 0;
    for (size_t i = 0; i < length; ++i) {
        // Differences are gathered with OR and there is no early exit, so the time does not show
        // where the first mismatch is; diff stays 0 only if all bytes agree.
        diff |= static_cast<unsigned char>(computed[i] ^ stored[static_cast<qsizetype>(i)]);
    }
    return diff == 0;
}

}  // namespace qv
