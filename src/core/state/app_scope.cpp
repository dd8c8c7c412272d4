#include "core/state/app_scope.h"

namespace qv {
namespace {
std::unique_ptr<AppScope> &rootSlot() {
    static std::unique_ptr<AppScope> scope = std::make_unique<AppScope>();
    return scope;
}
}  // namespace

AppScope::~AppScope() {
    // Entries go in the reverse order of their creation, so a controller never
    // outlives what it was built on.
    for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
        m_entries.erase(*it);
    }
}

AppScope &AppScope::root() { return *rootSlot(); }

void AppScope::resetRoot() {
    rootSlot().reset();
    rootSlot() = std::make_unique<AppScope>();
}

}  // namespace qv
