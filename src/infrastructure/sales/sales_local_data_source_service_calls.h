#pragma once

// What the endpoint families share to send one request and read its answer.
// Only the client's own source files include this.
#include "core/http/api_failure.h"
#include "core/http/http_client.h"
#include "infrastructure/auth/ordered_json_body.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <exception>
#include <optional>

namespace qv::service_calls {

// How one request ended: an answer the client accepted (200 to 299), the
// client's failure (another status, a lost connection, a refused write
// confirmation), or any other error.
struct ServiceCallOutcome {
    std::optional<HttpResponse> response;
    std::optional<ApiFailure> failure;
    std::exception_ptr error;

    // The status of the answer, or of the failure's answer; 0 without one.
    int status() const;
    bool answered(int statusCode) const { return response && response->statusCode == statusCode; }
    bool answeredOneOf(std::initializer_list<int> statusCodes) const;
    // The JSON object sent with an error status.
    std::optional<QJsonObject> errorBody() const;
    // The body that came back, answer or error, as a JSON value.
    QJsonValue body() const;
    // For a log line: the failure, the error, or the unexpected answer's status.
    QString describe() const;
};

// Sends the request and never throws.
QCoro::Task<ServiceCallOutcome> callService(HttpClient client, HttpRequest request);

// The object elements of a JSON list, copied, in order; empty for anything else.
QList<QJsonObject> objectElements(const QJsonValue &list);
// The field of an object answer when that field is an object.
std::optional<QJsonObject> objectField(const QJsonValue &answer, const char *key);
// The answer's "item" when it is an object, else the whole answer object.
QJsonObject itemOrObject(const QJsonObject &answer);

// "SalesLocalDataSource: <member> failed: <what went wrong>", to the debug log.
void logQuietFailure(const char *member, const ServiceCallOutcome &outcome);

// A request of the service client with an ordered JSON body (keys in the order
// the service documents).
HttpRequest orderedRequest(const QString &method, const QString &path, const OrderedJsonFields &body);

// The fields with the logged-in user's id and name appended ("usuario_id",
// "usuario"), as every audited write sends them.
OrderedJsonFields withAuditUser(OrderedJsonFields body, const QJsonObject &audit);

}  // namespace qv::service_calls
