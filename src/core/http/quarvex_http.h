#pragma once

#include "core/http/http_client.h"
#include "core/http/service_pin.h"

#include <QString>

#include <chrono>

namespace qv {

struct QuarvexHttpOptions {
    std::chrono::milliseconds connectTimeout{std::chrono::seconds(30)};
    std::chrono::milliseconds receiveTimeout{std::chrono::seconds(60)};
};

// The login client's recipe (default time-outs, failures rewritten as user
// texts); the pin rules of the service's hosts come with it (ServicePinRules).
class QuarvexHttp : public ServicePinRules {
public:
    // A new, independent client on baseUrl: connect and receive time-outs, and
    // every failure passed on with its message replaced by the user text.
    static HttpClient buildClient(QString baseUrl, QuarvexHttpOptions options = {});
};

}  // namespace qv
