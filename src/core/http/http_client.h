#pragma once

#include "core/http/api_failure.h"
#include "core/http/http_interceptor.h"
#include "core/http/http_request.h"
#include "core/http/http_response.h"

#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>

namespace qv {

struct HttpClientOptions {
    QString baseUrl;
    // Zero means no limit.
    std::chrono::milliseconds connectTimeout{0};
    std::chrono::milliseconds sendTimeout{0};
    std::chrono::milliseconds receiveTimeout{0};
    HttpHeaders headers;
    // Default: 200 to 299.
    std::function<bool(int)> validateStatus;
    // Redirects (at most maxRedirects hops) are followed within the request's
    // own origin (scheme, host and port). A hop to another origin is refused for
    // a request to the base address's origin and for any request carrying
    // credentials (authHeaderNames), so neither its headers nor its body ever
    // travel to another host; an https address never leads to http. Each hop is
    // a request of its own for the certificate pin and the loopback guard.
    bool followRedirects = true;
    int maxRedirects = 5;
};

// The one HTTP client of the application. A cheap handle: copies share the same
// connection pool, options and interceptors, and requests in flight keep it alive.
//
// The transport checks the service's public-key pin on every request whose own
// host lies on the service domain, whatever client sends it: such a host is
// reached only over https, and only when its certificate's key is pinned (the
// platform's trust alone is not enough, and an untrusted certificate with a
// pinned key is accepted). Every other host gets the platform's validation.
class HttpClient {
public:
    explicit HttpClient(HttpClientOptions options = {});

    const HttpClientOptions &options() const;
    HttpClientOptions &options();

    void addInterceptor(std::shared_ptr<HttpInterceptor> interceptor);
    bool hasInterceptor(const QString &tag) const;

    // Runs the request through the interceptor chain and the network.
    QCoro::Task<HttpResponse> fetch(HttpRequest request);

    QCoro::Task<HttpResponse> get(QString path, QList<QPair<QString, QString>> query = {});
    QCoro::Task<HttpResponse> post(QString path, HttpBody body = {});
    QCoro::Task<HttpResponse> put(QString path, HttpBody body = {});
    QCoro::Task<HttpResponse> patch(QString path, HttpBody body = {});
    QCoro::Task<HttpResponse> del(QString path, HttpBody body = {});

    static HttpRequest request(QString method, QString path, HttpBody body = {});

    // The headers that carry a session or a signature; never sent to another origin.
    static const QStringList &authHeaderNames();

    // Under tests: every address outside 127.0.0.0/8, ::1 and localhost is
    // refused before anything is sent (an ApiFailure and a logged error).
    // Off in the application.
    static void setLoopbackOnly(bool on);
    // Whether that guard is on (for the few requests sent beside this client).
    static bool isLoopbackOnly();
    static bool isLoopbackHost(const QString &host);

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

}  // namespace qv
