#pragma once

#include "core/http/http_client.h"

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

namespace qv {

// Client of the account portal (a web service of its own, apart from the yard's
// REST service) for the password reset. It sends no session, machine id or
// client code. Each operation answers the response body as a JSON object (empty
// when the body is not one); a failed exchange, an error status included, raises
// the HTTP client's failure unchanged.
class PortalAuthRemoteDataSource {
public:
    static inline const QString kForgotPath = QStringLiteral("/api/portal/password/forgot");
    static inline const QString kValidatePath = QStringLiteral("/api/portal/password/reset/validate");
    static inline const QString kResetPath = QStringLiteral("/api/portal/password/reset");

    // Built over the portal's base address (portalBaseUrl()).
    PortalAuthRemoteDataSource();
    explicit PortalAuthRemoteDataSource(QString baseUrl);

    QCoro::Task<QJsonObject> requestPasswordReset(QString email);
    QCoro::Task<QJsonObject> validatePasswordResetToken(QString token);
    QCoro::Task<QJsonObject> resetPassword(QString token, QString password, QString confirmPassword);

    // The portal's base address: the environment variable QV_PORTAL_BASE_URL,
    // else the build's setting (empty by default: the reset is then unavailable).
    // An address that is not https (plain http is allowed only for this
    // computer's loopback addresses) is refused with a logged warning, and the
    // reset is then unavailable as without an address.
    static QString portalBaseUrl();
    static bool isSecurePortalAddress(const QString &address);
    static HttpClientOptions baseOptions(const QString &baseUrl);

    const HttpClient &client() const { return m_client; }

private:
    HttpClient m_client;
};

}  // namespace qv
