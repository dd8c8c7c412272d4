#include "utils/home_screen_preferences.h"

namespace qv {

// Nothing is stored yet, so there is nothing to load.
QCoro::Task<> HomeScreenPreferences::ensureLoaded() { co_return; }

}  // namespace qv
