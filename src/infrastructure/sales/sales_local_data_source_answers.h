#pragma once

// How the endpoint families of the yard read their answers and their failures:
// one request, its answer or its error, the error body of an HTTP failure and
// the message rules of the members that show the service's own words. Only the
// client's own source files include this.
#include "infrastructure/sales/sales_local_data_source.h"

#include "core/errors/user_facing_exception.h"
#include "core/http/http_client.h"
#include "core/logging/logger.h"
#include "core/utils/json_values.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <chrono>
#include <exception>
#include <optional>

namespace qv::service_answers {

// One request's outcome: its answer (a status from 200 to 299), or the error it
// failed with (an ApiFailure for an HTTP failure: an error status, a transport
// failure, a refused confirmation).
struct Outcome {
    std::optional<HttpResponse> response;
    std::exception_ptr error;
};

inline QCoro::Task<Outcome> send(HttpClient client, HttpRequest request) {
    Outcome outcome;
    try {
        outcome.response = co_await client.fetch(std::move(request));
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

inline RequestOptions receiveWithin(std::chrono::milliseconds timeout) {
    RequestOptions options;
    options.receiveTimeout = timeout;
    return options;
}

// The HTTP failure the error is, or none.
inline std::optional<ApiFailure> httpFailureOf(const std::exception_ptr &error) {
    if (!error) {
        return std::nullopt;
    }
    try {
        std::rethrow_exception(error);
    } catch (const ApiFailure &failure) {
        return failure;
    } catch (...) {
    }
    return std::nullopt;
}

// The JSON object the service sent with an error status, when there is one.
inline std::optional<QJsonObject> errorBodyOf(const std::exception_ptr &error) {
    const auto failure = httpFailureOf(error);
    if (!failure || !failure->response || !failure->response->data.isObject()) {
        return std::nullopt;
    }
    return failure->response->data.toObject();
}

inline int failureStatusOf(const std::exception_ptr &error) {
    const auto failure = httpFailureOf(error);
    return failure ? failure->statusCode() : 0;
}

// A copy of the answer's object when its status is one the member accepts.
inline std::optional<QJsonObject> objectAnswer(const Outcome &outcome, const QList<int> &statuses) {
    if (!outcome.response || !outcome.response->data.isObject()) {
        return std::nullopt;
    }
    for (const int status : statuses) {
        if (outcome.response->statusCode == status) {
            return outcome.response->data.toObject();
        }
    }
    return std::nullopt;
}

// The objects of a list field of a 200 answer, in order; empty when the
// status, the body or the field does not fit.
inline QList<QJsonObject> objectsUnder(const Outcome &outcome, const char *field) {
    QList<QJsonObject> out;
    const auto body = objectAnswer(outcome, {200});
    if (!body) {
        return out;
    }
    const QJsonValue list = body->value(QLatin1String(field));
    if (!list.isArray()) {
        return out;
    }
    for (const QJsonValue &entry : list.toArray()) {
        if (entry.isObject()) {
            out.append(entry.toObject());
        }
    }
    return out;
}

// The bytes of a 200 answer read as raw bytes.
inline std::optional<QByteArray> bytesAnswer(const Outcome &outcome) {
    if (!outcome.response || outcome.response->statusCode != 200) {
        return std::nullopt;
    }
    return outcome.response->rawBody;
}

// The debug line of a member that answers its empty value instead of failing:
// "SalesLocalDataSource: <member> failed: <error>". An answer of an unexpected
// status or shape is told by its status.
inline void logQuietFailure(const char *member, const Outcome &outcome) {
    QString what;
    if (outcome.error) {
        what = describeException(outcome.error);
    } else if (outcome.response) {
        what = QStringLiteral("unexpected answer (status %1)").arg(outcome.response->statusCode);
    } else {
        what = QStringLiteral("no answer");
    }
    debugPrint(QStringLiteral("SalesLocalDataSource: ") + QLatin1String(member) + QStringLiteral(" failed: ") +
               what);
}

// What a member that shows the service's words makes of a failure.
struct MessageRule {
    // The error body's fields, in order: the first present and not null gives
    // the message, in its text form. (A list of its own: a rule may be kept by
    // a coroutine beyond the expression that made it.)
    QList<const char *> fields;
    // The message of an error body that has none of the fields; without it the
    // failure goes on as below.
    std::optional<QString> fallback;
    // An HTTP failure that gave no message is passed on (else the member answers
    // its empty value).
    bool passOnHttpFailure = true;
    // Any other error is passed on (else the member answers its empty value).
    bool passOnOtherErrors = true;
};

// Throws what the rule makes of the error; returns when the member is to answer
// its empty value.
inline void applyMessageRule(const std::exception_ptr &error, const MessageRule &rule) {
    if (!error) {
        return;
    }
    if (!httpFailureOf(error)) {
        if (rule.passOnOtherErrors) {
            std::rethrow_exception(error);
        }
        return;
    }
    if (const auto body = errorBodyOf(error)) {
        for (const char *field : rule.fields) {
            const QJsonValue message = body->value(QLatin1String(field));
            if (jsonIsPresent(message)) {
                throw UserFacingException(jsonTextForm(message));
            }
        }
        if (rule.fallback) {
            throw UserFacingException(*rule.fallback);
        }
    }
    if (rule.passOnHttpFailure) {
        std::rethrow_exception(error);
    }
}

// The caller's idempotency key, when it gave one, in the request's extras.
inline void putIdempotencyKey(HttpRequest &request, const std::optional<QString> &key) {
    const QString given = key.value_or(QString()).trimmed();
    if (!given.isEmpty()) {
        request.extras.insert(extras::idempotencyKey, given);
    }
}

}  // namespace qv::service_answers
