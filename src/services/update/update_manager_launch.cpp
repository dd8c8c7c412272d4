// The updater's launch: the updater program is started detached for a staged
// package, its start is confirmed through its log, and the application ends.
#include "services/update/update_manager.h"

#include "core/clock/clock.h"
#include "core/crypto/crypto.h"
#include "core/errors/state_error.h"
#include "core/logging/logger.h"
#include "services/update/update_archive.h"
#include "services/update/update_manager_runtime.h"
#include "services/update/update_signature.h"
#include "services/update/update_version.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace qv {

using namespace std::chrono_literals;

namespace {

const QString kStartFailedMessage =
    QStringLiteral("Falha ao iniciar atualizador. Tente instalar pelo site ou exclua a pasta update e baixe de novo.");

std::optional<QByteArray> readAll(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

// What the package on disk vouches for: the digests of its updater programs.
struct SignedUpdaters {
    QSet<QByteArray> digests;
    QString error;
};

// Checks the package left by the staging (archive, manifest and signature)
// before anything of it replaces or starts an updater: the manifest's
// signature, the archive's digest, and a version newer than the running one.
// Runs on a worker thread.
SignedUpdaters readSignedUpdaters(QString packageFile, QString publicKeyPem, QString runningVersion,
                                  QSet<QString> names) {
    try {
        const std::optional<QByteArray> archive = readAll(packageFile);
        const std::optional<QByteArray> manifest = readAll(updateManifestPathFor(packageFile));
        const std::optional<QByteArray> signature = readAll(updateManifestSignaturePathFor(packageFile));
        if (!archive || !manifest || !signature) {
            return {{}, QStringLiteral("pacote sem manifesto assinado")};
        }
        const UpdatePackageCheck check = verifyUpdatePackage(*archive, *manifest, *signature, publicKeyPem);
        if (!check.manifest) {
            return {{}, check.error};
        }
        if (!isVersionNewer(runningVersion, check.manifest->version)) {
            return {{}, QStringLiteral("o pacote nao e mais novo que a versao em uso")};
        }
        return {UpdateArchive::entryDigests(*archive, names), QString()};
    } catch (...) {
        return {{}, describeException(std::current_exception())};
    }
}

// Whether the file at path holds exactly one of the signed updaters.
bool isSignedUpdater(const QString &path, const QSet<QByteArray> &digests) {
    if (path.isEmpty() || digests.isEmpty()) {
        return false;
    }
    const std::optional<QByteArray> content = readAll(path);
    return content && digests.contains(crypto::sha256(*content));
}

// Copies source over target, replacing it; failures are left to the caller.
bool copyOver(const QString &source, const QString &target) {
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath()) {
        return true;
    }
    if (QFileInfo::exists(target) && !QFile::remove(target)) {
        return false;
    }
    return QFile::copy(source, target);
}

}  // namespace

QString UpdateManager::resolveStagedUpdater(State &s, const QString &staging) {
    const QString name = installer(s).updaterFileName();
    const QString direct = QDir(staging).filePath(name);
    if (QFileInfo(direct).isFile()) {
        return direct;
    }
    const QString wanted = name.toLower();
    QDirIterator it(staging, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).fileName().toLower() == wanted) {
            return path;
        }
    }
    return direct;
}

QStringList UpdateManager::updaterArguments(const State &s, const QString &exePath, const QString &staging) {
    const QFileInfo exe(exePath);
    return {QStringLiteral("--app-dir"),      QDir::toNativeSeparators(exe.absolutePath()),
            QStringLiteral("--staged-dir"),   QDir::toNativeSeparators(staging),
            QStringLiteral("--exe-name"),     exe.fileName(),
            QStringLiteral("--from-version"), resolveEffectiveAppVersion(s),
            QStringLiteral("--to-version"),   s.status.state().latestVersion.value_or(QStringLiteral("nova")),
            QStringLiteral("--wait-pid"),     QString::number(QCoreApplication::applicationPid())};
}

QCoro::Task<bool> UpdateManager::waitForUpdaterEvidence(QString logPath, qint64 offset) {
    const qint64 deadline = Clock::current().nowMs() + kEvidenceTimeout.count();
    while (true) {
        QFile file(logPath);
        if (file.size() > offset && file.open(QIODevice::ReadOnly) && file.seek(offset)) {
            const QString appended = QString::fromUtf8(file.readAll());
            if (appended.contains(kUpdaterStartedLine)) {
                co_return true;
            }
        }
        if (Clock::current().nowMs() >= deadline) {
            co_return false;
        }
        co_await Clock::current().sleep(kEvidencePoll);
    }
}

QCoro::Task<bool> UpdateManager::startUpdater(StatePtr s, QString staging, QPointer<QObject> screen) {
    State &st = *s;
    if (st.launchInProgress) {
        debugPrint(QStringLiteral("UPDATE_START_SKIP launch already in progress"));
        co_return false;
    }
    st.launchInProgress = true;

    QString failure;
    try {
        stopCriticalCountdown(st, true);
        const QString exePath = executablePath(st);
        const QDir folder = QFileInfo(exePath).dir();
        const QString mainName = installer(st).updaterFileName();
        const QString altName = installer(st).alternativeUpdaterFileName();

        const QString stagedUpdater = resolveStagedUpdater(st, staging);
        auto unblockStaging = installer(st).unblockPath(staging, false);
        co_await std::move(unblockStaging);

        // The package is checked before any of it is copied or started: an
        // updater replaced in the staging folder never overwrites the installed one.
        QSet<QString> names = {mainName};
        if (!altName.isEmpty()) {
            names.insert(altName);
        }
        QFuture<SignedUpdaters> reading = QtConcurrent::run(readSignedUpdaters, packageFilePath(st),
                                                            updatePublicKeyPem(), resolveEffectiveAppVersion(st), names);
        const SignedUpdaters signedUpdaters = co_await reading;

        const QString installedMain = folder.filePath(mainName);
        const QString installedAlt = altName.isEmpty() ? QString() : folder.filePath(altName);
        if (isSignedUpdater(stagedUpdater, signedUpdaters.digests)) {
            auto unblockStaged = installer(st).unblockPath(stagedUpdater, false);
            co_await std::move(unblockStaged);
            copyOver(stagedUpdater, installedMain);
            auto unblockCopy = installer(st).unblockPath(installedMain, false);
            co_await std::move(unblockCopy);
            const QString stagedAlt = altName.isEmpty() ? QString() : QDir(staging).filePath(altName);
            if (isSignedUpdater(stagedAlt, signedUpdaters.digests)) {
                copyOver(stagedAlt, installedAlt);
                auto unblockAlt = installer(st).unblockPath(installedAlt, false);
                co_await std::move(unblockAlt);
            }
        }

        QStringList candidates;
        for (const QString &path : {installedMain, stagedUpdater, installedAlt}) {
            if (!path.isEmpty() && QFileInfo(path).isFile() && !candidates.contains(path)) {
                candidates << path;
            }
        }
        if (candidates.isEmpty()) {
            if (screen) {
                if (UpdatePresenter *shown = presenter(st)) {
                    shown->showMessage(screen,
                                       QStringLiteral("Atualizador nao encontrado (") + mainName +
                                           QStringLiteral(")."),
                                       4s);
                }
            }
            st.launchInProgress = false;
            co_return false;
        }
        if (!signedUpdaters.error.isEmpty()) {
            throw StateError(signedUpdaters.error);
        }

        // Only an updater that came out of the signed package is started.
        const auto chosen = std::find_if(candidates.begin(), candidates.end(), [&](const QString &path) {
            return isSignedUpdater(path, signedUpdaters.digests);
        });
        if (chosen == candidates.end()) {
            throw StateError(QStringLiteral("o atualizador nao confere com o pacote assinado"));
        }
        const QString program = *chosen;

        auto unblockProgram = installer(st).unblockPath(program, false);
        co_await std::move(unblockProgram);
        const QString logPath = folder.filePath(kUpdaterLogName);
        const qint64 offset = QFileInfo::exists(logPath) ? QFileInfo(logPath).size() : 0;

        auto launch = installer(st).launchUpdaterDetached(updaterArguments(st, exePath, staging), program,
                                                          folder.absolutePath());
        const bool launched = co_await std::move(launch);
        if (!launched) {
            throw StateError(QStringLiteral("nao foi possivel iniciar ") + program);
        }

        auto evidence = waitForUpdaterEvidence(logPath, offset);
        const bool started = co_await std::move(evidence);
        if (!started) {
            throw StateError(QStringLiteral("O atualizador nao respondeu apos o lancamento. Verifique "
                                            "quarvex_updater.log na pasta do aplicativo."));
        }
        co_await Clock::current().sleep(500ms);
        // An entry that is gone (its scope closed) does not end the application.
        if (!st.disposed) {
            if (st.exitHandler) {
                st.exitHandler(0);
            } else {
                QCoreApplication::exit(0);
            }
        }
        co_return true;
    } catch (const StateError &error) {
        failure = error.message();
    } catch (...) {
        failure = describeException(std::current_exception());
    }

    st.launchInProgress = false;
    debugPrint(QStringLiteral("UPDATE_START_FAIL error=") + failure);
    if (screen) {
        if (UpdatePresenter *shown = presenter(st)) {
            shown->showMessage(screen, kStartFailedMessage, 4s);
        }
    }
    co_return false;
}

QCoro::Task<bool> UpdateManager::handleAppExitOn(StatePtr s) {
    State &st = *s;
    try {
        stopCriticalCountdown(st, false);
        if (st.checkRunning) {
            co_await waitForRunningCheck(s);
        }
        const QString staging = stagingDirectoryPath(st);
        if (hasPendingUpdate(staging)) {
            UpdatePresenter *shown = presenter(st);
            auto start = startUpdater(s, staging, shown ? shown->liveScreen(nullptr) : nullptr);
            const bool started = co_await std::move(start);
            co_return started;
        }
    } catch (...) {
    }
    co_return false;
}

}  // namespace qv
