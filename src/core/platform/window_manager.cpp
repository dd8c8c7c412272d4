#include "core/platform/window_manager.h"

#include "core/state/app_scope.h"

namespace qv {

WindowManager *WindowManager::instance() { return AppScope::root().find<WindowManager>(); }

}  // namespace qv
