/*
 * Carries the three steps of a password reset to the portal: ask for the reset, check the token,
 * set the new password. The default constructor takes its address from portalBaseUrl(), which lets
 * an address through only after isSecurePortalAddress() accepts it; the constructor with an
 * explicit address does not run that check. Each step then sends one request over a copy of the
 * client and reduces the answer to a JSON object.
 */
#include "infrastructure/auth/portal_auth_remote_data_source.h"

#include "qv_build_config.h"

#include "core/config/service_endpoints.h"
#include "core/logging/logger.h"
#include "infrastructure/auth/ordered_json_body.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace qv {
namespace {


QJsonObject bodyObjectPortalAuthRemoteDataSource(const HttpResponse &response) {
    return response.data.isObject() ? response.data.toObject() : QJsonObject();
}

}  // namespace

PortalAuthRemoteDataSource::PortalAuthRemoteDataSource() : PortalAuthRemoteDataSource(portalBaseUrl()) {}

// The address is used as given: trailing slashes are not cut and the scheme is not tested on this
// route.
PortalAuthRemoteDataSource::PortalAuthRemoteDataSource(QString baseUrl) : m_client(baseOptions(baseUrl)) {}

QString PortalAuthRemoteDataSource::portalBaseUrl() {
    QString url = publicEndpoint("QV_PORTAL_BASE_URL", build::kPortalBaseUrl);
    // Every trailing slash goes, since the request paths begin with one; an address ending in two
    // slashes loses both.
    while (url.endsWith(u'/')) {
        url.chop(1);
    }
    // An empty address skips the check, so a portal that is simply not configured logs no warning.
    if (!url.isEmpty() && !isSecurePortalAddress(url)) {
        // Typed e-mails, reset tokens and new passwords travel to this address.
        Logger(u"PortalAuthRemoteDataSource"_s)
            .warning(u"Portal address refused (https required, http only on this computer): "_s +
                     addressForLog(url));
        return {};
    }
    return url;
}

bool PortalAuthRemoteDataSource::isSecurePortalAddress(const QString &address) {
    // Strict parsing makes a malformed address invalid instead of repairing it, and an address
    // without a host fails as well.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    return scheme == u"https"_s || (scheme == u"http"_s && HttpClient::isLoopbackHost(url.host()));
}

HttpClientOptions PortalAuthRemoteDataSource::baseOptions(const QString &baseUrl) {
    HttpClientOptions options;
    options.baseUrl = baseUrl;
    options.connectTimeout = 20s;
    options.receiveTimeout = 30s;
    return options;
}

QCoro::Task<QJsonObject> PortalAuthRemoteDataSource::requestPasswordReset(QString email) {
    // The local copy lives in the coroutine frame, so the exchange does not reach back into this
    // object after suspending.
    HttpClient client = m_client;
    auto sending = client.post(kForgotPath, HttpBody::json(QJsonObject{{u"email"_s, email.trimmed()}}));
    const HttpResponse response = co_await std::move(sending);
    co_return bodyObjectPortalAuthRemoteDataSource(response);
}

QCoro::Task<QJsonObject> PortalAuthRemoteDataSource::validatePasswordResetToken(QString token) {
    HttpClient client = m_client;
    auto sending = client.get(kValidatePath, {{u"token"_s, token.trimmed()}});
    const HttpResponse response = co_await std::move(sending);
    co_return bodyObjectPortalAuthRemoteDataSource(response);
}

QCoro::Task<QJsonObject> PortalAuthRemoteDataSource::resetPassword(QString token, QString password,
                                                                   QString confirmPassword) {
    HttpClient client = m_client;
    // Only the token is trimmed, as it may be pasted with spaces; both passwords go out exactly as
    // typed, and they are not compared here.
    auto sending = client.post(kResetPath, orderedJsonBody({{u"token"_s, token.trimmed()},
                                                            {u"password"_s, password},
                                                            {u"confirm_password"_s, confirmPassword}}));
    const HttpResponse response = co_await std::move(sending);
    co_return bodyObjectPortalAuthRemoteDataSource(response);
}

}  // namespace qv
