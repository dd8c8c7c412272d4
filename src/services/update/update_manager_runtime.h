#pragma once

#include "core/clock/clock.h"
#include "core/state/notifier.h"
#include "services/update/update_installer.h"
#include "services/update/update_presenter.h"
#include "services/update/update_ui_state.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace qv {

// The updater's process-wide values, kept in the state container.
struct UpdateManagerRuntime {
    Notifier<UpdateUiState> status{UpdateUiState::initial()};
    bool initialized = false;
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

    // Stand-ins of tests for the running executable and the build version.
    std::optional<QString> executablePathOverride;
    std::optional<QString> buildVersionOverride;

    static UpdateManagerRuntime &get();
};

}  // namespace qv
