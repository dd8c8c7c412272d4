#include "infrastructure/api/service_session_headers.h"

#include "core/clock/clock.h"
#include "core/crypto/crypto.h"
#include "core/http/service_client_factory.h"
#include "core/utils/machine_id.h"
#include "core/utils/user_facing_error.h"
#include "utils/preferences/auth_preferences.h"

namespace qv {

using namespace Qt::StringLiterals;

namespace service_session {

namespace {
const QString kPendingMachineId = u"pending-machine-guid"_s;
const QString kCodigoClienteKey = u"codigo_cliente"_s;
}  // namespace

std::optional<QString> loadToken() {
    try {
        const auto expiry = AuthPreferences::getSessionExpiry();
        if (expiry && Clock::current().now().toUTC() > expiry->toUTC()) {
            return std::nullopt;
        }
        const QString token = AuthPreferences::getSessionToken().value_or(QString()).trimmed();
        if (token.isEmpty()) {
            return std::nullopt;
        }
        return token;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<QString> loadCodigoCliente() { return AuthPreferences::trimmedCodigoCliente(); }

QCoro::Task<std::optional<QString>> machineIdOrNone() {
    QString id;
    try {
        id = (co_await resolveMachineId()).trimmed();
    } catch (...) {
        co_return std::nullopt;
    }
    if (id.isEmpty() || id == kPendingMachineId) {
        co_return std::nullopt;
    }
    co_return id;
}

void attach(HttpRequest &request, const Values &values, const HeaderOptions &options) {
    const QString token = values.token.value_or(QString());
    if (!token.isEmpty()) {
        if (options.bearer) {
            request.headers.set(u"Authorization"_s, u"Bearer "_s + token);
        } else {
            request.headers.remove(u"Authorization"_s);
        }
        if (options.sessionTokenHeader) {
            request.headers.set(u"X-Session-Token"_s, token);
        }
    }
    const QString machine = values.machineId.value_or(QString());
    if (!machine.isEmpty()) {
        request.headers.set(u"X-Machine-Id"_s, machine);
    }
    const QString code = values.codigoCliente.value_or(QString());
    if (options.codigoClienteQuery && !code.isEmpty()) {
        setQueryValue(request, kCodigoClienteKey, code);
    }
    if (options.signWithApiKey) {
        sign(request);
    }
}

void sign(HttpRequest &request) {
    try {
        const QString apiKey = AuthPreferences::getApiKey().value_or(QString()).trimmed();
        const bool bearerMultipart =
            request.body.isMultipart() &&
            request.headers.value(u"Authorization"_s).trimmed().toLower().startsWith(QLatin1String("bearer "));
        if (apiKey.isEmpty() || bearerMultipart) {
            return;
        }
        QByteArray signedBytes;
        switch (request.body.kind()) {
        case HttpBody::Kind::None:
        case HttpBody::Kind::Multipart:
            break;
        case HttpBody::Kind::Text:
            signedBytes = request.body.textValue().toUtf8();
            break;
        case HttpBody::Kind::Json:
            // Serialised once: the signed bytes are exactly the bytes sent.
            signedBytes = request.body.encoded();
            request.body = HttpBody::bytes(signedBytes, request.body.contentType());
            break;
        case HttpBody::Kind::Bytes:
            signedBytes = request.body.bytesValue();
            break;
        }
        request.headers.set(u"X-API-KEY"_s, apiKey);
        request.headers.set(u"X-Sign"_s, crypto::hmacSha256Hex(apiKey.toUtf8(), signedBytes));
    } catch (...) {
        // Unsigned requests still go; the service decides.
    }
}

void setQueryValue(HttpRequest &request, const QString &key, const QString &value) {
    QList<QPair<QString, QString>> query;
    bool placed = false;
    for (const auto &item : std::as_const(request.query)) {
        if (item.first != key) {
            query.append(item);
        } else if (!placed) {
            query.append({item.first, value});
            placed = true;
        }
    }
    if (!placed) {
        query.append({key, value});
    }
    request.query = query;
}

}  // namespace service_session

QCoro::Task<InterceptorStep> ServiceSessionInterceptor::onRequest(HttpRequest request, HttpClient) {
    if (!m_machineId) {
        m_machineId = co_await service_session::machineIdOrNone();
    }
    // A failure here only leaves something out; the request always goes on and
    // the service's answer decides.
    try {
        service_session::attach(request,
                                {.token = service_session::loadToken(),
                                 .machineId = m_machineId,
                                 .codigoCliente = service_session::loadCodigoCliente()},
                                m_options);
    } catch (...) {
    }
    co_return InterceptorStep::next(std::move(request));
}

QCoro::Task<InterceptorStep> ServiceSessionInterceptor::onError(ApiFailure failure, HttpClient) {
    co_return InterceptorStep::next(sanitizeHttpException(failure));
}

HttpClient makeSessionServiceClient(std::chrono::milliseconds connectTimeout,
                                    std::chrono::milliseconds receiveTimeout,
                                    service_session::HeaderOptions options) {
    return ServiceClientFactory::sessionClient({.connect = connectTimeout, .receive = receiveTimeout},
                                               std::make_shared<ServiceSessionInterceptor>(options));
}

}  // namespace qv
