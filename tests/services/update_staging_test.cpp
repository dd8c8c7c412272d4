// Signed packages: signature checks, download addresses, unpacking, and the
// download-and-stage step against the fake service.
#include "update_test_helpers.h"

#include "fake_service.h"

#include "core/crypto/crypto.h"
#include "qv_build_config.h"
#include "services/update/update_archive.h"
#include "services/update/update_signature.h"

#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <unistd.h>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

// Each row changes one input of a call that would otherwise succeed, so a failure points at a
// single check. Both key kinds go through the same verifyUpdateSignature call, which learns the
// kind from the PEM text alone, as no argument names it.
TEST(UpdateSignatureTest, AcceptsOnlyTheSignatureOfTheSameBytesUnderTheConfiguredKey) {
    const SigningKey ed = SigningKey::ed25519();
    const SigningKey rsa = SigningKey::rsa();
    const SigningKey other = SigningKey::ed25519();
    const QByteArray data = QByteArrayLiteral("PK\x03\x04 archive bytes");
    QByteArray tampered = data;
    // Index 5 is the 'a' of "archive": P, K, two control bytes and a space come before it. The
    // write detaches this copy, so `data` keeps the bytes that were signed.
    tampered[5] = 'X';

    struct Case {
        const char *name;
        QByteArray data;
        QByteArray signature;
        QString key;
        bool valid;
    };
    // Signatures travel as base64 text, so the CR, LF and space put in at offset 10 must be
    // skipped, while text outside the base64 alphabet must fail. A missing or unreadable key gives
    // false as well, not an accepted package.
    const QList<Case> cases = {
        {"ed25519", data, ed.sign(data), ed.publicPem(), true},
        {"rsa-pss", data, rsa.sign(data), rsa.publicPem(), true},
        {"signature with line breaks", data, ed.sign(data).insert(10, "\r\n "), ed.publicPem(), true},
        {"altered archive", tampered, ed.sign(data), ed.publicPem(), false},
        {"another key", data, ed.sign(data), other.publicPem(), false},
        {"no key configured", data, ed.sign(data), QString(), false},
        {"key is not a key", data, ed.sign(data), QStringLiteral("-----BEGIN PUBLIC KEY-----\nAAAA\n"), false},
        {"signature not base64", data, QByteArrayLiteral("%%%not base64%%%"), ed.publicPem(), false},
        {"empty signature", data, QByteArray(), ed.publicPem(), false},
        {"rsa signature under ed25519 key", data, rsa.sign(data), ed.publicPem(), false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(verifyUpdateSignature(c.data, c.signature, c.key), c.valid) << c.name;
    }
}

TEST(UpdateSignatureTest, TheEnvironmentCannotReplaceTheCompiledInKey) {
    // The variable is set before the first read and removed before the override below. EXPECT_EQ
    // does not end the test on a mismatch, so the removal still runs and later tests in the
    // process do not see the value.
    qputenv("QV_UPDATE_PUBLIC_KEY_PEM", "PEM FROM OUTSIDE");
    EXPECT_EQ(updatePublicKeyPem(), QString::fromUtf8(build::kUpdatePublicKeyPem));
    qunsetenv("QV_UPDATE_PUBLIC_KEY_PEM");
    ScopedUpdateKey key(QStringLiteral("PEM TEXT"));
    EXPECT_EQ(updatePublicKeyPem(), QStringLiteral("PEM TEXT"));
}

TEST(UpdateSignatureTest, DownloadAddressesMustBeHttpsExceptOnLoopback) {
    const QList<std::pair<const char *, bool>> cases = {
        {"https://downloads.quarvex.com.br/app/update.zip", true},
        {"HTTPS://downloads.quarvex.com.br/app/update.zip", true},
        {"http://downloads.quarvex.com.br/app/update.zip", false},
        {"http://127.0.0.1:8080/update.zip", true},
        {"http://127.45.0.3/update.zip", true},
        {"http://localhost/update.zip", true},
        {"http://[::1]:9000/update.zip", true},
        {"http://10.0.0.5/update.zip", false},
        {"http://127.0.0.1.evil.example/update.zip", false},
        {"ftp://127.0.0.1/update.zip", false},
        {"file:///tmp/update.zip", false},
        {"update.zip", false},
    };
    for (const auto &[address, allowed] : cases) {
        EXPECT_EQ(isAllowedUpdateDownloadUrl(QUrl(QString::fromLatin1(address))), allowed) << address;
    }
    // The suffix goes on the path, not on the end of the whole address: update.zip?t=1 becomes
    // update.zip.manifest.json?t=1. Appended to the text, it would land in the query and the
    // server would be asked for the archive again.
    EXPECT_EQ(updateManifestUrlFor(QUrl(QStringLiteral("https://h/p/update.zip?t=1"))).toString(),
              QStringLiteral("https://h/p/update.zip.manifest.json?t=1"));
    EXPECT_EQ(updateManifestSignatureUrlFor(QUrl(QStringLiteral("https://h/p/update.zip?t=1"))).toString(),
              QStringLiteral("https://h/p/update.zip.manifest.json.sig?t=1"));
}

TEST(UpdateSignatureTest, ManifestsAreReadStrictly) {
    const QString digest = QString(64, QLatin1Char('a'));
    // Key order, extra keys and upper-case hex are tolerated. A missing field, a numeric version
    // or a version with a "-beta" tail is not. The two digest rows separate the checks: 63
    // characters fail on length, while 63 plus 'g' has the right length but is not hex. In the
    // "--x" row the quote after 3.9.0 closes the string early, so the text is no longer JSON.
    const QList<std::pair<QByteArray, std::optional<QString>>> cases = {
        {R"({"version":"3.9.0+512","sha256":")" + digest.toLatin1() + R"("})", QStringLiteral("3.9.0+512")},
        {R"({"sha256":")" + digest.toUpper().toLatin1() + R"(","version":"3.9","channel":"stable"})",
         QStringLiteral("3.9")},
        {R"({"sha256":")" + digest.toLatin1() + R"("})", std::nullopt},
        {R"({"version":"3.9.0"})", std::nullopt},
        {R"({"version":390,"sha256":")" + digest.toLatin1() + R"("})", std::nullopt},
        {R"({"version":"3.9.0-beta","sha256":")" + digest.toLatin1() + R"("})", std::nullopt},
        {R"({"version":"3.9.0" --x","sha256":")" + digest.toLatin1() + R"("})", std::nullopt},
        {R"({"version":"3.9.0","sha256":")" + digest.left(63).toLatin1() + R"("})", std::nullopt},
        {R"({"version":"3.9.0","sha256":")" + digest.left(63).toLatin1() + R"(g"})", std::nullopt},
        {R"(["3.9.0"])", std::nullopt},
        {"not json", std::nullopt},
    };
    for (const auto &[json, version] : cases) {
        const std::optional<UpdateManifest> manifest = parseUpdateManifest(json);
        EXPECT_EQ(manifest ? std::optional<QString>(manifest->version) : std::nullopt, version) << json.constData();
    }
    // The digest is handed out decoded: 64 characters 'a' are 32 pairs "aa", hence 32 bytes of
    // 0xaa. Comparing it with the hex text would fail.
    EXPECT_EQ(parseUpdateManifest(R"({"version":"1","sha256":")" + digest.toLatin1() + R"("})")->sha256,
              QByteArray(32, char(0xaa)));
}

TEST(UpdateSignatureTest, APackageIsAcceptedOnlyWithItsOwnSignedManifest) {
    const SigningKey key = SigningKey::ed25519();
    const QByteArray zip = makeZip({{QStringLiteral("quarvex-updater"), QByteArrayLiteral("x"), 0755}});
    const SignedPackage good = signedPackage(key, zip, QStringLiteral("3.9.0"));
    // One byte more in the archive, but the same key and version. Its manifest therefore carries a
    // valid signature and a plausible version, and only the digest can tell that it does not
    // belong to `zip`.
    const SignedPackage other = signedPackage(key, zip + "x", QStringLiteral("3.9.0"));
    // The edit changes the version and leaves the digest matching, so the old signature is the one
    // thing that no longer fits.
    QByteArray edited = good.manifest;
    edited.replace("3.9.0", "4.0.0");
    struct Case {
        const char *name;
        QByteArray archive;
        QByteArray manifest;
        QByteArray signature;
        bool accepted;
    };
    // Two links have to hold together: the signature covers the manifest, and the manifest's
    // digest covers the archive. The second row breaks the digest link with the signature intact,
    // and the fourth breaks the signature with the digest intact.
    const QList<Case> cases = {
        {"as published", zip, good.manifest, good.signature, true},
        {"another archive under the manifest", zip + "x", good.manifest, good.signature, false},
        {"the manifest of another archive", zip, other.manifest, other.signature, false},
        {"manifest edited after signing", zip, edited, good.signature, false},
        {"manifest signed by another key", zip, good.manifest, SigningKey::ed25519().sign(good.manifest), false},
        {"no signature", zip, good.manifest, QByteArray(), false},
    };
    for (const Case &c : cases) {
        const UpdatePackageCheck check = verifyUpdatePackage(c.archive, c.manifest, c.signature, key.publicPem());
        // The manifest is present only on acceptance, so callers cannot read a version from a
        // refused package. The error text is printed to show which check answered.
        EXPECT_EQ(check.manifest.has_value(), c.accepted) << c.name << ": " << check.error.toStdString();
        if (check.manifest) {
            EXPECT_EQ(check.manifest->version, QStringLiteral("3.9.0"));
        }
    }
}

TEST(UpdateArchiveTest, EntryNamesThatLeaveTheFolderAreRefused) {
    // Backslashes count as separators on every platform, so "bin\\app.dll" becomes bin/app.dll and
    // "..\\evil" is recognised as climbing. "C:evil.dll" has no separator, yet on Windows it names
    // a file relative to the current folder of drive C, which is why the drive prefix alone is
    // enough to refuse it.
    const QList<std::pair<const char *, std::optional<QString>>> cases = {
        {"quarvex-updater", QStringLiteral("quarvex-updater")},
        {"bin/./app.dll", QStringLiteral("bin/app.dll")},
        {"bin\\app.dll", QStringLiteral("bin/app.dll")},
        {"../evil", std::nullopt},
        {"bin/../../evil", std::nullopt},
        {"..\\evil", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"\\Windows\\evil.dll", std::nullopt},
        {"C:/Windows/evil.dll", std::nullopt},
        {"C:evil.dll", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &[name, expected] : cases) {
        EXPECT_EQ(UpdateArchive::safeEntryPath(QString::fromUtf8(name)), expected) << name;
    }
}

TEST(UpdateArchiveTest, UnpacksFoldersFilesAndExecuteBits) {
    QTemporaryDir dir;
    // The trailing slash makes the first entry a folder. bin/data has no entry of its own, so
    // extract has to create it for readme.txt. The third value is the Unix mode: 0755 carries the
    // execute bits and 0644 does not.
    const QByteArray zip = makeZip({
        {QStringLiteral("bin/"), {}, 0755},
        {QStringLiteral("bin/quarvex-updater"), QByteArrayLiteral("#!/bin/sh\n"), 0755},
        {QStringLiteral("bin/data/readme.txt"), QByteArrayLiteral("leia-me"), 0644},
    });
    // extract reports failure through its return value: nullopt means that it succeeded, and a
    // value means that it did not.
    EXPECT_EQ(UpdateArchive::extract(zip, dir.path()), std::nullopt);
    const QFileInfo program(dir.filePath(QStringLiteral("bin/quarvex-updater")));
    EXPECT_TRUE(program.isFile());
    EXPECT_TRUE(program.isExecutable());
    EXPECT_FALSE(QFileInfo(dir.filePath(QStringLiteral("bin/data/readme.txt"))).isExecutable());
    EXPECT_EQ(readLines(dir.filePath(QStringLiteral("bin/data/readme.txt"))), QStringList{"leia-me"});
}

TEST(UpdateArchiveTest, AnArchiveWithATraversingEntryWritesNothing) {
    QTemporaryDir parent;
    const QString destination = parent.filePath(QStringLiteral("staging"));
    QDir().mkpath(destination);
    // The harmless entry comes first on purpose of the check below: code that tested each name
    // only on reaching it would already have written ok.txt when it met "../escaped.txt".
    const QByteArray zip = makeZip({
        {QStringLiteral("ok.txt"), QByteArrayLiteral("ok")},
        {QStringLiteral("../escaped.txt"), QByteArrayLiteral("bad")},
    });
    EXPECT_TRUE(UpdateArchive::extract(zip, destination).has_value());
    // The entry would land one level above `destination`, that is, directly in `parent`, so this
    // is the place to look.
    EXPECT_FALSE(QFileInfo::exists(parent.filePath(QStringLiteral("escaped.txt"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(destination).filePath(QStringLiteral("ok.txt"))));

    EXPECT_TRUE(UpdateArchive::extract(QByteArrayLiteral("not a zip"), destination).has_value());
}

namespace {

// Download and staging of packages served by the fake service.
class UpdateStagingTest : public ::testing::Test {
protected:
    // The order matters: options() copies `installer`, so it must exist before the manager is
    // made, and the two paths are built from `root`. A failed ASSERT here ends SetUp, and
    // GoogleTest then skips the test body, so no test runs against a service without a port.
    void SetUp() override {
        installer = std::make_shared<RecordingInstaller>();
        manager = &installUpdateManager(options());
        ASSERT_NE(service.start(), 0);
        root = UpdateManagerTestAccess::updatesRootDirectory(*manager);
        package = QDir(root).filePath(QStringLiteral("update.zip"));
        staging = QDir(root).filePath(QStringLiteral("new_version"));
    }

    UpdateManager::Options options(qint64 maxPackageBytes = 0) {
        // 3.7.0+479 is the running version that offers are measured against in these tests:
        // 3.8.0+500 is newer, 3.6.0 is older, and 3.7.0+479 itself is not an update.
        return {.installer = installer,
                .executablePath = appDir.filePath(QStringLiteral("quarvex")),
                .buildVersion = QStringLiteral("3.7.0+479"),
                .maxPackageBytes = maxPackageBytes};
    }
    void serve(const SignedPackage &signedZip) { servePackage(service, QStringLiteral("/files/update.zip"), signedZip); }
    QString address() const { return service.baseUrl() + QStringLiteral("/files/update.zip"); }
    // The default offer has a space at each end, so tests that use it also cover trimming: the
    // signed manifest and the target marker hold "3.8.0+500" without them. runTask keeps the event
    // loop turning until the task ends and throws if it exceeds its time limit.
    bool stage(const QString &from, const QString &offered = QStringLiteral(" 3.8.0+500 ")) {
        return runTask(UpdateManagerTestAccess::downloadAndStage(*manager, from, package, staging, offered));
    }
    // Nothing of a refused package stays: no staging (complete or partial), no package files.
    void expectNothingStaged(const char *name) {
        // Checks both the manager's own answer and the files on disk, since a leftover folder
        // could be taken up later even if it does not count as pending now.
        EXPECT_FALSE(UpdateManagerTestAccess::hasPendingUpdate(staging)) << name;
        EXPECT_FALSE(QFileInfo::exists(staging)) << name;
        EXPECT_FALSE(QFileInfo::exists(QDir(root).filePath(QStringLiteral("new_version.partial")))) << name;
        EXPECT_FALSE(QFileInfo::exists(package)) << name;
        EXPECT_FALSE(QFileInfo::exists(updateManifestPathFor(package))) << name;
    }

    // Declared first and therefore destroyed last, so the folder that holds the packages and
    // staging outlives the service and the installer reference.
    QTemporaryDir appDir;
    FakeService service;
    std::shared_ptr<RecordingInstaller> installer;
    // Not owned by the fixture. Tests that need a size limit install another manager and point
    // this at it, and stage() then uses the new one.
    UpdateManager *manager = nullptr;
    SigningKey key = SigningKey::ed25519();
    // Computed once in SetUp. They stay right after a manager is replaced, because options() gives
    // the same executable path and the root follows from it.
    QString root, package, staging;
};

}  // namespace

TEST_F(UpdateStagingTest, UpdatesRootIsBesideTheExecutableWhenWritable) {
    EXPECT_EQ(root, appDir.filePath(QStringLiteral("update")));
    // Hidden entries are listed explicitly because QDir::isEmpty leaves them out by default, and a
    // leftover probe file with a leading dot would go unnoticed.
    EXPECT_TRUE(QDir(root).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));  // probe removed
}

TEST_F(UpdateStagingTest, WithoutAWritableFolderTheUpdatesLiveInAPrivateFolderOfTheUser) {
    // The executable's folder lies below a file, so nothing can be made there.
    ASSERT_TRUE(writeFile(appDir.filePath(QStringLiteral("blocked")), "file"));
    // A regular file as a parent stops folder creation for any user. Removing write permission
    // instead would not stop a test run as root.
    const QString exe = appDir.filePath(QStringLiteral("blocked/bin/quarvex"));
    const QString temp = QDir::tempPath();
    // The effective user id keeps the folders of several users of one temporary directory apart:
    // id 1000 gives a name ending in "_1000".
    const QString privateFolder = QDir(temp).filePath(QStringLiteral("Quarvex_") + QString::number(::geteuid()));
    // Qt reports the owner's bits and the current user's bits separately. For a folder the user
    // owns, mode 0700 yields both sets, so an exact comparison needs both.
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                                         QFile::WriteUser | QFile::ExeUser;
    // Each call builds a new manager, so the folder is examined again and no earlier answer can be
    // reused.
    const auto rootFor = [&] {
        UpdateManager fresh({.installer = installer, .executablePath = exe});
        return UpdateManagerTestAccess::updatesRootDirectory(fresh);
    };

    EXPECT_EQ(rootFor(), QDir(privateFolder).filePath(QStringLiteral("update")));
    EXPECT_EQ(QFileInfo(privateFolder).permissions(), ownerOnly);

    // A folder left open to everyone is closed again before use.
    ASSERT_TRUE(QFile::setPermissions(privateFolder, ownerOnly | QFile::ReadOther | QFile::WriteOther |
                                                         QFile::ExeOther | QFile::WriteGroup));
    EXPECT_EQ(rootFor(), QDir(privateFolder).filePath(QStringLiteral("update")));
    EXPECT_EQ(QFileInfo(privateFolder).permissions(), ownerOnly);

    // A link in its place (someone else's folder) is never followed.
    ASSERT_TRUE(QDir(privateFolder).removeRecursively());
    const QString elsewhere = QDir(temp).filePath(QStringLiteral("someone-elses"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // QFile::link does not replace an existing name, which is why the private folder was removed
    // first.
    ASSERT_TRUE(QFile::link(elsewhere, privateFolder));
    const QString linked = rootFor();
    // The slash at the end of the prefix matters: a substitute folder may have a name that begins
    // with the same text, and without the slash it would be mistaken for the linked one.
    EXPECT_FALSE(linked.startsWith(privateFolder + QLatin1Char('/'))) << linked.toStdString();
    EXPECT_TRUE(linked.startsWith(temp + QStringLiteral("/Quarvex_"))) << linked.toStdString();
    // `linked` ends in the update folder, so its parent is the private folder whose permissions
    // count.
    EXPECT_EQ(QFileInfo(QFileInfo(linked).path()).permissions(), ownerOnly);
    // Had the link been followed, the update folder or a probe would have appeared here.
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
}

TEST_F(UpdateStagingTest, SignedPackageIsStagedCompleteWithItsTargetMarker) {
    ScopedUpdateKey pem(key.publicPem());
    const QByteArray zip = makeZip({{QStringLiteral("quarvex-updater"), QByteArrayLiteral("#!/bin/sh\n"), 0755},
                                    {QStringLiteral("app/quarvex"), QByteArrayLiteral("binary")}});
    const SignedPackage published = signedPackage(key, zip, QStringLiteral("3.8.0+500"));
    serve(published);

    ASSERT_TRUE(stage(address()));
    EXPECT_TRUE(QFileInfo(QDir(staging).filePath(QStringLiteral("quarvex-updater"))).isExecutable());
    EXPECT_EQ(readLines(QDir(staging).filePath(QStringLiteral("app/quarvex"))), QStringList{"binary"});
    // The offer was " 3.8.0+500 ", so this also shows that the marker is written without the
    // surrounding spaces.
    EXPECT_EQ(readLines(QDir(staging).filePath(QStringLiteral(".quarvex_target_version"))),
              QStringList{"3.8.0+500"});
    EXPECT_TRUE(QFileInfo::exists(QDir(staging).filePath(QStringLiteral(".quarvex_staging_complete"))));
    // The partial folder must be gone once the completion marker exists; the two names tell an
    // interrupted staging from a finished one.
    EXPECT_FALSE(QFileInfo::exists(QDir(root).filePath(QStringLiteral("new_version.partial"))));
    // The package and its signed manifest stay for the check before launch.
    for (const auto &[path, content] : {std::pair{package, zip}, std::pair{updateManifestPathFor(package), published.manifest},
                                        std::pair{updateManifestSignaturePathFor(package), published.signature}}) {
        QFile kept(path);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << path.toStdString();
        // Compared byte for byte: the signature covers the manifest's exact bytes, so a manifest
        // stored in a reformatted form would no longer verify.
        EXPECT_EQ(kept.readAll(), content) << path.toStdString();
    }
    EXPECT_TRUE(UpdateManagerTestAccess::hasPendingUpdate(staging));
}

TEST_F(UpdateStagingTest, APackageNotBoundToTheOfferedNewerVersionIsRefusedAndNothingOfItStays) {
    const QByteArray zip = makeZip({{QStringLiteral("quarvex-updater"), QByteArrayLiteral("#!/bin/sh\n"), 0755}});
    const SigningKey stranger = SigningKey::ed25519();
    const SignedPackage good = signedPackage(key, zip, QStringLiteral("3.8.0+500"));
    struct Case {
        const char *name;
        QString configuredKey;
        SignedPackage published;
        QString offered = QStringLiteral("3.8.0+500");
    };
    // The first four rows fail on key, signature or digest. The last three are properly signed and
    // match their archive, so only the versions decide: 3.6.0 signed against 3.8.0+500 offered is
    // a mismatch, whereas 3.6.0 and 3.7.0+479 agree with their offers but are not newer than the
    // running 3.7.0+479.
    const QList<Case> cases = {
        {"manifest signed by another key", key.publicPem(), signedPackage(stranger, zip, QStringLiteral("3.8.0+500"))},
        {"signature of other bytes", key.publicPem(), {zip, good.manifest, key.sign(good.manifest + "x")}},
        {"no key in this build", QString(), good},
        {"archive that is not the manifest's", key.publicPem(), {zip + "x", good.manifest, good.signature}},
        // An older signed package offered as the newer version.
        {"manifest of another version", key.publicPem(), signedPackage(key, zip, QStringLiteral("3.6.0"))},
        {"older version offered and signed", key.publicPem(), signedPackage(key, zip, QStringLiteral("3.6.0")),
         QStringLiteral("3.6.0")},
        {"the running version again", key.publicPem(), signedPackage(key, zip, QStringLiteral("3.7.0+479")),
         QStringLiteral("3.7.0+479")},
    };
    // All rows share one root folder, so the check at the end of each round also makes sure that
    // the next one starts without leftovers.
    for (const Case &c : cases) {
        ScopedUpdateKey pem(c.configuredKey);
        serve(c.published);
        EXPECT_FALSE(stage(address(), c.offered)) << c.name;
        expectNothingStaged(c.name);
    }
}

TEST_F(UpdateStagingTest, MissingManifestOrArchiveFailsTheStaging) {
    ScopedUpdateKey pem(key.publicPem());
    const SignedPackage published =
        signedPackage(key, makeZip({{QStringLiteral("quarvex-updater"), QByteArrayLiteral("x"), 0755}}),
                      QStringLiteral("3.8.0+500"));
    // Routes are added one at a time, and each attempt gets one step further than the last. The
    // archive is available from the start, so the missing manifest is what makes the first attempt
    // fail.
    service.on(QStringLiteral("GET"), QStringLiteral("/files/update.zip"),
               FakeReply{.body = published.zip, .contentType = "application/zip"});
    EXPECT_FALSE(stage(address()));  // the manifest answers 404
    expectNothingStaged("no manifest");
    service.on(QStringLiteral("GET"), QStringLiteral("/files/update.zip.manifest.json"),
               FakeReply{.body = published.manifest});
    EXPECT_FALSE(stage(address()));  // its signature answers 404
    expectNothingStaged("no manifest signature");
    // Publishes all three parts under a new name, then replaces the archive's answer with 404.
    // Manifest and signature are good here, which leaves the archive as the sole cause of failure.
    servePackage(service, QStringLiteral("/files/other.zip"), published);
    service.on(QStringLiteral("GET"), QStringLiteral("/files/other.zip"), FakeReply::empty(404));
    EXPECT_FALSE(stage(service.baseUrl() + QStringLiteral("/files/other.zip")));
    expectNothingStaged("no archive");
}

TEST_F(UpdateStagingTest, APackageOverTheSizeLimitIsNotDownloaded) {
    ScopedUpdateKey pem(key.publicPem());
    // 16 KiB is allowed, while the archive below holds 64 KiB of random bytes. It is signed
    // correctly and carries a newer version, so the size is the only reason to refuse it.
    manager = &installUpdateManager(options(/*maxPackageBytes=*/16 * 1024));
    // Random bytes do not compress: the archive is larger than the limit.
    const QByteArray zip = makeZip({{QStringLiteral("quarvex-updater"), crypto::randomBytes(64 * 1024), 0755}});
    serve(signedPackage(key, zip, QStringLiteral("3.8.0+500")));
    EXPECT_FALSE(stage(address()));
    expectNothingStaged("too large");
    // Pins the built-in limit at 512 MiB, or 536870912 bytes, which the small limit of this test
    // would otherwise leave unchecked.
    EXPECT_EQ(UpdateManager::kMaxPackageBytes, qint64(512) * 1024 * 1024);
}

TEST_F(UpdateStagingTest, ADownloadWithoutLengthIsCutOffAtTheLimit) {
    ScopedUpdateKey pem(key.publicPem());
    manager = &installUpdateManager(options(/*maxPackageBytes=*/64 * 1024));
    const QByteArray zip = makeZip({{QStringLiteral("quarvex-updater"), QByteArrayLiteral("x"), 0755}});
    const SignedPackage published = signedPackage(key, zip, QStringLiteral("3.8.0+500"));

    // A server that answers the manifest and its signature, and sends the
    // archive without a length and without end.
    QTcpServer endless;
    ASSERT_TRUE(endless.listen(QHostAddress::LocalHost));
    // The sockets belong to the server and may be deleted while the feeder still runs. QPointer
    // turns null in that case, and the feeder tests for it.
    QList<QPointer<QTcpSocket>> streams;
    QObject::connect(&endless, &QTcpServer::newConnection, [&] {
        while (QTcpSocket *socket = endless.nextPendingConnection()) {
            // The socket pointer is captured by value because the loop variable is gone by the
            // time data arrives. The socket is also the context object, so the connection ends
            // with it.
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
                // The request line reads "GET /path HTTP/1.1", so the second field is the path.
                // value(1) returns an empty array when there is no such field, where indexing
                // would be out of range.
                const QByteArray path = socket->readAll().split(' ').value(1);
                if (path.endsWith(".manifest.json") || path.endsWith(".sig")) {
                    const QByteArray body = path.endsWith(".sig") ? published.signature : published.manifest;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                                  "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                } else {
                    // Without a Content-Length the body lasts until the connection closes, and
                    // this side does not close it. The client cannot refuse by header and has to
                    // count the bytes received.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nConnection: close\r\n\r\n");
                    streams << socket;
                }
            });
        }
    });
    QTimer feeder;
    QObject::connect(&feeder, &QTimer::timeout, [&] {
        for (const QPointer<QTcpSocket> &socket : streams) {
            // Stops adding data once 1 MiB is waiting, so memory does not grow without bound if
            // the client stops reading.
            if (socket && socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 1 << 20) {
                socket->write(QByteArray(32 * 1024, 'z'));
            }
        }
    });
    // At 32 KiB per tick, two ticks reach the 64 KiB limit and the third passes it.
    feeder.start(1);
    const QString from = QStringLiteral("http://127.0.0.1:%1/files/update.zip").arg(endless.serverPort());
    bool done = false;
    // Starts as true, so the expectation below can hold only if the task really finished and
    // stored false.
    bool staged = true;
    // Everything is passed as a parameter instead of being captured: the closure is a temporary
    // that dies after this statement, while the coroutine goes on and keeps its parameters in its
    // own frame. The two references point at locals of the test.
    auto task = [](UpdateManager &m, QString from, QString package, QString staging, bool &result,
                   bool &finished) -> QCoro::Task<> {
        auto inner = UpdateManagerTestAccess::downloadAndStage(m, std::move(from), std::move(package),
                                                               std::move(staging), QStringLiteral("3.8.0+500"));
        result = co_await std::move(inner);
        finished = true;
    }(*manager, from, package, staging, staged, done);
    // Ends long before the receive time-out (600 s).
    EXPECT_TRUE(waitUntil([&] { return done; }, 10s));
    feeder.stop();
    EXPECT_FALSE(staged);
    // Without this, a refusal at the manifest stage would pass the test although the limit was not
    // exercised.
    EXPECT_FALSE(streams.isEmpty()) << "the archive was asked for";
    expectNothingStaged("endless body");
}

TEST_F(UpdateStagingTest, PlainHttpAddressOffTheMachineIsNotFetched) {
    ScopedUpdateKey pem(key.publicPem());
    // The port is that of the running service, but the host is not loopback, so the address is
    // refused by the rule for plain http.
    EXPECT_FALSE(stage(QStringLiteral("http://downloads.quarvex.com.br:%1/files/update.zip").arg(service.port())));
    // The refusal comes before the manifest is requested as well, so the service's log stays
    // empty.
    EXPECT_TRUE(service.requests().isEmpty());
}
