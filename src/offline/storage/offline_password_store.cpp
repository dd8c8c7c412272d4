#include "offline/storage/offline_password_store.h"

#include "core/clock/clock.h"
#include "core/crypto/crypto.h"
#include "core/state/app_scope.h"
#include "core/storage/secure_store.h"

#include "qv_build_config.h"

#include <QFuture>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrent>

#include <qcoro/qcorofuture.h>

#include <crypt.h>

#include <cstring>
#include <memory>

namespace qv {
namespace {

// How long the entry stays locked, as local time text with six fraction digits.
const QString kLockTimeFormat = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'000'");

struct DefaultPasswordOverride {
    std::optional<std::optional<QString>> value;
};

DefaultPasswordOverride &defaultOverride() { return AppScope::root().get<DefaultPasswordOverride>(); }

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
        if (dot > 0) {
            time = QDateTime::fromString(text.left(dot + 4).trimmed(), Qt::ISODateWithMs);
        }
    }
    return time.isValid() ? std::optional(time) : std::nullopt;
}

}  // namespace

std::optional<QString> OfflinePasswordStore::defaultOfflinePassword() {
    const DefaultPasswordOverride &override = defaultOverride();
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

QCoro::Task<> OfflinePasswordStore::ensureDefaultPasswordIfMissing() {
    if (hasPassword()) {
        co_return;
    }
    const std::optional<QString> fallback = defaultOfflinePassword();
    if (!fallback) {
        co_return;
    }
    auto storing = setPassword(*fallback);
    co_await std::move(storing);
}

QCoro::Task<> OfflinePasswordStore::setPassword(QString password) {
    const QString trimmed = password.trimmed();
    if (trimmed.size() < kMinLength) {
        throw OfflinePasswordError(kTooShortMessage);
    }
    QFuture<QString> hashing = QtConcurrent::run([trimmed] { return hashNow(trimmed); });
    const QString hash = co_await hashing;
    if (hash.isEmpty()) {
        throw OfflinePasswordError(kNotPreparedMessage);
    }
    SecureStore::instance().write(kHashKey, hash);
    clearLock();
}

QCoro::Task<bool> OfflinePasswordStore::verify(QString password) {
    if (isLocked()) {
        throw OfflinePasswordError(kLockedMessage);
    }
    std::optional<QString> hash = storedHash();
    if (!hash) {
        const std::optional<QString> fallback = defaultOfflinePassword();
        if (fallback && password.trimmed() == *fallback) {
            auto storing = setPassword(*fallback);
            co_await std::move(storing);
            co_return true;
        }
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

int OfflinePasswordStore::failedAttempts() {
    std::optional<QString> text;
    try {
        text = SecureStore::instance().read(kLockKey);
    } catch (const SecureStoreError &) {
        return 0;
    }
    if (!text || text->trimmed().isEmpty()) {
        return 0;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
    if (!doc.isObject()) {
        return 0;
    }
    const QJsonValue attempts = doc.object().value(QStringLiteral("attempts"));
    // 3 and "3" both count as 3.
    QString written;
    if (attempts.isDouble()) {
        const double number = attempts.toDouble();
        if (number != static_cast<double>(static_cast<qint64>(number))) {
            return 0;
        }
        written = QString::number(static_cast<qint64>(number));
    } else if (attempts.isString()) {
        written = attempts.toString().trimmed();
    }
    bool ok = false;
    const int count = written.toInt(&ok);
    return ok && count > 0 ? count : 0;
}

void OfflinePasswordStore::registerFailedAttempt() {
    const int attempts = failedAttempts() + 1;
    QJsonObject lock{{QStringLiteral("attempts"), attempts}};
    if (attempts >= kMaxAttempts) {
        const QDateTime until = Clock::current().now().toLocalTime().addSecs(kLockSeconds);
        lock.insert(QStringLiteral("locked_until"), until.toString(kLockTimeFormat));
    }
    SecureStore::instance().write(kLockKey, QString::fromUtf8(QJsonDocument(lock).toJson(QJsonDocument::Compact)));
}

bool OfflinePasswordStore::isLocked() {
    try {
        const std::optional<QString> text = SecureStore::instance().read(kLockKey);
        if (!text || text->trimmed().isEmpty()) {
            return false;
        }
        const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
        if (!doc.isObject()) {
            clearLock();
            return false;
        }
        const QJsonValue untilValue = doc.object().value(QStringLiteral("locked_until"));
        if (untilValue.isUndefined() || untilValue.isNull() ||
            (untilValue.isString() && untilValue.toString().trimmed().isEmpty())) {
            return false;
        }
        const std::optional<QDateTime> until = untilValue.isString() ? parseLockTime(untilValue.toString()) : std::nullopt;
        if (!until) {
            clearLock();
            return false;
        }
        if (Clock::current().now() < *until) {
            return true;
        }
        clearLock();
        return false;
    } catch (const SecureStoreError &) {
        clearLock();
        return false;
    }
}

void OfflinePasswordStore::clearLock() {
    try {
        SecureStore::instance().remove(kLockKey);
    } catch (...) {
        // A lock that cannot be deleted is read again at the next check.
    }
}

QString OfflinePasswordStore::hashNow(const QString &password) {
    const QByteArray salt = crypto::randomBytes(16);
    char setting[CRYPT_GENSALT_OUTPUT_SIZE];
    if (crypt_gensalt_rn("$2a$", 10, salt.constData(), static_cast<int>(salt.size()), setting,
                         static_cast<int>(sizeof setting)) == nullptr) {
        return {};
    }
    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
    const QByteArray phrase = password.toUtf8();
    const char *hash = crypt_rn(phrase.constData(), setting, data.get(), static_cast<int>(sizeof(crypt_data)));
    if (hash == nullptr || hash[0] == '*') {
        return {};
    }
    return QString::fromLatin1(hash);
}

bool OfflinePasswordStore::checkNow(const QString &password, const QString &hash) {
    const QByteArray stored = hash.trimmed().toLatin1();
    if (stored.isEmpty() || stored.startsWith('*')) {
        return false;
    }
    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
    const QByteArray phrase = password.toUtf8();
    const char *computed = crypt_rn(phrase.constData(), stored.constData(), data.get(), static_cast<int>(sizeof(crypt_data)));
    if (computed == nullptr || computed[0] == '*') {
        return false;
    }
    const size_t length = std::strlen(computed);
    if (length != static_cast<size_t>(stored.size())) {
        return false;
    }
    // Constant time over the whole text.
    unsigned char diff = 0;
    for (size_t i = 0; i < length; ++i) {
        diff |= static_cast<unsigned char>(computed[i] ^ stored[static_cast<qsizetype>(i)]);
    }
    return diff == 0;
}

}  // namespace qv
