#pragma once

#include "core/clock/clock.h"
#include "core/state/notifier.h"
#include "services/update/update_installer.h"
#include "services/update/update_manager.h"
#include "services/update/update_presenter.h"
#include "services/update/update_ui_state.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace qv {

// The updater's values, shared by the entry and its running operations.
struct UpdateManager::State {
    explicit State(Options options)
        : installer(std::move(options.installer)),
          exitHandler(std::move(options.exitHandler)),
          executablePathOverride(std::move(options.executablePath)),
          buildVersionOverride(std::move(options.buildVersion)),
          maxPackageBytes(options.maxPackageBytes > 0 ? options.maxPackageBytes : kMaxPackageBytes) {}

    Notifier<UpdateUiState> status{UpdateUiState::initial()};
    bool initialized = false;
    // The entry is gone: nothing new is started (timers, dialogs).
    bool disposed = false;
    bool checkRunning = false;
    std::optional<QDateTime> lastAutomaticCheckAt;
    int failedChecks = 0;
    bool connectionLost = false;
    std::unique_ptr<ClockTimer> backgroundTimer;
    std::unique_ptr<ClockTimer> countdownTimer;
    int countdownSeconds = 0;
    QPointer<QObject> countdownContext;
    QString countdownStaging;
    std::optional<QString> updatesRoot;
    std::optional<QString> packageFile;
    std::optional<QString> stagingDir;
    std::optional<QString> lastAnnouncedVersion;
    std::shared_ptr<UpdatePresenter> presenter;
    std::shared_ptr<UpdateInstaller> installer;
    std::function<void(int)> exitHandler;
    bool launchInProgress = false;

    std::optional<QString> executablePathOverride;
    std::optional<QString> buildVersionOverride;
    qint64 maxPackageBytes;
};

}  // namespace qv
