#pragma once

namespace qv {

class DesktopWindow;

// Starts the application root inside the main window.
void startAppRoot(DesktopWindow &window);

}  // namespace qv
