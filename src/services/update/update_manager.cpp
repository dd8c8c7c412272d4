// The updater's checks, staging and state.
#include "services/update/update_manager.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/http/api_failure.h"
#include "core/http/http_client.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "infrastructure/sales/sales_local_data_source_update_check.h"
#include "qv_build_config.h"
#include "services/update/update_archive.h"
#include "services/update/update_manager_runtime.h"
#include "services/update/update_signature.h"
#include "services/update/update_version.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace qv {

using namespace std::chrono_literals;

namespace {

const QString kCheckFailed = QStringLiteral("Falha ao verificar atualizacao.");
const QString kUpdateFound = QStringLiteral("Atualizacao encontrada. Preparando download...");
const QString kPackageReady = QStringLiteral("Pacote baixado. Pronto para instalar.");
// The longer text goes into the published state as lastError, while the shorter one below is shown
// as a message after a manual check.
const QString kStageFailedState =
    QStringLiteral("Atualizacao encontrada, mas falha ao preparar download. Verifique permissao de escrita.");
const QString kStageFailedMessage = QStringLiteral("Atualizacao encontrada, mas falha ao preparar download.");
const QString kNothingNew = QStringLiteral("Nenhuma nova atualizacao encontrada.");
const QString kNothingReady = QStringLiteral("Nao ha atualizacao pronta para instalar.");

// Owner and User flags are both listed because Qt on Unix reports the same rights under both names
// for the current user. Without the User flags, the leftover-bits test in privateTempDirectory
// would reject a folder that is in fact private.
constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;

Logger &updateLog() {
    static Logger logger(QStringLiteral("UpdateManager"));
    return logger;
}

// Automatic checks obey the interval and report by desktop notice. Manual and exit checks skip the
// interval and may start the updater directly.
bool isAutomatic(UpdateCheckOrigin origin) {
    return origin == UpdateCheckOrigin::startup || origin == UpdateCheckOrigin::background;
}

// None means the file could not be opened. An empty file gives an empty string instead, so callers
// still have to judge the text they get.
std::optional<QString> readTrimmed(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return QString::fromUtf8(file.readAll()).trimmed();
}

// True at the first file found at any depth. Folders alone do not count, and a file whose name
// equals except is skipped wherever it lies in the tree.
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

// QSaveFile writes to a temporary file and puts it in place on commit. After a failed open or a
// short write, commit is not reached, and whatever stood at path before stays as it was.
bool writeWholeFile(const QString &path, const QByteArray &content) {
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}

// The address without its query and fragment: pre-signed download addresses
// carry their credentials there, and they do not belong in a log.
QString addressForLog(const QUrl &url) {
    // A user name and password inside the address are dropped as well.
    return url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo).toString();
}

// The partial staging folder beside the staging folder.
QString partialStagingFor(const QString &staging) {
    // Both folders share one parent, so the final rename from partial to staging stays within one
    // directory.
    return QFileInfo(staging).dir().filePath(UpdateManager::kPartialStagingFolderName);
}

// Removes a staging folder: its completion mark first, so a clean-up cut short
// leaves a partial staging, never a complete-looking one.
void removeStagingFolder(const QString &folder) {
    QFile::remove(QDir(folder).filePath(UpdateManager::kStagingCompleteMarkerName));
    QDir(folder).removeRecursively();
}

// Fetches address into memory, refusing (and aborting the transfer) as soon as
// the announced length or the bytes received pass limit. None on any failure.
QCoro::Task<std::optional<QByteArray>> fetchBounded(HttpClient client, QUrl address, qint64 limit) {
    HttpRequest request;
    request.path = address.toString();
    request.responseType = ResponseType::Bytes;
    request.maxResponseBytes = limit;
    // The token and the flag are shared with the progress callback, which keeps its own references
    // for as long as the request holds it.
    auto cancel = std::make_shared<CancelToken>();
    // Tells a transfer stopped here for its size from one that failed by itself. Both can surface
    // as an exception, but they are logged differently.
    auto exceeded = std::make_shared<bool>(false);
    request.cancelToken = cancel;
    request.onReceiveProgress = [cancel, exceeded, limit](qint64 received, qint64 total) {
        // With a limit of 1000, an announced total of 5000 cancels at the first progress report,
        // before the body has arrived. The flag is tested first so that cancel is called only
        // once.
        if (!*exceeded && (received > limit || total > limit)) {
            *exceeded = true;
            cancel->cancel();
        }
    };
    try {
        auto fetching = client.fetch(request);
        const HttpResponse response = co_await std::move(fetching);
        // The size is checked again on the finished body, so the limit holds even if no progress
        // report showed the excess.
        if (!*exceeded && response.rawBody.size() <= limit) {
            co_return response.rawBody;
        }
    } catch (...) {
        // Only a failure not caused by the size limit returns here. A cancel raised by the
        // callback falls through to the refusal logged below.
        if (!*exceeded) {
            updateLog().warning(QStringLiteral("update download failed: ") + addressForLog(address),
                                describeException(std::current_exception()));
            co_return std::nullopt;
        }
    }
    updateLog().warning(QStringLiteral("update download refused: more than %1 bytes at ").arg(limit) +
                        addressForLog(address));
    co_return std::nullopt;
}

// Checks the package against its signed manifest and unpacks it into
// destination: nothing of a package that fails is written. Runs on a worker
// thread.
std::optional<QString> verifyAndExtract(QByteArray archive, QByteArray manifest, QByteArray signature,
                                        QString publicKeyPem, QString offeredVersion, QString destination) {
    // Returns None on success and the reason as text on failure. Exceptions are turned into text
    // too, so the waiting coroutine has a single kind of failure to handle.
    try {
        const UpdatePackageCheck check = verifyUpdatePackage(archive, manifest, signature, publicKeyPem);
        if (!check.manifest) {
            return check.error;
        }
        // A package can be correctly signed and still be another release than the one offered, so
        // the signature alone is not enough.
        if (check.manifest->version != offeredVersion) {
            return QStringLiteral("a versao do manifesto difere da versao oferecida");
        }
        // The first write to disk in this function. It comes after the signature and version tests
        // so that a refused package leaves no folder behind.
        if (!QDir().mkpath(destination)) {
            return QStringLiteral("pasta de preparo indisponivel");
        }
        return UpdateArchive::extract(archive, destination);
    } catch (...) {
        return describeException(std::current_exception());
    }
}

}  // namespace

// ---------------------------------------------------------------- public

UpdateManager::UpdateManager() : UpdateManager(Options{}) {}

// The state lives behind a shared pointer because running coroutines hold their own reference to
// it and may finish after the manager is gone.
UpdateManager::UpdateManager(Options options) : d(std::make_shared<State>(std::move(options))) {}

// Tasks in flight keep the state alive, so destruction only marks it disposed and drops the
// timers. Code that resumes later, such as the pending-update dialog, reads the flag before it
// acts.
UpdateManager::~UpdateManager() {
    d->disposed = true;
    d->backgroundTimer.reset();
    d->countdownTimer.reset();
}

// A later call may still replace the presenter, and a null one leaves the present one in place.
// The start-up check and the timer are set up by the first call only.
void UpdateManager::initialize(QPointer<QObject> context, std::shared_ptr<UpdatePresenter> presenter) {
    State &s = *d;
    if (presenter) {
        s.presenter = std::move(presenter);
    }
    if (s.initialized) {
        return;
    }
    s.initialized = true;
    // The start-up check records its time before the timer starts, so the first
    // tick finds the full interval elapsed.
    spawn(checkNowOn(d, context, UpdateCheckOrigin::startup));
    s.backgroundTimer = std::make_unique<ClockTimer>();
    // The timer belongs to the state, so a strong reference in its callback would form a cycle and
    // the state would never be freed.
    const std::weak_ptr<State> weak = d;
    QObject::connect(s.backgroundTimer.get(), &ClockTimer::timeout, [weak] {
        const StatePtr state = weak.lock();
        if (!state || state->disposed) {
            return;
        }
        UpdatePresenter *shown = UpdateManager::presenter(*state);
        spawn(checkNowOn(state, shown ? shown->liveScreen(nullptr) : nullptr, UpdateCheckOrigin::background));
    });
    // The tick rate is fixed. Back-off after failures works by letting shouldRunAutomaticCheck
    // turn ticks away, not by changing the timer.
    s.backgroundTimer->start(kBackgroundTick);
}

bool UpdateManager::isInitialized() const { return d->initialized; }

QCoro::Task<> UpdateManager::checkNow(QPointer<QObject> context, UpdateCheckOrigin origin) {
    return checkNowOn(d, std::move(context), origin);
}

// Every check in this class passes through here: it applies the interval, keeps checks from
// overlapping and turns an exception from runCheck into a published failure. The StatePtr is taken
// by value so that the reference below stays valid across each suspension.
QCoro::Task<> UpdateManager::checkNowOn(StatePtr s, QPointer<QObject> context, UpdateCheckOrigin origin) {
    State &st = *s;
    if (!shouldRunAutomaticCheck(st, origin)) {
        co_return;
    }
    // Recorded before the check runs, so a failed attempt, or one dropped because another check is
    // running, also counts towards the interval.
    if (isAutomatic(origin)) {
        st.lastAutomaticCheckAt = Clock::current().now();
    }
    // A second check is dropped while one is running. The exit check waits instead, since there
    // may be no later chance to run it.
    if (st.checkRunning) {
        if (origin != UpdateCheckOrigin::onExit) {
            co_return;
        }
        co_await waitForRunningCheck(s);
    }

    st.checkRunning = true;
    const bool manual = origin == UpdateCheckOrigin::manual;
    // Only manual checks show the checking state, so automatic ones do not make the screen flicker
    // between busy and idle.
    if (manual) {
        publish(st, {.isChecking = true, .clearLastError = true});
    }

    // Expected failures, such as no answer from the server, are counted and published inside
    // runCheck, which then returns normally. This flag covers exceptions only.
    bool failed = false;
    try {
        auto check = runCheck(s, context, origin);
        co_await std::move(check);
    } catch (...) {
        updateLog().warning(QStringLiteral("update check failed"), describeException(std::current_exception()));
        failed = true;
    }
    if (failed) {
        st.failedChecks += 1;
        UpdateUiState::Changes changes{.lastCheckedAt = Clock::current().now(),
                                       .lastError = kCheckFailed,
                                       .serverOnline = false};
        if (manual) {
            changes.isChecking = false;
        }
        publish(st, changes);
        if (manual) {
            showMessage(st, context, kCheckFailed);
        }
    }
    // Reached after a failed check as well, because the exception was caught above. If the flag
    // stayed set, later manual and automatic checks would return at once.
    st.checkRunning = false;
    if (manual) {
        publish(st, {.isChecking = false});
    }
}

// Tries a package that is already staged first. If there is none, the updater does not start or
// something throws, it falls back to a full manual check.
QCoro::Task<> UpdateManager::checkAndApplyNow(QPointer<QObject> context) {
    const StatePtr s = d;
    try {
        const QString staging = stagingDirectoryPath(*s);
        if (hasPendingUpdate(staging)) {
            UpdatePresenter *shown = presenter(*s);
            auto start = startUpdater(s, staging, shown ? shown->liveScreen(context) : nullptr);
            const bool started = co_await std::move(start);
            if (started) {
                co_return;
            }
        }
    } catch (...) {
        updateLog().warning(QStringLiteral("apply of the staged update failed"),
                            describeException(std::current_exception()));
    }
    auto check = checkNowOn(s, context, UpdateCheckOrigin::manual);
    co_await std::move(check);
}

// Unlike checkAndApplyNow, this does not go on to check the server when nothing is staged.
QCoro::Task<> UpdateManager::applyReadyUpdate(QPointer<QObject> context) {
    const StatePtr s = d;
    bool staged = false;
    QString staging;
    try {
        staging = stagingDirectoryPath(*s);
        staged = hasPendingUpdate(staging);
    } catch (...) {
        // The path lookup throws when no folder for updates can be found. For the user that is the
        // same as having nothing ready.
        staged = false;
    }
    if (staged) {
        UpdatePresenter *shown = presenter(*s);
        auto start = startUpdater(s, staging, shown ? shown->liveScreen(context) : nullptr);
        co_await std::move(start);
        co_return;
    }
    // The published state may still announce a package whose files have since gone, so the
    // countdown and the ready fields are cleared before the message appears.
    stopCriticalCountdown(*s, true);
    clearReadyState(*s);
    showMessage(*s, context, kNothingReady);
}

QCoro::Task<bool> UpdateManager::handleAppExit() { return handleAppExitOn(d); }

void UpdateManager::promptMicrosoftStoreUpdateAfterLogin(QPointer<QObject>) {}

// A lost connection holds back start-up and background checks. Manual and exit checks still run.
void UpdateManager::setConnectionLost(bool lost) { d->connectionLost = lost; }

bool UpdateManager::isConnectionLost() const { return d->connectionLost; }

Notifier<UpdateUiState> &UpdateManager::statusNotifier() { return d->status; }

const UpdateUiState &UpdateManager::status() const { return d->status.state(); }

// ---------------------------------------------------------------- checks

QCoro::Task<> UpdateManager::waitForRunningCheck(StatePtr s) {
    // Polls at most 2000 / 100 = 20 times, about two seconds, and returns whether or not the other
    // check has ended, so a stalled check cannot hold up the exit indefinitely.
    for (int waited = 0; waited < 2000 && s->checkRunning; waited += 100) {
        co_await Clock::current().sleep(100ms);
    }
}

bool UpdateManager::shouldRunAutomaticCheck(const State &s, UpdateCheckOrigin origin) {
    if (origin == UpdateCheckOrigin::manual || origin == UpdateCheckOrigin::onExit) {
        return true;
    }
    if (s.connectionLost) {
        return false;
    }
    // No automatic check has run yet, so there is no interval to wait for.
    if (!s.lastAutomaticCheckAt) {
        return true;
    }
    const qint64 elapsedMs = s.lastAutomaticCheckAt->msecsTo(Clock::current().now());
    return elapsedMs >= std::chrono::duration_cast<std::chrono::milliseconds>(backgroundInterval(s)).count();
}

// The waiting time between automatic checks doubles with each failure in a row: one failure gives
// 2 ticks, two give 4, three or more give 8, and the result is capped at kMaxBackgroundInterval.
std::chrono::seconds UpdateManager::backgroundInterval(const State &s) {
    if (s.connectionLost) {
        return kMaxBackgroundInterval;
    }
    if (s.failedChecks <= 0) {
        return kBackgroundTick;
    }
    const int steps = std::min(s.failedChecks, 3);
    return std::min(kBackgroundTick * (1 << steps), kMaxBackgroundInterval);
}

// The main path of a check: tidy the staging folder, ask the server, download and stage what it
// offers, then start the updater or publish the result. Failures of the request or the staging are
// published here; anything thrown goes to checkNowOn.
QCoro::Task<> UpdateManager::runCheck(StatePtr s, QPointer<QObject> context, UpdateCheckOrigin origin) {
    State &st = *s;
    const bool manual = origin == UpdateCheckOrigin::manual;

    SalesLocalDataSource dataSource;
    // Both path lookups can throw when no folder is usable, which ends the check before the server
    // is asked.
    const QString packageFile = packageFilePath(st);
    const QString staging = stagingDirectoryPath(st);

    // An interrupted download or clean-up never counts as a staged package.
    if (isPartialStaging(staging) || QFileInfo::exists(partialStagingFor(staging))) {
        clearPendingUpdateArtifacts(staging, packageFile);
    }
    bool staged = hasPendingUpdate(staging);
    // A staged package can outlive its use. With a target of 1.4.0 and an effective version of
    // 1.5.0 it is no longer newer, so it is deleted rather than installed as a step back.
    if (staged && !isStagedUpdateApplicable(st, staging)) {
        clearPendingUpdateArtifacts(staging, packageFile);
        staged = false;
    }

    const QString current = resolveEffectiveAppVersion(st);
    auto request = dataSource.checkForAppUpdate(current);
    const std::optional<AppUpdateCheckResult> result = co_await std::move(request);

    // No answer leaves a staged package untouched, since nothing was learned about it. The failure
    // still lengthens the interval before the next automatic check.
    if (!result) {
        st.failedChecks += 1;
        publish(st, {.lastCheckedAt = Clock::current().now(), .lastError = kCheckFailed, .serverOnline = false});
        if (manual) {
            showMessage(st, context, kCheckFailed);
        }
        co_return;
    }

    // An offered version reaches the updater's command line, files and
    // screens: anything but a plain version text refuses the whole answer.
    if (result->hasUpdate && !isUpdateVersionText(result->latestVersion)) {
        updateLog().warning(QStringLiteral("update answer refused: the offered version is not a version text"));
        st.failedChecks += 1;
        // The server did answer, so it is published as online even though the answer was refused.
        publish(st, {.lastCheckedAt = Clock::current().now(), .lastError = kCheckFailed, .serverOnline = true});
        if (manual) {
            showMessage(st, context, kCheckFailed);
        }
        co_return;
    }

    publish(st, {.serverOnline = true});
    // A usable answer ends the back-off at once, whatever happens to the download afterwards.
    st.failedChecks = 0;

    // The server's word is not enough: the offered version must also compare as newer than the
    // effective one. The current version is the first argument.
    const bool available = result->hasUpdate && isVersionNewer(current, result->latestVersion);
    if (!available) {
        // With nothing newer on offer, a package staged earlier is withdrawn too, and any
        // countdown towards it is stopped below.
        if (staged || hasPendingUpdate(staging)) {
            clearPendingUpdateArtifacts(staging, packageFile);
        }
        staged = false;
        stopCriticalCountdown(st, true);
    }

    if (available) {
        if (isAutomatic(origin)) {
            // Each offered version is announced once in a row. Without this memory, every
            // background check would repeat the same notice until the update is installed.
            if (st.lastAnnouncedVersion != result->latestVersion) {
                st.lastAnnouncedVersion = result->latestVersion;
                showWindowsUpdateToast(st, kUpdateFound);
                UpdatePresenter *shown = presenter(st);
                // Only the start-up check adds a message inside the window. Background checks stay
                // with the desktop notice so as not to interrupt work.
                if (origin == UpdateCheckOrigin::startup && shown && shown->liveScreen(context)) {
                    showMessage(st, context, kUpdateFound);
                }
            }
        }
        const QString address = result->downloadUrl.value_or(QString()).trimmed();
        // Without an address nothing is downloaded and staged keeps its value, so a package from
        // an earlier check can still be offered.
        if (!address.isEmpty()) {
            // Runs even when a package is already staged. The old staging folder is removed first,
            // so success always leaves the version just offered.
            auto stage = downloadAndStage(s, address, packageFile, staging, result->latestVersion);
            const bool ok = co_await std::move(stage);
            if (!ok) {
                // The version and notes are still published so that the screen can name the
                // update, but hasReadyUpdate stays false because nothing can be installed.
                publish(st, {.hasReadyUpdate = false,
                             .isCriticalUpdate = result->isCritical,
                             .latestVersion = result->latestVersion,
                             .releaseNotes = result->releaseNotes,
                             .lastCheckedAt = Clock::current().now(),
                             .lastError = kStageFailedState,
                             .serverOnline = true,
                             .clearReleaseNotes = !result->releaseNotes.has_value()});
                if (manual) {
                    showMessage(st, context, kStageFailedMessage);
                }
                co_return;
            }
            if (isAutomatic(origin)) {
                showWindowsUpdateToast(st, kPackageReady);
            }
            staged = true;
        }
    }

    // A manual or exit check goes straight to the updater. If it does not start, control falls
    // through and the package is published as ready; automatic checks go there directly.
    if (staged && (manual || origin == UpdateCheckOrigin::onExit)) {
        UpdatePresenter *shown = presenter(st);
        auto start = startUpdater(s, staging, shown ? shown->liveScreen(context) : nullptr);
        const bool started = co_await std::move(start);
        if (started) {
            co_return;
        }
    }

    if (staged) {
        // Once published as critical, an update stays critical while it is ready: a later answer
        // without the flag does not downgrade it.
        const bool critical = result->isCritical || st.status.state().isCriticalUpdate;
        // The clear flag for the notes is set when the answer has none, so that the notes of an
        // earlier version do not remain beside the new one.
        publish(st, {.hasReadyUpdate = true,
                     .isCriticalUpdate = critical,
                     .latestVersion = result->latestVersion,
                     .releaseNotes = result->releaseNotes,
                     .lastCheckedAt = Clock::current().now(),
                     .clearReleaseNotes = !result->releaseNotes.has_value(),
                     .clearLastError = true});
        if (critical) {
            startCriticalCountdown(s, context, staging, result->latestVersion);
        } else if (manual) {
            UpdatePresenter *shown = presenter(st);
            if (shown && shown->liveScreen(context)) {
                // The countdown is stopped before the question is asked, otherwise it could start
                // the updater while the user is still deciding.
                stopCriticalCountdown(st, true);
                // The dialog stays open on its own; the check ends here.
                spawn(showApplyPendingDialog(s, context, staging));
            }
        }
        co_return;
    }

    // Nothing is staged at this point: either no newer version exists, or one was offered without
    // a download address. Both reset the published state to no update.
    stopCriticalCountdown(st, true);
    publish(st, {.hasReadyUpdate = false,
                 .isCriticalUpdate = false,
                 .lastCheckedAt = Clock::current().now(),
                 .isCriticalCountdownActive = false,
                 .clearLatestVersion = true,
                 .clearReleaseNotes = true,
                 .clearLastError = true,
                 .clearCriticalCountdownSeconds = true});
    if (manual) {
        showMessage(st, context, kNothingNew);
    }
}

// ---------------------------------------------------------------- versions

QString UpdateManager::buildVersion(const State &s) {
    // An override held in the state takes precedence over the version compiled into the program.
    return s.buildVersionOverride.value_or(QString::fromUtf8(build::kAppVersion));
}

// The version to compare updates with: the build's own, or that of the marker file beside the
// executable if it is newer. With build 1.4.0, a marker of 1.5.0 gives 1.5.0, while a marker of
// 1.3.0 is ignored.
QString UpdateManager::resolveEffectiveAppVersion(const State &s) {
    const QString build = buildVersion(s);
    try {
        const QString marker = QFileInfo(executablePath(s)).dir().filePath(kInstalledMarkerName);
        const std::optional<QString> installed = readTrimmed(marker);
        if (installed && isUpdateVersionText(*installed) && isVersionNewer(build, *installed)) {
            return *installed;
        }
    } catch (...) {
    }
    // A missing, unreadable or malformed marker ends here too, so a damaged file can never lower
    // the version.
    return build;
}

// ---------------------------------------------------------------- files

QString UpdateManager::executablePath(const State &s) {
    return s.executablePathOverride.value_or(QCoreApplication::applicationFilePath());
}

// Tests by really writing, because a folder that exists may still refuse new files. The time in
// the probe's name keeps it apart from other files.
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
    // Closed before removal, since Windows does not normally delete a file that is still open.
    file.close();
    // The removal stands first so that it runs even after a failed write. A folder where the probe
    // cannot be deleted counts as unusable, as old packages could not be cleared there either.
    return QFile::remove(probe) && written;
}

// The user's own folder in the system temporary folder: created for the owner
// only, and used only while it is a real folder of this user that nobody else
// may enter. Otherwise (another user made the name first, or it is a link) a
// new private folder with a unique name. Empty when none can be made.
QString UpdateManager::privateTempDirectory() {
#ifdef Q_OS_UNIX
    // The user id in the name gives each user of a shared temporary folder a separate one.
    const QString name = QStringLiteral("Quarvex_") + QString::number(::geteuid());
#else
    const QString name = QStringLiteral("Quarvex_");
#endif
    const QDir temp(QDir::tempPath());
    const QString path = temp.filePath(name);
    // exists() follows links and reports false for a dangling one, so links are tested separately.
    // The result of mkdir is not needed: isPrivate judges whatever stands at the path afterwards.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) {
        QDir().mkdir(path, kOwnerOnly);
    }
    const auto isPrivate = [](const QString &folder) {
        const QFileInfo info(folder);
        if (info.isSymLink() || !info.isDir()) {
            return false;
        }
#ifdef Q_OS_UNIX
        // Ownership is tested before the rights are tightened. A folder left with wider rights by
        // this same user is thus repaired and kept, not refused.
        if (info.ownerId() != ::geteuid() || !QFile::setPermissions(folder, kOwnerOnly)) {
            return false;
        }
        // A new QFileInfo is needed because the first one may hold rights cached before the
        // change.
        const QFileInfo again(folder);
        return (again.permissions() & ~kOwnerOnly) == QFile::Permissions();
#else
        return true;
#endif
    };
    if (isPrivate(path)) {
        return path;
    }
    QTemporaryDir fresh(temp.filePath(name + QStringLiteral("XXXXXX")));
    if (!fresh.isValid()) {
        return {};
    }
    // Without this, the destructor of fresh would delete the folder as the function returns its
    // path.
    fresh.setAutoRemove(false);
    QFile::setPermissions(fresh.path(), kOwnerOnly);
    return fresh.path();
}

// Candidates are tried in order: beside the executable, then the local application data folder,
// then the private temporary folder. An empty result means that none could be had.
QString UpdateManager::updatesRootDirectory(const State &s) {
    const QString besideExe = QFileInfo(executablePath(s)).dir().filePath(QStringLiteral("update"));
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
    const QString temp = privateTempDirectory();
    if (temp.isEmpty()) {
        return {};
    }
    const QString candidate = QDir(temp).filePath(QStringLiteral("update"));
    ensureWritableDirectory(candidate);
    return candidate;
}

void UpdateManager::resolveUpdatePaths(State &s) {
    // The paths are settled once and kept, so that the download, the staging and the later install
    // agree on one folder even if another becomes writable meanwhile.
    if (s.updatesRoot) {
        return;
    }
    const QString root = updatesRootDirectory(s);
    if (root.isEmpty()) {
        // Thrown before any path is stored, so the next call tries the folders again.
        throw StateError(QStringLiteral("no folder for updates"));
    }
    s.updatesRoot = root;
    s.packageFile = QDir(root).filePath(kPackageFileName);
    s.stagingDir = QDir(root).filePath(kStagingFolderName);
}

QString UpdateManager::packageFilePath(State &s) {
    resolveUpdatePaths(s);
    return *s.packageFile;
}

QString UpdateManager::stagingDirectoryPath(State &s) {
    resolveUpdatePaths(s);
    return *s.stagingDir;
}

// Needs both the completion mark and at least one other file: a mark alone is not a package, and
// files without it may come from an unfinished unpacking.
bool UpdateManager::hasPendingUpdate(const QString &staging) {
    return QFileInfo(QDir(staging).filePath(kStagingCompleteMarkerName)).isFile() &&
           holdsFile(staging, kStagingCompleteMarkerName);
}

// A folder that does not exist is not partial, so a first run triggers no clean-up on this
// account.
bool UpdateManager::isPartialStaging(const QString &staging) {
    return QFileInfo(staging).isDir() && !QFileInfo(QDir(staging).filePath(kStagingCompleteMarkerName)).isFile();
}

bool UpdateManager::isStagedUpdateApplicable(const State &s, const QString &staging) {
    if (!hasPendingUpdate(staging)) {
        return false;
    }
    const QString markerPath = QDir(staging).filePath(kTargetMarkerName);
    // A package without a target mark is accepted as it is. One whose mark is present but
    // unreadable or malformed is not applicable.
    if (!QFileInfo::exists(markerPath)) {
        return true;
    }
    const std::optional<QString> target = readTrimmed(markerPath);
    return target && isUpdateVersionText(*target) && isVersionNewer(resolveEffectiveAppVersion(s), *target);
}

// Removes the folders together with the downloaded files, so that no archive is left beside a
// manifest of another version. Files that are already missing do no harm, as the results are not
// looked at.
void UpdateManager::clearPendingUpdateArtifacts(const QString &staging, const QString &packageFile) {
    removeStagingFolder(staging);
    removeStagingFolder(partialStagingFor(staging));
    QFile::remove(packageFile);
    QFile::remove(updateManifestPathFor(packageFile));
    QFile::remove(updateManifestSignaturePathFor(packageFile));
    // Left by earlier versions, which signed the archive alone.
    QFile::remove(packageFile + QStringLiteral(".sig"));
}

// ---------------------------------------------------------------- staging

QCoro::Task<bool> UpdateManager::downloadAndStage(StatePtr s, QString address, QString packageFile,
                                                  QString staging, QString version) {
    State &st = *s;
    const QString partial = partialStagingFor(staging);
    try {
        if (!QDir().mkpath(QFileInfo(packageFile).path())) {
            co_return false;
        }
        // The previous package goes before anything is fetched. The staging name must also be free
        // for the rename at the end.
        removeStagingFolder(staging);
        removeStagingFolder(partial);

        const QUrl url(address);
        // Tested before the client is created, so a refused address causes no traffic at all.
        if (!isAllowedUpdateDownloadUrl(url)) {
            updateLog().warning(QStringLiteral("update download refused (not https): ") + addressForLog(url));
            co_return false;
        }

        HttpClientOptions options;
        options.connectTimeout = 15s;
        options.receiveTimeout = 600s;
        HttpClient client(options);

        // The signed manifest first: an archive that is not the offered version,
        // or not newer than the running one, is not even downloaded.
        auto manifestFetch = fetchBounded(client, updateManifestUrlFor(url), kMaxManifestBytes);
        const std::optional<QByteArray> manifest = co_await std::move(manifestFetch);
        auto signatureFetch = fetchBounded(client, updateManifestSignatureUrlFor(url), kMaxManifestBytes);
        const std::optional<QByteArray> signature = co_await std::move(signatureFetch);
        if (!manifest || !signature) {
            co_return false;
        }
        const QString publicKey = updatePublicKeyPem();
        // The signature is verified over the raw bytes first; a manifest that fails is never
        // parsed.
        const std::optional<UpdateManifest> announced =
            verifyUpdateSignature(*manifest, *signature, publicKey) ? parseUpdateManifest(*manifest) : std::nullopt;
        if (!announced) {
            updateLog().warning(QStringLiteral("update package refused: manifest without a valid signature"));
            co_return false;
        }
        // The manifest must name exactly the offered version and be newer than the effective one.
        // A correctly signed manifest of an older release is therefore refused here.
        if (announced->version != version.trimmed() ||
            !isVersionNewer(resolveEffectiveAppVersion(st), announced->version)) {
            updateLog().warning(QStringLiteral("update package refused: manifest version ") + announced->version +
                                QStringLiteral(" is not the newer version offered"));
            co_return false;
        }

        auto archiveFetch = fetchBounded(client, url, st.maxPackageBytes);
        const std::optional<QByteArray> archive = co_await std::move(archiveFetch);
        if (!archive) {
            co_return false;
        }

        // The archive, manifest and signature belong together. If one cannot be written, all are
        // cleared, so a mixed set never stays on disk.
        if (!writeWholeFile(packageFile, *archive) ||
            !writeWholeFile(updateManifestPathFor(packageFile), *manifest) ||
            !writeWholeFile(updateManifestSignaturePathFor(packageFile), *signature)) {
            clearPendingUpdateArtifacts(staging, packageFile);
            co_return false;
        }
        auto unblockPackage = installer(st).unblockPath(packageFile, false);
        co_await std::move(unblockPackage);

        // The bytes checked are the bytes unpacked: the file on disk is not read back.
        QFuture<std::optional<QString>> work = QtConcurrent::run(verifyAndExtract, *archive, *manifest, *signature,
                                                                 publicKey, announced->version, partial);
        // The coroutine is suspended while the worker checks and unpacks, so the calling thread
        // stays free. A value here is the reason for a refusal.
        const std::optional<QString> error = co_await work;
        if (error) {
            updateLog().warning(QStringLiteral("update package refused: ") + *error);
            clearPendingUpdateArtifacts(staging, packageFile);
            co_return false;
        }
        auto unblockStaging = installer(st).unblockPath(partial, true);
        co_await std::move(unblockStaging);

        // Ready only once complete: the marks go in last, then the folder takes
        // the staging name in one step.
        const bool complete =
            holdsFile(partial) &&
            writeWholeFile(QDir(partial).filePath(kTargetMarkerName), announced->version.toUtf8()) &&
            writeWholeFile(QDir(partial).filePath(kStagingCompleteMarkerName), announced->version.toUtf8()) &&
            QDir().rename(partial, staging);
        // An empty unpacking, a mark that could not be written and a failed rename are treated
        // alike: everything is removed and the next check starts afresh.
        if (!complete) {
            clearPendingUpdateArtifacts(staging, packageFile);
            co_return false;
        }
        co_return true;
    } catch (...) {
        updateLog().warning(QStringLiteral("update download failed"), describeException(std::current_exception()));
    }
    // An exception can leave any of the files half prepared, so the whole set is cleared.
    clearPendingUpdateArtifacts(staging, packageFile);
    co_return false;
}

// ---------------------------------------------------------------- countdown

void UpdateManager::startCriticalCountdown(const StatePtr &s, QPointer<QObject> context, QString staging,
                                           QString version) {
    State &st = *s;
    // A countdown already under way is left alone. Otherwise each further check that finds the
    // critical update would start the seconds again, and the end might never come.
    if (st.disposed || (st.countdownTimer && st.countdownTimer->isActive())) {
        return;
    }
    // The screen and folder are kept in the state because the tick that ends the countdown needs
    // them long after this call has returned.
    st.countdownSeconds = kCriticalCountdownSeconds;
    st.countdownContext = context;
    st.countdownStaging = staging;
    publish(st, {.hasReadyUpdate = true,
                 .isCriticalUpdate = true,
                 .latestVersion = version,
                 .criticalCountdownSeconds = kCriticalCountdownSeconds,
                 .isCriticalCountdownActive = true});
    // The timer is created and connected once, then reused. Connecting again for each countdown
    // would make every second count more than once.
    if (!st.countdownTimer) {
        st.countdownTimer = std::make_unique<ClockTimer>();
        const std::weak_ptr<State> weak = s;
        QObject::connect(st.countdownTimer.get(), &ClockTimer::timeout, [weak] {
            if (const StatePtr state = weak.lock()) {
                criticalCountdownTick(state);
            }
        });
    }
    st.countdownTimer->start(1s);
}

// Starting from 3, the ticks publish 2, then 1; the third stops the timer, publishes 0 and starts
// the update.
void UpdateManager::criticalCountdownTick(const StatePtr &s) {
    State &st = *s;
    st.countdownSeconds -= 1;
    if (st.countdownSeconds > 0) {
        publish(st, {.criticalCountdownSeconds = st.countdownSeconds});
        return;
    }
    // Stopped before the work is spawned, so no further tick can start the updater a second time.
    st.countdownTimer->stop();
    publish(st, {.criticalCountdownSeconds = 0, .isCriticalCountdownActive = false});

    UpdatePresenter *shown = presenter(st);
    QPointer<QObject> screen = st.countdownContext;
    // The stored pointer turns null when its screen is destroyed during the countdown, in which
    // case the presenter is asked for another.
    if (!screen && shown) {
        screen = shown->liveScreen(nullptr);
    }
    // The lambda captures nothing and takes its values as parameters, which the coroutine keeps in
    // its own frame. Captures would be lost with the lambda object when this function returns.
    auto finish = [](StatePtr state, QPointer<QObject> screen, QString staging) -> QCoro::Task<> {
        if (hasPendingUpdate(staging)) {
            auto start = startUpdater(state, staging, screen);
            const bool started = co_await std::move(start);
            if (started) {
                co_return;
            }
        }
        // The exit origin is not held back by the interval, waits for a running check, and starts
        // the updater itself once a package is staged.
        auto check = checkNowOn(state, screen, UpdateCheckOrigin::onExit);
        co_await std::move(check);
    };
    spawn(finish(s, screen, st.countdownStaging));
}

void UpdateManager::stopCriticalCountdown(State &s, bool publishChange) {
    // The timer does not exist until the first critical countdown. Stopping it keeps the object
    // for the next one.
    if (s.countdownTimer) {
        s.countdownTimer->stop();
    }
    if (publishChange) {
        publish(s, {.isCriticalCountdownActive = false, .clearCriticalCountdownSeconds = true});
    }
}

// The time of the last check and the last error are left as they are, since only the offer has
// become void.
void UpdateManager::clearReadyState(State &s) {
    publish(s, {.hasReadyUpdate = false,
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
    // Absent notes and notes of blanks only are treated the same: the section is left out with its
    // heading.
    const QString trimmedNotes = notes.value_or(QString()).trimmed();
    if (!trimmedNotes.isEmpty()) {
        text += QStringLiteral("O que ha de novo:\n") + trimmedNotes + QStringLiteral("\n\n");
    }
    text += QStringLiteral("Deseja atualizar agora?");
    return text;
}

QCoro::Task<> UpdateManager::showApplyPendingDialog(StatePtr s, QPointer<QObject> context, QString staging) {
    State &st = *s;
    UpdatePresenter *shown = presenter(st);
    QPointer<QObject> screen = shown ? shown->liveScreen(context) : nullptr;
    // Without a live screen there is nowhere to ask. The update stays published as ready.
    if (!screen) {
        co_return;
    }
    const UpdateUiState &state = st.status.state();
    const QString details = applyPendingDetails(resolveEffectiveAppVersion(st),
                                                state.latestVersion.value_or(QString()), state.releaseNotes);
    auto ask = shown->askToApplyPendingUpdate(screen, details);
    const bool yes = co_await std::move(ask);
    // The manager may have been destroyed while the dialog was open, so a yes counts only if the
    // state is not disposed.
    if (!yes || st.disposed) {
        co_return;
    }
    // The presenter is read again because initialize may have replaced it during the wait, and the
    // screen may have closed.
    UpdatePresenter *again = presenter(st);
    auto start = startUpdater(s, staging, again ? again->liveScreen(screen) : nullptr);
    co_await std::move(start);
}

void UpdateManager::showMessage(State &s, QObject *context, const QString &text,
                                std::chrono::milliseconds duration) {
    UpdatePresenter *shown = presenter(s);
    if (!shown) {
        return;
    }
    // With no presenter or no live screen the text is dropped without an error, so callers need
    // not test for either.
    if (QObject *screen = shown->liveScreen(context)) {
        shown->showMessage(screen, text, duration);
    }
}

// The notice is a courtesy. Its exceptions are swallowed because a failure to show it must not
// abort the check that found the update.
void UpdateManager::showWindowsUpdateToast(State &s, const QString &text) {
    try {
        installer(s).showDesktopNotice(QStringLiteral("Atualizacao disponivel"), text);
    } catch (...) {
    }
}

// State changes here go through this one place: a changed copy replaces the current state in the
// notifier, rather than fields being edited in place.
void UpdateManager::publish(State &s, const UpdateUiState::Changes &changes) {
    s.status.setState(s.status.state().copyWith(changes));
}

// The platform's installer is created on first use unless the state already holds one, and is then
// kept for later calls.
UpdateInstaller &UpdateManager::installer(State &s) {
    if (!s.installer) {
        s.installer = UpdateInstaller::createPlatformDefault();
    }
    return *s.installer;
}

// The state keeps ownership. The pointer may be null, and should be fetched anew after a
// suspension rather than held across it.
UpdatePresenter *UpdateManager::presenter(const State &s) { return s.presenter.get(); }

}  // namespace qv
