#pragma once

// The service client: the handle, its construction and the types every endpoint
// family shares. Each family's own types are in its header
// (sales_local_data_source_<family>.h); a caller includes the headers of the
// families it uses.
#include "domain/entities/recuperado_venda.h"
#include "infrastructure/sales/service_client_hooks.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QJsonArray>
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

class CancelToken;
class HttpBody;
class HttpClient;
struct HttpRequest;
struct AppUpdateCheckResult;
struct InsertedOrderItem;
struct InventoryItem;
struct MaterialItem;
struct MotoristaItem;
struct OrderDeletionResult;
struct OrderDetail;
struct OrderPage;
struct OrderPageQuery;
struct OrderSubmissionResult;
struct OrderSummary;
struct OrderUpdateResult;
struct PesagemTicketOperacional;
struct PriceTableSaveResult;
struct PriceTablesLoadResult;
struct PurchaseLine;
struct PurchasePayee;
struct ContactSummary;
struct CnpjDadosBeneficiario;
struct SaleLine;

// Records of the client account and finance families.
struct ClientAccountEntryCreateResult;
struct ClientAccountStatement;
struct CreditoConcessaoSimulacao;
struct CreditoEventosTimeline;
struct CreditoPerfilCliente;
struct FinanceClientEntry;
struct FinanceSnapshot;

// Records of the trucks, dumpsters, employees and time-clock families.
struct EmployeePaymentEntry;
struct PontoEscalaConfig;
struct PontoJornadaConfig;

// Records of the cash desk and its payments.
struct CaixaPaymentLookup;
struct CashMovementList;
struct CashReceivable;
struct CashReceivableDetails;
struct CashSessionHistory;
struct CashSessionStatus;
struct CashSummary;

// Request extras understood by the service client and the write gate.
namespace extras {
inline constexpr QLatin1String skipAuthorizationBearer{"skipAuthorizationBearer"};
inline constexpr QLatin1String retriedWithoutBearer{"retriedWithoutBearer"};
inline constexpr QLatin1String idempotencyKey{"idempotencyKey"};
inline constexpr QLatin1String skipErrorTelemetry{"skipErrorTelemetry"};
inline constexpr QLatin1String skipWriteConfirm{"skipWriteConfirm"};
}  // namespace extras

// Records of the payee family.
class UsuarioPagamentoSuspectDuplicateException;
struct UsuarioPagamentoDocumentoCheck;
struct UsuarioPagamentoPixAdicionado;
struct UsuariosPagamentoListResult;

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
    // The request id of an order submission, "<kind>-<microseconds>-<suffix>";
    // every attempt made with the same idempotency key keeps the first one's.
    static QString submissionRequestIdFor(const QString &kind, const std::optional<QString> &idempotencyKey,
                                          const QString &suffix);
    // A time as the order bodies write it (ISO 8601 with milliseconds).
    static QString orderTimestampText(const QDateTime &time);
    // Fills missing material ids from the catalogue by material name.
    QCoro::Task<QList<PurchaseLine>> resolvePurchaseMaterialIds(QList<PurchaseLine> lines);
    // Tests reach the shared submission core through it.
    friend struct OrderSubmissionTestAccess;

public:
    // -- orders: reading, pages and financial status (sales_local_data_source_orders_read.h) --
    QCoro::Task<std::optional<OrderDetail>> fetchOrder(QString orderNumber);
    QCoro::Task<std::optional<QVariantMap>> fetchOrderHeader(QString orderNumber);
    // The header of fetchOrder (the order with its payment data merged in)
    // without reading the order's item rows: for callers that read the items
    // of many orders in one batch. None when no form of the number gives the
    // order.
    QCoro::Task<std::optional<QVariantMap>> fetchOrderHeaderWithPayment(QString orderNumber);
    QCoro::Task<QList<QJsonObject>> fetchOrderDetails(QString orderNumber);
    QCoro::Task<std::optional<qint64>> fetchNextOrderNumber();
    QCoro::Task<QList<InsertedOrderItem>> resolveInsertedItemsFromOrder(qint64 orderNumber);
    QCoro::Task<OrderPage> fetchRecentOrdersPage(int limit, std::optional<QDate> startDate,
                                                 std::optional<QDate> endDate, OrderPageQuery query);
    QCoro::Task<QList<OrderSummary>> fetchRecentOrders(int limit);
    QCoro::Task<QMap<QString, QList<QJsonObject>>> fetchOrderItemsBatch(QStringList orderNumbers);
    QCoro::Task<std::optional<QJsonObject>> fetchOrderFinancialStatus(QString orderNumber);
    // The order and its financial status (the status of fetchOrderFinancialStatus)
    // read together: the payment that fills the order's header is the one the
    // status is read from, so no request is made twice. The status is missing
    // when the order's payment could not be read.
    struct OrderWithFinancialStatus;
    QCoro::Task<OrderWithFinancialStatus> fetchOrderWithFinancialStatus(QString orderNumber);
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
    // The local record of deleted orders: one JSON entry per line, appended, in
    // the private data folder and readable by its owner only; it keeps at most
    // the newest kDeletionLogMaxEntries.
    static constexpr qsizetype kDeletionLogMaxEntries = 1000;
    static QString deletionLogPath();

private:
    static void cacheOrderDeletion(QJsonObject entry);

public:
    // -- orders: analytics (sales_local_data_source_orders_analytics.h) --
    QCoro::Task<QList<QJsonObject>> fetchOrdersByPaymentRange(QDate start, QDate end);
    // The same read, telling whether the service answered with a list (an
    // empty period is an answer; a failure is not).
    struct OrdersByPaymentRange;
    QCoro::Task<OrdersByPaymentRange> fetchOrdersByPaymentRangeAnswer(QDate start, QDate end);
    QCoro::Task<QJsonObject> fetchOrderMaterialQuantities(QDateTime start, QDateTime end, QString status,
                                                          QString usuario = {});
    QCoro::Task<QJsonObject> fetchOrdersAppliedSummary(QDateTime start, QDateTime end, QString status,
                                                       QString usuario = {});
    // The same two reads, telling whether the service answered (the neutral
    // map when it did not).
    struct OrdersFiguresReading;
    QCoro::Task<OrdersFiguresReading> fetchOrderMaterialQuantitiesReading(QDateTime start, QDateTime end,
                                                                          QString status, QString usuario = {});
    QCoro::Task<OrdersFiguresReading> fetchOrdersAppliedSummaryReading(QDateTime start, QDateTime end,
                                                                       QString status, QString usuario = {});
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
    // The tables completed from a catalogue the caller has just read: no
    // second catalogue read.
    QCoro::Task<PriceTablesLoadResult> loadPriceTables(MaterialCatalogue catalogue);
    // The whole catalogue (every status) and the price tables built on that
    // one read, both requests sent together.
    struct PricedCatalogue;
    QCoro::Task<PricedCatalogue> loadPricedCatalogue();
    // Counterparty key (its id, code or name) to table name.
    QCoro::Task<QMap<QString, QString>> loadCounterpartyPriceTableAssignments();
    // The same read; none when the service gave no usable answer.
    QCoro::Task<std::optional<QMap<QString, QString>>> tryLoadCounterpartyPriceTableAssignments();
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
    // The catalogue read from the answer's bytes (recovered_products_decoder.h),
    // with its picture addresses completed; empty when the answer is not a list.
    QCoro::Task<QList<ProdutoRecuperado>> fetchProdutosRecuperados(bool onlyActive,
                                                                   std::optional<QString> search = std::nullopt);
    // The product's id.
    QCoro::Task<std::optional<qint64>> upsertProdutoRecuperado(QJsonObject product);
    struct ProdutoRecuperadoImagemUpload;
    QCoro::Task<std::optional<QJsonObject>> uploadProdutoRecuperadoImagem(ProdutoRecuperadoImagemUpload upload);
    // The caller keeps one idempotency key per entry until it is answered, so a
    // retry after a lost answer does not add the stock twice.
    QCoro::Task<std::optional<QJsonObject>> registrarEntradaEstoqueRevendaRecuperado(
        qint64 produtoId, double precoCompra, double quantidade, std::optional<QString> idempotencyKey = std::nullopt);
    // Throws UserFacingException with the service's words (or the HTTP
    // client's failure when the service gave none). The caller keeps one
    // idempotency key per sale until it succeeded, so a retry is not a second sale.
    QCoro::Task<std::optional<QJsonObject>> venderProdutoRecuperado(QJsonObject sale,
                                                                    std::optional<QString> idempotencyKey = std::nullopt);
    // The cart's sale: "itens" (each item's members in the order given),
    // "cliente_id" when given, "nome_cliente" when not blank, then the audit
    // fields; throws as venderProdutoRecuperado.
    QCoro::Task<std::optional<QJsonObject>> venderItensProdutoRecuperado(
        QList<QList<QPair<QString, QJsonValue>>> itens, std::optional<qint64> clienteId,
        std::optional<QString> nomeCliente, std::optional<QString> idempotencyKey = std::nullopt);
    QCoro::Task<QList<QJsonObject>> fetchRecuperadosVendas();
    QCoro::Task<std::optional<QJsonObject>> fetchRecuperadosVendaDetalhe(qint64 id);
    QCoro::Task<bool> cancelarVendaProdutoRecuperado(qint64 id);
    QCoro::Task<QList<QJsonObject>> searchOpenverseRecuperado(QString query);
    QCoro::Task<QList<QJsonObject>> searchWikimediaRecuperado(QString query);

public:
    // ----- stock, inventory, production, supplies and expenses -----

    // -- stock, inventory and production (sales_local_data_source_stock.h) --
    QCoro::Task<QList<InventoryItem>> fetchInventoryItems(int limit = 500);
    // The whole stock list, telling a failed read from an empty answer.
    struct InventoryStock;
    QCoro::Task<InventoryStock> fetchInventoryStock();
    struct MaterialQuantityUpdate;
    QCoro::Task<bool> updateMaterialQuantity(MaterialQuantityUpdate update);
    struct MaterialStockMovement;
    QCoro::Task<bool> updateMaterialStockMovement(MaterialStockMovement movement);
    struct MaterialTransfer;
    QCoro::Task<QJsonObject> transferMaterial(MaterialTransfer transfer,
                                              std::optional<QString> idempotencyKey = std::nullopt);
    QCoro::Task<QList<QJsonObject>> fetchInventorySessions();
    // The same read, telling a failed read from an empty answer.
    struct InventorySessionList;
    QCoro::Task<InventorySessionList> fetchInventorySessionList();
    QCoro::Task<std::optional<QJsonObject>> fetchInventorySessionDetail(qint64 sessionId);
    QCoro::Task<std::optional<qint64>> startInventoryAudit(QStringList materialCodes, QString note, QString user);
    QCoro::Task<bool> addInventoryAuditItem(qint64 sessionId, QString materialCode, double countedQuantity);
    QCoro::Task<bool> closeInventoryAudit(qint64 sessionId);
    QCoro::Task<std::optional<QJsonObject>> applyInventoryAuditAdjustments(qint64 sessionId, QString user);
    struct FetchInventoryAuditOptions;
    QCoro::Task<QJsonObject> fetchInventoryAudit(FetchInventoryAuditOptions options);
    // The same read, telling a failed read from an empty report.
    struct InventoryAuditReport;
    QCoro::Task<InventoryAuditReport> fetchInventoryAuditReport(FetchInventoryAuditOptions options);
    QCoro::Task<QJsonObject> fetchInventoryTraceOrigin(QString materialCode,
                                                       std::optional<qint64> materialId = std::nullopt);
    QCoro::Task<QList<QJsonObject>> fetchProductionHistory();
    // The same read, telling a failed read from a history without runs.
    struct ProductionHistory;
    QCoro::Task<ProductionHistory> fetchProductionHistoryList();
    struct ProductionRun;
    QCoro::Task<std::optional<QJsonObject>> createProduction(ProductionRun run,
                                                             std::optional<QString> idempotencyKey = std::nullopt);

    // -- supplies and expenses (sales_local_data_source_supplies.h) --
    QCoro::Task<QList<QJsonObject>> fetchSupplyItems(std::optional<qint64> categoryId = std::nullopt);
    // The `...Reading` forms are the same reads, telling whether the service
    // answered with a list (an empty list is an answer; a failure is not).
    struct LeituraListaSuprimentos;
    QCoro::Task<LeituraListaSuprimentos> fetchSupplyItemsReading(std::optional<qint64> categoryId = std::nullopt);
    QCoro::Task<QList<QJsonObject>> fetchItemVariations(qint64 itemId);
    // The caller makes `idempotencyKey` when the user confirms the new item and
    // keeps it while the values sent are unchanged, so a retry is not a second item.
    QCoro::Task<bool> upsertSupplyItem(QJsonObject item, std::optional<QString> idempotencyKey = std::nullopt);
    QCoro::Task<QList<QJsonObject>> fetchSupplyCategories();
    QCoro::Task<LeituraListaSuprimentos> fetchSupplyCategoriesReading();
    QCoro::Task<bool> upsertSupplyCategory(QJsonObject category);
    QCoro::Task<QList<QJsonObject>> fetchStockMovements();
    QCoro::Task<LeituraListaSuprimentos> fetchStockMovementsReading();
    // The same read as typed rows decoded from the answer's bytes on a worker
    // thread (supply_movements_decoder.h); `answered` false on any failure.
    struct LeituraMovimentosEstoque;
    QCoro::Task<LeituraMovimentosEstoque> fetchStockMovementRowsReading();
    QCoro::Task<bool> createStockMovement(QJsonObject movement, std::optional<QString> idempotencyKey = std::nullopt);
    QCoro::Task<bool> updateStockMovement(QJsonObject movement, qint64 movementId);
    QCoro::Task<bool> deleteStockMovement(qint64 movementId);
    QCoro::Task<double> fetchStockSaldo(qint64 itemId, std::optional<qint64> variacaoId = std::nullopt);
    QCoro::Task<QMap<qint64, double>> fetchStockSaldosBatch(QList<qint64> itemIds);
    QCoro::Task<QList<QJsonObject>> fetchExpenses(QString dateFrom, QString dateTo);
    QCoro::Task<LeituraListaSuprimentos> fetchExpensesReading(QString dateFrom, QString dateTo);
    // `idempotencyKey` as for upsertSupplyItem: one expense per confirmation.
    QCoro::Task<bool> createExpense(QJsonObject expense, std::optional<QString> idempotencyKey = std::nullopt);
    // Supply categories in any of the service's answer shapes (a list, a list
    // under a key, or the JSON text of either).
    static QList<QJsonObject> parseSupplyCategoriesPayload(const QJsonValue &body);
    // The list a categories answer holds, in any shape the client reads (a
    // list, a list under a key, or the JSON text of either); none otherwise.
    static std::optional<QJsonArray> supplyCategoriesList(const QJsonValue &body);

public:
    // ----- scale-operator operations, load exits, truck tickets and drivers -----

    // -- scale-operator operations (sales_local_data_source_balanceiro.h) --
    // The client chosen before the operation existed goes with it (empty: none).
    QCoro::Task<std::optional<QJsonObject>> openBalanceiroOperacao(qint64 responsavelUserId,
                                                                   QString clienteNome = QString());
    // None also when the user has no open operation (the service answers 404).
    QCoro::Task<std::optional<QJsonObject>> fetchOpenBalanceiroOperacao(qint64 responsavelUserId);
    // With forImport a refusal of the service throws its words.
    QCoro::Task<std::optional<QJsonObject>> fetchBalanceiroOperacao(QString codigoOperacao, bool forImport = false);
    // A linked operation read again when its link is restored: the record, or
    // whether the service said the code is gone (404). Never fails; any other
    // failure gives neither.
    struct BalanceiroOperacaoLookup {
        std::optional<QJsonObject> operacao;
        bool naoEncontrada = false;
    };
    QCoro::Task<BalanceiroOperacaoLookup> lookupBalanceiroOperacao(QString codigoOperacao);
    QCoro::Task<QList<QJsonObject>> fetchBalanceiroOperacoes(bool finalizado, int limit);
    QCoro::Task<QList<QJsonObject>> fetchBalanceiroOperacoesTrancadas();
    struct BalanceiroItemInput;
    QCoro::Task<std::optional<QJsonObject>> addBalanceiroItem(BalanceiroItemInput item);
    QCoro::Task<std::optional<QJsonObject>> updateBalanceiroItem(QString codigoOperacao, qint64 itemId,
                                                                 qint64 materialId, double peso);
    QCoro::Task<std::optional<QJsonObject>> deleteBalanceiroItem(QString codigoOperacao, qint64 itemId);
    struct BalanceiroImagemUpload;
    QCoro::Task<std::optional<QJsonObject>> uploadBalanceiroImagem(BalanceiroImagemUpload upload);
    // A stored picture: a service path ("/api/...") or a storage path.
    QCoro::Task<std::optional<QByteArray>> fetchBalanceiroImagemBytes(QString storedPath);
    // clear: the operation loses its client; otherwise it gets the one given.
    QCoro::Task<std::optional<QJsonObject>> updateBalanceiroOperacaoCliente(bool clear,
                                                                            std::optional<qint64> clienteId,
                                                                            QString clienteNome,
                                                                            QString codigoOperacao);
    QCoro::Task<std::optional<QJsonObject>> trancarBalanceiroOperacao(QString codigoOperacao,
                                                                      qint64 funcionarioCodigo);
    QCoro::Task<std::optional<QJsonObject>> reabrirBalanceiroOperacao(QString codigoConfirmacao,
                                                                      QString codigoOperacao,
                                                                      qint64 funcionarioCodigo);
    QCoro::Task<std::optional<QJsonObject>> finalizeBalanceiroOperacao(QString codigoOperacao,
                                                                       std::optional<qint64> clienteId,
                                                                       QString clienteNome,
                                                                       qint64 funcionarioCodigo);
    // A service that refuses the DELETE method (405) is asked once more by POST.
    QCoro::Task<std::optional<QJsonObject>> deleteBalanceiroOperacao(QString codigoOperacao);

    // -- load exits (sales_local_data_source_saidas_carga.h) --
    QCoro::Task<QList<QJsonObject>> listSaidasCarga(bool includeRascunho = false,
                                                    std::optional<QString> operacaoGrupoId = std::nullopt);
    QCoro::Task<QList<QJsonObject>> listSaidasCargaRascunhos(QString dispositivoId);
    QCoro::Task<std::optional<QJsonObject>> createSaidaCargaRascunho(QJsonObject body);
    QCoro::Task<std::optional<QJsonObject>> updateSaidaCargaRascunho(QString operacaoGrupoId, QJsonObject body);
    QCoro::Task<std::optional<QJsonObject>> addSaidaCargaRascunhoItem(QString operacaoGrupoId, QJsonObject body);
    QCoro::Task<std::optional<QJsonObject>> finalizarSaidaCargaRascunho(QString operacaoGrupoId, QJsonObject body);
    QCoro::Task<bool> descartarSaidaCargaRascunho(std::optional<QString> dispositivoId, QString operacaoGrupoId);
    QCoro::Task<std::optional<QJsonObject>> updateSaidaCargaItem(QJsonObject body, qint64 id);
    QCoro::Task<bool> deleteSaidaCargaItem(std::optional<QString> dispositivoId, qint64 id);
    QCoro::Task<bool> cancelarSaidaCarga(qint64 id, QString usuarioLogin);
    QCoro::Task<QList<QJsonObject>> listSaidaCargaImagens(qint64 id);
    QCoro::Task<bool> deleteSaidaCargaImagem(qint64 imageId, qint64 id);
    QCoro::Task<QList<QJsonObject>> listSaidaCargaImagensOperacao(QString operacaoGrupoId);
    QCoro::Task<std::optional<QJsonObject>> uploadSaidaCargaImagemOperacao(QByteArray bytes, QString fileName,
                                                                           QString operacaoGrupoId);
    QCoro::Task<bool> deleteSaidaCargaImagemOperacao(qint64 imageId, QString operacaoGrupoId);
    // A phone uploads the pictures of the listed material lines through the session.
    QCoro::Task<std::optional<QJsonObject>> createSaidaCargaUploadSessao(QList<QJsonObject> materiais,
                                                                         std::optional<qint64> saidaCargaId);
    QCoro::Task<std::optional<QJsonObject>> fetchSaidaCargaUploadSessao(QString token);
    QCoro::Task<bool> cancelarSaidaCargaUploadSessao(QString token);
    QCoro::Task<std::optional<QJsonObject>> fetchSaidaCargaTermo(QString operacaoGrupoId);
    QCoro::Task<std::optional<QByteArray>> fetchSaidaCargaTermoPdf(QString operacaoGrupoId);
    struct SaidaCargaTermoUpload;
    QCoro::Task<std::optional<QJsonObject>> uploadSaidaCargaTermo(SaidaCargaTermoUpload upload);

    // -- truck weighing tickets and drivers (sales_local_data_source_pesagem.h) --
    struct PesagemTicketCabecalho;
    QCoro::Task<std::optional<PesagemTicketOperacional>> createPesagemTicket(PesagemTicketCabecalho cabecalho,
                                                                             qint64 operadorId);
    // None also when the operator has no open ticket (the service answers 404).
    QCoro::Task<std::optional<PesagemTicketOperacional>> fetchOpenPesagemTicket(qint64 operadorId);
    QCoro::Task<std::optional<PesagemTicketOperacional>> fetchPesagemTicket(qint64 ticketId);
    QCoro::Task<std::optional<PesagemTicketOperacional>> updatePesagemTicket(PesagemTicketCabecalho cabecalho,
                                                                             qint64 ticketId);
    struct PesagemCaptura;
    QCoro::Task<std::optional<PesagemTicketOperacional>> capturarPesagemTicket(PesagemCaptura captura);
    // The same capture, telling the service's refusal from no answer at all.
    struct PesagemCapturaDesfecho;
    QCoro::Task<PesagemCapturaDesfecho> capturarPesagemTicketComDesfecho(PesagemCaptura captura);
    struct PesagemMidia;
    QCoro::Task<bool> registrarMidiaPesagemTicket(PesagemMidia midia);
    struct PesagemDescarga;
    QCoro::Task<std::optional<PesagemTicketOperacional>> confirmarDescargaPesagemTicket(PesagemDescarga descarga);
    QCoro::Task<std::optional<PesagemTicketOperacional>> finalizarPesagemTicket(qint64 operadorId, qint64 ticketId);
    QCoro::Task<std::optional<PesagemTicketOperacional>> cancelarPesagemTicket(std::optional<QString> motivo,
                                                                               qint64 operadorId, qint64 ticketId);
    // Only drivers with an id above 0 and a name, in the service's order.
    QCoro::Task<QList<MotoristaItem>> fetchMotoristas(int limit = 200);
    struct MotoristaCadastro;
    QCoro::Task<std::optional<MotoristaItem>> createMotorista(MotoristaCadastro cadastro);
    QCoro::Task<std::optional<MotoristaItem>> updateMotorista(qint64 id, MotoristaCadastro cadastro);
    // The service keeps the driver and stops listing it.
    QCoro::Task<bool> softDeleteMotorista(qint64 id);

public:
    // ----- trucks and vehicles, dumpsters and addresses, employees, time clock -----

    // -- trucks and vehicle lookups (sales_local_data_source_trucks.h) --
    struct CaminhaoInput;
    // Trimmed, upper-cased, and only the letters A-Z and digits 0-9 kept.
    static QString normalizarPlaca(const QString &text);
    QCoro::Task<QList<QJsonObject>> listCaminhoes(std::optional<QString> query = std::nullopt);
    QCoro::Task<std::optional<QJsonObject>> findCaminhaoByPlaca(QString placa);
    QCoro::Task<QJsonObject> createCaminhao(CaminhaoInput caminhao);
    QCoro::Task<QJsonObject> updateCaminhao(QString id, CaminhaoInput caminhao);
    QCoro::Task<bool> softDeleteCaminhao(QString id);
    // `tipo` is "caminhoes" or "carros".
    QCoro::Task<QList<QJsonObject>> listFipeMarcas(QString tipo);
    QCoro::Task<QList<QJsonObject>> listFipeModelos(QString marca, QString tipo);
    QCoro::Task<QList<QJsonObject>> listFipeAnos(QString marca, QString modelo, QString tipo);
    QCoro::Task<std::optional<QJsonObject>> consultarVeiculoPorPlaca(QString placa);

    // -- dumpsters, allocations and addresses (sales_local_data_source_dumpsters.h) --
    struct ResultadoOperacao;
    struct ResultadoCadastroEndereco;
    struct CacambaInput;
    struct CacambaChange;
    struct AlocacaoInput;
    struct EnderecoInput;
    QCoro::Task<QList<QJsonObject>> listCacambas();
    QCoro::Task<QList<QJsonObject>> listCacambasMapa();
    QCoro::Task<QList<QJsonObject>> listCacambasHistorico();
    QCoro::Task<QList<QJsonObject>> listEnderecos();
    // The same four reads, telling whether the service answered with a list
    // (an empty list is an answer; a failure is not).
    struct LeituraListaCacambas;
    QCoro::Task<LeituraListaCacambas> listCacambasReading();
    QCoro::Task<LeituraListaCacambas> listCacambasMapaReading();
    QCoro::Task<LeituraListaCacambas> listCacambasHistoricoReading();
    QCoro::Task<LeituraListaCacambas> listEnderecosReading();
    QCoro::Task<std::optional<QJsonObject>> createCacamba(CacambaInput cacamba);
    QCoro::Task<ResultadoOperacao> updateCacamba(qint64 id, QString status, CacambaChange change);
    QCoro::Task<std::optional<QJsonObject>> updateCacambaCorMarcador(qint64 id, QString cor);
    QCoro::Task<ResultadoOperacao> deleteCacamba(qint64 id);
    QCoro::Task<std::optional<QJsonObject>> alocarCacamba(AlocacaoInput alocacao);
    QCoro::Task<std::optional<QJsonObject>> finalizarCacamba(std::optional<qint64> alocacaoId,
                                                             std::optional<qint64> cacambaId, QDateTime dataRetirada,
                                                             QString observacao);
    QCoro::Task<ResultadoOperacao> deleteCacambaAlocacao(qint64 id);
    QCoro::Task<ResultadoCadastroEndereco> createEndereco(EnderecoInput endereco);
    QCoro::Task<std::optional<QJsonObject>> updateEndereco(qint64 id, EnderecoInput endereco);
    QCoro::Task<ResultadoOperacao> deleteEndereco(qint64 id);
    // The message of an address registration's refusal: from the failure's
    // answer body, or else from `resposta`; none when the code is not one the
    // registration knows.
    static std::optional<QString> mensagemErroCadastroEndereco(const std::optional<ApiFailure> &failure,
                                                               const QJsonValue &resposta = QJsonValue());

    // -- employees, payments, reminders and forecasts (sales_local_data_source_employees.h) --
    struct FetchEmployeesOptions;
    struct EmployeePaymentInput;
    struct EmployeePaymentChange;
    QCoro::Task<QList<QJsonObject>> fetchEmployees(int limit);
    QCoro::Task<QList<QJsonObject>> fetchEmployees(int limit, FetchEmployeesOptions options);
    // The same page, or none when the service refused it or its answer is no
    // list, so a list's owner can tell a failure from an empty page.
    QCoro::Task<std::optional<QList<QJsonObject>>> fetchEmployeesPage(int limit, FetchEmployeesOptions options);
    QCoro::Task<bool> upsertEmployee(std::optional<qint64> codigo, QVariantMap dados);
    // None when deleted; otherwise the text to show.
    QCoro::Task<std::optional<QString>> deleteEmployee(qint64 codigo);
    QCoro::Task<QJsonObject> fetchEmployeeReminders();
    QCoro::Task<bool> markReminderPaid(qint64 lembreteId);
    QCoro::Task<QList<QJsonObject>> fetchEmployeePaymentsFor(qint64 codigo);
    // The caller makes `idempotencyKey` when the user confirms the payment and
    // passes the same key to every retry of that action.
    QCoro::Task<bool> addEmployeePayment(qint64 codigo, EmployeePaymentInput payment,
                                         std::optional<QString> idempotencyKey = std::nullopt);
    QCoro::Task<bool> editEmployeePayment(qint64 codigo, QString paymentId, EmployeePaymentChange change);
    QCoro::Task<bool> deleteEmployeePayment(qint64 codigo, QString paymentId);
    QCoro::Task<std::optional<QJsonObject>> fetchRegraPagamento(qint64 codigo);
    QCoro::Task<std::optional<QJsonObject>> saveRegraPagamento(qint64 codigo, QJsonObject regra);
    QCoro::Task<std::optional<QJsonObject>> fetchPrevisaoPagamento(qint64 codigo);
    QCoro::Task<QList<QJsonObject>> fetchHistoricoPrevisaoPagamento(qint64 codigo);
    // One record of the employee-payments month list.
    static EmployeePaymentEntry readEmployeePaymentEntry(const QJsonObject &record);

    // -- time clock (sales_local_data_source_time_clock.h) --
    struct PontoStatusChange;
    struct PontoImportUpload;
    // The period bounds are texts the caller prepares; empty ones are not sent.
    QCoro::Task<QList<QJsonObject>> fetchPontoRegistros(QString dataInicio, QString dataFim, int limit,
                                                        std::optional<qint64> codigoFuncionario = std::nullopt);
    // The number of punches the service inserted (0 also when the upload failed).
    QCoro::Task<int> importPontoRegistros(QList<QJsonObject> registros);
    // The same upload, telling a refused or lost one from one that inserted nothing.
    QCoro::Task<PontoImportUpload> importPontoRegistrosResult(QList<QJsonObject> registros);
    QCoro::Task<std::optional<QJsonObject>> registrarPontoManual(qint64 codigoFuncionario, QDateTime dataHora,
                                                                 QString motivo);
    QCoro::Task<std::optional<QJsonObject>> alterarStatusPontoRegistro(PontoStatusChange change);
    // The warning to show before an invalidation; none when the day stays consistent.
    QCoro::Task<std::optional<QString>> consultarConsistenciaInvalidacao(qint64 registroId);
    QCoro::Task<std::optional<QJsonObject>> confirmarInvalidacaoPontoRegistro(qint64 registroId,
                                                                              std::optional<QString> observacao);
    QCoro::Task<std::optional<QJsonObject>> fetchPontoRegistroHistorico(qint64 registroId);
    QCoro::Task<std::optional<QJsonObject>> fetchResumoInvalidacoesPonto(std::optional<qint64> codigoFuncionario,
                                                                         QDateTime inicio, QDateTime fim);
    QCoro::Task<std::optional<PontoJornadaConfig>> fetchPontoJornada();
    QCoro::Task<bool> savePontoJornada(QJsonObject jornada);
    QCoro::Task<std::optional<PontoEscalaConfig>> fetchPontoEscala(qint64 codigoFuncionario);
    QCoro::Task<bool> savePontoEscala(QJsonObject escala);
    QCoro::Task<QList<QJsonObject>> fetchPontoDispositivos();
    QCoro::Task<std::optional<QJsonObject>> upsertPontoDispositivo(QJsonObject dispositivo);
    QCoro::Task<bool> deletePontoDispositivo(qint64 dispositivoId);
    QCoro::Task<QList<QJsonObject>> fetchPontoVinculos(std::optional<qint64> codigoFuncionario = std::nullopt);
    QCoro::Task<std::optional<QJsonObject>> upsertPontoVinculo(QJsonObject vinculo);

public:
    // ----- money side: cash desk, payments, payees, clients, credit, finance -----

    // -- cash sessions and movements (sales_local_data_source_cash.h) --
    // The four reads never fail: without a readable answer they give the closed,
    // empty or zero record marked `unavailable`.
    QCoro::Task<CashSessionStatus> fetchCashSessionStatus(std::optional<qint64> userId);
    QCoro::Task<> openCashSession(qint64 userId, QString userName, double openingBalance);
    QCoro::Task<> closeCashSession(qint64 sessionId, double closingBalance);
    QCoro::Task<CashSessionHistory> fetchCashSessionHistory(QDate start, QDate end, int limit);
    QCoro::Task<CashMovementList> fetchCashMovements(QDate start, QDate end);
    QCoro::Task<CashSummary> fetchCashSummary(QDate start, QDate end);
    // The caller makes `idempotencyKey` when the user records the movement and
    // passes the same key to every retry of that action.
    QCoro::Task<> registerCashMovement(QString movementType, double value, QString userName,
                                       std::optional<QString> note, std::optional<QString> idempotencyKey);
    // The service's answer or refusal (its code in `error`); none without one.
    QCoro::Task<std::optional<QJsonObject>> estornarCashMovement(qint64 movementId, QString reason);
    QCoro::Task<std::optional<QJsonObject>> updateCashMovementObservacao(qint64 movementId, QString note);

    // -- payment lookup by code, confirmation, purchase review, receivables, table prices (sales_local_data_source_payments.h) --
    QCoro::Task<CaixaPaymentLookup> lookupPaymentByAuthCode(QString code);
    QCoro::Task<CaixaPaymentLookup> lookupPaymentById(qint64 paymentId);
    struct CashPaymentConfirmation;
    QCoro::Task<QJsonObject> confirmCashPayment(CashPaymentConfirmation confirmation);
    struct CashPurchaseReview;
    struct CashPurchaseReviewResult;
    QCoro::Task<CashPurchaseReviewResult> reviewCashPurchase(CashPurchaseReview review);
    QCoro::Task<QList<CashReceivable>> fetchCashReceivables(QString status, std::optional<QDate> start,
                                                            std::optional<QDate> end, QString cliente,
                                                            QString numeroVenda);
    QCoro::Task<CashReceivableDetails> fetchCashReceivableDetails(qint64 paymentId);
    // Material id to its table price; none where the table has no price above 0.
    using TablePrices = QMap<qint64, std::optional<double>>;
    QCoro::Task<TablePrices> fetchPrecosTabelaPedido(QList<qint64> materialIds, QString orderNumber);
    QCoro::Task<TablePrices> fetchPrecosTabelaClientePagamento(qint64 clienteId, QList<qint64> materialIds,
                                                               qint64 pagamentoId);
    // The clients linked to a payee, as sent; never fails.
    QCoro::Task<QList<QJsonObject>> fetchClientesTabelaDoPagamento(qint64 pagamentoId);

    // -- payees, bank accounts, PIX keys, documents and photo (sales_local_data_source_payees.h) --
    // A payee is the service's JSON object, copied. Ids of 0 or less are never
    // sent: such a call answers its empty value at once.
    struct UsuariosPagamentoQuery;
    struct UsuarioPagamentoDados;
    struct UsuarioPagamentoDesafio;
    struct ContaBancariaInput;
    struct ChavePixInput;
    // None for any failure.
    QCoro::Task<std::optional<QJsonObject>> getUsuarioPagamento(qint64 id);
    // Request errors propagate; an answer of another shape fails with a state error.
    QCoro::Task<UsuariosPagamentoListResult> listUsuariosPagamentoComTotais(UsuariosPagamentoQuery query);
    QCoro::Task<QList<QJsonObject>> listUsuariosPagamento(UsuariosPagamentoQuery query);
    // Refusals as the typed failures of the payee save (the duplicate
    // challenge, the document held by another payee) or a user-facing message.
    QCoro::Task<std::optional<QJsonObject>> createUsuarioPagamento(UsuarioPagamentoDados dados,
                                                                   UsuarioPagamentoDesafio desafio);
    QCoro::Task<std::optional<QJsonObject>> createUsuarioPagamento(UsuarioPagamentoDados dados);
    QCoro::Task<std::optional<QJsonObject>> updateUsuarioPagamento(qint64 id, UsuarioPagamentoDados dados);
    // False for any failure.
    QCoro::Task<bool> deleteUsuarioPagamento(qint64 id);
    // The saved address; request errors propagate.
    QCoro::Task<std::optional<QJsonObject>> saveUsuarioPagamentoEndereco(qint64 id, QJsonObject endereco);
    // Whether the CPF/CNPJ belongs to another payee than `ignorarId`.
    QCoro::Task<UsuarioPagamentoDocumentoCheck> verificarDocumentoUsuarioPagamento(
        QString document, std::optional<qint64> ignorarId = std::nullopt);
    // The payee with the new account; a refusal fails with the service's message.
    QCoro::Task<std::optional<QJsonObject>> addContaToUsuario(qint64 usuarioId, ContaBancariaInput conta);
    // The markers and removals answer none for any failure.
    QCoro::Task<std::optional<QJsonObject>> setContaPrincipal(qint64 contaId);
    QCoro::Task<std::optional<QJsonObject>> deleteContaFromUsuario(qint64 contaId);
    // A key held by another payee fails with ChavePixVinculadaException, a key
    // of another document with ChavePixDocumentoDivergeException.
    QCoro::Task<std::optional<UsuarioPagamentoPixAdicionado>> addPixToUsuario(qint64 usuarioId, ChavePixInput chave);
    QCoro::Task<std::optional<QJsonObject>> updatePixOnUsuario(qint64 pixId, ChavePixInput chave);
    QCoro::Task<std::optional<QJsonObject>> setPixPrincipal(qint64 pixId);
    QCoro::Task<std::optional<QJsonObject>> deletePixFromUsuario(qint64 pixId);
    // Documents and photo let request errors through.
    QCoro::Task<std::optional<QJsonObject>> uploadUsuarioPagamentoDocumento(qint64 usuarioId, QByteArray bytes,
                                                                            QString fileName, QString contentType);
    QCoro::Task<bool> deleteUsuarioPagamentoDocumento(qint64 documentoId);
    QCoro::Task<std::optional<QByteArray>> fetchUsuarioPagamentoDocumentoBytes(qint64 documentoId);
    QCoro::Task<bool> uploadUsuarioPagamentoFoto(qint64 usuarioId, QByteArray bytes, QString fileName);
    QCoro::Task<bool> deleteUsuarioPagamentoFoto(qint64 usuarioId);

private:
    struct PayeeCalls;
    // Always throws: the typed failure or the message of a refused payee save.
    [[noreturn]] static void throwUsuarioPagamentoSaveError(const ApiFailure &failure);
    // The challenge of a 428 answer; none when it lacks its id or its code.
    static std::optional<UsuarioPagamentoSuspectDuplicateException> parseSuspectDuplicateResponse(
        const QJsonObject &body);
    // The stored form of a document or phone; none when that is empty.
    static std::optional<QString> digitsOnlyForUsuarioPagamento(const QString &text);

public:

    // -- saved payment data, PIX policy and sessions, banks, company-number lookup (sales_local_data_source_payment_data.h) --
    // Saved rows, the policy and the session answers are the service's JSON
    // objects, copied.
    // The rows of the search (`limit` below 1 asks for 500, at most 1000); a
    // payment type other than "pix" or "banco" is not sent.
    QCoro::Task<QList<QJsonObject>> listSavedPix(int limit, QString query,
                                                 std::optional<QString> paymentType = std::nullopt);
    // The same search; none when it failed (no answer, or not the rows).
    QCoro::Task<std::optional<QList<QJsonObject>>> searchSavedPix(int limit, QString query,
                                                                  std::optional<QString> paymentType = std::nullopt);
    QCoro::Task<std::optional<QJsonObject>> lookupSavedPixByKey(QString key,
                                                                std::optional<QString> keyType = std::nullopt);
    QCoro::Task<std::optional<QJsonObject>> getPixCadastroPolicy();
    // False for a refusal, a failure or a refused write confirmation.
    QCoro::Task<bool> savePixCadastroPolicy(QJsonObject policy);
    // A refusal with a body fails with a user message; one without, with the
    // request error.
    QCoro::Task<std::optional<QJsonObject>> criarSessaoClientePix(std::optional<qint64> usuarioPagamentoId);
    QCoro::Task<std::optional<QJsonObject>> consultarSessaoClientePix(QString token);
    QCoro::Task<std::optional<QJsonObject>> cancelarSessaoClientePix(QString token);
    // Asked of the public service once per program run; the common banks when
    // it cannot be asked.
    QCoro::Task<QStringList> fetchRegisteredBanks();
    // None for an invalid number and for a numeric one the public service does
    // not know; a record with an empty name for such an alphanumeric one.
    QCoro::Task<std::optional<CnpjDadosBeneficiario>> consultarDadosCnpj(QString cnpj);
    // How the bank list and the company lookup read the public service.
    static QString bankDisplayNameFromRaw(const QString &raw);
    static bool nonRetailBankToken(const QString &displayName);
    static std::optional<QString> enderecoCampoFromCnpjApiRow(const QJsonObject &row, const char *key);
    static std::optional<QString> telefoneDigitsFromCnpjApiRow(const QJsonObject &row);


    // -- clients, suppliers and partners (sales_local_data_source_clients.h) --
    struct ClientSummaryQuery;
    QCoro::Task<QList<ContactSummary>> fetchClientSummaries();
    QCoro::Task<QList<ContactSummary>> fetchClientSummaries(ClientSummaryQuery query);
    // The client's fields under fixed keys (all 22, or the few a matching
    // summary gives); empty when no client matches the key (an id, a code or a
    // name).
    QCoro::Task<QMap<QString, QString>> fetchClientDetail(QString key);
    struct UpsertClientOptions;
    // The fields by their map keys ("nome", "codigo", "documento", ...); none
    // is sent as null.
    QCoro::Task<bool> upsertClient(QMap<QString, std::optional<QString>> fields);
    QCoro::Task<bool> upsertClient(QMap<QString, std::optional<QString>> fields, UpsertClientOptions options);
    QCoro::Task<bool> deleteClient(QString key);
    // None when the service did not hand out a code.
    QCoro::Task<std::optional<QString>> fetchNextClientCode();
    QCoro::Task<std::optional<qint64>> resolveClientPagamentoId(QString key);
    QCoro::Task<QStringList> fetchClients();
    QCoro::Task<QStringList> fetchSuppliers();
    QCoro::Task<QStringList> fetchPartners();
    QCoro::Task<bool> upsertPartner(QString name, std::optional<QString> idempotencyKey = std::nullopt);
    struct PartnerSettlement;
    QCoro::Task<OrderSubmissionResult> submitPartnerTransaction(PartnerSettlement settlement);
    // One element of the client list; none for an element that is skipped.
    static std::optional<ContactSummary> readContactSummary(const QJsonValue &element);

    // -- client account and credit (sales_local_data_source_client_account.h) --
    struct ClientAccountQuery;
    QCoro::Task<std::optional<ClientAccountStatement>> fetchClientAccountCurrent(QString key);
    QCoro::Task<std::optional<ClientAccountStatement>> fetchClientAccountCurrent(QString key,
                                                                                ClientAccountQuery query);
    // Kinds "ADIANTAMENTO" (with a term), "PAGAMENTO_CLIENTE", "AJUSTE_POSITIVO",
    // "AJUSTE_NEGATIVO". The caller makes `idempotencyKey` when the user saves
    // the entry and passes the same key to every retry of that action.
    QCoro::Task<std::optional<ClientAccountEntryCreateResult>> createClientAccountEntry(
        QString key, QString tipoMovimento, double valor, std::optional<QString> observacao,
        std::optional<int> prazoDias, std::optional<QString> idempotencyKey = std::nullopt);
    // The new balance.
    QCoro::Task<std::optional<double>> deleteClientAccountEntry(QString key, qint64 entryId);
    // The service's answer; on a refusal with an error object, that object
    // (its "error", "mensagem" or "message" is the text to show).
    QCoro::Task<std::optional<QJsonObject>> estornarClientAccountEntry(QString key, qint64 entryId, QString motivo);
    // Settles the entry against a purchase order; the key as for a new entry.
    QCoro::Task<std::optional<QJsonObject>> abateClientAccountEntry(QString key, qint64 entryId,
                                                                    std::optional<QString> observacao,
                                                                    std::optional<QString> pedidoId, double valor,
                                                                    std::optional<QString> idempotencyKey = std::nullopt);
    QCoro::Task<std::optional<CreditoPerfilCliente>> fetchCreditoPerfilCliente(QString key);
    // The empty timeline on any failure.
    QCoro::Task<CreditoEventosTimeline> fetchCreditoEventosTimeline(QString key);
    QCoro::Task<std::optional<CreditoConcessaoSimulacao>> simulateCreditoConcessao(QString key,
                                                                                   std::optional<QString> finalidade,
                                                                                   QString tipoMovimento,
                                                                                   double valor);
    QCoro::Task<std::optional<CreditoConcessaoSimulacao>> registrarCreditoSolicitacao(
        QString key, std::optional<QString> decisaoOperador, std::optional<QString> finalidade,
        std::optional<QString> motivoOverride, QString tipoMovimento, double valor);
    QCoro::Task<bool> vincularCreditoSolicitacao(QString key, qint64 movimentoId, qint64 solicitacaoId);


    // -- finance, audit log and company (sales_local_data_source_finance.h) --
    // The totals of a period (a missing start is 1 January, a missing end 31
    // December of the current year). When the service cannot give them they are
    // made up from the latest orders and marked `estimated`. Once `stop` is
    // cancelled the read sends nothing more and answers an empty estimate.
    QCoro::Task<FinanceSnapshot> fetchFinanceSnapshot(std::optional<QDateTime> start, std::optional<QDateTime> end,
                                                      int limit = 500, std::shared_ptr<CancelToken> stop = {});
    QCoro::Task<QJsonObject> fetchFinancePerformance();
    // The same read, telling whether the service answered (the all-zero
    // figures when it did not), so that a failure never reads as an empty stock.
    struct FinancePerformanceReading;
    QCoro::Task<FinancePerformanceReading> fetchFinancePerformanceReading();
    QCoro::Task<QList<FinanceClientEntry>> fetchFinanceClientEntries();
    QCoro::Task<QList<EmployeePaymentEntry>> fetchEmployeePayments(int year, std::optional<int> month = std::nullopt);
    // The same list, or none when the service refused it, so that a failure
    // never reads as a year without payments.
    QCoro::Task<std::optional<QList<EmployeePaymentEntry>>>
    fetchEmployeePaymentsOrNone(int year, std::optional<int> month = std::nullopt);
    struct AuditLogFilters;
    // One page of at most 100 entries ("itens", "total", "somenteLeitura",
    // "tabelaDisponivel", and "mensagem" to show when there is one). A page the
    // user may not read has "semPermissao" true.
    QCoro::Task<QJsonObject> fetchAuditLog();
    QCoro::Task<QJsonObject> fetchAuditLog(AuditLogFilters filters);
    QCoro::Task<std::optional<QJsonObject>> getEmpresaLogada();

private:
    // The tenant code as "codigo_cliente" and "codigo"; empty without one.
    QList<QPair<QString, QString>> financeQueryCodigoParams() const;

public:

    // ===== end of the endpoint families =====

    // What the endpoint families share inside the client (sales_local_data_source_state.h).
    struct InstanceState;
    struct Impl;

private:
    std::shared_ptr<Impl> m_impl;
};

}  // namespace qv
