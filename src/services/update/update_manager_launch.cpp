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

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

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

struct SignedProgram {
    QString program;
    QString error;
};

// The first candidate whose bytes are those of an updater program inside the
// signed package. Runs on a worker thread.
SignedProgram pickSignedProgram(QString packageFile, QString publicKeyPem, QSet<QString> names,
                                QStringList candidates) {
    const std::optional<QByteArray> archive = readAll(packageFile);
    const std::optional<QByteArray> signature = readAll(packageFile + QStringLiteral(".sig"));
    if (!archive || !signature || !verifyUpdateSignature(*archive, *signature, publicKeyPem)) {
        return {QString(), QStringLiteral("pacote sem assinatura valida")};
    }
    const QSet<QByteArray> digests = UpdateArchive::entryDigests(*archive, names);
    for (const QString &candidate : candidates) {
        const std::optional<QByteArray> content = readAll(candidate);
        if (content && digests.contains(crypto::sha256(*content))) {
            return {candidate, QString()};
        }
    }
    return {QString(), QStringLiteral("o atualizador nao confere com o pacote assinado")};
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

QString UpdateManager::resolveStagedUpdater(const QString &staging) {
    const QString name = installer().updaterFileName();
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

QStringList UpdateManager::updaterArguments(const QString &exePath, const QString &staging) {
    const QFileInfo exe(exePath);
    return {QStringLiteral("--app-dir"),      QDir::toNativeSeparators(exe.absolutePath()),
            QStringLiteral("--staged-dir"),   QDir::toNativeSeparators(staging),
            QStringLiteral("--exe-name"),     exe.fileName(),
            QStringLiteral("--from-version"), resolveEffectiveAppVersion(),
            QStringLiteral("--to-version"),   status().latestVersion.value_or(QStringLiteral("nova")),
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

QCoro::Task<bool> UpdateManager::startUpdater(QString staging, QPointer<QObject> screen) {
    if (UpdateManagerRuntime::get().launchInProgress) {
        debugPrint(QStringLiteral("UPDATE_START_SKIP launch already in progress"));
        co_return false;
    }
    UpdateManagerRuntime::get().launchInProgress = true;

    QString failure;
    try {
        stopCriticalCountdown(true);
        const QString exePath = executablePath();
        const QDir folder = QFileInfo(exePath).dir();
        const QString mainName = installer().updaterFileName();
        const QString altName = installer().alternativeUpdaterFileName();

        const QString stagedUpdater = resolveStagedUpdater(staging);
        auto unblockStaging = installer().unblockPath(staging, false);
        co_await std::move(unblockStaging);

        const QString installedMain = folder.filePath(mainName);
        const QString installedAlt = altName.isEmpty() ? QString() : folder.filePath(altName);
        if (QFileInfo(stagedUpdater).isFile()) {
            auto unblockStaged = installer().unblockPath(stagedUpdater, false);
            co_await std::move(unblockStaged);
            copyOver(stagedUpdater, installedMain);
            auto unblockCopy = installer().unblockPath(installedMain, false);
            co_await std::move(unblockCopy);
            const QString stagedAlt = altName.isEmpty() ? QString() : QDir(staging).filePath(altName);
            if (!stagedAlt.isEmpty() && QFileInfo(stagedAlt).isFile()) {
                copyOver(stagedAlt, installedAlt);
                auto unblockAlt = installer().unblockPath(installedAlt, false);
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
                if (UpdatePresenter *shown = presenter()) {
                    shown->showMessage(screen,
                                       QStringLiteral("Atualizador nao encontrado (") + mainName +
                                           QStringLiteral(")."),
                                       4s);
                }
            }
            UpdateManagerRuntime::get().launchInProgress = false;
            co_return false;
        }

        // Only an updater that came out of the signed package is started.
        QSet<QString> names = {mainName};
        if (!altName.isEmpty()) {
            names.insert(altName);
        }
        QFuture<SignedProgram> pick =
            QtConcurrent::run(pickSignedProgram, packageFilePath(), updatePublicKeyPem(), names, candidates);
        const SignedProgram chosen = co_await pick;
        if (chosen.program.isEmpty()) {
            throw StateError(chosen.error);
        }
        const QString program = chosen.program;

        auto unblockProgram = installer().unblockPath(program, false);
        co_await std::move(unblockProgram);
        const QString logPath = folder.filePath(kUpdaterLogName);
        const qint64 offset = QFileInfo::exists(logPath) ? QFileInfo(logPath).size() : 0;

        auto launch = installer().launchUpdaterDetached(updaterArguments(exePath, staging), program,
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
        auto &rt = UpdateManagerRuntime::get();
        if (rt.exitHandler) {
            rt.exitHandler(0);
        } else {
            QCoreApplication::exit(0);
        }
        co_return true;
    } catch (const StateError &error) {
        failure = error.message();
    } catch (...) {
        failure = describeException(std::current_exception());
    }

    UpdateManagerRuntime::get().launchInProgress = false;
    debugPrint(QStringLiteral("UPDATE_START_FAIL error=") + failure);
    if (screen) {
        if (UpdatePresenter *shown = presenter()) {
            shown->showMessage(screen, kStartFailedMessage, 4s);
        }
    }
    co_return false;
}

QCoro::Task<bool> UpdateManager::handleAppExit() {
    try {
        stopCriticalCountdown(false);
        if (UpdateManagerRuntime::get().checkRunning) {
            co_await waitForRunningCheck();
        }
        resolveUpdatePaths();
        const QString staging = stagingDirectoryPath();
        if (hasPendingUpdate(staging)) {
            UpdatePresenter *shown = presenter();
            auto start = startUpdater(staging, shown ? shown->liveScreen(nullptr) : nullptr);
            const bool started = co_await std::move(start);
            co_return started;
        }
    } catch (...) {
    }
    co_return false;
}

}  // namespace qv
