#pragma once

#include "core/state/notifier.h"
#include "services/update/update_installer.h"
#include "services/update/update_presenter.h"
#include "services/update/update_ui_state.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace qv {

// Keeps the application up to date: checks the service for a newer version
// (at start, every 15 minutes with back-off, on resume and on demand), downloads
// and stages the signed package, and hands it to the separate updater program,
// which installs it once this process has ended. One per application, an entry
// of the state container (scope.get<UpdateManager>()); every operation answers
// normally and reports its failures through the status and messages.
//
// Wiring: the application root calls initialize() after the first frame,
// checkNow(background) on resume and handleAppExit() when closing is confirmed
// (and waits for it, within a bound, before it ends the process); the router
// calls setConnectionLost(true) when the connection is lost or a hard alert
// comes and setConnectionLost(false) when it recovers.
//
// The work runs on a shared state that the running operations hold, so an
// operation still in flight when the entry goes (a closed scope) finishes on
// that state and touches nothing else; the entry's end stops the timers.
class UpdateManager {
public:
    // What the updater is built on. Every empty value means the real one.
    struct Options {
        // The platform layer (default: the platform's own).
        std::shared_ptr<UpdateInstaller> installer;
        // How the application ends once the updater runs (default QCoreApplication::exit).
        std::function<void(int exitCode)> exitHandler;
        // Stand-ins for the running executable and the build version.
        std::optional<QString> executablePath;
        std::optional<QString> buildVersion;
        // Largest package accepted for download.
        qint64 maxPackageBytes = 0;
    };

    UpdateManager();
    explicit UpdateManager(Options options);
    ~UpdateManager();
    UpdateManager(const UpdateManager &) = delete;
    UpdateManager &operator=(const UpdateManager &) = delete;

    // Remembers the presenter (the way to the live screen); the first call also
    // starts a start-up check and the 15-minute background timer.
    void initialize(QPointer<QObject> context, std::shared_ptr<UpdatePresenter> presenter);
    bool isInitialized() const;

    // One check of the given origin. Never fails.
    QCoro::Task<> checkNow(QPointer<QObject> context, UpdateCheckOrigin origin);
    // Starts the updater for a staged package; otherwise (or when it does not
    // start) runs a manual check.
    QCoro::Task<> checkAndApplyNow(QPointer<QObject> context);
    // Starts the updater for a staged package; otherwise clears the ready state.
    QCoro::Task<> applyReadyUpdate(QPointer<QObject> context);
    // At the close of the application: starts the updater for a staged package.
    // True when it started.
    QCoro::Task<bool> handleAppExit();
    // After each login; this product is not distributed through a store.
    void promptMicrosoftStoreUpdateAfterLogin(QPointer<QObject> context);

    void setConnectionLost(bool lost);
    bool isConnectionLost() const;

    Notifier<UpdateUiState> &statusNotifier();
    const UpdateUiState &status() const;

    static constexpr std::chrono::seconds kBackgroundTick{900};
    static constexpr std::chrono::seconds kMaxBackgroundInterval{7200};
    static constexpr int kCriticalCountdownSeconds = 60;
    static constexpr std::chrono::milliseconds kEvidenceTimeout{20000};
    static constexpr std::chrono::milliseconds kEvidencePoll{400};
    // A package larger than this is not downloaded (checked as the bytes arrive).
    static constexpr qint64 kMaxPackageBytes = qint64(512) * 1024 * 1024;
    // The manifest and its signature are small texts.
    static constexpr qint64 kMaxManifestBytes = 64 * 1024;

    static inline const QString kPackageFileName = QStringLiteral("update.zip");
    static inline const QString kStagingFolderName = QStringLiteral("new_version");
    // Where a package is unpacked before it becomes the staging folder.
    static inline const QString kPartialStagingFolderName = QStringLiteral("new_version.partial");
    static inline const QString kTargetMarkerName = QStringLiteral(".quarvex_target_version");
    // Written last into a staging folder: without it the folder is a partial
    // staging (an interrupted download or clean-up) and is discarded.
    static inline const QString kStagingCompleteMarkerName = QStringLiteral(".quarvex_staging_complete");
    static inline const QString kInstalledMarkerName = QStringLiteral(".quarvex_installed_version");
    static inline const QString kUpdaterLogName = QStringLiteral("quarvex_updater.log");
    static inline const QString kUpdaterStartedLine = QStringLiteral("Updater iniciado");

    struct State;

private:
    friend struct UpdateManagerTestAccess;
    using StatePtr = std::shared_ptr<State>;

    static QCoro::Task<> checkNowOn(StatePtr s, QPointer<QObject> context, UpdateCheckOrigin origin);
    static QCoro::Task<> runCheck(StatePtr s, QPointer<QObject> context, UpdateCheckOrigin origin);
    static QCoro::Task<> waitForRunningCheck(StatePtr s);
    static bool shouldRunAutomaticCheck(const State &s, UpdateCheckOrigin origin);
    static std::chrono::seconds backgroundInterval(const State &s);

    static QString buildVersion(const State &s);
    static QString resolveEffectiveAppVersion(const State &s);

    static QString executablePath(const State &s);
    static bool ensureWritableDirectory(const QString &path);
    static QString privateTempDirectory();
    static QString updatesRootDirectory(const State &s);
    static void resolveUpdatePaths(State &s);
    static QString packageFilePath(State &s);
    static QString stagingDirectoryPath(State &s);
    static bool hasPendingUpdate(const QString &staging);
    static bool isPartialStaging(const QString &staging);
    static bool isStagedUpdateApplicable(const State &s, const QString &staging);
    static void clearPendingUpdateArtifacts(const QString &staging, const QString &packageFile);

    static QCoro::Task<bool> downloadAndStage(StatePtr s, QString address, QString packageFile, QString staging,
                                              QString version);

    static void startCriticalCountdown(const StatePtr &s, QPointer<QObject> context, QString staging,
                                       QString version);
    static void criticalCountdownTick(const StatePtr &s);
    static void stopCriticalCountdown(State &s, bool publish);
    static void clearReadyState(State &s);

    static QString applyPendingDetails(const QString &currentVersion, const QString &latestVersion,
                                       const std::optional<QString> &notes);
    static QCoro::Task<> showApplyPendingDialog(StatePtr s, QPointer<QObject> context, QString staging);
    static void showMessage(State &s, QObject *context, const QString &text,
                            std::chrono::milliseconds duration = std::chrono::milliseconds(4000));
    static void showWindowsUpdateToast(State &s, const QString &text);
    static void publish(State &s, const UpdateUiState::Changes &changes);

    // Launch of the updater program.
    static QCoro::Task<bool> startUpdater(StatePtr s, QString staging, QPointer<QObject> screen);
    static QCoro::Task<bool> handleAppExitOn(StatePtr s);
    static QString resolveStagedUpdater(State &s, const QString &staging);
    static QStringList updaterArguments(const State &s, const QString &exePath, const QString &staging);
    static QCoro::Task<bool> waitForUpdaterEvidence(QString logPath, qint64 offset);

    static UpdateInstaller &installer(State &s);
    static UpdatePresenter *presenter(const State &s);

    StatePtr d;
};

}  // namespace qv
