// The updater's checks, staging and state.
#include "services/update/update_manager.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/http/http_client.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "infrastructure/sales/sales_local_data_source_update_check.h"
#include "qv_build_config.h"
#include "services/update/update_archive.h"
#include "services/update/update_manager_runtime.h"
#include "services/update/update_signature.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace qv {

using namespace std::chrono_literals;

namespace {

const QString kCheckFailed = QStringLiteral("Falha ao verificar atualizacao.");
const QString kUpdateFound = QStringLiteral("Atualizacao encontrada. Preparando download...");
const QString kPackageReady = QStringLiteral("Pacote baixado. Pronto para instalar.");
const QString kStageFailedState =
    QStringLiteral("Atualizacao encontrada, mas falha ao preparar download. Verifique permissao de escrita.");
const QString kStageFailedMessage = QStringLiteral("Atualizacao encontrada, mas falha ao preparar download.");
const QString kNothingNew = QStringLiteral("Nenhuma nova atualizacao encontrada.");
const QString kNothingReady = QStringLiteral("Nao ha atualizacao pronta para instalar.");

Logger &log() {
    static Logger logger(QStringLiteral("UpdateManager"));
    return logger;
}

bool isAutomatic(UpdateCheckOrigin origin) {
    return origin == UpdateCheckOrigin::startup || origin == UpdateCheckOrigin::background;
}

qint64 leadingInteger(const QString &text) {
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

std::optional<QString> readTrimmed(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return QString::fromUtf8(file.readAll()).trimmed();
}

bool holdsFile(const QString &folder, const QString &except = {}) {
    if (!QFileInfo(folder).isDir()) {
        return false;
    }
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (except.isEmpty() || QFileInfo(path).fileName() != except) {
            return true;
        }
    }
    return false;
}

bool writeTextFile(const QString &path, const QByteArray &content) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}

// Checks the archive against its signature and unpacks it: nothing of an
// archive whose signature fails is written. Runs on a worker thread.
std::optional<QString> verifyAndExtract(QByteArray archive, QByteArray signature, QString publicKeyPem,
                                        QString staging) {
    if (!verifyUpdateSignature(archive, signature, publicKeyPem)) {
        return QStringLiteral("assinatura do pacote invalida");
    }
    return UpdateArchive::extract(archive, staging);
}

}  // namespace

UpdateManagerRuntime &UpdateManagerRuntime::get() {
    return AppScope::root().get<UpdateManagerRuntime>();
}

// ---------------------------------------------------------------- public

void UpdateManager::initialize(QPointer<QObject> context, std::shared_ptr<UpdatePresenter> presenter) {
    auto &rt = UpdateManagerRuntime::get();
    if (presenter) {
        rt.presenter = std::move(presenter);
    }
    if (rt.initialized) {
        return;
    }
    rt.initialized = true;
    // The start-up check records its time before the timer starts, so the first
    // tick finds the full interval elapsed.
    spawn(checkNow(context, UpdateCheckOrigin::startup));
    auto &current = UpdateManagerRuntime::get();
    current.backgroundTimer = std::make_unique<ClockTimer>();
    QObject::connect(current.backgroundTimer.get(), &ClockTimer::timeout, [] {
        UpdatePresenter *shown = UpdateManager::presenter();
        spawn(checkNow(shown ? shown->liveScreen(nullptr) : nullptr, UpdateCheckOrigin::background));
    });
    current.backgroundTimer->start(kBackgroundTick);
}

bool UpdateManager::isInitialized() {
    return UpdateManagerRuntime::get().initialized;
}

QCoro::Task<> UpdateManager::checkNow(QPointer<QObject> context, UpdateCheckOrigin origin) {
    if (!shouldRunAutomaticCheck(origin)) {
        co_return;
    }
    if (isAutomatic(origin)) {
        UpdateManagerRuntime::get().lastAutomaticCheckAt = Clock::current().now();
    }
    if (UpdateManagerRuntime::get().checkRunning) {
        if (origin != UpdateCheckOrigin::onExit) {
            co_return;
        }
        co_await waitForRunningCheck();
    }

    UpdateManagerRuntime::get().checkRunning = true;
    const bool manual = origin == UpdateCheckOrigin::manual;
    if (manual) {
        publish({.isChecking = true, .clearLastError = true});
    }

    bool failed = false;
    try {
        auto check = runCheck(context, origin);
        co_await std::move(check);
    } catch (...) {
        log().warning(QStringLiteral("update check failed"), describeException(std::current_exception()));
        failed = true;
    }
    if (failed) {
        UpdateManagerRuntime::get().failedChecks += 1;
        UpdateUiState::Changes changes{.lastCheckedAt = Clock::current().now(),
                                       .lastError = kCheckFailed,
                                       .serverOnline = false};
        if (manual) {
            changes.isChecking = false;
        }
        publish(changes);
        if (manual) {
            showMessage(context, kCheckFailed);
        }
    }
    UpdateManagerRuntime::get().checkRunning = false;
    if (manual) {
        publish({.isChecking = false});
    }
}

QCoro::Task<> UpdateManager::checkAndApplyNow(QPointer<QObject> context) {
    try {
        resolveUpdatePaths();
        const QString staging = stagingDirectoryPath();
        if (hasPendingUpdate(staging)) {
            UpdatePresenter *shown = presenter();
            auto start = startUpdater(staging, shown ? shown->liveScreen(context) : nullptr);
            const bool started = co_await std::move(start);
            if (started) {
                co_return;
            }
        }
    } catch (...) {
        log().warning(QStringLiteral("apply of the staged update failed"),
                      describeException(std::current_exception()));
    }
    auto check = checkNow(context, UpdateCheckOrigin::manual);
    co_await std::move(check);
}

QCoro::Task<> UpdateManager::applyReadyUpdate(QPointer<QObject> context) {
    bool staged = false;
    QString staging;
    try {
        resolveUpdatePaths();
        staging = stagingDirectoryPath();
        staged = hasPendingUpdate(staging);
    } catch (...) {
        staged = false;
    }
    if (staged) {
        UpdatePresenter *shown = presenter();
        auto start = startUpdater(staging, shown ? shown->liveScreen(context) : nullptr);
        co_await std::move(start);
        co_return;
    }
    stopCriticalCountdown(true);
    clearReadyState();
    showMessage(context, kNothingReady);
}

void UpdateManager::promptMicrosoftStoreUpdateAfterLogin(QPointer<QObject>) {}

void UpdateManager::setConnectionLost(bool lost) {
    UpdateManagerRuntime::get().connectionLost = lost;
}

bool UpdateManager::isConnectionLost() {
    return UpdateManagerRuntime::get().connectionLost;
}

Notifier<UpdateUiState> &UpdateManager::statusNotifier() {
    return UpdateManagerRuntime::get().status;
}

const UpdateUiState &UpdateManager::status() {
    return statusNotifier().state();
}

void UpdateManager::setInstaller(std::shared_ptr<UpdateInstaller> installer) {
    UpdateManagerRuntime::get().installer = std::move(installer);
}

void UpdateManager::setExitHandler(std::function<void(int)> handler) {
    UpdateManagerRuntime::get().exitHandler = std::move(handler);
}

void UpdateManager::resetForTests() {
    if (auto *rt = AppScope::root().find<UpdateManagerRuntime>()) {
        if (rt->backgroundTimer) {
            rt->backgroundTimer->stop();
        }
        if (rt->countdownTimer) {
            rt->countdownTimer->stop();
        }
    }
    AppScope::root().invalidate<UpdateManagerRuntime>();
}

// ---------------------------------------------------------------- checks

QCoro::Task<> UpdateManager::waitForRunningCheck() {
    for (int waited = 0; waited < 2000 && UpdateManagerRuntime::get().checkRunning; waited += 100) {
        co_await Clock::current().sleep(100ms);
    }
}

bool UpdateManager::shouldRunAutomaticCheck(UpdateCheckOrigin origin) {
    if (origin == UpdateCheckOrigin::manual || origin == UpdateCheckOrigin::onExit) {
        return true;
    }
    const auto &rt = UpdateManagerRuntime::get();
    if (rt.connectionLost) {
        return false;
    }
    if (!rt.lastAutomaticCheckAt) {
        return true;
    }
    const qint64 elapsedMs = rt.lastAutomaticCheckAt->msecsTo(Clock::current().now());
    return elapsedMs >= std::chrono::duration_cast<std::chrono::milliseconds>(backgroundInterval()).count();
}

std::chrono::seconds UpdateManager::backgroundInterval() {
    const auto &rt = UpdateManagerRuntime::get();
    if (rt.connectionLost) {
        return kMaxBackgroundInterval;
    }
    if (rt.failedChecks <= 0) {
        return kBackgroundTick;
    }
    const int steps = std::min(rt.failedChecks, 3);
    return std::min(kBackgroundTick * (1 << steps), kMaxBackgroundInterval);
}

QCoro::Task<> UpdateManager::runCheck(QPointer<QObject> context, UpdateCheckOrigin origin) {
    const bool manual = origin == UpdateCheckOrigin::manual;

    SalesLocalDataSource dataSource;
    resolveUpdatePaths();
    const QString packageFile = packageFilePath();
    const QString staging = stagingDirectoryPath();

    bool staged = hasPendingUpdate(staging);
    if (staged && !isStagedUpdateApplicable(staging)) {
        clearPendingUpdateArtifacts(staging, packageFile);
        staged = false;
    }

    const QString current = resolveEffectiveAppVersion();
    auto request = dataSource.checkForAppUpdate(current);
    const std::optional<AppUpdateCheckResult> result = co_await std::move(request);

    if (!result) {
        UpdateManagerRuntime::get().failedChecks += 1;
        publish({.lastCheckedAt = Clock::current().now(), .lastError = kCheckFailed, .serverOnline = false});
        if (manual) {
            showMessage(context, kCheckFailed);
        }
        co_return;
    }

    publish({.serverOnline = true});
    UpdateManagerRuntime::get().failedChecks = 0;

    const bool available = result->hasUpdate && isVersionNewer(current, result->latestVersion);
    if (!available) {
        if (staged || hasPendingUpdate(staging)) {
            clearPendingUpdateArtifacts(staging, packageFile);
        }
        staged = false;
        stopCriticalCountdown(true);
    }

    if (available) {
        if (isAutomatic(origin)) {
            auto &rt = UpdateManagerRuntime::get();
            if (rt.lastAnnouncedVersion != result->latestVersion) {
                rt.lastAnnouncedVersion = result->latestVersion;
                showWindowsUpdateToast(kUpdateFound);
                UpdatePresenter *shown = presenter();
                if (origin == UpdateCheckOrigin::startup && shown && shown->liveScreen(context)) {
                    showMessage(context, kUpdateFound);
                }
            }
        }
        const QString address = result->downloadUrl.value_or(QString()).trimmed();
        if (!address.isEmpty()) {
            auto stage = downloadAndStage(address, packageFile, staging, result->latestVersion);
            const bool ok = co_await std::move(stage);
            if (!ok) {
                publish({.hasReadyUpdate = false,
                         .isCriticalUpdate = result->isCritical,
                         .latestVersion = result->latestVersion,
                         .releaseNotes = result->releaseNotes,
                         .lastCheckedAt = Clock::current().now(),
                         .lastError = kStageFailedState,
                         .serverOnline = true,
                         .clearReleaseNotes = !result->releaseNotes.has_value()});
                if (manual) {
                    showMessage(context, kStageFailedMessage);
                }
                co_return;
            }
            if (isAutomatic(origin)) {
                showWindowsUpdateToast(kPackageReady);
            }
            staged = true;
        }
    }

    if (staged && (manual || origin == UpdateCheckOrigin::onExit)) {
        UpdatePresenter *shown = presenter();
        auto start = startUpdater(staging, shown ? shown->liveScreen(context) : nullptr);
        const bool started = co_await std::move(start);
        if (started) {
            co_return;
        }
    }

    if (staged) {
        const bool critical = result->isCritical || status().isCriticalUpdate;
        publish({.hasReadyUpdate = true,
                 .isCriticalUpdate = critical,
                 .latestVersion = result->latestVersion,
                 .releaseNotes = result->releaseNotes,
                 .lastCheckedAt = Clock::current().now(),
                 .clearReleaseNotes = !result->releaseNotes.has_value(),
                 .clearLastError = true});
        if (critical) {
            startCriticalCountdown(context, staging, result->latestVersion);
        } else if (manual) {
            UpdatePresenter *shown = presenter();
            if (shown && shown->liveScreen(context)) {
                stopCriticalCountdown(true);
                // The dialog stays open on its own; the check ends here.
                spawn(showApplyPendingDialog(context, staging));
            }
        }
        co_return;
    }

    stopCriticalCountdown(true);
    publish({.hasReadyUpdate = false,
             .isCriticalUpdate = false,
             .lastCheckedAt = Clock::current().now(),
             .isCriticalCountdownActive = false,
             .clearLatestVersion = true,
             .clearReleaseNotes = true,
             .clearLastError = true,
             .clearCriticalCountdownSeconds = true});
    if (manual) {
        showMessage(context, kNothingNew);
    }
}

// ---------------------------------------------------------------- versions

QList<qint64> UpdateManager::parseVersionTuple(const QString &version) {
    QString text = version.trimmed();
    qint64 buildNumber = 0;
    const qsizetype plus = text.indexOf(QLatin1Char('+'));
    if (plus >= 0) {
        buildNumber = leadingInteger(text.mid(plus + 1));
        text = text.left(plus);
    }
    QList<qint64> parts;
    if (text.trimmed().isEmpty()) {
        return {0, buildNumber};
    }
    for (const QString &part : text.split(QLatin1Char('.'))) {
        parts.append(leadingInteger(part));
    }
    parts.append(buildNumber);
    return parts;
}

bool UpdateManager::isVersionNewer(const QString &current, const QString &candidate) {
    const QList<qint64> a = parseVersionTuple(current);
    const QList<qint64> b = parseVersionTuple(candidate);
    const qsizetype length = std::max(a.size(), b.size());
    for (qsizetype i = 0; i < length; ++i) {
        const qint64 x = i < a.size() ? a[i] : 0;
        const qint64 y = i < b.size() ? b[i] : 0;
        if (y > x) {
            return true;
        }
        if (y < x) {
            return false;
        }
    }
    return false;
}

QString UpdateManager::buildVersion() {
    const auto &rt = UpdateManagerRuntime::get();
    return rt.buildVersionOverride.value_or(QString::fromUtf8(build::kAppVersion));
}

QString UpdateManager::resolveEffectiveAppVersion() {
    const QString build = buildVersion();
    try {
        const QString marker = QFileInfo(executablePath()).dir().filePath(kInstalledMarkerName);
        const std::optional<QString> installed = readTrimmed(marker);
        if (installed && !installed->isEmpty() && isVersionNewer(build, *installed)) {
            return *installed;
        }
    } catch (...) {
    }
    return build;
}

// ---------------------------------------------------------------- files

QString UpdateManager::executablePath() {
    const auto &rt = UpdateManagerRuntime::get();
    return rt.executablePathOverride.value_or(QCoreApplication::applicationFilePath());
}

bool UpdateManager::ensureWritableDirectory(const QString &path) {
    if (path.isEmpty() || !QDir().mkpath(path)) {
        return false;
    }
    const QString probe = QDir(path).filePath(QStringLiteral("._quarvex_write_probe_") +
                                              QString::number(Clock::current().nowMs() * 1000) +
                                              QStringLiteral(".tmp"));
    QFile file(probe);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const bool written = file.write("ok") == 2 && file.flush();
    file.close();
    return QFile::remove(probe) && written;
}

QString UpdateManager::updatesRootDirectory() {
    const QString besideExe = QFileInfo(executablePath()).dir().filePath(QStringLiteral("update"));
    if (ensureWritableDirectory(besideExe)) {
        return besideExe;
    }
    const QString localAppData = qEnvironmentVariable("LOCALAPPDATA").trimmed();
    if (!localAppData.isEmpty()) {
        const QString candidate = QDir(localAppData).filePath(QStringLiteral("Quarvex_/update"));
        if (ensureWritableDirectory(candidate)) {
            return candidate;
        }
    }
    const QString temp = QDir(QDir::tempPath()).filePath(QStringLiteral("Quarvex_/update"));
    ensureWritableDirectory(temp);
    return temp;
}

void UpdateManager::resolveUpdatePaths() {
    auto &rt = UpdateManagerRuntime::get();
    if (rt.updatesRoot) {
        return;
    }
    const QString root = updatesRootDirectory();
    rt.updatesRoot = root;
    rt.packageFile = QDir(root).filePath(kPackageFileName);
    rt.stagingDir = QDir(root).filePath(kStagingFolderName);
}

QString UpdateManager::packageFilePath() {
    resolveUpdatePaths();
    return *UpdateManagerRuntime::get().packageFile;
}

QString UpdateManager::stagingDirectoryPath() {
    resolveUpdatePaths();
    return *UpdateManagerRuntime::get().stagingDir;
}

bool UpdateManager::hasPendingUpdate(const QString &staging) {
    return holdsFile(staging);
}

bool UpdateManager::isStagedUpdateApplicable(const QString &staging) {
    if (!hasPendingUpdate(staging)) {
        return false;
    }
    const QString markerPath = QDir(staging).filePath(kTargetMarkerName);
    if (!QFileInfo::exists(markerPath)) {
        return true;
    }
    const std::optional<QString> target = readTrimmed(markerPath);
    return target && isVersionNewer(resolveEffectiveAppVersion(), *target);
}

void UpdateManager::clearPendingUpdateArtifacts(const QString &staging, const QString &packageFile) {
    QDir(staging).removeRecursively();
    QFile::remove(packageFile);
    QFile::remove(packageFile + QStringLiteral(".sig"));
}

// ---------------------------------------------------------------- staging

QCoro::Task<bool> UpdateManager::downloadAndStage(QString address, QString packageFile, QString staging,
                                                  QString version) {
    try {
        if (!QDir().mkpath(QFileInfo(packageFile).path())) {
            co_return false;
        }
        if (QFileInfo::exists(staging)) {
            QDir(staging).removeRecursively();
        }
        if (!QDir().mkpath(staging)) {
            co_return false;
        }

        const QUrl url(address);
        if (!isAllowedUpdateDownloadUrl(url)) {
            log().warning(QStringLiteral("update download refused (not https): ") + address);
            co_return false;
        }

        HttpClientOptions options;
        options.connectTimeout = 15s;
        options.receiveTimeout = 600s;
        HttpClient client(options);
        HttpRequest archiveRequest;
        archiveRequest.path = url.toString();
        archiveRequest.responseType = ResponseType::Bytes;
        auto archiveFetch = client.fetch(archiveRequest);
        const HttpResponse archiveResponse = co_await std::move(archiveFetch);
        const QByteArray archive = archiveResponse.rawBody;

        HttpRequest signatureRequest;
        signatureRequest.path = updateSignatureUrlFor(url).toString();
        signatureRequest.responseType = ResponseType::Bytes;
        auto signatureFetch = client.fetch(signatureRequest);
        const HttpResponse signatureResponse = co_await std::move(signatureFetch);
        const QByteArray signature = signatureResponse.rawBody;

        if (!writeTextFile(packageFile, archive) ||
            !writeTextFile(packageFile + QStringLiteral(".sig"), signature)) {
            co_return false;
        }
        auto unblockPackage = installer().unblockPath(packageFile, false);
        co_await std::move(unblockPackage);

        // The bytes checked are the bytes unpacked: the file on disk is not read back.
        QFuture<std::optional<QString>> work =
            QtConcurrent::run(verifyAndExtract, archive, signature, updatePublicKeyPem(), staging);
        const std::optional<QString> error = co_await work;
        if (error) {
            log().warning(QStringLiteral("update package refused: ") + *error);
            clearPendingUpdateArtifacts(staging, packageFile);
            co_return false;
        }
        auto unblockStaging = installer().unblockPath(staging, true);
        co_await std::move(unblockStaging);

        if (!holdsFile(staging)) {
            co_return false;
        }
        writeTextFile(QDir(staging).filePath(kTargetMarkerName), version.trimmed().toUtf8());
        co_return true;
    } catch (...) {
        log().warning(QStringLiteral("update download failed"), describeException(std::current_exception()));
    }
    co_return false;
}

// ---------------------------------------------------------------- countdown

void UpdateManager::startCriticalCountdown(QPointer<QObject> context, QString staging, QString version) {
    auto &rt = UpdateManagerRuntime::get();
    if (rt.countdownTimer && rt.countdownTimer->isActive()) {
        return;
    }
    rt.countdownSeconds = kCriticalCountdownSeconds;
    rt.countdownContext = context;
    rt.countdownStaging = staging;
    publish({.hasReadyUpdate = true,
             .isCriticalUpdate = true,
             .latestVersion = version,
             .criticalCountdownSeconds = kCriticalCountdownSeconds,
             .isCriticalCountdownActive = true});
    if (!rt.countdownTimer) {
        rt.countdownTimer = std::make_unique<ClockTimer>();
        QObject::connect(rt.countdownTimer.get(), &ClockTimer::timeout, [] { criticalCountdownTick(); });
    }
    rt.countdownTimer->start(1s);
}

void UpdateManager::criticalCountdownTick() {
    auto &rt = UpdateManagerRuntime::get();
    rt.countdownSeconds -= 1;
    if (rt.countdownSeconds > 0) {
        publish({.criticalCountdownSeconds = rt.countdownSeconds});
        return;
    }
    rt.countdownTimer->stop();
    publish({.criticalCountdownSeconds = 0, .isCriticalCountdownActive = false});

    UpdatePresenter *shown = presenter();
    QPointer<QObject> screen = rt.countdownContext;
    if (!screen && shown) {
        screen = shown->liveScreen(nullptr);
    }
    const QString staging = rt.countdownStaging;
    auto finish = [](QPointer<QObject> screen, QString staging) -> QCoro::Task<> {
        if (hasPendingUpdate(staging)) {
            auto start = startUpdater(staging, screen);
            const bool started = co_await std::move(start);
            if (started) {
                co_return;
            }
        }
        auto check = checkNow(screen, UpdateCheckOrigin::onExit);
        co_await std::move(check);
    };
    spawn(finish(screen, staging));
}

void UpdateManager::stopCriticalCountdown(bool publishChange) {
    auto &rt = UpdateManagerRuntime::get();
    if (rt.countdownTimer) {
        rt.countdownTimer->stop();
    }
    if (publishChange) {
        publish({.isCriticalCountdownActive = false, .clearCriticalCountdownSeconds = true});
    }
}

void UpdateManager::clearReadyState() {
    publish({.hasReadyUpdate = false,
             .isCriticalUpdate = false,
             .isCriticalCountdownActive = false,
             .clearLatestVersion = true,
             .clearReleaseNotes = true,
             .clearCriticalCountdownSeconds = true});
}

// ---------------------------------------------------------------- screens

QString UpdateManager::applyPendingDetails(const QString &currentVersion, const QString &latestVersion,
                                           const std::optional<QString> &notes) {
    QString text = QStringLiteral("Uma atualizacao ja foi baixada e esta pronta para instalacao.\n\n");
    text += QStringLiteral("Versao atual: ") + currentVersion + QLatin1Char('\n');
    text += QStringLiteral("Nova versao: ") + latestVersion + QStringLiteral("\n\n");
    const QString trimmedNotes = notes.value_or(QString()).trimmed();
    if (!trimmedNotes.isEmpty()) {
        text += QStringLiteral("O que ha de novo:\n") + trimmedNotes + QStringLiteral("\n\n");
    }
    text += QStringLiteral("Deseja atualizar agora?");
    return text;
}

QCoro::Task<> UpdateManager::showApplyPendingDialog(QPointer<QObject> context, QString staging) {
    UpdatePresenter *shown = presenter();
    QPointer<QObject> screen = shown ? shown->liveScreen(context) : nullptr;
    if (!screen) {
        co_return;
    }
    const UpdateUiState &state = status();
    const QString details =
        applyPendingDetails(resolveEffectiveAppVersion(), state.latestVersion.value_or(QString()), state.releaseNotes);
    auto ask = shown->askToApplyPendingUpdate(screen, details);
    const bool yes = co_await std::move(ask);
    if (!yes) {
        co_return;
    }
    UpdatePresenter *again = presenter();
    auto start = startUpdater(staging, again ? again->liveScreen(screen) : nullptr);
    co_await std::move(start);
}

void UpdateManager::showMessage(QObject *context, const QString &text, std::chrono::milliseconds duration) {
    UpdatePresenter *shown = presenter();
    if (!shown) {
        return;
    }
    if (QObject *screen = shown->liveScreen(context)) {
        shown->showMessage(screen, text, duration);
    }
}

void UpdateManager::showWindowsUpdateToast(const QString &text) {
    try {
        installer().showDesktopNotice(QStringLiteral("Atualizacao disponivel"), text);
    } catch (...) {
    }
}

void UpdateManager::publish(const UpdateUiState::Changes &changes) {
    auto &notifier = statusNotifier();
    notifier.setState(notifier.state().copyWith(changes));
}

UpdateInstaller &UpdateManager::installer() {
    auto &rt = UpdateManagerRuntime::get();
    if (!rt.installer) {
        rt.installer = UpdateInstaller::createPlatformDefault();
    }
    return *rt.installer;
}

UpdatePresenter *UpdateManager::presenter() {
    return UpdateManagerRuntime::get().presenter.get();
}

}  // namespace qv
