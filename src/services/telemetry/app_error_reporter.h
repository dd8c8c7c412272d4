#pragma once

#include <QString>

#include <exception>

namespace qv {

// Reports the application's errors to the service.
class AppErrorReporter {
public:
    // Installs the process-wide hooks for framework and dispatcher errors.
    static void install();
    // Reports an error that reached the start-up zone's handler.
    static void reportZoneError(std::exception_ptr error, QString stackTrace);
};

}  // namespace qv
