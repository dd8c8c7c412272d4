#include "core/state/app_data_refresh.h"

#include "core/state/app_scope.h"

namespace qv {

AppDataRefreshController::AppDataRefreshController(QObject *parent) : Notifier<int>(0, parent) {}

int AppDataRefreshController::bump() {
    setState(state() + 1);
    return state();
}

AppDataRefreshController &appDataRefreshProvider(AppScope &scope) { return scope.get<AppDataRefreshController>(); }

int bumpAppDataRefresh(AppScope &scope) { return appDataRefreshProvider(scope).bump(); }

}  // namespace qv
