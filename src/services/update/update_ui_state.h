#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace qv {

// Why a check runs.
enum class UpdateCheckOrigin { startup, manual, onExit, background };

// What the screens see of the updater (top bar action, version badge, server icon).
struct UpdateUiState {
    QString currentVersion;
    bool isChecking = false;
    bool hasReadyUpdate = false;
    bool isCriticalUpdate = false;
    std::optional<QString> latestVersion;
    std::optional<QString> releaseNotes;
    std::optional<QDateTime> lastCheckedAt;
    std::optional<QString> lastError;
    std::optional<bool> serverOnline;
    std::optional<int> criticalCountdownSeconds;
    bool isCriticalCountdownActive = false;
    bool updateViaMicrosoftStore = false;

    // The state before any check: the build version and nothing else.
    static UpdateUiState initial();

    // Arguments of copyWith: a set field replaces the value; the clear flags set
    // their field to none.
    struct Changes {
        std::optional<QString> currentVersion;
        std::optional<bool> isChecking;
        std::optional<bool> hasReadyUpdate;
        std::optional<bool> isCriticalUpdate;
        std::optional<QString> latestVersion;
        std::optional<QString> releaseNotes;
        std::optional<QDateTime> lastCheckedAt;
        std::optional<QString> lastError;
        std::optional<bool> serverOnline;
        std::optional<int> criticalCountdownSeconds;
        std::optional<bool> isCriticalCountdownActive;
        std::optional<bool> updateViaMicrosoftStore;
        bool clearLatestVersion = false;
        bool clearReleaseNotes = false;
        bool clearLastError = false;
        bool clearCriticalCountdownSeconds = false;
    };
    UpdateUiState copyWith(const Changes &changes) const;

    bool operator==(const UpdateUiState &other) const = default;
};

}  // namespace qv
