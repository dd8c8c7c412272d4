#pragma once

#include "core/http/http_client.h"

#include <QDate>
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace qv {

enum class ConnectionAlertSeverity { soft, hard };

// Request extras understood by the service client and the write gate.
namespace extras {
inline const QString skipAuthorizationBearer = QStringLiteral("skipAuthorizationBearer");
inline const QString retriedWithoutBearer = QStringLiteral("retriedWithoutBearer");
inline const QString idempotencyKey = QStringLiteral("idempotencyKey");
inline const QString skipErrorTelemetry = QStringLiteral("skipErrorTelemetry");
inline const QString skipWriteConfirm = QStringLiteral("skipWriteConfirm");
}  // namespace extras

// The process-wide picture of the connection to the service, shared by every
// client instance.
struct ServiceConnectionState {
    int failures = 0;
    int nonSoftFailures = 0;
    std::optional<QDateTime> windowStart;
    std::optional<QDateTime> lastAlert;
    std::optional<QDateTime> lastSoftAlert;
    std::optional<QDateTime> lastHardAlert;
};

// Per-call options of an endpoint: extras and a receive time-out.
struct RequestOptions {
    QVariantMap extras;
    std::optional<std::chrono::milliseconds> receiveTimeout;
    std::optional<std::chrono::milliseconds> sendTimeout;
};

// The client of the service's REST API. Every screen or service that needs it
// builds its own instance; the connection state and the four hooks are shared by
// the whole process. Endpoint families live in their own source files.
class SalesLocalDataSource {
public:
    SalesLocalDataSource();
    ~SalesLocalDataSource();
    SalesLocalDataSource(const SalesLocalDataSource &) = delete;
    SalesLocalDataSource &operator=(const SalesLocalDataSource &) = delete;

    HttpClient &client() { return m_client; }

    // The four process-wide hooks (registered by the router at start-up).
    static inline std::function<void()> onUnauthorized;
    static inline std::function<void(ConnectionAlertSeverity)> onConnectionAlert;
    static inline std::function<void()> onConnectionLost;
    static inline std::function<void()> onConnectionRecovered;
    // Where failed calls are reported (installed by the error reporter).
    static inline std::function<void(const ApiFailure &)> apiErrorReporter;

    static ServiceConnectionState &connectionState();
    static void resetProcessStateForTests();

    // Values loaded by the most recent request of this instance.
    std::optional<QString> sessionToken() const;
    std::optional<QString> machineId() const;
    std::optional<QString> codigoCliente() const;

    // --- value helpers shared by every endpoint family ---
    static QString stringValue(const QJsonValue &value);
    static qint64 parseInt(const QJsonValue &value);
    static double parseDouble(const QJsonValue &value);
    static std::optional<qint64> parseNullableInt(const QJsonValue &value);
    static QString formatSqlDate(const QDate &date);
    static QString formatSqlDateTime(const QDateTime &dateTime);
    static QString normalizeAuthCode(const QString &text);
    static QString normalizeApiMediaUrl(const QJsonValue &value);
    static std::optional<RequestOptions> skipWriteConfirmOptions(bool skip);

    // --- response handling helpers ---
    static bool isConnectionError(const ApiFailure &failure);
    static bool isCriticalWritePath(const HttpRequest &request);
    static bool isSoftOnlyConnectionPath(const QString &path);
    static bool shouldNotifyUnauthorized(const ApiFailure &failure);
    static bool shouldReportApiError(const ApiFailure &failure);
    static QString responseText(const QJsonValue &body);
    static QString extrairMensagemErroApi(const QJsonValue &body);
    static QString humanizarMensagemErroApi(const QString &text);
    static void registerConnectionFailure(const ApiFailure &failure);
    static void notifyConnectionAlert(ConnectionAlertSeverity severity);

    // Session values as the request pipeline reads them.
    static std::optional<QString> loadSessionToken();
    static std::optional<QString> loadCodigoCliente();
    static QCoro::Task<std::optional<QString>> safeResolveMachineId();

    // Builds a request of this client with per-call options applied.
    static HttpRequest buildRequest(QString method, QString path, HttpBody body = {},
                                    const std::optional<RequestOptions> &options = std::nullopt);

    // ===== endpoint families (each defined in its own sales_local_data_source_*.cpp) =====
    // -- orders: submission and update --
    // -- end orders: submission and update --
    // -- orders: reading, pages and financial status --
    // -- end orders: reading, pages and financial status --
    // -- orders: attachments, deletion, analytics, legacy flow, update check --
    // -- end orders: attachments, deletion, analytics, legacy flow, update check --
    // -- materials --
    // -- end materials --

    struct InstanceState;
    std::shared_ptr<InstanceState> instanceState() const { return m_state; }

private:
    std::shared_ptr<InstanceState> m_state;
    HttpClient m_client;
};

}  // namespace qv
