#pragma once

// The service client: the handle, its construction and the types every endpoint
// family shares. Each family's own types are in its header
// (sales_local_data_source_<family>.h); a caller includes the headers of the
// families it uses.
#include "infrastructure/sales/service_client_hooks.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

namespace qv {

class HttpBody;
class HttpClient;
struct HttpRequest;
struct AppUpdateCheckResult;
struct InsertedOrderItem;
struct MaterialItem;
struct OrderDeletionResult;
struct OrderDetail;
struct OrderPage;
struct OrderPageQuery;
struct OrderSubmissionResult;
struct OrderSummary;
struct OrderUpdateResult;
struct PriceTableSaveResult;
struct PriceTablesLoadResult;
struct PurchaseLine;
struct PurchasePayee;
struct SaleLine;

// Request extras understood by the service client and the write gate.
namespace extras {
inline constexpr QLatin1String skipAuthorizationBearer{"skipAuthorizationBearer"};
inline constexpr QLatin1String retriedWithoutBearer{"retriedWithoutBearer"};
inline constexpr QLatin1String idempotencyKey{"idempotencyKey"};
inline constexpr QLatin1String skipErrorTelemetry{"skipErrorTelemetry"};
inline constexpr QLatin1String skipWriteConfirm{"skipWriteConfirm"};
}  // namespace extras

// Per-call options of an endpoint: extras and a receive time-out.
struct RequestOptions {
    QVariantMap extras;
    std::optional<std::chrono::milliseconds> receiveTimeout;
    std::optional<std::chrono::milliseconds> sendTimeout;
};

// The client of the service's REST API. Every screen or service that needs it
// builds its own instance; the connection state and the session hooks are
// shared by the whole process (ServiceClientHooks in the application scope).
//
// An instance is a cheap handle: copies share one HTTP client and one set of
// loaded session values. Every operation holds a copy of the handle while it
// runs, so the owner may be destroyed while a call is in flight (a screen
// closed during a submission): the call completes, and nothing it does reaches
// freed memory.
class SalesLocalDataSource {
public:
    SalesLocalDataSource();
    ~SalesLocalDataSource();
    SalesLocalDataSource(const SalesLocalDataSource &);
    SalesLocalDataSource &operator=(const SalesLocalDataSource &);

    HttpClient &client() const;

    // Values loaded by the most recent request of this instance.
    std::optional<QString> sessionToken() const;
    std::optional<QString> machineId() const;
    std::optional<QString> codigoCliente() const;

    // --- value helpers shared by every endpoint family ---
    static QString stringValue(const QJsonValue &value);
    static qint64 parseInt(const QJsonValue &value);
    // A JSON number as it is; a text through parseToDouble (core/utils/number_text.h);
    // anything else 0.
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
    static HttpRequest buildRequest(QString method, QString path);
    static HttpRequest buildRequest(QString method, QString path, HttpBody body,
                                    const std::optional<RequestOptions> &options = std::nullopt);

    // ===== endpoint families =====
    // Each family is defined in its own sales_local_data_source_<family>.cpp and
    // its types are in the header of the same name.

    // -- orders: submission and update (sales_local_data_source_orders_submit.h) --
    struct SubmitPurchaseOptions;
    QCoro::Task<OrderSubmissionResult> submitPurchase(PurchasePayee payee, std::optional<QString> idempotencyKey,
                                                      QList<PurchaseLine> lines, bool modoRestrito, QString supplier,
                                                      qint64 supplierId, QDateTime timestamp);
    QCoro::Task<OrderSubmissionResult> submitPurchase(PurchasePayee payee, std::optional<QString> idempotencyKey,
                                                      QList<PurchaseLine> lines, bool modoRestrito, QString supplier,
                                                      qint64 supplierId, QDateTime timestamp,
                                                      SubmitPurchaseOptions options);
    QCoro::Task<OrderSubmissionResult> submitSale(bool allowNegativeStock, std::optional<QString> balanceiroCodigo,
                                                  QString client, qint64 clientId, std::optional<QDate> dueDate,
                                                  std::optional<QString> idempotencyKey, bool isPermuta,
                                                  QList<SaleLine> lines, std::optional<int> prazoDias,
                                                  QDateTime timestamp);
    QCoro::Task<OrderUpdateResult> updatePurchaseOrder(PurchasePayee payee, QList<PurchaseLine> lines,
                                                       QString orderNumber,
                                                       std::optional<qint64> responsavelTrouxePagamentoId,
                                                       QString supplier, qint64 supplierId);
    struct UpdateSaleOptions;
    QCoro::Task<OrderUpdateResult> updateSaleOrder(QString client, qint64 clientId, QList<SaleLine> lines,
                                                   QString orderNumber, UpdateSaleOptions options);
    QCoro::Task<OrderUpdateResult> updateSaleOrder(QString client, qint64 clientId, QList<SaleLine> lines,
                                                   QString orderNumber);

private:
    struct SubmitOrderOptions;
    // The shared core of every order submission (purchases, sales, partner settlements).
    QCoro::Task<OrderSubmissionResult> submitOrder(QString kind, QString path, QJsonObject body);
    QCoro::Task<OrderSubmissionResult> submitOrder(QString kind, QString path, QJsonObject body,
                                                   SubmitOrderOptions options);
    struct UpdateOrderOptions;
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
    // -- orders: reading, pages and financial status (sales_local_data_source_orders_read.h) --
    QCoro::Task<std::optional<OrderDetail>> fetchOrder(QString orderNumber);
    QCoro::Task<std::optional<QVariantMap>> fetchOrderHeader(QString orderNumber);
    QCoro::Task<QList<QJsonObject>> fetchOrderDetails(QString orderNumber);
    QCoro::Task<std::optional<qint64>> fetchNextOrderNumber();
    QCoro::Task<QList<InsertedOrderItem>> resolveInsertedItemsFromOrder(qint64 orderNumber);
    QCoro::Task<OrderPage> fetchRecentOrdersPage(int limit, std::optional<QDate> startDate,
                                                 std::optional<QDate> endDate, OrderPageQuery query);
    QCoro::Task<QList<OrderSummary>> fetchRecentOrders(int limit);
    QCoro::Task<QMap<QString, QList<QJsonObject>>> fetchOrderItemsBatch(QStringList orderNumbers);
    QCoro::Task<std::optional<QJsonObject>> fetchOrderFinancialStatus(QString orderNumber);
    QCoro::Task<QMap<QString, QJsonObject>> fetchOrderFinancialStatusesBatch(QStringList orderNumbers);
    QCoro::Task<std::optional<QString>> fetchOrderPayment(QString orderNumber);
    struct OrderPaymentDataChange;
    QCoro::Task<bool> updateOrderPaymentData(QString orderNumber, OrderPaymentDataChange change);

private:
    static QStringList orderNumberCandidates(const QString &text);

public:
    // -- orders: attachments and item images (sales_local_data_source_orders_attachments.h) --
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
    static QString normalizePublicAttachmentUrl(const QString &text);

    // -- orders: deletion and signed-term verification (sales_local_data_source_orders_deletion.h) --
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

private:
    static void cacheOrderDeletion(QJsonObject entry);

public:
    // -- orders: analytics (sales_local_data_source_orders_analytics.h) --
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

    // -- orders: legacy flow (sales_local_data_source_legacy_flow.h) --
    QCoro::Task<std::optional<QString>> detectOrderFlow(QString orderNumber);

private:
    std::optional<QString> resolveDatabasePath() const;

public:
    // -- update check (sales_local_data_source_update_check.h) --
    QCoro::Task<std::optional<AppUpdateCheckResult>> checkForAppUpdate(QString currentVersion);

    // -- materials (sales_local_data_source_materials.h) --
    struct FetchMaterialsOptions;
    struct MaterialCatalogue;
    QCoro::Task<QList<MaterialItem>> fetchMaterials(FetchMaterialsOptions options);
    QCoro::Task<QList<MaterialItem>> fetchMaterials();
    // The same read, telling whether the service answered and whether the
    // answer held the whole catalogue.
    QCoro::Task<MaterialCatalogue> fetchMaterialCatalogue(FetchMaterialsOptions options);
    struct NewMaterial;
    QCoro::Task<bool> createMaterial(NewMaterial material);
    struct MaterialRef;
    QCoro::Task<bool> updateMaterialPrice(MaterialRef material, std::optional<double> purchasePrice,
                                          std::optional<double> salePrice);
    QCoro::Task<bool> updateMaterialStatus(MaterialRef material, QString status);
    QCoro::Task<bool> deleteMaterial(QString key, QString confirmation);
    struct MaterialImageUpload;
    QCoro::Task<bool> updateMaterialImage(MaterialImageUpload upload);
    // The bytes of a picture the service serves only to a logged-in session;
    // every image view loads the service's pictures through it.
    QCoro::Task<std::optional<QByteArray>> fetchAuthenticatedImageBytes(QString url);

    // Picture addresses of the service carry the machine id and the client code
    // (never the session token: the picture download sends the session in its
    // headers). Other addresses come back as they are.
    static QString appendAuthQueryToMaterialImageUrl(const QString &url, const std::optional<QString> &codigoCliente,
                                                     const std::optional<QString> &machineId);
    static QString appendAuthQueryToRecuperadoImageUrl(const QString &url,
                                                       const std::optional<QString> &codigoCliente,
                                                       const std::optional<QString> &machineId);

public:
    // ----- catalogue: price tables and recovered products -----

    // -- price tables (sales_local_data_source_price_tables.h) --
    QCoro::Task<PriceTablesLoadResult> loadPriceTables();
    // Counterparty key (its id, code or name) to table name.
    QCoro::Task<QMap<QString, QString>> loadCounterpartyPriceTableAssignments();
    // True when every assignment with a table name was stored.
    QCoro::Task<bool> saveCounterpartyPriceTableAssignments(QMap<QString, QString> assignments,
                                                            QMap<QString, qint64> tableIds);
    // Prices by material id, code or name. A replace sends every catalogue
    // material, so it is refused unless the whole catalogue could be read.
    QCoro::Task<PriceTableSaveResult> upsertPriceTable(QString tableName, QMap<QString, double> prices,
                                                       bool replace, std::optional<qint64> tableId = std::nullopt);
    // priceType "sale" or "purchase".
    QCoro::Task<std::optional<double>> fetchMaterialPriceFromDb(QString materialId, QString priceType,
                                                                QString tableName);

    // -- recovered products (sales_local_data_source_recovered_products.h) --
    QCoro::Task<QList<QJsonObject>> fetchProdutosRecuperados(bool onlyActive,
                                                             std::optional<QString> search = std::nullopt);
    // The product's id.
    QCoro::Task<std::optional<qint64>> upsertProdutoRecuperado(QJsonObject product);
    struct ProdutoRecuperadoImagemUpload;
    QCoro::Task<std::optional<QJsonObject>> uploadProdutoRecuperadoImagem(ProdutoRecuperadoImagemUpload upload);
    QCoro::Task<std::optional<QJsonObject>> registrarEntradaEstoqueRevendaRecuperado(qint64 produtoId,
                                                                                     double precoCompra,
                                                                                     double quantidade);
    // Throws UserFacingException with the service's words (or the HTTP
    // client's failure when the service gave none). The caller keeps one
    // idempotency key per sale until it succeeded, so a retry is not a second sale.
    QCoro::Task<std::optional<QJsonObject>> venderProdutoRecuperado(QJsonObject sale,
                                                                    std::optional<QString> idempotencyKey = std::nullopt);
    QCoro::Task<QList<QJsonObject>> fetchRecuperadosVendas();
    QCoro::Task<std::optional<QJsonObject>> fetchRecuperadosVendaDetalhe(qint64 id);
    QCoro::Task<bool> cancelarVendaProdutoRecuperado(qint64 id);
    QCoro::Task<QList<QJsonObject>> searchOpenverseRecuperado(QString query);
    QCoro::Task<QList<QJsonObject>> searchWikimediaRecuperado(QString query);

public:
    // ----- stock, inventory, production, supplies and expenses -----

public:
    // ----- scale-operator operations, load exits, truck tickets and drivers -----

public:
    // ----- trucks and vehicles, dumpsters and addresses, employees, time clock -----

public:
    // ===== end of the endpoint families =====

    // What the endpoint families share inside the client (sales_local_data_source_state.h).
    struct InstanceState;
    struct Impl;

private:
    std::shared_ptr<Impl> m_impl;
};

}  // namespace qv
