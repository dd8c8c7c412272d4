#pragma once

#include <QString>

#include <optional>

namespace qv {

// What the service said about the newest version of the application.
struct AppUpdateCheckResult {
    QString latestVersion;  // trimmed, never empty
    bool hasUpdate = false;
    bool isCritical = false;
    std::optional<QString> downloadUrl;
    std::optional<QString> releaseNotes;

    bool operator==(const AppUpdateCheckResult &other) const = default;
};

}  // namespace qv
