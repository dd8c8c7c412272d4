/*
 * Tests the encrypted store, private folders, the in-memory store and the INI preferences, mostly
 * on real files under a temporary home. The usual pattern is to write through one instance in an
 * inner block, let it be destroyed, then read through a second one, so the values must come from
 * disk and not from memory. On Unix the modes of folders and files are checked as well.
 */
#include "test_environment.h"

#include "core/storage/app_paths.h"
#include "core/storage/key_value_preferences.h"
#include "core/storage/secure_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace qv;

TEST(EncryptedFileSecureStoreTest, ValuesSurviveANewInstanceAndAreNotStoredInClear) {
    qv::test::TempHome home;
    const QString folder = home.filePath(QStringLiteral("data"));
    {
        EncryptedFileSecureStore store(folder);
        store.write(QStringLiteral("auth_token"), QStringLiteral("segredo-123"));
        store.write(QStringLiteral("other"), QStringLiteral("x"));
        store.remove(QStringLiteral("other"));
    }
    // This instance has nothing but the folder to work from, so it must find both the key and the
    // data that the first one left there.
    EncryptedFileSecureStore again(folder);
    EXPECT_EQ(again.read(QStringLiteral("auth_token")), QStringLiteral("segredo-123"));
    EXPECT_FALSE(again.read(QStringLiteral("other")).has_value());

    QFile data(again.dataPath());
    ASSERT_TRUE(data.open(QIODevice::ReadOnly));
    const QByteArray raw = data.readAll();
    EXPECT_FALSE(raw.contains("segredo-123"));
    // Entry names are hidden as well as values, so the file doesn't even tell which entries exist.
    EXPECT_FALSE(raw.contains("auth_token"));
    const auto keyPerms = QFileInfo(again.keyPath()).permissions();
    EXPECT_FALSE(keyPerms & (QFileDevice::ReadGroup | QFileDevice::ReadOther));
}

TEST(EncryptedFileSecureStoreTest, AlteredFileIsSetAsideAndNeverReadAsPlainText) {
    qv::test::TempHome home;
    const QString folder = home.filePath(QStringLiteral("data"));
    {
        EncryptedFileSecureStore store(folder);
        store.write(QStringLiteral("k"), QStringLiteral("v"));
    }
    {
        QFile data(QDir(folder).filePath(QStringLiteral("secure_store.bin")));
        ASSERT_TRUE(data.open(QIODevice::ReadWrite));
        QByteArray raw = data.readAll();
        // XOR with a nonzero value always changes the byte, 0x00 to 0x55 for example, while the
        // length stays the same.
        raw[raw.size() - 1] = static_cast<char>(raw.at(raw.size() - 1) ^ 0x55);
        // readAll() left the position at the end; without going back, the write would append a
        // second copy instead of replacing the content.
        data.seek(0);
        data.write(raw);
    }
    EncryptedFileSecureStore store(folder);
    // Damaged data reads as a missing value, not as an exception, so a caller sees the same as
    // with an empty store.
    EXPECT_FALSE(store.read(QStringLiteral("k")).has_value());
    const QStringList aside = QDir(folder).entryList({QStringLiteral("secure_store.bin.unreadable-*")});
    EXPECT_EQ(aside.size(), 1);
    // After the damaged file is moved away the same instance can still write, and what it writes
    // can be read by a new one.
    store.write(QStringLiteral("k2"), QStringLiteral("v2"));
    EncryptedFileSecureStore reread(folder);
    EXPECT_EQ(reread.read(QStringLiteral("k2")), QStringLiteral("v2"));
}

#ifdef Q_OS_UNIX
// Even with a umask that lets everyone read new files, the store's folder and
// files are the owner's alone.
TEST(EncryptedFileSecureStoreTest, FolderAndFilesAreTheOwnersOnlyWhateverTheUmask) {
    qv::test::TempHome home;
    // With a mask of 0 the system takes no permission bits away, so a private mode found later was
    // asked for by the code itself. The mask belongs to the whole process and is put back below.
    const mode_t saved = ::umask(0);
    const QString folder = home.filePath(QStringLiteral("nested/data"));
    {
        EncryptedFileSecureStore store(folder);
        store.write(QStringLiteral("auth_token"), QStringLiteral("x"));
    }
    // Called before the mask is restored, so a folder made by this call is made under mask 0 too.
    const QString appData = appDataDir();
    ::umask(saved);

    // Keeps the permission bits with setuid, setgid and sticky, and drops the file type. If stat()
    // fails, the zeroed struct gives mode 0, which matches none of the expected modes.
    auto mode = [](const QString &path) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        return st.st_mode & 07777;
    };
    EncryptedFileSecureStore store(folder);
    EXPECT_EQ(mode(folder), 0700u);
    EXPECT_EQ(mode(store.keyPath()), 0600u);
    EXPECT_EQ(mode(store.dataPath()), 0600u);
    EXPECT_EQ(mode(appData), 0700u);
    // Hidden is included so that a leftover with a leading dot would show up. The list comes
    // sorted by name, which puts .bin before .key.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("secure_store.bin"), QStringLiteral("secure_store.key")}))
        << "no temporary file is left behind";

    // A folder an older version made open to others is closed again.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                  QFile::ExeOther));
    EncryptedFileSecureStore reopened(folder);
    reopened.write(QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(mode(folder), 0700u);
}
#endif

#ifdef Q_OS_UNIX
// A folder that others planted, or a link in its place, is never taken as
// private; one of ours that was left open is closed again.
TEST(MakePrivateDirTest, RefusesALinkOrAnotherUsersFolderAndClosesOneOfOurs) {
    qv::test::TempHome home;
    const QString ours = home.filePath(QStringLiteral("ours"));
    ASSERT_TRUE(QDir().mkpath(ours));
    // The mode is set explicitly, because what mkpath() gives depends on the umask of the run.
    ASSERT_EQ(::chmod(QFile::encodeName(ours).constData(), 0755), 0);
    EXPECT_TRUE(makePrivateDir(ours));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(ours).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    const QString link = home.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(ours, link));
    // The target was accepted a moment ago, so it is the link itself that is refused.
    EXPECT_FALSE(makePrivateDir(link));
    EXPECT_FALSE(makeNewPrivateDir(link));
    EXPECT_FALSE(makeNewPrivateDir(ours)) << "an existing folder is never taken as new";

    // Giving a folder to another user takes root rights, so other users skip this part.
    if (::geteuid() == 0) {
        const QString theirs = home.filePath(QStringLiteral("theirs"));
        ASSERT_TRUE(QDir().mkpath(theirs));
        ASSERT_EQ(::chmod(QFile::encodeName(theirs).constData(), 0777), 0);
        ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
        // Root could tighten this folder, so the refusal must come from checking the owner and not
        // from a failed chmod.
        EXPECT_FALSE(makePrivateDir(theirs));
    }

    const QString fresh = home.filePath(QStringLiteral("fresh"));
    // Nothing exists at this path yet, which is the one case here where makeNewPrivateDir()
    // succeeds.
    EXPECT_TRUE(makeNewPrivateDir(fresh));
    ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}
#endif

TEST(InMemorySecureStoreTest, FailingStoreThrows) {
    InMemorySecureStore store;
    store.setFailing(true);
    // The key was never written, yet the read throws instead of returning no value: a store that
    // fails is not to be mistaken for an empty one.
    EXPECT_THROW(store.read(QStringLiteral("a")), SecureStoreError);
    EXPECT_THROW(store.write(QStringLiteral("a"), QStringLiteral("b")), SecureStoreError);
}

TEST(KeyValuePreferencesTest, IniStoreKeepsTypedValuesAcrossInstances) {
    qv::test::TempHome home;
    const QString path = home.filePath(QStringLiteral("prefs.ini"));
    {
        IniKeyValuePreferences prefs(path);
        prefs.setBool(QStringLiteral("flag"), true);
        prefs.setInt(QStringLiteral("count"), 42);
        prefs.setDouble(QStringLiteral("ratio"), 0.25);
        prefs.setString(QStringLiteral("name"), QStringLiteral("Pátio São João"));
        prefs.setStringList(QStringLiteral("list"), {QStringLiteral("a"), QStringLiteral("b")});
        // A list of one is checked separately, since in a text file it is easily taken for a plain
        // string.
        prefs.setStringList(QStringLiteral("single"), {QStringLiteral("only")});
        prefs.setString(QStringLiteral("gone"), QStringLiteral("x"));
        prefs.remove(QStringLiteral("gone"));
    }
    IniKeyValuePreferences prefs(path);
    EXPECT_EQ(prefs.getBool(QStringLiteral("flag")), true);
    EXPECT_EQ(prefs.getInt(QStringLiteral("count")), 42);
    EXPECT_DOUBLE_EQ(*prefs.getDouble(QStringLiteral("ratio")), 0.25);
    EXPECT_EQ(prefs.getString(QStringLiteral("name")), QStringLiteral("Pátio São João"));
    EXPECT_EQ(prefs.getStringList(QStringLiteral("list")), (QStringList{"a", "b"}));
    EXPECT_EQ(prefs.getStringList(QStringLiteral("single")), (QStringList{"only"}));
    EXPECT_FALSE(prefs.contains(QStringLiteral("gone")));
    // Text that is no number gives no value, so a caller can tell it from a stored 0.
    EXPECT_FALSE(prefs.getInt(QStringLiteral("name")).has_value());
}
