#pragma once

#include "core/http/api_failure.h"
#include "core/http/http_request.h"
#include "core/http/http_response.h"

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

class HttpClient;

// What an interceptor handler decided: go on with the (possibly changed) value,
// settle the request with a response, or fail it.
struct InterceptorStep {
    enum class Action { Next, Resolve, Reject };
    Action action = Action::Next;
    std::optional<HttpRequest> request;
    std::optional<HttpResponse> response;
    std::optional<ApiFailure> failure;
    // A rejection from a request or response handler goes straight to the caller
    // unless this is set, in which case the error handlers still run.
    bool callFollowingErrorInterceptors = false;

    static InterceptorStep next(HttpRequest r) {
        InterceptorStep s;
        s.request = std::move(r);
        return s;
    }
    static InterceptorStep next(HttpResponse r) {
        InterceptorStep s;
        s.response = std::move(r);
        return s;
    }
    static InterceptorStep next(ApiFailure f) {
        InterceptorStep s;
        s.failure = std::move(f);
        return s;
    }
    static InterceptorStep resolve(HttpResponse r) {
        InterceptorStep s;
        s.action = Action::Resolve;
        s.response = std::move(r);
        return s;
    }
    static InterceptorStep reject(ApiFailure f, bool callFollowingErrorInterceptors = false) {
        InterceptorStep s;
        s.action = Action::Reject;
        s.failure = std::move(f);
        s.callFollowingErrorInterceptors = callFollowingErrorInterceptors;
        return s;
    }
};

// One link of a client's interceptor chain. Request handlers run in the order
// the interceptors were added, then response handlers or error handlers.
class HttpInterceptor {
public:
    virtual ~HttpInterceptor() = default;

    // A name that lets an owner check whether it attached itself already.
    virtual QString tag() const { return {}; }

    virtual QCoro::Task<InterceptorStep> onRequest(HttpRequest request, HttpClient client);
    virtual QCoro::Task<InterceptorStep> onResponse(HttpResponse response, HttpClient client);
    virtual QCoro::Task<InterceptorStep> onError(ApiFailure failure, HttpClient client);
};

}  // namespace qv
