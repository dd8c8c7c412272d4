#include "core/app_mode.h"

namespace qv {
namespace {
AppMode g_mode = AppMode::principal;
}  // namespace

AppMode currentAppMode() { return g_mode; }

void setCurrentAppMode(AppMode mode) { g_mode = mode; }

QString appModeName(AppMode mode) {
    switch (mode) {
    case AppMode::principal: return QStringLiteral("principal");
    case AppMode::point: return QStringLiteral("point");
    }
    return QStringLiteral("principal");
}

}  // namespace qv
