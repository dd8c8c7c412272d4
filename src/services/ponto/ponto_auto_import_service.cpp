#include "services/ponto/ponto_auto_import_service.h"

namespace qv {
namespace {

bool &runningFlag() {
    static bool running = false;
    return running;
}

}  // namespace

void PontoAutoImportService::start() { runningFlag() = true; }

void PontoAutoImportService::stop() { runningFlag() = false; }

bool PontoAutoImportService::isRunning() { return runningFlag(); }

}  // namespace qv
