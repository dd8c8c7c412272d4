#pragma once

#include "core/errors/socket_error.h"
#include "core/errors/state_error.h"
#include "core/errors/user_facing_exception.h"
#include "core/http/http_request.h"
#include "core/http/http_response.h"

#include <QString>

#include <exception>
#include <optional>

namespace qv {

enum class ApiFailureKind {
    connectionTimeout,
    sendTimeout,
    receiveTimeout,
    badCertificate,
    badResponse,
    cancel,
    connectionError,
    unknown,
};

QString apiFailureKindName(ApiFailureKind kind);

// The HTTP client's failure: what was asked, what came back (if anything), why it
// failed, and the message (a user text once sanitised).
class ApiFailure : public std::exception {
public:
    ApiFailure(ApiFailureKind kind, HttpRequest request, QString message = {},
               std::optional<HttpResponse> response = std::nullopt,
               std::exception_ptr cause = nullptr);

    ApiFailureKind kind;
    HttpRequest request;
    std::optional<HttpResponse> response;
    QString message;
    // The inner error (a socket failure, a state error, an earlier failure).
    // The generic errors' headers come with this one: callers of the HTTP
    // layer raise and catch them beside ApiFailure.
    std::exception_ptr cause;
    QString stackTrace;
    // The network layer's error code (QNetworkReply::NetworkError) when the
    // request ended without a status; 0 otherwise. Lets a caller word the
    // failure in its own language instead of quoting Qt's English text.
    int networkError = 0;

    int statusCode() const { return response ? response->statusCode : 0; }
    // "ApiFailure [kind]: message"
    QString toString() const;
    const char *what() const noexcept override;

private:
    mutable QByteArray m_what;
};

// Type name used in text forms of the failure.
inline constexpr char kApiFailureTypeName[] = "ApiFailure";

}  // namespace qv
