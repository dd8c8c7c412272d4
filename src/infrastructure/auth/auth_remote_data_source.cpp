#include "infrastructure/auth/auth_remote_data_source.h"

#include "core/config/service_endpoints.h"
#include "core/http/service_client_factory.h"
#include "infrastructure/auth/ordered_json_body.h"

#include <QJsonDocument>

#include <exception>

using namespace Qt::StringLiterals;

namespace qv {
namespace {

const QString kStatus = u"status"_s;
const QString kError = u"error"_s;
const QString kRequestError = u"Erro na requisição"_s;

// The build's own default address; in this system it is the configured one.
QString builtInDefaultBaseUrl() { return computeApiBaseUrlFrom(); }

// A JSON object, or the object that a text body holds.
std::optional<QJsonObject> bodyObject(const QJsonValue &data) {
    if (data.isObject()) {
        return data.toObject();
    }
    if (data.isString()) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(data.toString().trimmed().toUtf8(), &error);
        if (error.error == QJsonParseError::NoError && doc.isObject()) {
            return doc.object();
        }
    }
    return std::nullopt;
}

bool absentOrNull(const QJsonObject &object, const QString &key) {
    return !object.contains(key) || object.value(key).isNull() || object.value(key).isUndefined();
}

QString failureText(const ApiFailure &failure) {
    const QString message = failure.message.trimmed();
    return message.isEmpty() ? kRequestError : failure.message;
}

// The answer object of a failure that came with a status outside 200 to 299.
QJsonObject completeFailureBody(const ApiFailure &failure) {
    const int status = failure.statusCode();
    if (std::optional<QJsonObject> body = bodyObject(failure.response->data)) {
        if (absentOrNull(*body, kStatus)) {
            body->insert(kStatus, QString::number(status));
        }
        if (absentOrNull(*body, kError)) {
            body->insert(kError, failureText(failure));
        }
        return *body;
    }
    return QJsonObject{{kStatus, QString::number(status)}, {kError, failureText(failure)}};
}

bool passesToNextCandidate(const ApiFailure &failure) {
    if (!failure.response) {
        return true;
    }
    const int status = failure.response->statusCode;
    return status == 404 || status == 502 || status == 503 || status == 504;
}

}  // namespace

QStringList AuthRemoteDataSource::candidateBaseUrls() {
    QStringList out;
    const QString configured = computeApiBaseUrlFrom().trimmed();
    if (!configured.isEmpty()) {
        out.append(configured);
    }
    if (!configured.contains(u":5443"_s)) {
        const QString fallback = builtInDefaultBaseUrl();
        if (!out.contains(fallback)) {
            out.append(fallback);
        }
    }
    return out;
}

QCoro::Task<QJsonObject> AuthRemoteDataSource::authenticate(std::optional<QString> clientApp, QString machineId,
                                                            QString password, std::optional<qint64> tenantId,
                                                            QString username) {
    QString app = clientApp ? clientApp->trimmed().toLower() : QString();
    if (app.isEmpty()) {
        app = u"erp"_s;
    }
    OrderedJsonFields fields{
        {u"usuario"_s, username},
        {u"senha"_s, password},
        {u"client_app"_s, app},
    };
    if (!machineId.isEmpty()) {
        fields.append({u"machine_id"_s, machineId});
        fields.append({u"mac"_s, machineId});
    }
    if (tenantId) {
        fields.append({u"tenant_id"_s, QJsonValue(*tenantId)});
    }
    const HttpBody body = orderedJsonBody(fields);

    std::optional<ApiFailure> lastFailure;
    for (const QString &baseUrl : candidateBaseUrls()) {
        HttpClient client = ServiceClientFactory::loginClient(baseUrl);
        std::optional<HttpResponse> response;
        std::optional<ApiFailure> failure;
        try {
            response = co_await client.post(kLoginPath, body);
        } catch (const ApiFailure &error) {
            failure = error;
        }
        if (response) {
            if (std::optional<QJsonObject> object = bodyObject(response->data)) {
                co_return *object;
            }
            co_return QJsonObject{{kStatus, kError}, {u"message"_s, u"Resposta inesperada"_s}};
        }
        if (passesToNextCandidate(*failure)) {
            lastFailure = std::move(failure);
            continue;
        }
        co_return completeFailureBody(*failure);
    }

    if (!lastFailure) {
        co_return QJsonObject{{kStatus, kError}, {kError, kRequestError}};
    }
    const QString status = lastFailure->response ? QString::number(lastFailure->statusCode()) : kError;
    co_return QJsonObject{{kStatus, status}, {kError, failureText(*lastFailure)}};
}

}  // namespace qv
