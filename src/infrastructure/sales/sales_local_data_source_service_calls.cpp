/*
 * Runs one service request and sorts its ending into a ServiceCallOutcome, so that callers test
 * values instead of catching exceptions. callService fills one of the three slots, and the
 * outcome's methods read whichever slot is set. The free helpers then pick objects out of the
 * body, build requests whose JSON keys keep their order, and write the log line for members that
 * swallow failures. Nothing is shared between calls.
 */
#include "infrastructure/sales/sales_local_data_source_service_calls.h"

#include "core/logging/logger.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <QJsonArray>

namespace qv::service_calls {

// A result of 0 means that no HTTP status exists, as after a lost connection or an error that is
// not an ApiFailure.
int ServiceCallOutcome::status() const {
    if (response) {
        return response->statusCode;
    }
    return failure ? failure->statusCode() : 0;
}

bool ServiceCallOutcome::answeredOneOf(std::initializer_list<int> statusCodes) const {
    if (!response) {
        return false;
    }
    for (const int code : statusCodes) {
        if (response->statusCode == code) {
            return true;
        }
    }
    return false;
}

// An error body that is a list, plain text or null gives nullopt, so a caller needs its own
// wording for that case.
std::optional<QJsonObject> ServiceCallOutcome::errorBody() const {
    if (failure && failure->response && failure->response->data.isObject()) {
        return failure->response->data.toObject();
    }
    return std::nullopt;
}

QJsonValue ServiceCallOutcome::body() const {
    if (response) {
        return response->data;
    }
    if (failure && failure->response) {
        return failure->response->data;
    }
    return QJsonValue(QJsonValue::Undefined);
}

QString ServiceCallOutcome::describe() const {
    if (failure) {
        return failure->toString();
    }
    if (error) {
        return describeException(error);
    }
    if (response) {
        return QStringLiteral("unexpected answer (status ") + QString::number(response->statusCode) + QLatin1Char(')');
    }
    return QStringLiteral("no answer");
}

// Client and request are taken by value because the coroutine may outlive the caller's variables
// while it is suspended. ApiFailure has to be caught before the catch-all, or its status and error
// body would be out of reach of status() and errorBody().
QCoro::Task<ServiceCallOutcome> callService(HttpClient client, HttpRequest request) {
    ServiceCallOutcome outcome;
    try {
        outcome.response = co_await client.fetch(std::move(request));
    } catch (const ApiFailure &failure) {
        outcome.failure = failure;
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

QList<QJsonObject> objectElements(const QJsonValue &list) {
    QList<QJsonObject> out;
    if (!list.isArray()) {
        return out;
    }
    const QJsonArray entries = list.toArray();
    out.reserve(entries.size());
    for (const QJsonValue &entry : entries) {
        if (entry.isObject()) {
            out.append(entry.toObject());
        }
    }
    return out;
}

std::optional<QJsonObject> objectField(const QJsonValue &answer, const char *key) {
    const QJsonValue field = answer.toObject().value(QLatin1String(key));
    if (answer.isObject() && field.isObject()) {
        return field.toObject();
    }
    return std::nullopt;
}

// For example, {"item": {"id": 3}} gives {"id": 3}, while {"item": null, "id": 3} comes back
// whole.
QJsonObject itemOrObject(const QJsonObject &answer) {
    const QJsonValue item = answer.value(QLatin1String("item"));
    return item.isObject() ? item.toObject() : answer;
}

void logQuietFailure(const char *member, const ServiceCallOutcome &outcome) {
    debugPrint(QStringLiteral("SalesLocalDataSource: ") + QLatin1String(member) + QStringLiteral(" failed: ") +
               outcome.describe());
}

HttpRequest orderedRequest(const QString &method, const QString &path, const OrderedJsonFields &body) {
    return SalesLocalDataSource::buildRequest(method, path, orderedJsonBody(body));
}

// A key missing from the audit object is left out, but one holding null is still sent as null.
OrderedJsonFields withAuditUser(OrderedJsonFields body, const QJsonObject &audit) {
    for (const char *key : {"usuario_id", "usuario"}) {
        const QJsonValue v = audit.value(QLatin1String(key));
        if (!v.isUndefined()) {
            body.append({QLatin1String(key), v});
        }
    }
    return body;
}

}  // namespace qv::service_calls
