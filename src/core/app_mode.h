#pragma once

#include <QString>

namespace qv {

// How this process runs: the main application or a point terminal.
enum class AppMode {
    principal,
    point,
};

// Process-wide mode; `principal` until start-up marks the process as a point terminal.
AppMode currentAppMode();
void setCurrentAppMode(AppMode mode);

// "principal" or "point" (the form sent with error reports).
QString appModeName(AppMode mode);

}  // namespace qv
