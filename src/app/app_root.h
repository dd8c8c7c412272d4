#pragma once

namespace qv {

class App;
class DesktopWindow;

// Starts the application root inside the main window (once per process).
App *startAppRoot(DesktopWindow &window);

}  // namespace qv
