// Signed packages: signature checks, download addresses, unpacking, and the
// download-and-stage step against the fake service.
#include "update_test_helpers.h"

#include "fake_service.h"

#include "services/update/update_archive.h"
#include "services/update/update_signature.h"
#include "qv_build_config.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

TEST(UpdateSignatureTest, AcceptsOnlyTheSignatureOfTheSameBytesUnderTheConfiguredKey) {
    const SigningKey ed = SigningKey::ed25519();
    const SigningKey rsa = SigningKey::rsa();
    const SigningKey other = SigningKey::ed25519();
    const QByteArray data = QByteArrayLiteral("PK\x03\x04 archive bytes");
    QByteArray tampered = data;
    tampered[5] = 'X';

    struct Case {
        const char *name;
        QByteArray data;
        QByteArray signature;
        QString key;
        bool valid;
    };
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
    EXPECT_EQ(updateSignatureUrlFor(QUrl(QStringLiteral("https://h/p/update.zip?t=1"))).toString(),
              QStringLiteral("https://h/p/update.zip.sig?t=1"));
}

TEST(UpdateArchiveTest, EntryNamesThatLeaveTheFolderAreRefused) {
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
    const QByteArray zip = makeZip({
        {QStringLiteral("bin/"), {}, 0755},
        {QStringLiteral("bin/quarvex-updater"), QByteArrayLiteral("#!/bin/sh\n"), 0755},
        {QStringLiteral("bin/data/readme.txt"), QByteArrayLiteral("leia-me"), 0644},
    });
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
    const QByteArray zip = makeZip({
        {QStringLiteral("ok.txt"), QByteArrayLiteral("ok")},
        {QStringLiteral("../escaped.txt"), QByteArrayLiteral("bad")},
    });
    EXPECT_TRUE(UpdateArchive::extract(zip, destination).has_value());
    EXPECT_FALSE(QFileInfo::exists(parent.filePath(QStringLiteral("escaped.txt"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(destination).filePath(QStringLiteral("ok.txt"))));

    EXPECT_TRUE(UpdateArchive::extract(QByteArrayLiteral("not a zip"), destination).has_value());
}

namespace {

// Download and staging of packages served by the fake service.
class UpdateStagingTest : public ::testing::Test {
protected:
    void SetUp() override {
        UpdateManager::resetForTests();
        installer = std::make_shared<RecordingInstaller>();
        UpdateManager::setInstaller(installer);
        UpdateManagerTestAccess::setExecutablePath(appDir.filePath(QStringLiteral("quarvex")));
        ASSERT_NE(service.start(), 0);
        root = UpdateManagerTestAccess::updatesRootDirectory();
        package = QDir(root).filePath(QStringLiteral("update.zip"));
        staging = QDir(root).filePath(QStringLiteral("new_version"));
    }
    void TearDown() override { UpdateManager::resetForTests(); }

    void serve(const QByteArray &zip, const QByteArray &signature) {
        FakeReply archive{.body = zip, .contentType = "application/zip"};
        service.on(QStringLiteral("GET"), QStringLiteral("/files/update.zip"), archive);
        service.on(QStringLiteral("GET"), QStringLiteral("/files/update.zip.sig"), FakeReply::text(signature));
    }
    bool stage(const QString &address) {
        return runTask(UpdateManagerTestAccess::downloadAndStage(address, package, staging,
                                                                 QStringLiteral(" 3.8.0+500 ")));
    }

    QTemporaryDir appDir;
    FakeService service;
    std::shared_ptr<RecordingInstaller> installer;
    SigningKey key = SigningKey::ed25519();
    QString root, package, staging;
};

}  // namespace

TEST_F(UpdateStagingTest, UpdatesRootIsBesideTheExecutableWhenWritable) {
    EXPECT_EQ(root, appDir.filePath(QStringLiteral("update")));
    EXPECT_TRUE(QDir(root).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));  // probe removed
}

TEST_F(UpdateStagingTest, SignedPackageIsStagedWithItsTargetMarker) {
    ScopedUpdateKey pem(key.publicPem());
    const QByteArray zip = makeZip({{QStringLiteral("quarvex-updater"), QByteArrayLiteral("#!/bin/sh\n"), 0755},
                                    {QStringLiteral("app/quarvex"), QByteArrayLiteral("binary")}});
    serve(zip, key.sign(zip));

    ASSERT_TRUE(stage(service.baseUrl() + QStringLiteral("/files/update.zip")));
    EXPECT_TRUE(QFileInfo(QDir(staging).filePath(QStringLiteral("quarvex-updater"))).isExecutable());
    EXPECT_EQ(readLines(QDir(staging).filePath(QStringLiteral("app/quarvex"))), QStringList{"binary"});
    EXPECT_EQ(readLines(QDir(staging).filePath(QStringLiteral(".quarvex_target_version"))),
              QStringList{"3.8.0+500"});
    // The package and its signature stay for the check before launch.
    QFile kept(package);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), zip);
    EXPECT_TRUE(QFileInfo::exists(package + QStringLiteral(".sig")));
    EXPECT_TRUE(UpdateManagerTestAccess::hasPendingUpdate(staging));
}

TEST_F(UpdateStagingTest, BadlySignedPackageIsRefusedAndNothingOfItStays) {
    const QByteArray zip = makeZip({{QStringLiteral("quarvex-updater"), QByteArrayLiteral("#!/bin/sh\n"), 0755}});
    const SigningKey stranger = SigningKey::ed25519();
    struct Case {
        const char *name;
        QString configuredKey;
        QByteArray signature;
    };
    const QList<Case> cases = {
        {"signed by another key", key.publicPem(), stranger.sign(zip)},
        {"signature of other bytes", key.publicPem(), key.sign(zip + "x")},
        {"no key in this build", QString(), key.sign(zip)},
    };
    for (const Case &c : cases) {
        ScopedUpdateKey pem(c.configuredKey);
        serve(zip, c.signature);
        EXPECT_FALSE(stage(service.baseUrl() + QStringLiteral("/files/update.zip"))) << c.name;
        EXPECT_FALSE(UpdateManagerTestAccess::hasPendingUpdate(staging)) << c.name;
        EXPECT_FALSE(QFileInfo::exists(package)) << c.name;
    }
}

TEST_F(UpdateStagingTest, MissingSignatureOrArchiveFailsTheStaging) {
    ScopedUpdateKey pem(key.publicPem());
    const QByteArray zip = makeZip({{QStringLiteral("quarvex-updater"), QByteArrayLiteral("x"), 0755}});
    service.on(QStringLiteral("GET"), QStringLiteral("/files/update.zip"),
               FakeReply{.body = zip, .contentType = "application/zip"});
    EXPECT_FALSE(stage(service.baseUrl() + QStringLiteral("/files/update.zip")));  // .sig answers 404
    EXPECT_FALSE(stage(service.baseUrl() + QStringLiteral("/files/missing.zip")));
    EXPECT_FALSE(UpdateManagerTestAccess::hasPendingUpdate(staging));
}

TEST_F(UpdateStagingTest, PlainHttpAddressOffTheMachineIsNotFetched) {
    ScopedUpdateKey pem(key.publicPem());
    EXPECT_FALSE(stage(QStringLiteral("http://downloads.quarvex.com.br:%1/files/update.zip").arg(service.port())));
    EXPECT_TRUE(service.requests().isEmpty());
}
