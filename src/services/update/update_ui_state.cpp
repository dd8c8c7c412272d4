/*
 * Builds the updater's interface state as plain values: one function gives the starting state, the
 * other derives a changed copy and leaves the object it is called on untouched.
 */
#include "services/update/update_ui_state.h"

#include "qv_build_config.h"

namespace qv {

UpdateUiState UpdateUiState::initial() {
    UpdateUiState state;
    state.currentVersion = QString::fromUtf8(build::kAppVersion);
    return state;
}

UpdateUiState UpdateUiState::copyWith(const Changes &c) const {
    UpdateUiState next = *this;
    if (c.currentVersion) next.currentVersion = *c.currentVersion;
    if (c.isChecking) next.isChecking = *c.isChecking;
    if (c.hasReadyUpdate) next.hasReadyUpdate = *c.hasReadyUpdate;
    if (c.isCriticalUpdate) next.isCriticalUpdate = *c.isCriticalUpdate;
    // These fields are optional themselves, so an empty one in the changes means "keep" and cannot
    // mean "erase".
    if (c.latestVersion) next.latestVersion = c.latestVersion;
    if (c.releaseNotes) next.releaseNotes = c.releaseNotes;
    if (c.lastCheckedAt) next.lastCheckedAt = c.lastCheckedAt;
    if (c.lastError) next.lastError = c.lastError;
    if (c.serverOnline) next.serverOnline = c.serverOnline;
    if (c.criticalCountdownSeconds) next.criticalCountdownSeconds = c.criticalCountdownSeconds;
    if (c.isCriticalCountdownActive) next.isCriticalCountdownActive = *c.isCriticalCountdownActive;
    if (c.updateViaMicrosoftStore) next.updateViaMicrosoftStore = *c.updateViaMicrosoftStore;
    // Clearing runs after the assignments, so when a change both sets a field and raises its clear
    // flag, the field ends up empty.
    if (c.clearLatestVersion) next.latestVersion.reset();
    if (c.clearReleaseNotes) next.releaseNotes.reset();
    if (c.clearLastError) next.lastError.reset();
    if (c.clearCriticalCountdownSeconds) next.criticalCountdownSeconds.reset();
    return next;
}

}  // namespace qv
