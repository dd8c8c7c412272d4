#pragma once

#include "core/http/http_client.h"
#include "core/http/http_interceptor.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace qv {

// The session values every client of the service sends, read from the stores.
namespace service_session {

// The stored session token (trimmed); none when absent, blank or expired, or
// when the store cannot be read.
std::optional<QString> loadToken();

// The stored client code (trimmed); none when absent or blank.
std::optional<QString> loadCodigoCliente();

// This machine's id; none while it cannot be told (the caller tries again on
// its next request).
QCoro::Task<std::optional<QString>> machineIdOrNone();

// What one client sends besides the bearer token and the machine id.
struct HeaderOptions {
    // Send the token as "Authorization: Bearer …"; when false an Authorization
    // header already on the request is taken away.
    bool bearer = true;
    // Also send the token as X-Session-Token.
    bool sessionTokenHeader = false;
    // Put the client code into the query as codigo_cliente.
    bool codigoClienteQuery = false;
    // Sign the body with the stored API key (X-API-KEY and X-Sign).
    bool signWithApiKey = false;
};

struct Values {
    std::optional<QString> token;
    std::optional<QString> machineId;
    std::optional<QString> codigoCliente;
};

// Adds the session's headers (and query value) to a request bound for the service.
void attach(HttpRequest &request, const Values &values, const HeaderOptions &options);

// Sets X-API-KEY and X-Sign, the HMAC of exactly the bytes sent; a JSON body is
// serialised here once. Nothing is added without a stored key or for a
// multipart body sent with a bearer token.
void sign(HttpRequest &request);

// Sets key=value in the query: the first occurrence takes the value, later
// ones go, and it is appended when absent.
void setQueryValue(HttpRequest &request, const QString &key, const QString &value);

}  // namespace service_session

// The request handler of the plain service clients: every request gets the
// session headers of `options` (the machine id resolved once and kept), and
// every failure is turned into its user text.
class ServiceSessionInterceptor final : public HttpInterceptor {
public:
    explicit ServiceSessionInterceptor(service_session::HeaderOptions options) : m_options(options) {}

    QCoro::Task<InterceptorStep> onRequest(HttpRequest request, HttpClient client) override;
    QCoro::Task<InterceptorStep> onError(ApiFailure failure, HttpClient client) override;

private:
    service_session::HeaderOptions m_options;
    std::optional<QString> m_machineId;
};

// ServiceClientFactory::sessionClient with the given time-outs and a
// ServiceSessionInterceptor sending the session headers of `options`.
HttpClient makeSessionServiceClient(std::chrono::milliseconds connectTimeout,
                                    std::chrono::milliseconds receiveTimeout,
                                    service_session::HeaderOptions options);

}  // namespace qv
