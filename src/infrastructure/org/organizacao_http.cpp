/*
 * Holds what the organisation data sources share: the making of their client and two readers of
 * JSON answers. The readers differ in strictness: requireObject throws on a wrong shape, while
 * objectList drops what does not fit.
 */
#include "infrastructure/org/organizacao_http.h"

#include "core/errors/user_facing_exception.h"
#include "core/http/service_client_factory.h"
#include "infrastructure/api/service_session_headers.h"

#include <QJsonArray>

namespace qv::organizacao_http {

HttpClient makeClient() {
    return ServiceClientFactory::organizacaoClient(std::make_shared<ServiceSessionInterceptor>(
        service_session::HeaderOptions{.bearer = true, .sessionTokenHeader = true}));
}

QJsonObject requireObject(const HttpResponse &response, const QString &invalidMessage) {
    if (!response.data.isObject()) {
        throw UserFacingException(invalidMessage);
    }
    return response.data.toObject();
}

// For example, [{"a":1}, 5, null] gives one row, so positions in the result need not match those
// in the answer.
QList<QJsonObject> objectList(const QJsonValue &value) {
    QList<QJsonObject> rows;
    if (!value.isArray()) {
        return rows;
    }
    for (const QJsonValue &element : value.toArray()) {
        if (element.isObject()) {
            rows.append(element.toObject());
        }
    }
    return rows;
}

}  // namespace qv::organizacao_http
