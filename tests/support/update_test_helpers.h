#pragma once

// What the updater's tests share: signing keys made on the spot, zip
// packages built in memory, a stand-in updater program, and recording
// installer and presenter.
#include "async_helpers.h"
#include "fake_service.h"

#include "core/crypto/crypto.h"
#include "core/state/app_scope.h"

#include "services/update/update_archive.h"
#include "services/update/update_installer.h"
#include "services/update/update_manager.h"
#include "services/update/update_manager_runtime.h"
#include "services/update/update_presenter.h"
#include "services/update/update_signature.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QTemporaryDir>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <zip.h>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace qv {

// The updater's private steps, for the tests.
struct UpdateManagerTestAccess {
    static UpdateManager::State &state(UpdateManager &m) { return *m.d; }
    static bool shouldRunAutomaticCheck(UpdateManager &m, UpdateCheckOrigin o) {
        return UpdateManager::shouldRunAutomaticCheck(*m.d, o);
    }
    static std::chrono::seconds backgroundInterval(UpdateManager &m) { return UpdateManager::backgroundInterval(*m.d); }
    static QString resolveEffectiveAppVersion(UpdateManager &m) { return UpdateManager::resolveEffectiveAppVersion(*m.d); }
    static QString updatesRootDirectory(UpdateManager &m) { return UpdateManager::updatesRootDirectory(*m.d); }
    static QString packageFilePath(UpdateManager &m) { return UpdateManager::packageFilePath(*m.d); }
    static QString stagingDirectoryPath(UpdateManager &m) { return UpdateManager::stagingDirectoryPath(*m.d); }
    static bool hasPendingUpdate(const QString &s) { return UpdateManager::hasPendingUpdate(s); }
    static bool isStagedUpdateApplicable(UpdateManager &m, const QString &s) {
        return UpdateManager::isStagedUpdateApplicable(*m.d, s);
    }
    static QCoro::Task<bool> downloadAndStage(UpdateManager &m, QString address, QString package, QString staging,
                                              QString version) {
        return UpdateManager::downloadAndStage(m.d, std::move(address), std::move(package), std::move(staging),
                                               std::move(version));
    }
    static QCoro::Task<bool> startUpdater(UpdateManager &m, QString staging, QPointer<QObject> screen) {
        return UpdateManager::startUpdater(m.d, std::move(staging), std::move(screen));
    }
    static QString resolveStagedUpdater(UpdateManager &m, const QString &s) {
        return UpdateManager::resolveStagedUpdater(*m.d, s);
    }
    static QString applyPendingDetails(const QString &c, const QString &l, const std::optional<QString> &n) {
        return UpdateManager::applyPendingDetails(c, l, n);
    }
    static void startCriticalCountdown(UpdateManager &m, QPointer<QObject> context, QString staging, QString version) {
        UpdateManager::startCriticalCountdown(m.d, std::move(context), std::move(staging), std::move(version));
    }
    static void setPresenter(UpdateManager &m, std::shared_ptr<UpdatePresenter> p) { m.d->presenter = std::move(p); }
    static void setFailedChecks(UpdateManager &m, int n) { m.d->failedChecks = n; }
    static int failedChecks(UpdateManager &m) { return m.d->failedChecks; }
    static void setCheckRunning(UpdateManager &m, bool running) { m.d->checkRunning = running; }
    static bool launchInProgress(UpdateManager &m) { return m.d->launchInProgress; }
};

namespace test {

// A key pair made for one test; signatures come out in Base64 as the service
// publishes them.
class SigningKey {
public:
    static SigningKey ed25519() { return SigningKey(generate(EVP_PKEY_ED25519)); }
    static SigningKey rsa() { return SigningKey(generate(EVP_PKEY_RSA)); }

    SigningKey(SigningKey &&other) noexcept : m_key(other.m_key) { other.m_key = nullptr; }
    SigningKey(const SigningKey &) = delete;
    ~SigningKey() { EVP_PKEY_free(m_key); }

    QString publicPem() const {
        BIO *bio = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(bio, m_key);
        char *data = nullptr;
        const long size = BIO_get_mem_data(bio, &data);
        const QString pem = QString::fromLatin1(data, size);
        BIO_free(bio);
        return pem;
    }

    QByteArray sign(const QByteArray &data) const {
        EVP_MD_CTX *ctx = EVP_MD_CTX_new();
        EVP_PKEY_CTX *pctx = nullptr;
        const bool isRsa = EVP_PKEY_base_id(m_key) == EVP_PKEY_RSA;
        EVP_DigestSignInit(ctx, &pctx, isRsa ? EVP_sha256() : nullptr, nullptr, m_key);
        if (isRsa) {
            EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PSS_PADDING);
            EVP_PKEY_CTX_set_rsa_pss_saltlen(pctx, 32);
        }
        size_t size = 0;
        const auto *msg = reinterpret_cast<const unsigned char *>(data.constData());
        EVP_DigestSign(ctx, nullptr, &size, msg, static_cast<size_t>(data.size()));
        QByteArray signature(static_cast<qsizetype>(size), '\0');
        if (EVP_DigestSign(ctx, reinterpret_cast<unsigned char *>(signature.data()), &size, msg,
                           static_cast<size_t>(data.size())) != 1) {
            EVP_MD_CTX_free(ctx);
            throw std::runtime_error("signing failed");
        }
        EVP_MD_CTX_free(ctx);
        signature.resize(static_cast<qsizetype>(size));
        return signature.toBase64();
    }

private:
    explicit SigningKey(EVP_PKEY *key) : m_key(key) {}
    static EVP_PKEY *generate(int type) {
        EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new_id(type, nullptr);
        EVP_PKEY *key = nullptr;
        EVP_PKEY_keygen_init(ctx);
        if (type == EVP_PKEY_RSA) {
            EVP_PKEY_CTX_set_rsa_keygen_bits(ctx, 2048);
        }
        EVP_PKEY_keygen(ctx, &key);
        EVP_PKEY_CTX_free(ctx);
        if (!key) {
            throw std::runtime_error("key generation failed");
        }
        return key;
    }
    EVP_PKEY *m_key = nullptr;
};

// Sets the package key for the life of the object.
class ScopedUpdateKey {
public:
    explicit ScopedUpdateKey(const QString &pem) { setUpdatePublicKeyPemOverride(pem); }
    ~ScopedUpdateKey() { setUpdatePublicKeyPemOverride(std::nullopt); }
};

// An updater of the test's own, in place of the scope's (each test has a fresh
// scope). It replaces one already there (an earlier one of the test, or the one
// the application started with), which is destroyed: the caller keeps no
// reference to that one.
inline UpdateManager &installUpdateManager(UpdateManager::Options options) {
    auto manager = std::make_shared<UpdateManager>(std::move(options));
    AppScope::root().invalidate<UpdateManager>();
    AppScope::root().overrideInstance<UpdateManager>(manager);
    return *manager;
}

// What the packaging publishes for one archive: the archive, its manifest and
// the manifest's signature.
struct SignedPackage {
    QByteArray zip;
    QByteArray manifest;
    QByteArray signature;
};

inline QByteArray manifestFor(const QByteArray &zip, const QString &version) {
    const QJsonObject manifest{{QStringLiteral("version"), version},
                               {QStringLiteral("sha256"), QString::fromLatin1(crypto::sha256(zip).toHex())}};
    return QJsonDocument(manifest).toJson(QJsonDocument::Compact);
}

inline SignedPackage signedPackage(const SigningKey &key, const QByteArray &zip, const QString &version) {
    const QByteArray manifest = manifestFor(zip, version);
    return {zip, manifest, key.sign(manifest)};
}

// The package at <path> on the fake service, with its manifest beside it.
inline void servePackage(FakeService &service, const QString &path, const SignedPackage &package) {
    service.on(QStringLiteral("GET"), path, FakeReply{.body = package.zip, .contentType = "application/zip"});
    service.on(QStringLiteral("GET"), path + QStringLiteral(".manifest.json"),
               FakeReply{.body = package.manifest, .contentType = "application/json"});
    service.on(QStringLiteral("GET"), path + QStringLiteral(".manifest.json.sig"), FakeReply::text(package.signature));
}

struct ZipEntry {
    QString name;
    QByteArray content;
    int mode = 0644;  // Unix permission bits
};

// A zip archive with the entries, in order (names ending in "/" are folders).
inline QByteArray makeZip(const QList<ZipEntry> &entries) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("package.zip"));
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) {
        throw std::runtime_error("zip_open failed");
    }
    QList<QByteArray> keep;  // the buffers must live until zip_close
    for (const ZipEntry &entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        zip_int64_t index = -1;
        if (entry.name.endsWith(QLatin1Char('/'))) {
            index = zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            keep.append(entry.content);
            zip_source_t *source = zip_source_buffer(archive, keep.last().constData(),
                                                     static_cast<zip_uint64_t>(keep.last().size()), 0);
            index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        }
        if (index < 0) {
            throw std::runtime_error("zip add failed");
        }
        const zip_uint32_t kind = entry.name.endsWith(QLatin1Char('/')) ? 0040000u : 0100000u;
        zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                         (kind | static_cast<zip_uint32_t>(entry.mode)) << 16);
    }
    if (zip_close(archive) != 0) {
        throw std::runtime_error("zip_close failed");
    }
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// A stand-in for the updater program: writes its arguments, one a line, to
// argsFile and, unless silent, announces its start in the log of the folder
// given after --app-dir.
inline QByteArray standInUpdaterScript(const QString &argsFile, bool announce = true) {
    QByteArray script = "#!/bin/sh\n";
    script += "out='" + argsFile.toUtf8() + "'\n";
    script += ": > \"$out\"\n";
    script += "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n";
    if (announce) {
        script += "printf 'Updater iniciado\\n' >> \"$2/quarvex_updater.log\"\n";
    }
    return script;
}

inline QStringList readLines(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

inline bool writeFile(const QString &path, const QByteArray &content) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Leaves a package on disk as a successful download does: the package, its
// manifest and signature beside it, and the complete staging folder.
inline void stageOnDisk(const SignedPackage &package, const QString &packageFile, const QString &staging,
                        const QString &version) {
    ASSERT_TRUE(writeFile(packageFile, package.zip));
    ASSERT_TRUE(writeFile(updateManifestPathFor(packageFile), package.manifest));
    ASSERT_TRUE(writeFile(updateManifestSignaturePathFor(packageFile), package.signature));
    QDir().mkpath(staging);
    ASSERT_EQ(UpdateArchive::extract(package.zip, staging), std::nullopt);
    ASSERT_TRUE(writeFile(QDir(staging).filePath(UpdateManager::kTargetMarkerName), version.toUtf8()));
    ASSERT_TRUE(writeFile(QDir(staging).filePath(UpdateManager::kStagingCompleteMarkerName), version.toUtf8()));
}

// The process installer, with its launches and notices recorded; launches can
// be refused.
class RecordingInstaller : public ProcessUpdateInstaller {
public:
    struct Launch {
        QStringList arguments;
        QString program;
        QString folder;
    };
    QCoro::Task<bool> launchUpdaterDetached(QStringList arguments, QString program, QString folder) override {
        launches.append({arguments, program, folder});
        if (refuseLaunch) {
            co_return false;
        }
        if (instead) {
            co_return instead(launches.last());
        }
        auto launch = ProcessUpdateInstaller::launchUpdaterDetached(arguments, program, folder);
        const bool started = co_await std::move(launch);
        co_return started;
    }
    void showDesktopNotice(QString title, QString text) override { notices.append(title + QStringLiteral("|") + text); }

    QList<Launch> launches;
    QStringList notices;
    bool refuseLaunch = false;
    // When set, answers the launch in place of a real start.
    std::function<bool(const Launch &)> instead;
};

// A screen that is mounted while `mounted` is true; messages and questions are recorded.
class RecordingPresenter : public UpdatePresenter {
public:
    QObject *liveScreen(QObject *context) override {
        if (mounted) {
            return &screen;
        }
        return context;
    }
    void showMessage(QObject *, const QString &text, std::chrono::milliseconds) override { messages.append(text); }
    QCoro::Task<bool> askToApplyPendingUpdate(QPointer<QObject>, QString details) override {
        questions.append(details);
        co_return answer;
    }

    QObject screen;
    bool mounted = true;
    bool answer = false;
    QStringList messages;
    QStringList questions;
};

}  // namespace test
}  // namespace qv
