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
    // The whole exchange, from sending the request to the last byte of the
    // answer, however the bytes trickle in (the receive time-out alone restarts
    // with every byte). Zero: four times the receive time-out, and for an
    // upload (a multipart body) four times the send and receive time-outs
    // together; no deadline when those are zero as well.
    std::chrono::milliseconds deadline{0};
    // The largest answer body taken, checked against Content-Length and as the
    // bytes arrive; a larger one fails before it is held. Zero: kMaxJsonBody
    // for JSON and text answers, kMaxBytesBody for bytes (images, files).
    qint64 maxResponseBytes = 0;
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
    // A disk cache of answers to GET (QNetworkDiskCache) in this folder, which
    // the caller owns (the application's cache folder; tests give a temporary
    // one). With it a GET is answered from the cache when the cache holds its
    // address, else from the network, and a cacheable answer is kept there.
    // Empty: no cache, every request goes to the network (the default).
    QString diskCacheDirectory;
    // The cache's size limit; zero: 100 MB.
    qint64 diskCacheMaxBytes = 0;
};

// The one HTTP client of the application. A cheap handle: copies share the same
// connection pool, options and interceptors, and requests in flight keep it alive.
//
// The transport checks the service's public-key pin on every request whose own
// host lies on the service domain, whatever client sends it: such a host is
// reached only over https, and only when its certificate's key is pinned (the
// platform's trust alone is not enough, and an untrusted certificate with a
// pinned key is accepted). Every other host gets the platform's validation.
//
// Qt's network layer sends a request again by itself when its connection
// drops before the answer begins. The client lets it do so only for the
// idempotent methods (GET, HEAD, OPTIONS, PUT, DELETE). A POST or PATCH goes
// out so that it cannot be sent again, with an Idempotency-Key or without
// (the service honours keys on some paths only): a dropped connection fails
// it as a connection error, and the caller decides whether to send it again,
// under the same key.
class HttpClient {
public:
    static constexpr qint64 kMaxJsonBody = 32LL * 1024 * 1024;
    static constexpr qint64 kMaxBytesBody = 256LL * 1024 * 1024;
    // The text of the failure for an answer beyond its size limit.
    static inline const QString kResponseTooLargeText = QStringLiteral("Resposta grande demais.");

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
    // The only headers a request to another origin than the base address's
    // carries (Content-Type only with a body): the tenant, the session, the
    // machine and whatever else a client adds stay with the service.
    static const QStringList &neutralHeaderNames();

    // The deadline and the body limit a request gets from its own values, the
    // client's options and the defaults above (zero: none).
    std::chrono::milliseconds deadlineFor(const HttpRequest &request) const;
    qint64 maxResponseBytesFor(const HttpRequest &request) const;

    // Under tests: every address outside 127.0.0.0/8, ::1 and localhost is
    // refused before anything is sent (an ApiFailure and a logged error).
    // Off in the application.
    static void setLoopbackOnly(bool on);
    // Whether that guard is on (for the few requests sent beside this client).
    static bool isLoopbackOnly();
    // The exchanges of every client of the process that have begun and not
    // yet ended (fetch called, its answer or failure not yet handed back),
    // less those waiting on the user meanwhile (WaitingOnUser below). Zero
    // once every request sent has been answered and its answer taken, or
    // waits for the user's answer to a question on screen: the tests' sign
    // that a screen has settled.
    static int exchangesInFlight();
    // Held by a request handler (an interceptor's onRequest, within fetch)
    // for as long as its exchange waits on the person at the computer rather
    // than on the network: the write confirmation's question (its own, or
    // another request's it shares). For that while the exchange is not
    // counted by exchangesInFlight(); once the answer is in it is again.
    class WaitingOnUser {
    public:
        WaitingOnUser();
        ~WaitingOnUser();
        WaitingOnUser(const WaitingOnUser &) = delete;
        WaitingOnUser &operator=(const WaitingOnUser &) = delete;
    };
    static bool isLoopbackHost(const QString &host);

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

}  // namespace qv
