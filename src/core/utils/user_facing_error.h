#pragma once

#include "core/http/api_failure.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <exception>
#include <optional>

namespace qv {

// Shown when nothing better can be said about a failure.
QString defaultErrorFallback();

// Turns any failure into a short Portuguese sentence for the user: never an
// exception text, a stack trace or a raw service code. The result is the fallback
// whenever nothing readable can be made of the error.
QString userFacingError(const ApiFailure &failure,
                        const QString &fallback = defaultErrorFallback());
QString userFacingError(const std::exception &error,
                        const QString &fallback = defaultErrorFallback());
// An empty pointer gives the fallback.
QString userFacingError(const std::exception_ptr &error,
                        const QString &fallback = defaultErrorFallback());
// An error body of the service (or any JSON value; null gives the fallback).
QString userFacingError(const QJsonObject &body,
                        const QString &fallback = defaultErrorFallback());
QString userFacingError(const QJsonValue &value,
                        const QString &fallback = defaultErrorFallback());
QString userFacingError(const QString &text, const QString &fallback = defaultErrorFallback());
QString userFacingError(const char *text, const QString &fallback = defaultErrorFallback());
QString userFacingError(std::nullopt_t, const QString &fallback = defaultErrorFallback());

// The user text of a service error code (any case, blanks around ignored), or
// nothing for an unknown code.
std::optional<QString> userFacingErrorCode(const QString &code);

// The user text carried by an error body of the service ("message"/"mensagem",
// "error"/"erro"), or nothing when the body says nothing usable.
std::optional<QString> userFacingApiBody(const QJsonObject &body);

// The same failure with its message replaced by the user text; a failure that
// already carries it comes back unchanged.
ApiFailure sanitizeHttpException(const ApiFailure &failure);

}  // namespace qv
