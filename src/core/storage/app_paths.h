#pragma once

#include <QString>

namespace qv {

// The application's data folder for this user (created on demand).
QString appDataDir();
// The user's documents folder.
QString documentsDir();
// The temporary folder.
QString tempDir();
// Folder holding the running executable.
QString executableDir();

// Environment helpers that treat an unset and a blank variable alike.
QString envValue(const char *name);

}  // namespace qv
