#include "core/platform/window_manager.h"

namespace qv {
namespace {
WindowManager *g_manager = nullptr;
}  // namespace

WindowManager *WindowManager::instance() { return g_manager; }

void WindowManager::setInstance(WindowManager *manager) { g_manager = manager; }

}  // namespace qv
