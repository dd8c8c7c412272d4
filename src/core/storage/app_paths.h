#pragma once

#include <QString>

namespace qv {

// The application's data folder for this user (created on demand, for the owner only).
QString appDataDir();
// Creates a folder (and any missing parents) whose last part only its owner may
// enter, read or write; an existing one loses any group and other rights (on
// Windows the profile's inherited access applies). False when it does not exist
// afterwards, and for a path that is a link or a folder of another user.
bool makePrivateDir(const QString &path);
// Creates a new owner-only folder whose parent exists; false when anything is
// already at that path (a folder, a file or a link), so nothing planted is reused.
bool makeNewPrivateDir(const QString &path);
// The user's documents folder.
QString documentsDir();
// The temporary folder.
QString tempDir();
// Folder holding the running executable.
QString executableDir();

// Environment helpers that treat an unset and a blank variable alike.
QString envValue(const char *name);

}  // namespace qv
