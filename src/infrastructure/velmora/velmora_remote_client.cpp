#include "infrastructure/velmora/velmora_remote_client.h"

#include "core/config/service_endpoints.h"
#include "core/http/http_interceptor.h"
#include "core/http/quarvex_http.h"
#include "infrastructure/api/service_session_headers.h"
#include "utils/preferences/auth_preferences.h"

#include <QJsonArray>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QString kVelmoraCodigoCliente = u"codigo_cliente"_s;
const QString kVelmoraSessoesPath = u"/api/velmora/sessoes"_s;

// Adds the session token, the machine id and the client code to every
// request. It never stops a request: what cannot be read is left out.
class VelmoraAuthInterceptor final : public HttpInterceptor {
public:
    QCoro::Task<InterceptorStep> onRequest(HttpRequest request, HttpClient) override {
        if (!m_machineId) {
            m_machineId = co_await service_session::machineIdOrNone();
        }
        try {
            attachAuth(request);
        } catch (...) {
        }
        co_return InterceptorStep::next(std::move(request));
    }

private:
    void attachAuth(HttpRequest &request) const {
        const QString token = AuthPreferences::getSessionToken().value_or(QString()).trimmed();
        if (!token.isEmpty()) {
            request.headers.set(u"Authorization"_s, u"Bearer "_s + token);
            request.headers.set(u"X-Session-Token"_s, token);
            request.headers.remove(u"X-API-KEY"_s);
            request.headers.remove(u"X-Sign"_s);
            request.headers.remove(u"X-SIGN"_s);
        }
        if (m_machineId && !m_machineId->isEmpty()) {
            request.headers.set(u"X-Machine-Id"_s, *m_machineId);
        }
        const QString code = AuthPreferences::resolveTenantDisplayCode().value_or(QString()).trimmed();
        if (code.isEmpty()) {
            return;
        }
        request.headers.set(u"X-Codigo-Cliente"_s, code);
        service_session::setQueryValue(request, kVelmoraCodigoCliente, code);
        if (request.body.kind() == HttpBody::Kind::Json && request.body.jsonValue().isObject()) {
            QJsonObject body = request.body.jsonValue().toObject();
            if (!body.contains(kVelmoraCodigoCliente)) {
                body.insert(kVelmoraCodigoCliente, code);
                request.body = HttpBody::json(body);
            }
        } else if (request.body.isNone() && (request.method == u"POST"_s || request.method == u"PUT"_s)) {
            request.body = HttpBody::json(QJsonObject{{kVelmoraCodigoCliente, code}});
        }
    }

    std::optional<QString> m_machineId;
};

QJsonObject velmoraObject(const HttpResponse &response, const HttpRequest &request) {
    if (!response.data.isObject()) {
        throw ApiFailure(ApiFailureKind::badResponse, request, u"Resposta inválida do Quarvex Velmora."_s, response);
    }
    return response.data.toObject();
}

std::optional<QJsonObject> velmoraSessao(const QJsonObject &answer) {
    const QJsonValue value = answer.value(u"sessao"_s);
    if (!value.isObject()) {
        return std::nullopt;
    }
    return value.toObject();
}

QString velmoraText(const QJsonValue &value) {
    if (value.isString()) {
        return value.toString();
    }
    if (value.isDouble()) {
        return QString::number(value.toInteger(static_cast<qint64>(value.toDouble())));
    }
    return {};
}

QString velmoraSessionPath(const QString &id, const QString &action = {}) {
    QString path = kVelmoraSessoesPath + u"/"_s + encodePathSegment(id);
    if (!action.isEmpty()) {
        path += u"/"_s + action;
    }
    return path;
}

}  // namespace

VelmoraRemoteClient::VelmoraRemoteClient() : m_client(QuarvexHttp::buildClient(computeApiBaseUrlFrom())) {
    m_client.addInterceptor(std::make_shared<VelmoraAuthInterceptor>());
}

QCoro::Task<QJsonObject> VelmoraRemoteClient::postObject(QString path, QJsonObject body) {
    const HttpRequest request = HttpClient::request(u"POST"_s, std::move(path), HttpBody::json(body));
    HttpClient client = m_client;
    const HttpResponse response = co_await client.fetch(request);
    co_return velmoraObject(response, request);
}

QCoro::Task<QJsonObject> VelmoraRemoteClient::criarSessao(QJsonObject body) {
    QString blocking;
    try {
        auto first = postObject(kVelmoraSessoesPath, body);
        co_return co_await std::move(first);
    } catch (const ApiFailure &failure) {
        if (failure.statusCode() != 409 || !failure.response || !failure.response->data.isObject()) {
            throw;
        }
        const QJsonObject answer = failure.response->data.toObject();
        blocking = velmoraText(answer.value(u"sessao_id"_s));
        if (blocking.isEmpty()) {
            blocking = velmoraText(answer.value(u"sessaoId"_s));
        }
        if (blocking.isEmpty()) {
            throw;
        }
    }
    try {
        auto cancelling = cancelar(blocking);
        co_await std::move(cancelling);
    } catch (...) {
    }
    auto second = postObject(kVelmoraSessoesPath, body);
    co_return co_await std::move(second);
}

QCoro::Task<std::optional<QJsonObject>> VelmoraRemoteClient::obterSessao(QString id) {
    const HttpRequest request = HttpClient::request(u"GET"_s, velmoraSessionPath(id));
    HttpClient client = m_client;
    HttpResponse response;
    try {
        response = co_await client.fetch(request);
    } catch (const ApiFailure &failure) {
        if (failure.statusCode() == 404) {
            co_return std::nullopt;
        }
        throw;
    }
    co_return velmoraSessao(velmoraObject(response, request));
}

QCoro::Task<std::optional<QJsonObject>> VelmoraRemoteClient::aceitar(QString id) {
    auto posting = postObject(velmoraSessionPath(id, u"aceitar"_s), QJsonObject{});
    const QJsonObject answer = co_await std::move(posting);
    co_return velmoraSessao(answer);
}

QCoro::Task<> VelmoraRemoteClient::recusarSelfie(QString id) {
    const HttpRequest request = HttpClient::request(u"POST"_s, velmoraSessionPath(id, u"recusar-selfie"_s),
                                                    HttpBody::json(QJsonObject{}));
    HttpClient client = m_client;
    co_await client.fetch(request);
}

QCoro::Task<> VelmoraRemoteClient::cancelar(QString id) {
    const HttpRequest request =
        HttpClient::request(u"POST"_s, velmoraSessionPath(id, u"cancelar"_s), HttpBody::json(QJsonObject{}));
    HttpClient client = m_client;
    co_await client.fetch(request);
}

QCoro::Task<QList<QJsonObject>> VelmoraRemoteClient::listarDispositivos() {
    const HttpRequest request = HttpClient::request(u"GET"_s, u"/api/velmora/dispositivos"_s);
    HttpClient client = m_client;
    const HttpResponse response = co_await client.fetch(request);
    const QJsonObject answer = velmoraObject(response, request);
    QList<QJsonObject> devices;
    const QJsonValue list = answer.value(u"dispositivos"_s);
    if (list.isArray()) {
        for (const QJsonValue &item : list.toArray()) {
            if (item.isObject()) {
                devices.append(item.toObject());
            }
        }
    }
    co_return devices;
}

std::optional<QByteArray> VelmoraRemoteClient::decodeDataUrl(const QString &text) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const qsizetype marker = text.indexOf(u"base64,"_s);
    const QString data = marker >= 0 ? text.mid(marker + 7) : text;
    auto decoded = QByteArray::fromBase64Encoding(data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    return QByteArray(decoded.decoded.constData(), decoded.decoded.size());
}

}  // namespace qv
