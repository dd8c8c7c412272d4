/*
 * Builds a client with its own time-outs and a single interceptor that rewrites failures on their
 * way to the caller.
 */
#include "core/http/quarvex_http.h"

#include "core/utils/user_facing_error.h"

namespace qv {
namespace {

// Passes every failure on with its message replaced by the user text.
class SanitizingErrorInterceptor : public HttpInterceptor {
public:
    QString tag() const override { return QStringLiteral("quarvex-error-text"); }

    QCoro::Task<InterceptorStep> onError(ApiFailure failure, HttpClient) override {
        // Passing the failure on with next keeps the request failed; error handlers added later
        // receive the rewritten text.
        co_return InterceptorStep::next(sanitizeHttpException(failure));
    }
};

}  // namespace

HttpClient QuarvexHttp::buildClient(QString baseUrl, QuarvexHttpOptions options) {
    HttpClientOptions o;
    o.baseUrl = baseUrl;
    o.connectTimeout = options.connectTimeout;
    o.receiveTimeout = options.receiveTimeout;
    HttpClient client(std::move(o));
    // Copies of a client share their interceptors, so the returned handle keeps this one.
    client.addInterceptor(std::make_shared<SanitizingErrorInterceptor>());
    return client;
}

}  // namespace qv
