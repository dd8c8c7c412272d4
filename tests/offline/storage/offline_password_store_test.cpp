#include "async_helpers.h"

#include "core/clock/clock.h"
#include "core/storage/secure_store.h"
#include "offline/storage/offline_password_store.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

using Store = OfflinePasswordStore;

// Python's bcrypt module on the password and the stored hash: "True" or "False".
QString pythonBcryptCheck(const QString &password, const QString &hash) {
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"),
                   QStringLiteral("import bcrypt, sys; print(bcrypt.checkpw(sys.argv[1].encode(), sys.argv[2].encode()))"),
                   password, hash});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

std::optional<QString> stored(const QString &key) { return SecureStore::instance().read(key); }

// The message of the OfflinePasswordError the task throws, or empty.
template <typename T>
QString refusal(QCoro::Task<T> task) {
    try {
        runTask(std::move(task));
    } catch (const OfflinePasswordError &error) {
        return error.message();
    }
    return {};
}

class OfflinePasswordStoreTest : public ::testing::Test {
protected:
    void SetUp() override { Store::overrideDefaultOfflinePassword(std::optional<QString>()); }

    bool verify(const QString &text) { return runTask(Store::verify(text)); }

    FakeClock clock;
    ScopedClock scopedClock{&clock};
};

TEST_F(OfflinePasswordStoreTest, StoresA2aCost10HashOfTheTrimmedTextThatPythonBcryptAccepts) {
    runTask(Store::setPassword(QStringLiteral("  Sucata#2026 ")));
    const std::optional<QString> hash = stored(Store::kHashKey);
    ASSERT_TRUE(hash);
    EXPECT_TRUE(hash->startsWith(QStringLiteral("$2a$10$"))) << hash->toStdString();
    EXPECT_EQ(hash->size(), 60);
    EXPECT_FALSE(hash->contains(QStringLiteral("Sucata")));
    EXPECT_EQ(pythonBcryptCheck(QStringLiteral("Sucata#2026"), *hash), QStringLiteral("True"));
    EXPECT_EQ(pythonBcryptCheck(QStringLiteral("Sucata#2027"), *hash), QStringLiteral("False"));
    EXPECT_TRUE(Store::hasPassword());

    // A new salt on every write.
    runTask(Store::setPassword(QStringLiteral("Sucata#2026")));
    EXPECT_NE(stored(Store::kHashKey), hash);

    // The check takes the text as typed: blanks around it are not removed.
    EXPECT_TRUE(verify(QStringLiteral("Sucata#2026")));
    EXPECT_FALSE(verify(QStringLiteral("Sucata#2026 ")));
}

TEST_F(OfflinePasswordStoreTest, APasswordShorterThanFourCharactersAfterTrimmingIsRefusedAndNothingIsStored) {
    for (const QString &text : {QStringLiteral("abc"), QStringLiteral("  ab  "), QStringLiteral("    "), QString()}) {
        EXPECT_EQ(refusal(Store::setPassword(text)), Store::kTooShortMessage) << text.toStdString();
    }
    EXPECT_FALSE(Store::hasPassword());
    runTask(Store::setPassword(QStringLiteral(" abcd ")));
    EXPECT_TRUE(verify(QStringLiteral("abcd")));
}

TEST_F(OfflinePasswordStoreTest, FiveFailuresLockForNineHundredSecondsAndTheNextFailureAfterItCountsAsOne) {
    runTask(Store::setPassword(QStringLiteral("certa123")));

    // Four failures leave the entry open, and the right password clears them.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(verify(QStringLiteral("errada")));
    }
    EXPECT_EQ(Store::failedAttempts(), 4);
    EXPECT_TRUE(verify(QStringLiteral("certa123")));
    EXPECT_EQ(stored(Store::kLockKey), std::nullopt);

    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(verify(QStringLiteral("errada"))) << "attempt " << i + 1 << " is an ordinary refusal";
    }
    const std::optional<QString> lock = stored(Store::kLockKey);
    ASSERT_TRUE(lock);
    const QJsonObject entry = QJsonDocument::fromJson(lock->toUtf8()).object();
    EXPECT_EQ(entry.value(QStringLiteral("attempts")).toInt(), 5);
    EXPECT_EQ(entry.value(QStringLiteral("locked_until")).toString(), QStringLiteral("2026-01-15T10:15:00.000000"));

    // Locked: even the right password is refused, and the lock is not extended.
    clock.advance(899s);
    EXPECT_EQ(refusal(Store::verify(QStringLiteral("certa123"))), Store::kLockedMessage);
    EXPECT_EQ(refusal(Store::verify(QStringLiteral("errada"))), Store::kLockedMessage);
    EXPECT_EQ(stored(Store::kLockKey), lock);

    clock.advance(1s);
    EXPECT_FALSE(verify(QStringLiteral("errada")));
    EXPECT_EQ(Store::failedAttempts(), 1);
    EXPECT_TRUE(verify(QStringLiteral("certa123")));
}

TEST_F(OfflinePasswordStoreTest, ALockEntryThatDoesNotReadCountsAsNoneAndANewPasswordLiftsALock) {
    runTask(Store::setPassword(QStringLiteral("certa123")));
    const struct {
        QString entry;
        bool locked;
        int countedAfterAFailure;
    } cases[] = {
        {QStringLiteral("nao e json"), false, 1},
        {QStringLiteral("[1, 2]"), false, 1},
        {QStringLiteral(R"({"attempts": "3"})"), false, 4},
        {QStringLiteral(R"({"attempts": 2, "locked_until": ""})"), false, 3},
        {QStringLiteral(R"({"attempts": 5, "locked_until": "ontem"})"), false, 1},
        {QStringLiteral(R"({"attempts": 5, "locked_until": "2026-01-15T10:05:00.000000"})"), true, 0},
    };
    for (const auto &c : cases) {
        SecureStore::instance().write(Store::kLockKey, c.entry);
        EXPECT_EQ(Store::isLocked(), c.locked) << c.entry.toStdString();
        if (!c.locked) {
            EXPECT_FALSE(verify(QStringLiteral("errada")));
            EXPECT_EQ(Store::failedAttempts(), c.countedAfterAFailure) << c.entry.toStdString();
        }
    }
    // Still locked from the last case: saving a new password lifts it.
    ASSERT_TRUE(Store::isLocked());
    runTask(Store::setPassword(QStringLiteral("nova-senha")));
    EXPECT_FALSE(Store::isLocked());
    EXPECT_TRUE(verify(QStringLiteral("nova-senha")));
}

TEST_F(OfflinePasswordStoreTest, WithoutAConfiguredDefaultNothingIsPreparedAndACheckCannotPass) {
    runTask(Store::ensureDefaultPasswordIfMissing());
    EXPECT_FALSE(Store::hasPassword());
    EXPECT_EQ(refusal(Store::verify(QStringLiteral("qualquer"))), Store::kNotPreparedMessage);
    EXPECT_EQ(Store::failedAttempts(), 0);
}

TEST_F(OfflinePasswordStoreTest, AConfiguredDefaultAppliesUntilAPasswordIsStored) {
    Store::overrideDefaultOfflinePassword(std::optional<QString>(QStringLiteral("Padrao77")));

    // Typed (trimmed) as the default with nothing stored: accepted and stored.
    EXPECT_TRUE(verify(QStringLiteral(" Padrao77 ")));
    const std::optional<QString> hash = stored(Store::kHashKey);
    ASSERT_TRUE(hash);
    EXPECT_EQ(pythonBcryptCheck(QStringLiteral("Padrao77"), *hash), QStringLiteral("True"));

    // Another text with nothing stored: the default is stored, the text checked against it.
    SecureStore::instance().remove(Store::kHashKey);
    EXPECT_FALSE(verify(QStringLiteral("outra")));
    EXPECT_TRUE(Store::hasPassword());
    EXPECT_EQ(Store::failedAttempts(), 1);

    // A stored password wins over the default.
    runTask(Store::setPassword(QStringLiteral("minha-senha")));
    runTask(Store::ensureDefaultPasswordIfMissing());
    EXPECT_FALSE(verify(QStringLiteral("Padrao77")));
    EXPECT_TRUE(verify(QStringLiteral("minha-senha")));
}

}  // namespace
