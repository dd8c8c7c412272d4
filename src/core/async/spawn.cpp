/*
 * Routes each uncaught error to one process-wide handler, or to the log while none is set.
 */
#include "core/async/spawn.h"

#include "core/logging/logger.h"

namespace qv {
namespace {
ZoneErrorHandler &handlerSlot() {
    static ZoneErrorHandler handler;
    return handler;
}
}  // namespace

void setZoneErrorHandler(ZoneErrorHandler handler) { handlerSlot() = std::move(handler); }

void reportUncaughtError(std::exception_ptr error, const QString &stackTrace, UncaughtErrorSource source) {
    if (auto &handler = handlerSlot()) {
        // What the handler throws is dropped, so a failing handler never raises a second error in
        // the reporting code.
        try {
            handler(error, stackTrace, source);
        } catch (...) {
        }
        return;
    }
    Logger(QStringLiteral("Zone")).severe(QStringLiteral("Unhandled error"), describeException(error),
                                          stackTrace);
}

}  // namespace qv
