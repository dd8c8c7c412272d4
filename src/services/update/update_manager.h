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
// which installs it once this process has ended. Process-wide; every operation
// answers normally and reports its failures through the status and messages.
//
// Wiring: the application root calls initialize() after the first frame,
// checkNow(background) on resume and handleAppExit() when closing is confirmed;
// the router calls setConnectionLost(true) when the connection is lost or a hard
// alert comes and setConnectionLost(false) when it recovers.
class UpdateManager {
public:
    // Remembers the presenter (the way to the live screen); the first call also
    // starts a start-up check and the 15-minute background timer.
    static void initialize(QPointer<QObject> context, std::shared_ptr<UpdatePresenter> presenter);
    static bool isInitialized();

    // One check of the given origin. Never fails.
    static QCoro::Task<> checkNow(QPointer<QObject> context, UpdateCheckOrigin origin);
    // Starts the updater for a staged package; otherwise (or when it does not
    // start) runs a manual check.
    static QCoro::Task<> checkAndApplyNow(QPointer<QObject> context);
    // Starts the updater for a staged package; otherwise clears the ready state.
    static QCoro::Task<> applyReadyUpdate(QPointer<QObject> context);
    // At the close of the application: starts the updater for a staged package.
    // True when it started.
    static QCoro::Task<bool> handleAppExit();
    // After each login; this product is not distributed through a store.
    static void promptMicrosoftStoreUpdateAfterLogin(QPointer<QObject> context);

    static void setConnectionLost(bool lost);
    static bool isConnectionLost();

    static Notifier<UpdateUiState> &statusNotifier();
    static const UpdateUiState &status();

    // The platform layer (the platform's own unless another was installed).
    static void setInstaller(std::shared_ptr<UpdateInstaller> installer);
    // How the application ends once the updater runs (default QCoreApplication::exit).
    static void setExitHandler(std::function<void(int exitCode)> handler);

    static constexpr std::chrono::seconds kBackgroundTick{900};
    static constexpr std::chrono::seconds kMaxBackgroundInterval{7200};
    static constexpr int kCriticalCountdownSeconds = 60;
    static constexpr std::chrono::milliseconds kEvidenceTimeout{20000};
    static constexpr std::chrono::milliseconds kEvidencePoll{400};

    static inline const QString kPackageFileName = QStringLiteral("update.zip");
    static inline const QString kStagingFolderName = QStringLiteral("new_version");
    static inline const QString kTargetMarkerName = QStringLiteral(".quarvex_target_version");
    static inline const QString kInstalledMarkerName = QStringLiteral(".quarvex_installed_version");
    static inline const QString kUpdaterLogName = QStringLiteral("quarvex_updater.log");
    static inline const QString kUpdaterStartedLine = QStringLiteral("Updater iniciado");

    // Forgets every process-wide value and stops the timers (tests).
    static void resetForTests();

private:
    friend struct UpdateManagerTestAccess;

    static QCoro::Task<> runCheck(QPointer<QObject> context, UpdateCheckOrigin origin);
    static QCoro::Task<> waitForRunningCheck();
    static bool shouldRunAutomaticCheck(UpdateCheckOrigin origin);
    static std::chrono::seconds backgroundInterval();

    static QList<qint64> parseVersionTuple(const QString &version);
    static bool isVersionNewer(const QString &current, const QString &candidate);
    static QString buildVersion();
    static QString resolveEffectiveAppVersion();

    static QString executablePath();
    static bool ensureWritableDirectory(const QString &path);
    static QString updatesRootDirectory();
    static void resolveUpdatePaths();
    static QString packageFilePath();
    static QString stagingDirectoryPath();
    static bool hasPendingUpdate(const QString &staging);
    static bool isStagedUpdateApplicable(const QString &staging);
    static void clearPendingUpdateArtifacts(const QString &staging, const QString &packageFile);

    static QCoro::Task<bool> downloadAndStage(QString address, QString packageFile, QString staging,
                                              QString version);

    static void startCriticalCountdown(QPointer<QObject> context, QString staging, QString version);
    static void criticalCountdownTick();
    static void stopCriticalCountdown(bool publish);
    static void clearReadyState();

    static QString applyPendingDetails(const QString &currentVersion, const QString &latestVersion,
                                       const std::optional<QString> &notes);
    static QCoro::Task<> showApplyPendingDialog(QPointer<QObject> context, QString staging);
    static void showMessage(QObject *context, const QString &text,
                            std::chrono::milliseconds duration = std::chrono::milliseconds(4000));
    static void showWindowsUpdateToast(const QString &text);
    static void publish(const UpdateUiState::Changes &changes);

    // Launch of the updater program.
    static QCoro::Task<bool> startUpdater(QString staging, QPointer<QObject> screen);
    static QString resolveStagedUpdater(const QString &staging);
    static QStringList updaterArguments(const QString &exePath, const QString &staging);
    static QCoro::Task<bool> waitForUpdaterEvidence(QString logPath, qint64 offset);

    static UpdateInstaller &installer();
    static UpdatePresenter *presenter();
};

}  // namespace qv
