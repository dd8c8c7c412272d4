#include "services/ponto/ponto_auto_import_service.h"

#include "core/state/app_scope.h"

namespace qv {
namespace {

struct ImportState {
    bool running = false;
};

bool &runningFlag() { return AppScope::root().get<ImportState>().running; }

}  // namespace

void PontoAutoImportService::start() { runningFlag() = true; }

void PontoAutoImportService::stop() { runningFlag() = false; }

bool PontoAutoImportService::isRunning() { return runningFlag(); }

}  // namespace qv
