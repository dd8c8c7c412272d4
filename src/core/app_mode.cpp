#include "core/app_mode.h"

#include "core/state/app_scope.h"

namespace qv {
namespace {
// The mode of this run, in the state container's root.
struct CurrentMode {
    AppMode mode = AppMode::principal;
};
}  // namespace

AppMode currentAppMode() { return AppScope::root().get<CurrentMode>().mode; }

void setCurrentAppMode(AppMode mode) { AppScope::root().get<CurrentMode>().mode = mode; }

QString appModeName(AppMode mode) {
    switch (mode) {
    case AppMode::principal: return QStringLiteral("principal");
    case AppMode::point: return QStringLiteral("point");
    }
    return QStringLiteral("principal");
}

}  // namespace qv
