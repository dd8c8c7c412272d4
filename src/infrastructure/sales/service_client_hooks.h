#pragma once

#include <QDateTime>

#include <functional>
#include <optional>

namespace qv {

class ApiFailure;

enum class ConnectionAlertSeverity { soft, hard };

// What the session layer learns from every service client of the process: the
// session is gone, the connection is unstable or lost, or it recovered; and
// where failed calls are reported. An entry of the application scope, filled
// at start-up by the router and the error reporter; a test sets its own.
struct ServiceClientHooks {
    std::function<void()> onUnauthorized;
    std::function<void(ConnectionAlertSeverity)> onConnectionAlert;
    std::function<void()> onConnectionLost;
    std::function<void()> onConnectionRecovered;
    std::function<void(const ApiFailure &)> apiErrorReporter;
};

// The picture of the connection to the service that every client instance
// shares. An entry of the application scope.
struct ServiceConnectionState {
    int failures = 0;
    int nonSoftFailures = 0;
    std::optional<QDateTime> windowStart;
    std::optional<QDateTime> lastAlert;
    std::optional<QDateTime> lastSoftAlert;
    std::optional<QDateTime> lastHardAlert;
};

}  // namespace qv
