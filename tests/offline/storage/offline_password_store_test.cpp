/*
 * Checks the offline password from its bcrypt hash to the lock that follows five failed checks,
 * the optional default password, and what happens when the stored files are lost or put back. The
 * asynchronous calls are run to their end with runTask, and a fake clock lets the limits be tested
 * to the second. The fixtures build on each other: the first has the password store alone, the
 * second adds a tenant database that keeps a second copy of the lock, and the third adds the
 * sealed file on disk. Entries are also read and written directly, past the password store, to
 * check their exact form or to plant damaged ones.
 */
#include "async_helpers.h"
#include "offline/offline_test_support.h"
#include "test_environment.h"

#include "core/clock/clock.h"
#include "core/storage/app_paths.h"
#include "core/storage/secure_store.h"
#include "offline/storage/offline_database.h"
#include "offline/storage/offline_password_store.h"
#include "utils/preferences/auth_preferences.h"

#include <QDir>
#include <QFile>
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
    // Password and hash are passed as arguments, so neither needs quoting inside the script. If
    // Python or its bcrypt module is missing, the output is empty, which equals neither "True" nor
    // "False", and the comparison fails.
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral("-c"),
                   QStringLiteral("import bcrypt, sys; print(bcrypt.checkpw(sys.argv[1].encode(), sys.argv[2].encode()))"),
                   password, hash});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Reads the raw entry past the password store; nullopt means there is none.
std::optional<QString> stored(const QString &key) { return SecureStore::instance().read(key); }

// The message of the OfflinePasswordError the task throws, or empty.
template <typename T>
QString refusal(QCoro::Task<T> task) {
    // A task that ends normally gives an empty string, even a verify that returned false, since
    // its result is dropped. That separates a wrong password from a refusal to check at all. Other
    // exceptions pass through and fail the test.
    try {
        runTask(std::move(task));
    } catch (const OfflinePasswordError &error) {
        return error.message();
    }
    return {};
}

class OfflinePasswordStoreTest : public ::testing::Test {
protected:
    // Tests start without a default password, whatever the build configures. A test that needs one
    // overrides it again.
    void SetUp() override { Store::overrideDefaultOfflinePassword(std::optional<QString>()); }

    bool verify(const QString &text) { return runTask(Store::verify(text)); }

    // Declared before scopedClock, which keeps its address: members are destroyed in reverse
    // order, so the clock outlives its user.
    FakeClock clock;
    ScopedClock scopedClock{&clock};
};

TEST_F(OfflinePasswordStoreTest, StoresA2aCost10HashOfTheTrimmedTextThatPythonBcryptAccepts) {
    runTask(Store::setPassword(QStringLiteral("  Sucata#2026 ")));
    const std::optional<QString> hash = stored(Store::kHashKey);
    ASSERT_TRUE(hash);
    EXPECT_TRUE(hash->startsWith(QStringLiteral("$2a$10$"))) << hash->toStdString();
    // 7 characters of "$2a$10$", 22 of salt and 31 of hash make 60.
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
    // "  ab  " has six characters but only two after trimming. Blanks alone and a null string both
    // trim to nothing.
    for (const QString &text : {QStringLiteral("abc"), QStringLiteral("  ab  "), QStringLiteral("    "), QString()}) {
        EXPECT_EQ(refusal(Store::setPassword(text)), Store::kTooShortMessage) << text.toStdString();
    }
    EXPECT_FALSE(Store::hasPassword());
    // Four characters are left after trimming, the shortest length accepted.
    runTask(Store::setPassword(QStringLiteral(" abcd ")));
    EXPECT_TRUE(verify(QStringLiteral("abcd")));
}

// The fifth failure sets the lock but still returns false like the others. Only the calls after it
// throw kLockedMessage.
TEST_F(OfflinePasswordStoreTest, FiveFailuresLockForNineHundredSecondsAndTheNextFailureAfterItCountsAsOne) {
    runTask(Store::setPassword(QStringLiteral("certa123")));

    // Four failures leave the entry open, and the right password clears them.
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(verify(QStringLiteral("errada")));
    }
    EXPECT_EQ(Store::failedAttempts(), 4);
    EXPECT_TRUE(verify(QStringLiteral("certa123")));
    // A success removes the whole entry rather than writing a count of zero.
    EXPECT_EQ(stored(Store::kLockKey), std::nullopt);

    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(verify(QStringLiteral("errada"))) << "attempt " << i + 1 << " is an ordinary refusal";
    }
    const std::optional<QString> lock = stored(Store::kLockKey);
    ASSERT_TRUE(lock);
    // The fake clock still stands at its starting time of 10:00, so 900 seconds end at 10:15.
    const QJsonObject entry = QJsonDocument::fromJson(lock->toUtf8()).object();
    EXPECT_EQ(entry.value(QStringLiteral("attempts")).toInt(), 5);
    EXPECT_EQ(entry.value(QStringLiteral("locked_until")).toString(), QStringLiteral("2026-01-15T10:15:00.000000"));

    // Locked: even the right password is refused, and the lock is not extended.
    clock.advance(899s);
    EXPECT_EQ(refusal(Store::verify(QStringLiteral("certa123"))), Store::kLockedMessage);
    EXPECT_EQ(refusal(Store::verify(QStringLiteral("errada"))), Store::kLockedMessage);
    EXPECT_EQ(stored(Store::kLockKey), lock);

    // Exactly 900 seconds after the lock the entry is open again. The failure that follows starts
    // a new count at 1 and does not go on to 6.
    clock.advance(1s);
    EXPECT_FALSE(verify(QStringLiteral("errada")));
    EXPECT_EQ(Store::failedAttempts(), 1);
    EXPECT_TRUE(verify(QStringLiteral("certa123")));
}

// Text that is not a JSON object counts as no entry, so the next failure is the first. A count
// written as the string "3" is still read, giving 4 after a failure, and an empty end time means
// no lock, so 2 becomes 3. With an end time that cannot be parsed the five attempts are dropped as
// well. The last entry ends at 10:05, ahead of the clock's 10:00, and locks.
TEST_F(OfflinePasswordStoreTest, ALockEntryThatDoesNotReadCountsAsNoneAndANewPasswordLiftsALock) {
    runTask(Store::setPassword(QStringLiteral("certa123")));
    const struct {
        QString entry;
        bool locked;
        // Not looked at for a locked entry, where no check is made that could fail.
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

// ensureDefaultPasswordIfMissing stores nothing when there is no default. verify then throws
// instead of returning false, and the attempt is not counted, so checks made before any password
// exists do not add up to a lock.
TEST_F(OfflinePasswordStoreTest, WithoutAConfiguredDefaultNothingIsPreparedAndACheckCannotPass) {
    runTask(Store::ensureDefaultPasswordIfMissing());
    EXPECT_FALSE(Store::hasPassword());
    EXPECT_EQ(refusal(Store::verify(QStringLiteral("qualquer"))), Store::kNotPreparedMessage);
    EXPECT_EQ(Store::failedAttempts(), 0);
}

// With no hash stored, verify first stores the default and then compares, so even a wrong text
// leaves a password behind and counts as a failure. Once any hash is stored, the default no longer
// applies.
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
    // Does nothing here, because a hash is already stored. Replacing it would bring the default
    // back over the user's own password.
    runTask(Store::ensureDefaultPasswordIfMissing());
    EXPECT_FALSE(verify(QStringLiteral("Padrao77")));
    EXPECT_TRUE(verify(QStringLiteral("minha-senha")));
}

// A lock entry as the store writes it.
QString lockEntry(int attempts, const QString &until = {}) {
    // Without `until` the key is left out, not written empty: lockEntry(3) is {"attempts":3}. A
    // test compares this text with the database value as a whole, so the compact form matters.
    QJsonObject entry{{QStringLiteral("attempts"), attempts}};
    if (!until.isEmpty()) {
        entry.insert(QStringLiteral("locked_until"), until);
    }
    return QString::fromUtf8(QJsonDocument(entry).toJson(QJsonDocument::Compact));
}

// The session of tenant 7 with its offline database on disk.
class OfflinePasswordStoreTenantTest : public OfflinePasswordStoreTest {
protected:
    // The secure store is chosen before the session is saved and the database opened. Customer
    // code 1007 leads to the file of tenant 7, and the assertion stops the test if another file
    // was opened, since kept() reads from that path.
    void SetUp() override {
        OfflinePasswordStoreTest::SetUp();
        chooseSecureStore();
        AuthPreferences::saveCodigoCliente(QStringLiteral("1007"));
        db().open();
        ASSERT_EQ(db().currentPath(), OfflineDatabase::tenantFilePath(7));
    }

    // Before anything reads the secure store.
    virtual void chooseSecureStore() {}

    // A missing row gives empty output, so a removed key is an empty string here, where stored()
    // gives nullopt.
    std::optional<QString> kept(const QString &key) {
        return sqliteCli(db().currentPath(), QStringLiteral("SELECT value FROM offline_meta WHERE key = '%1'").arg(key));
    }
};

// Each lock change is written to both places, and reading takes the stricter value of each part.
// Counts of 1 and 4 give 4, and ends at 09:50 and 10:05 give 10:05, which still locks at 10:00.
// Resetting or damaging one copy therefore does not lift the lock held by the other.
TEST_F(OfflinePasswordStoreTenantTest, TheLockIsKeptInTheDatabaseTooAndTheHigherCountAndTheLaterEndWin) {
    runTask(Store::setPassword(QStringLiteral("certa123")));
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(verify(QStringLiteral("errada")));
    }
    EXPECT_EQ(kept(Store::kLockKey), lockEntry(3)) << "the file holds the same count";

    const struct {
        const char *what;
        std::optional<QString> secure;
        std::optional<QString> database;
        int attempts;
        bool locked;
    } cases[] = {
        {"the secure store reset", std::nullopt, lockEntry(3), 3, false},
        {"the database reset", lockEntry(4), std::nullopt, 4, false},
        {"the higher count wins", lockEntry(1), lockEntry(4), 4, false},
        {"a lock only in the database", lockEntry(0), lockEntry(5, "2026-01-15T10:10:00.000000"), 5, true},
        {"the later end wins", lockEntry(5, "2026-01-15T09:50:00.000000"), lockEntry(5, "2026-01-15T10:05:00.000000"),
         5, true},
        {"a damaged copy beside a lock", QStringLiteral("nao e json"), lockEntry(5, "2026-01-15T10:05:00.000000"), 5,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts like a new run of the program, so that the two written copies decide
        // and not what the case before left in memory.
        restartApplicationState();
        if (c.secure) {
            SecureStore::instance().write(Store::kLockKey, *c.secure);
        } else {
            SecureStore::instance().remove(Store::kLockKey);
        }
        if (c.database) {
            db().setMeta(Store::kLockKey, *c.database);
        } else {
            db().removeMeta(Store::kLockKey);
        }
        EXPECT_EQ(Store::failedAttempts(), c.attempts);
        EXPECT_EQ(Store::isLocked(), c.locked);
    }

    // Locked from the last case: even the right password is refused.
    EXPECT_EQ(refusal(Store::verify(QStringLiteral("certa123"))), Store::kLockedMessage);
    // A success clears both copies.
    clock.advance(300s);
    // 300 seconds bring the clock from 10:00 to 10:05, the end of the last case's lock.
    EXPECT_TRUE(verify(QStringLiteral("certa123")));
    EXPECT_EQ(stored(Store::kLockKey), std::nullopt);
    EXPECT_EQ(kept(Store::kLockKey), QString());
}

// In a running program the lock is measured on the monotonic clock. Ten seconds in, with the wall
// clock an hour ahead, the written end time has passed and the entry is still locked. After 900
// seconds with the wall clock an hour back, the written end time lies ahead and the entry is open.
TEST_F(OfflinePasswordStoreTest, WhileTheProgramRunsTheLockLastsItsNineHundredSecondsWhateverTheWallClockDoes) {
    runTask(Store::setPassword(QStringLiteral("certa123")));
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(verify(QStringLiteral("errada")));
    }
    // Both clocks are read straight after the fifth failure. The cases below count from these two
    // readings.
    const QDateTime lockedAt = clock.now();
    const qint64 lockedAtMonotonic = clock.monotonicMs();
    const struct {
        const char *what;
        std::chrono::seconds running;  // since the lock, on the monotonic clock
        std::chrono::seconds wall;     // the wall clock, from the moment of the lock
        bool locked;
    } cases[] = {
        {"the wall clock turned an hour ahead", 10s, 3600s, true},
        {"the wall clock turned a day ahead", 20s, 86400s, true},
        {"the wall clock turned back", 30s, -7200s, true},
        {"900 s passed with the wall clock turned back", 900s, -3600s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // `running` counts from the lock, so only the part not yet passed is added: 10, 10, 10 and
        // then 870 seconds. setNow has to come second, so that the wall clock ends at the case's
        // offset whatever the advance did to it.
        clock.advance(std::chrono::milliseconds(std::chrono::milliseconds(c.running).count() -
                                                (clock.monotonicMs() - lockedAtMonotonic)));
        clock.setNow(lockedAt.addSecs(c.wall.count()));
        if (c.locked) {
            EXPECT_EQ(refusal(Store::verify(QStringLiteral("certa123"))), Store::kLockedMessage);
        } else {
            EXPECT_TRUE(verify(QStringLiteral("certa123")));
        }
    }
}

// The written end is a full day away, 86,400 seconds, but a lock found on file is cut to 900
// seconds. A wrong wall clock at the time of writing thus cannot shut the user out for longer than
// an ordinary lock.
TEST_F(OfflinePasswordStoreTest, ALockFoundOnFileAfterARestartLastsAtMostNineHundredSeconds) {
    runTask(Store::setPassword(QStringLiteral("certa123")));
    // Written while the wall clock was set a day ahead, read after it was put right.
    SecureStore::instance().write(Store::kLockKey, lockEntry(5, "2026-01-16T10:00:00.000000"));
    EXPECT_TRUE(Store::isLocked());
    clock.advance(899s);
    EXPECT_TRUE(Store::isLocked());
    clock.advance(1s);
    EXPECT_FALSE(Store::isLocked());
    EXPECT_TRUE(verify(QStringLiteral("certa123")));
}

// The real sealed store of this computer, in the test's own data folder.
class OfflinePasswordSealedStoreTest : public OfflinePasswordStoreTenantTest {
protected:
    void chooseSecureStore() override { useSealedStore(); }

    // The state container as the next run of the program builds it, over the files.
    void restartOverTheFiles() {
        // The restart replaces the state container, so the sealed store has to be put in place
        // again, which also renews `sealed`, and the default has to be overridden once more.
        restartApplicationState();
        useSealedStore();
        Store::overrideDefaultOfflinePassword(std::optional<QString>(configuredDefault));
    }

    void useSealedStore() { sealed = &putInScope<SecureStore, EncryptedFileSecureStore>(appDataDir()); }

    // Not owned here. It points at the store put in scope last and is set again after each
    // restart.
    EncryptedFileSecureStore *sealed = nullptr;
    // The build's default password, in every run.
    std::optional<QString> configuredDefault;
};

// The copy is made after the password is saved and before the failures, so it holds the hash but
// no lock. Once it is put back, the five attempts and the end time can come only from the copy in
// the tenant database.
TEST_F(OfflinePasswordSealedStoreTest, AnOlderCopyOfTheSealedFilePutBackLeavesTheEntryLocked) {
    runTask(Store::setPassword(QStringLiteral("certa123")));
    const QString file = sealed->dataPath();
    const QString copy = file + QStringLiteral(".copia");
    ASSERT_TRUE(QFile::copy(file, copy));
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(verify(QStringLiteral("errada")));
    }
    ASSERT_TRUE(Store::isLocked());

    // QFile::rename does not overwrite an existing file, so the current one has to go first.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::rename(copy, file));
    restartOverTheFiles();
    ASSERT_EQ(stored(Store::kLockKey), std::nullopt) << "the copy holds no lock";
    EXPECT_EQ(Store::failedAttempts(), 5);
    EXPECT_EQ(refusal(Store::verify(QStringLiteral("certa123"))), Store::kLockedMessage);
    clock.advance(900s);
    EXPECT_TRUE(verify(QStringLiteral("certa123")));
}

// With a tenant database present, an empty secure store means that a password was lost, not that
// none was ever set. Until prepareAfterOnlineLogin runs, no new password is prepared, so deleting
// the files does not bring the default back.
TEST_F(OfflinePasswordSealedStoreTest, AStoreThatLostThePasswordAsksForAnOnlineLoginBeforeANewOneOrTheDefault) {
    configuredDefault = QStringLiteral("Padrao77");
    Store::overrideDefaultOfflinePassword(std::optional<QString>(configuredDefault));
    const struct {
        const char *what;
        QStringList deleted;  // file names in the data folder
    } cases[] = {
        {"the key deleted: the sealed file is set aside", {QStringLiteral("secure_store.key")}},
        {"both files deleted", {QStringLiteral("secure_store.key"), QStringLiteral("secure_store.bin")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Sets a password again for each case, which also writes the files that the case is about
        // to delete. The removals are asserted, so a missing file stops the test.
        runTask(Store::setPassword(QStringLiteral("certa123")));
        for (const QString &name : c.deleted) {
            ASSERT_TRUE(QFile::remove(QDir(appDataDir()).filePath(name)));
        }
        restartOverTheFiles();
        EXPECT_FALSE(Store::hasPassword());
        EXPECT_TRUE(Store::needsOnlineLoginForNewPassword());
        // Neither the default nor a check prepares a password now.
        runTask(Store::ensureDefaultPasswordIfMissing());
        EXPECT_FALSE(Store::hasPassword());
        // Even the text of the default itself is refused, with a message of its own, and the check
        // stores no hash.
        EXPECT_EQ(refusal(Store::verify(QStringLiteral("Padrao77"))), Store::kOnlineLoginNeededMessage);
        EXPECT_FALSE(Store::hasPassword());

        // An online login accepts the empty store: the default applies again.
        runTask(Store::prepareAfterOnlineLogin());
        EXPECT_FALSE(Store::needsOnlineLoginForNewPassword());
        EXPECT_TRUE(verify(QStringLiteral("Padrao77")));
    }

    // Without the tenant's database there is nothing to protect: a new
    // computer sets its first password offline.
    db().close();
    for (const QString &name : {QStringLiteral("secure_store.key"), QStringLiteral("secure_store.bin")}) {
        QFile::remove(QDir(appDataDir()).filePath(name));
    }
    // The tenant's database file is what tells a computer that lost its password from a new one.
    // With it gone as well, no online login is asked for.
    ASSERT_TRUE(QFile::remove(OfflineDatabase::tenantFilePath(7)));
    restartOverTheFiles();
    EXPECT_FALSE(Store::needsOnlineLoginForNewPassword());
}

// With a password stored, the current one is compared as typed, so "primeira1 " with a blank at
// the end is wrong and raises the count to 2. A current password of blanks alone is reported as
// missing and not counted.
TEST_F(OfflinePasswordStoreTest, ChangingAStoredPasswordNeedsTheCurrentOneAndAWrongOneCountsAsAFailure) {
    // Nothing stored: nothing to confirm.
    runTask(Store::changePassword(QString(), QStringLiteral("primeira1")));
    EXPECT_TRUE(verify(QStringLiteral("primeira1")));

    const struct {
        QString current;
        QString message;
        int attempts;
    } refusals[] = {
        {QStringLiteral("   "), Store::kCurrentRequiredMessage, 0},
        {QStringLiteral("errada"), Store::kCurrentWrongMessage, 1},
        {QStringLiteral("primeira1 "), Store::kCurrentWrongMessage, 2},
    };
    for (const auto &r : refusals) {
        EXPECT_EQ(refusal(Store::changePassword(r.current, QStringLiteral("segunda22"))), r.message)
            << r.current.toStdString();
        EXPECT_EQ(Store::failedAttempts(), r.attempts);
    }
    // A short new password is refused before the current one is checked.
    EXPECT_EQ(refusal(Store::changePassword(QStringLiteral("errada"), QStringLiteral("ab"))), Store::kTooShortMessage);
    EXPECT_EQ(Store::failedAttempts(), 2);

    // Two failures are below the five that lock, so the right current password still goes through.
    runTask(Store::changePassword(QStringLiteral("primeira1"), QStringLiteral("segunda22")));
    EXPECT_TRUE(verify(QStringLiteral("segunda22")));
    EXPECT_FALSE(verify(QStringLiteral("primeira1")));
}

}  // namespace
