#pragma once

#include <chrono>

namespace qv {

// The automatic import of time-clock punches while a user is logged in. The
// application root starts it on every authenticated state and stops it on any
// other. The import itself comes with the time-clock devices; until then the
// service only keeps whether it runs.
class PontoAutoImportService {
public:
    static constexpr std::chrono::seconds kInterval{1800};

    // Marks the service running (nothing when it already runs).
    static void start();
    // Marks it stopped (nothing when already stopped).
    static void stop();
    static bool isRunning();
};

}  // namespace qv
