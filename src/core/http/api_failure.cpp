/*
 * Gives HTTP failures their text form. toString builds the line from the kind and the message, or
 * from the inner error when there is no message, and what() returns the same line as UTF-8.
 */
#include "core/http/api_failure.h"

namespace qv {

QString apiFailureKindName(ApiFailureKind kind) {
    switch (kind) {
    case ApiFailureKind::connectionTimeout: return QStringLiteral("connection timeout");
    case ApiFailureKind::sendTimeout: return QStringLiteral("send timeout");
    case ApiFailureKind::receiveTimeout: return QStringLiteral("receive timeout");
    case ApiFailureKind::badCertificate: return QStringLiteral("bad certificate");
    case ApiFailureKind::badResponse: return QStringLiteral("bad response");
    case ApiFailureKind::cancel: return QStringLiteral("request cancelled");
    case ApiFailureKind::connectionError: return QStringLiteral("connection error");
    case ApiFailureKind::unknown: return QStringLiteral("unknown");
    }
    return QStringLiteral("unknown");
}

ApiFailure::ApiFailure(ApiFailureKind kind, HttpRequest request, QString message,
                       std::optional<HttpResponse> response, std::exception_ptr cause)
    : kind(kind), request(std::move(request)), response(std::move(response)),
      message(std::move(message)), cause(std::move(cause)) {}

QString ApiFailure::toString() const {
    QString text = QString::fromLatin1(kApiFailureTypeName) + QStringLiteral(" [") +
                   apiFailureKindName(kind) + QStringLiteral("]: ") + message;
    // An exception_ptr can be read only by throwing it again. With an empty message and a cause
    // saying "refused", the text ends in "]: refused"; a cause that is not a std::exception adds
    // nothing.
    if (message.isEmpty() && cause) {
        try {
            std::rethrow_exception(cause);
        } catch (const std::exception &e) {
            text += QString::fromUtf8(e.what());
        } catch (...) {
        }
    }
    return text;
}

const char *ApiFailure::what() const noexcept {
    // Rebuilt on each call, so an earlier pointer does not outlive the next call.
    m_what = toString().toUtf8();
    return m_what.constData();
}

}  // namespace qv
