#include "services/telemetry/app_error_reporter.h"

namespace qv {

// Nothing is sent yet: the zone handler has already logged the error.
void AppErrorReporter::install() {}

void AppErrorReporter::reportZoneError(std::exception_ptr error, QString stackTrace) {
    Q_UNUSED(error);
    Q_UNUSED(stackTrace);
}

}  // namespace qv
