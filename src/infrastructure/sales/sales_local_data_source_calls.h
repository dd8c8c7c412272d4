#pragma once

// How the quiet endpoint members of the service client send a request and
// account for a failure: the answer or the error is captured (never thrown),
// and a failure is written to the debug log as
// "SalesLocalDataSource: <member> failed: <error>", followed by its stack
// trace when there is one. Only the client's own source files include this.
#include "infrastructure/sales/sales_local_data_source.h"

#include "core/http/http_client.h"

#include <exception>

namespace qv::sales_calls {

// What came of one request: the service's answer, or the error that ended it.
struct CallOutcome {
    std::optional<HttpResponse> response;
    std::exception_ptr error;

    int status() const { return response ? response->statusCode : 0; }
    bool isOk() const { return status() == 200; }
    bool isSuccess() const { return status() >= 200 && status() <= 299; }
    // The decoded body; undefined without an answer.
    QJsonValue data() const { return response ? response->data : QJsonValue(QJsonValue::Undefined); }
};

QCoro::Task<CallOutcome> send(HttpClient client, HttpRequest request);

// "SalesLocalDataSource: <member> failed: "
QString failedLine(const QString &member);

// Writes the line start and the error, or the unexpected answer when the
// request itself did not fail. A secret the request carried (a password) is
// masked wherever the text would show it.
void logFailure(const QString &lineStart, const CallOutcome &outcome, const QString &secret = {});
void logFailure(const QString &lineStart, const std::exception_ptr &error, const QString &secret = {});

// A write that succeeds on any 2xx answer; a failure is logged under the line
// start, with the secret masked.
QCoro::Task<bool> sendWrite(HttpClient client, HttpRequest request, QString lineStart, QString secret = {});

// A request of the client with a JSON object body.
HttpRequest jsonRequest(const QString &method, const QString &path, const QJsonObject &body,
                        const RequestOptions &options = {});

// The objects of a JSON list; any other element is skipped.
QList<QJsonObject> objectsOf(const QJsonValue &list);

// Request options with the write gate's pass and the caller's idempotency key
// (a blank key counts as none: the pipeline then makes one).
RequestOptions writeOptions(bool skipWriteConfirm, const std::optional<QString> &idempotencyKey = std::nullopt);

}  // namespace qv::sales_calls
