#include "core/network/connectivity_diagnostic.h"

#include "core/config/service_endpoints.h"
#include "core/http/http_client.h"

#include <QJsonObject>
#include <QUrl>

using namespace std::chrono_literals;

namespace qv {
namespace {

// One client for the public probes, deliberately alive for the whole process
// and never destroyed: it holds no session or tenant value (the probe
// addresses are given per request), and a probe still in flight at exit must
// not resume into a destroyed client. Redirects are not followed: a captive
// portal's 3xx must be seen as such.
HttpClient &probeClient() {
    static HttpClient *client = [] {
        HttpClientOptions options;
        options.connectTimeout = 5s;
        options.receiveTimeout = 5s;
        options.validateStatus = [](int status) { return status < 500; };
        options.followRedirects = false;
        return new HttpClient(std::move(options));
    }();
    return *client;
}

}  // namespace

ConnectivityDiagnosticResult::ConnectivityDiagnosticResult(ConnectivityKind kind, QString title,
                                                           QString message, bool internetReachable,
                                                           bool serverReachable)
    : m_kind(kind),
      m_title(std::move(title)),
      m_message(std::move(message)),
      m_internetReachable(internetReachable),
      m_serverReachable(serverReachable) {}

ConnectivityDiagnosticResult ConnectivityDiagnosticResult::ok() {
    return {ConnectivityKind::ok, QStringLiteral("Conectado"),
            QStringLiteral("Conexao com o servidor Quarvex estabelecida."), true, true};
}

ConnectivityDiagnosticResult ConnectivityDiagnosticResult::noInternet() {
    return {ConnectivityKind::noInternet, QStringLiteral("Sem internet"),
            QStringLiteral("Nao foi possivel acessar a internet neste dispositivo. Verifique Wi-Fi ou "
                           "dados moveis e tente novamente. No computador, se ja configurou o modo "
                           "offline, use o botao abaixo."),
            false, false};
}

ConnectivityDiagnosticResult ConnectivityDiagnosticResult::serverUnavailable(const QString &hostLabel) {
    return {ConnectivityKind::serverUnavailable, QStringLiteral("Servidor indisponivel"),
            QStringLiteral("Sua internet esta funcionando, mas o servidor Quarvex (") + hostLabel +
                QStringLiteral(") nao esta respondendo. Aguarde a normalizacao ou use o modo offline."),
            true, false};
}

QString ConnectivityDiagnostic::hostLabelFor(const QString &baseUrl) {
    const QString trimmed = baseUrl.trimmed();
    if (trimmed.isEmpty()) {
        return QStringLiteral("API");
    }
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) {
        return trimmed;
    }
    return url.host();
}

QString ConnectivityDiagnostic::hostLabel() { return hostLabelFor(computeApiBaseUrlFrom()); }

QCoro::Task<ConnectivityDiagnosticResult> ConnectivityDiagnostic::check() {
    const bool serverReachable = co_await isConfiguredServerReachable();
    if (serverReachable) {
        co_return ConnectivityDiagnosticResult::ok();
    }
    const bool internet = co_await hasInternet();
    if (!internet) {
        co_return ConnectivityDiagnosticResult::noInternet();
    }
    co_return ConnectivityDiagnosticResult::serverUnavailable(hostLabel());
}

QCoro::Task<bool> ConnectivityDiagnostic::isConfiguredServerReachable() {
    bool reachable = false;
    try {
        // A fresh client without the session's headers or interceptors.
        HttpClientOptions options;
        options.baseUrl = computeApiBaseUrlFrom();
        options.connectTimeout = 8s;
        options.receiveTimeout = 8s;
        HttpClient client(std::move(options));
        const HttpResponse response = co_await client.get(QStringLiteral("/api/ping"));
        if (response.statusCode == 200 && response.data.isObject()) {
            const QJsonObject body = response.data.toObject();
            reachable = body.contains(QStringLiteral("status")) &&
                        body.value(QStringLiteral("status")).toVariant().toString().toLower() ==
                            QLatin1String("ok");
        }
    } catch (...) {
        reachable = false;
    }
    co_return reachable;
}

QCoro::Task<bool> ConnectivityDiagnostic::hasInternet() {
    HttpClient client = probeClient();
    bool probeFailed = false;
    bool probeAnswer = false;
    try {
        HttpRequest request = HttpClient::request(QStringLiteral("GET"), internetProbeUrl());
        request.responseType = ResponseType::Bytes;
        const HttpResponse response = co_await client.fetch(std::move(request));
        // Any other answer (a portal's redirect, say) means no open internet.
        probeAnswer = response.statusCode == 204 || response.statusCode == 200;
    } catch (...) {
        probeFailed = true;
    }
    if (!probeFailed) {
        co_return probeAnswer;
    }

    bool siteAnswered = false;
    try {
        HttpRequest request = HttpClient::request(QStringLiteral("HEAD"), internetSiteUrl());
        request.responseType = ResponseType::Bytes;
        const HttpResponse response = co_await client.fetch(std::move(request));
        siteAnswered = response.statusCode < 500;
    } catch (...) {
        siteAnswered = false;
    }
    co_return siteAnswered;
}

}  // namespace qv
