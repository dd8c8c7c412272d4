#pragma once

#include "services/notifications/desktop_notifier.h"

#include <memory>

namespace qv {

// The Windows toast notification manager.
std::unique_ptr<ToastClient> createWindowsToastClient();

}  // namespace qv
