#pragma once

#include "core/http/http_client.h"
#include "domain/entities/material_item.h"
#include "domain/entities/order_submission_result.h"
#include "domain/entities/sale_line.h"
#include "domain/entities/app_update_check_result.h"
#include "domain/entities/order_deletion_result.h"
#include "domain/entities/order_detail.h"
#include "domain/entities/order_page.h"
#include "domain/entities/order_summary.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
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

    // Builds a request of this client with per-call options applied.
    static HttpRequest buildRequest(QString method, QString path, HttpBody body = {},
                                    const std::optional<RequestOptions> &options = std::nullopt);

    // ===== endpoint families (each defined in its own sales_local_data_source_*.cpp) =====
    // -- orders: submission and update --
    // Saving purchases and sales. Invalid lines fail with a StateError before
    // anything is sent; a service that wants the user to confirm first raises
    // ProvisionalRequiredException. The caller passes the same idempotency key
    // on every retry of one submission.
    struct SubmitPurchaseOptions {
        std::optional<QString> authCode;          // issued before submission (offline receipt)
        std::optional<QString> balanceiroCodigo;  // the scale-operator operation taken over
        std::optional<QString> bankContact;       // the payee's telephone
        std::optional<QString> offlineUuid;       // an uploaded offline purchase
        std::optional<qint64> responsavelTrouxePagamentoId;  // who brought the material
    };
    QCoro::Task<OrderSubmissionResult> submitPurchase(
        QString conta, QString tipoConta, QString agencia, QString bancoCodigo, QString bancoNome,
        std::optional<QString> idempotencyKey, QList<PurchaseLine> lines, bool modoRestrito,
        std::optional<qint64> pagamentoId, QString contatoPix, QString cpfCnpj, QString chavePix,
        QString pixKeyType, QString nomePix, QString supplier, qint64 supplierId, QDateTime timestamp,
        SubmitPurchaseOptions options = {});
    QCoro::Task<OrderSubmissionResult> submitSale(bool allowNegativeStock, std::optional<QString> balanceiroCodigo,
                                                  QString client, qint64 clientId, std::optional<QDate> dueDate,
                                                  std::optional<QString> idempotencyKey, bool isPermuta,
                                                  QList<SaleLine> lines, std::optional<int> prazoDias,
                                                  QDateTime timestamp);

    // Rewriting a stored order that was reopened for editing.
    QCoro::Task<OrderUpdateResult> updatePurchaseOrder(
        QString conta, QString tipoConta, QString agencia, QString bancoCodigo, QString telefone, QString bancoNome,
        QList<PurchaseLine> lines, QString orderNumber, std::optional<qint64> pagamentoId, QString contatoPix,
        QString cpfCnpj, QString chavePix, QString pixKeyType, QString nomePix,
        std::optional<qint64> responsavelTrouxePagamentoId, QString supplier, qint64 supplierId);
    struct UpdateSaleOptions {
        bool allowNegativeStock = false;
        bool isPermuta = false;
    };
    QCoro::Task<OrderUpdateResult> updateSaleOrder(QString client, qint64 clientId, QList<SaleLine> lines,
                                                   QString orderNumber, UpdateSaleOptions options);
    QCoro::Task<OrderUpdateResult> updateSaleOrder(QString client, qint64 clientId, QList<SaleLine> lines,
                                                   QString orderNumber);

private:
    struct SubmitOrderOptions {
        std::optional<QString> idempotencyKey;
        // What the payment follow-up is built from (the body when none).
        std::optional<QJsonObject> orderPaymentPayload;
    };
    // The shared core of every order submission (purchases, sales, partner settlements).
    QCoro::Task<OrderSubmissionResult> submitOrder(QString kind, QString path, QJsonObject body,
                                                   SubmitOrderOptions options = {});
    struct UpdateOrderOptions {
        bool allowNegativeStock = false;
        std::optional<QJsonObject> orderPaymentPayload;
    };
    QCoro::Task<OrderUpdateResult> updateOrder(QString orderNumber, QJsonObject body, UpdateOrderOptions options);
    // Stores the payee of a saved order; the user text of the failure, or none.
    QCoro::Task<std::optional<QString>> tryPersistOrderPayment(qint64 orderNumber, QJsonObject payload,
                                                               std::optional<QString> authCode = std::nullopt);
    static QJsonObject buildOrderPaymentPersistPayload(const std::optional<QString> &authCode,
                                                       const QJsonObject &payload);
    static OrderSubmissionResult parseSubmissionResponse(const QJsonObject &map, const QString &kind);
    static QList<InsertedOrderItem> parseInsertedOrderItems(const QJsonValue &value);
    // Adds the logged-in user's id and name to a request body.
    static void aplicarAuditoriaUsuario(QJsonObject &body);
    // Fills missing material ids from the catalogue by material name.
    QCoro::Task<QList<PurchaseLine>> resolvePurchaseMaterialIds(QList<PurchaseLine> lines);
    // Tests reach the shared submission core through it.
    friend struct OrderSubmissionTestAccess;

public:
    // -- end orders: submission and update --
    // -- orders: reading, pages and financial status --
    // Reading stored orders. None of these fail: a missing or unreadable order
    // gives none or an empty list. An order number typed or scanned by a user is
    // tried in several forms ("QV-00042", "00042", "42").
    QCoro::Task<std::optional<OrderDetail>> fetchOrder(QString orderNumber);
    QCoro::Task<std::optional<QVariantMap>> fetchOrderHeader(QString orderNumber);
    QCoro::Task<QList<QJsonObject>> fetchOrderDetails(QString orderNumber);
    QCoro::Task<std::optional<qint64>> fetchNextOrderNumber();
    // Which stored item each line of a just-saved order became, in line order.
    QCoro::Task<QList<InsertedOrderItem>> resolveInsertedItemsFromOrder(qint64 orderNumber);

    // Pages of orders, newest first; the body is parsed on a worker thread.
    QCoro::Task<OrderPage> fetchRecentOrdersPage(int limit, std::optional<QDate> startDate,
                                                 std::optional<QDate> endDate, OrderPageQuery query);
    QCoro::Task<QList<OrderSummary>> fetchRecentOrders(int limit);
    // Item rows of many orders, by order number; orders the batch did not
    // answer are read one by one.
    QCoro::Task<QMap<QString, QList<QJsonObject>>> fetchOrderItemsBatch(QStringList orderNumbers);

    // Payment side of stored orders.
    QCoro::Task<std::optional<QJsonObject>> fetchOrderFinancialStatus(QString orderNumber);
    QCoro::Task<QMap<QString, QJsonObject>> fetchOrderFinancialStatusesBatch(QStringList orderNumbers);
    // The order's authentication code.
    QCoro::Task<std::optional<QString>> fetchOrderPayment(QString orderNumber);
    // A change of an order's payee, PIX and bank data; unset texts are not sent.
    struct OrderPaymentDataChange {
        std::optional<qint64> pagamentoId;
        std::optional<QString> pixName;
        std::optional<QString> pixKey;
        std::optional<QString> pixKeyType;
        std::optional<QString> pixContact;
        std::optional<QString> pixCpfCnpj;
        std::optional<QString> bankName;
        std::optional<QString> bankCode;
        std::optional<QString> bankAgency;
        std::optional<QString> bankAccount;
        std::optional<QString> bankAccountType;
        std::optional<QString> paymentType;
        std::optional<qint64> responsavelTrouxePagamentoId;
        bool clearResponsavelTrouxe = false;
    };
    // True when the service stored the data (200 or 201).
    QCoro::Task<bool> updateOrderPaymentData(QString orderNumber, OrderPaymentDataChange change);

private:
    static QStringList orderNumberCandidates(const QString &text);

public:
    // -- end orders: reading, pages and financial status --
    // -- orders: attachments, deletion, analytics, legacy flow, update check --
    // Files kept with an order (payment proofs, fiscal documents, the signed term)
    // and photos of its items. None of these fail: a failure gives the empty list,
    // none or false.
    QCoro::Task<QList<QJsonObject>> fetchOrderAttachments(QString orderNumber);
    QCoro::Task<std::optional<QJsonObject>> uploadOrderAttachment(QByteArray bytes, QString fileName,
                                                                  QString contentType, QString orderNumber,
                                                                  QString tipo,
                                                                  std::optional<int> parte = std::nullopt,
                                                                  std::optional<QString> metodo = std::nullopt);
    QCoro::Task<bool> deleteOrderAttachment(QString name, QString orderNumber);
    QCoro::Task<std::optional<QByteArray>> fetchOrderAttachmentImageBytes(QString name,
                                                                          std::optional<QString> publicUrl,
                                                                          QString orderNumber);
    QCoro::Task<QList<QJsonObject>> fetchItemPedidoImagens(qint64 itemId);
    QCoro::Task<std::optional<QJsonObject>> uploadItemPedidoImagem(QByteArray bytes, QString fileName,
                                                                   qint64 itemId, QString tipo);
    QCoro::Task<std::optional<QByteArray>> fetchItemPedidoImagemBytes(QString path);
    // The download address of a public file link (a Drive share link becomes its
    // direct-download address).
    static QString normalizePublicAttachmentUrl(const QString &text);

    // Deleting an order, and the verification record of a purchase's signed term.
    QCoro::Task<OrderDeletionResult> deleteOrderCascade(QString orderNumber, QString confirmation, QString reason,
                                                        QString user, bool proceedWithInsufficientStock = false,
                                                        std::optional<QJsonObject> snapshot = std::nullopt);
    QCoro::Task<std::optional<QJsonObject>> reservarTermoVerificacao(
        QString orderNumber, QString signerName, QString companyName, std::optional<double> value = std::nullopt,
        std::optional<QDateTime> signedAt = std::nullopt, std::optional<QDateTime> acceptedAt = std::nullopt,
        std::optional<QString> sessionId = std::nullopt);
    QCoro::Task<std::optional<QJsonObject>> confirmarTermoVerificacao(
        QString orderNumber, QString validationCode, QString pdfHash, QString evidenceHash, QString fileName,
        QString signerName, QString companyName, std::optional<double> value = std::nullopt,
        std::optional<QDateTime> signedAt = std::nullopt, std::optional<QDateTime> acceptedAt = std::nullopt);

    // Aggregates of the orders for the analytics tabs. The first three fall back
    // to a neutral answer; the others fail with a text for the screen.
    QCoro::Task<QList<QJsonObject>> fetchOrdersByPaymentRange(QDate start, QDate end);
    QCoro::Task<QJsonObject> fetchOrderMaterialQuantities(QDateTime start, QDateTime end, QString status,
                                                          QString usuario = {});
    QCoro::Task<QJsonObject> fetchOrdersAppliedSummary(QDateTime start, QDateTime end, QString status,
                                                       QString usuario = {});
    QCoro::Task<QJsonObject> fetchOrdersClientGains(QDateTime start, QDateTime end, QString groupBy);
    QCoro::Task<QJsonObject> fetchOrdersClientFidelizacao();
    QCoro::Task<QJsonObject> fetchFornecedorComportamento();
    QCoro::Task<QJsonObject> fetchFornecedorComportamentoDetalhe(qint64 id, QString tipo);
    QCoro::Task<QJsonObject> fetchFornecedorComportamentoEvolucao(qint64 id, QString tipo);

    // "sale", "purchase", "partner" or none: from the legacy local orders file
    // when the installation has one, else from the service's copy of the order.
    QCoro::Task<std::optional<QString>> detectOrderFlow(QString orderNumber);

    // The newest version the service offers; none when neither endpoint answered usefully.
    QCoro::Task<std::optional<AppUpdateCheckResult>> checkForAppUpdate(QString currentVersion);

private:
    static void cacheOrderDeletion(QJsonObject entry);
    std::optional<QString> resolveDatabasePath();

public:
    // -- end orders: attachments, deletion, analytics, legacy flow, update check --
    // -- materials --
    // The material catalogue. Never fails: anything wrong gives an empty list,
    // except a lost connection when throwOnNetworkError asks for it.
    struct FetchMaterialsOptions {
        int limit = 250;
        bool onlyActive = false;
        std::optional<QString> search;
        bool throwOnNetworkError = false;
    };
    QCoro::Task<QList<MaterialItem>> fetchMaterials(FetchMaterialsOptions options);
    QCoro::Task<QList<MaterialItem>> fetchMaterials();

private:
    // Adds the session's credentials to a material picture-content address of
    // the service; any other address comes back as it is.
    static QString appendAuthQueryToMaterialImageUrl(const QString &url, const std::optional<QString> &codigoCliente,
                                                     const std::optional<QString> &machineId,
                                                     const std::optional<QString> &sessionToken);

public:
    // -- end materials --

    struct InstanceState;
    std::shared_ptr<InstanceState> instanceState() const { return m_state; }

private:
    std::shared_ptr<InstanceState> m_state;
    HttpClient m_client;
};

}  // namespace qv
