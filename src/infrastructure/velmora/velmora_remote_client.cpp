#include "infrastructure/velmora/velmora_remote_client.h"

#include "core/config/service_endpoints.h"
#include "core/errors/user_facing_exception.h"
#include "core/http/http_interceptor.h"
#include "core/http/quarvex_http.h"
#include "core/utils/user_facing_error.h"
#include "infrastructure/api/service_session_headers.h"
#include "utils/preferences/auth_preferences.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QString kVelmoraCodigoCliente = u"codigo_cliente"_s;
const QString kVelmoraSessoesPath = u"/api/velmora/sessoes"_s;
const QString kVelmoraRemotoPath = u"/api/velmora/remoto"_s;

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

// A remote document's answer that is not an object: the failure carries no
// text of its own, so the caller's fallback is what the user reads.
QJsonObject velmoraRemotoObject(const HttpResponse &response, const HttpRequest &request) {
    if (!response.data.isObject()) {
        throw ApiFailure(ApiFailureKind::badResponse, request);
    }
    return response.data.toObject();
}

// A remote-document request's failure as its caller gets it. The error hook
// writes the general fallback into a failure that says nothing readable; that
// text is taken away again so userFacingError gives the operation's own
// fallback. The error body of a PDF request (read as bytes) is decoded, so a
// message of the service still reaches the user.
ApiFailure velmoraRemotoFailure(const ApiFailure &failure) {
    ApiFailure out = failure;
    if (out.response && out.response->data.isUndefined() && !out.response->rawBody.isEmpty()) {
        const QJsonDocument body = QJsonDocument::fromJson(out.response->rawBody);
        if (body.isObject()) {
            out.response->data = body.object();
            out.message = userFacingError(out);
        }
    }
    if (out.message == defaultErrorFallback()) {
        out.message.clear();
    }
    return out;
}

QList<QJsonObject> velmoraObjectsUnder(const QJsonObject &answer, const QString &key) {
    QList<QJsonObject> objects;
    const QJsonValue list = answer.value(key);
    if (list.isArray()) {
        for (const QJsonValue &item : list.toArray()) {
            if (item.isObject()) {
                objects.append(item.toObject());
            }
        }
    }
    return objects;
}

QString velmoraRemotoPath(qint64 id, const QString &action = {}) {
    QString path = kVelmoraRemotoPath + u"/"_s + QString::number(id);
    if (!action.isEmpty()) {
        path += u"/"_s + action;
    }
    return path;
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
    co_return velmoraObjectsUnder(velmoraObject(response, request), u"dispositivos"_s);
}

QString VelmoraRemotoFalhas::carregar() { return u"Nao foi possivel carregar as assinaturas remotas."_s; }
QString VelmoraRemotoFalhas::abrirPdf() { return u"Nao foi possivel abrir o PDF."_s; }
QString VelmoraRemotoFalhas::baixarPdf() { return u"Nao foi possivel baixar o PDF."_s; }
QString VelmoraRemotoFalhas::cancelar() { return u"Falha ao cancelar."_s; }
QString VelmoraRemotoFalhas::criar() { return u"Falha ao criar documento remoto."_s; }

QCoro::Task<HttpResponse> VelmoraRemoteClient::fetchRemoto(HttpRequest request) {
    HttpClient client = m_client;
    try {
        auto fetching = client.fetch(request);
        co_return co_await std::move(fetching);
    } catch (const ApiFailure &failure) {
        throw velmoraRemotoFailure(failure);
    }
}

QCoro::Task<QList<QJsonObject>> VelmoraRemoteClient::listarRemotos() {
    HttpRequest request = HttpClient::request(u"GET"_s, kVelmoraRemotoPath);
    request.addQuery(u"limit"_s, u"50"_s);
    auto fetching = fetchRemoto(request);
    const HttpResponse response = co_await std::move(fetching);
    co_return velmoraObjectsUnder(velmoraRemotoObject(response, request), u"items"_s);
}

QCoro::Task<QJsonObject> VelmoraRemoteClient::obterRemoto(qint64 id) {
    const HttpRequest request = HttpClient::request(u"GET"_s, velmoraRemotoPath(id));
    auto fetching = fetchRemoto(request);
    const HttpResponse response = co_await std::move(fetching);
    const QJsonObject answer = velmoraRemotoObject(response, request);
    const QJsonValue documento = answer.value(u"documento"_s);
    co_return documento.isObject() ? documento.toObject() : answer;
}

QCoro::Task<QJsonObject> VelmoraRemoteClient::criarRemoto(VelmoraRemotoNovo documento) {
    QJsonObject body{{u"titulo"_s, documento.titulo}, {u"texto"_s, documento.texto}, {u"tipo"_s, documento.tipo}};
    const QString empresa = documento.nomeEmpresa.trimmed();
    if (!empresa.isEmpty()) {
        body.insert(u"nomeEmpresa"_s, empresa);
    }
    body.insert(u"ttlMinutos"_s, documento.ttlMinutos);
    if (!documento.operador.trimmed().isEmpty()) {
        body.insert(u"operador"_s, documento.operador);
    }
    if (documento.usuarioId && *documento.usuarioId > 0) {
        body.insert(u"usuario_id"_s, *documento.usuarioId);
    }
    if (!documento.estrutura.isEmpty()) {
        body.insert(u"estrutura"_s, documento.estrutura);
    }
    const HttpRequest request = HttpClient::request(u"POST"_s, kVelmoraRemotoPath, HttpBody::json(body));
    auto fetching = fetchRemoto(request);
    const HttpResponse response = co_await std::move(fetching);
    co_return velmoraRemotoObject(response, request);
}

QCoro::Task<> VelmoraRemoteClient::cancelarRemoto(qint64 id) {
    const HttpRequest request =
        HttpClient::request(u"POST"_s, velmoraRemotoPath(id, u"cancelar"_s), HttpBody::json(QJsonObject{}));
    auto fetching = fetchRemoto(request);
    co_await std::move(fetching);
}

QCoro::Task<QByteArray> VelmoraRemoteClient::baixarPdfRemoto(qint64 id) {
    HttpRequest request = HttpClient::request(u"GET"_s, velmoraRemotoPath(id, u"pdf"_s));
    request.responseType = ResponseType::Bytes;
    auto fetching = fetchRemoto(request);
    const HttpResponse response = co_await std::move(fetching);
    if (response.rawBody.isEmpty()) {
        throw UserFacingException(u"PDF indisponivel."_s);
    }
    co_return response.rawBody;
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
