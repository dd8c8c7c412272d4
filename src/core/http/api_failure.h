#pragma once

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
    std::exception_ptr cause;
    QString stackTrace;

    int statusCode() const { return response ? response->statusCode : 0; }
    // "ApiFailure [kind]: message"
    QString toString() const;
    const char *what() const noexcept override;

private:
    mutable QByteArray m_what;
};

// Type name used in text forms of the failure.
inline constexpr char kApiFailureTypeName[] = "ApiFailure";

// A failure meant for the user: its message is already a Portuguese sentence.
class UserFacingException : public std::exception {
public:
    explicit UserFacingException(QString message) : m_message(std::move(message)) {
        m_what = m_message.toUtf8();
    }
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// A programming-state error ("Bad state" in other stacks), used where a Part says
// "state error".
class StateError : public std::exception {
public:
    explicit StateError(QString message) : m_message(std::move(message)) {
        m_what = m_message.toUtf8();
    }
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// Transport-level failure of a socket (connection refused, host lookup).
class SocketError : public std::exception {
public:
    explicit SocketError(QString message) : m_message(std::move(message)) {
        m_what = m_message.toUtf8();
    }
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

}  // namespace qv
