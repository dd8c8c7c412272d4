#pragma once

#include "core/http/api_failure.h"
#include "core/http/http_interceptor.h"
#include "core/http/http_request.h"
#include "core/http/http_response.h"

#include <QSslCertificate>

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
    bool followRedirects = true;
    int maxRedirects = 5;
};

// Certificate checks of a client: acceptUntrusted decides whether a certificate
// the platform rejected may still be used; validatePeer checks the certificate
// of every connection (false fails the request as bad certificate).
struct CertificatePolicy {
    std::function<bool(const QString &host, const QSslCertificate &certificate)> acceptUntrusted;
    std::function<bool(const QString &host, const QSslCertificate &certificate)> validatePeer;
};

// The one HTTP client of the application. A cheap handle: copies share the same
// connection pool, options and interceptors, and requests in flight keep it alive.
class HttpClient {
public:
    explicit HttpClient(HttpClientOptions options = {});

    const HttpClientOptions &options() const;
    HttpClientOptions &options();

    void addInterceptor(std::shared_ptr<HttpInterceptor> interceptor);
    bool hasInterceptor(const QString &tag) const;
    void setCertificatePolicy(CertificatePolicy policy);
    bool hasCertificatePolicy() const;

    // Runs the request through the interceptor chain and the network.
    QCoro::Task<HttpResponse> fetch(HttpRequest request);

    QCoro::Task<HttpResponse> get(QString path, QList<QPair<QString, QString>> query = {});
    QCoro::Task<HttpResponse> post(QString path, HttpBody body = {});
    QCoro::Task<HttpResponse> put(QString path, HttpBody body = {});
    QCoro::Task<HttpResponse> patch(QString path, HttpBody body = {});
    QCoro::Task<HttpResponse> del(QString path, HttpBody body = {});

    static HttpRequest request(QString method, QString path, HttpBody body = {});

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

}  // namespace qv
