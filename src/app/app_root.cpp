#include "app/app_root.h"

#include "core/window/desktop_window.h"

namespace qv {

// The root has no pages yet: the window keeps its empty start page.
void startAppRoot(DesktopWindow &window) { Q_UNUSED(window); }

}  // namespace qv
