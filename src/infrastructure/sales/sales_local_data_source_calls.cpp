/*
 * Turns the result of a request into a value that a caller can inspect, in place of an exception
 * it must catch. A caller builds its request, with jsonRequest and writeOptions where a body or
 * extras are needed, awaits send and tests the outcome. On failure it hands the same outcome to
 * logFailure, which tells a thrown error from an unexpected answer. sendWrite joins these steps
 * for writes that need only a yes or no. No state is kept here between calls.
 */
#include "infrastructure/sales/sales_local_data_source_calls.h"

#include "core/logging/logger.h"

#include <QJsonArray>

namespace qv::sales_calls {

namespace {

QString maskedText(QString text, const QString &secret) {
    // Replacing an empty string would put asterisks between all the characters, so a call without
    // a secret leaves the text alone.
    if (!secret.isEmpty()) {
        text.replace(secret, QStringLiteral("***"));
    }
    return text;
}

QString stackTraceOf(const std::exception_ptr &error) {
    if (!error) {
        return {};
    }
    try {
        // An exception_ptr can only be examined by rethrowing it; errors other than ApiFailure
        // yield an empty trace.
        std::rethrow_exception(error);
    } catch (const ApiFailure &failure) {
        return failure.stackTrace;
    } catch (...) {
    }
    return {};
}

}  // namespace

QCoro::Task<CallOutcome> send(HttpClient client, HttpRequest request) {
    CallOutcome outcome;
    try {
        outcome.response = co_await client.fetch(std::move(request));
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

QString failedLine(const QString &member) {
    return QStringLiteral("SalesLocalDataSource: ") + member + QStringLiteral(" failed: ");
}

void logFailure(const QString &lineStart, const std::exception_ptr &error, const QString &secret) {
    debugPrint(lineStart + maskedText(describeException(error), secret));
    const QString trace = stackTraceOf(error);
    if (!trace.isEmpty()) {
        // The trace is masked apart from the description, since it may repeat the same text.
        debugPrint(maskedText(trace, secret));
    }
}

void logFailure(const QString &lineStart, const CallOutcome &outcome, const QString &secret) {
    if (outcome.error) {
        logFailure(lineStart, outcome.error, secret);
        return;
    }
    // The request went through; its answer was not the one expected.
    debugPrint(lineStart + QStringLiteral("resposta inesperada (HTTP %1)").arg(outcome.status()));
}

QCoro::Task<bool> sendWrite(HttpClient client, HttpRequest request, QString lineStart, QString secret) {
    const CallOutcome outcome = co_await send(client, std::move(request));
    if (outcome.isSuccess()) {
        co_return true;
    }
    logFailure(lineStart, outcome, secret);
    co_return false;
}

HttpRequest jsonRequest(const QString &method, const QString &path, const QJsonObject &body,
                        const RequestOptions &options) {
    return SalesLocalDataSource::buildRequest(method, path, HttpBody::json(body), options);
}

QList<QJsonObject> objectsOf(const QJsonValue &list) {
    QList<QJsonObject> out;
    for (const QJsonValue &entry : list.toArray()) {
        if (entry.isObject()) {
            out.append(entry.toObject());
        }
    }
    return out;
}

RequestOptions writeOptions(bool skipWriteConfirm, const std::optional<QString> &idempotencyKey) {
    RequestOptions options;
    if (skipWriteConfirm) {
        options.extras.insert(extras::skipWriteConfirm, true);
    }
    // A key of blanks only is left out of the extras.
    const QString key = idempotencyKey.value_or(QString()).trimmed();
    if (!key.isEmpty()) {
        options.extras.insert(extras::idempotencyKey, key);
    }
    return options;
}

}  // namespace qv::sales_calls
