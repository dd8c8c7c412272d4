#pragma once

#include "core/async/shared_run.h"
#include "core/state/notifier.h"
#include "core/state/scope_lifetime.h"
#include "domain/entities/order_submission_result.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/state/partner_simulation.h"
#include "presentation/features/sales/state/sales_order_editing.h"
#include "presentation/features/sales/state/sales_state.h"
#include "utils/purchase_price_vigente.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace qv {

class AppScope;
struct ItemPedidoImagemDono;

// The optional parts of a new purchase line: the material's sale price, and
// whether the line is photographed (pularCapturaDvr skips it: a line imported
// from a scale-operator operation) and with a quantity typed without the scale.
struct SalesPurchaseLineOptions {
    std::optional<double> saleUnitPrice;
    bool pularCapturaDvr = false;
    bool quantidadeManualSemBalanca = false;
};

// The same for a sale line.
struct SalesSaleLineOptions {
    bool pularCapturaDvr = false;
    bool quantidadeManualSemBalanca = false;
};

// A line's weight discount as a change gives it; none keeps what the line has.
struct SalesLineDiscount {
    std::optional<double> pesoBruto;
    std::optional<double> descontoPeso;
    std::optional<ItemPesoDescontoTipo> tipoDesconto;
    bool quantidadeManualSemBalanca = false;
};

// The controller of the operation window: the one writer of its SalesState.
// It loads the next order number, the catalogue and the price tables, keeps the
// purchase, sale and partner lines with their counterparties, prices the
// purchase lines from the counterparty's table, and submits the finished
// operation exactly once. Every change is a new state set through the notifier;
// screens rebuild on changed().
//
// An entry of the session scope: a logout or a unit switch destroys it with
// everything it holds, so nothing of one tenant reaches the next.
class SalesController : public Notifier<SalesState> {
    Q_OBJECT
public:
    static constexpr ScopeLifetime kScopeLifetime = ScopeLifetime::session;

    // Reads its lists again (loadInitialData(true)) whenever the scope's
    // data-refresh counter moves, once it has started reading them.
    explicit SalesController(AppScope &scope);
    explicit SalesController(SalesLocalDataSource dataSource);
    ~SalesController() override;

    // ----- loading and prices -----

    // Loads the next order number, the catalogue and the price data, all
    // requested together. Calls made while a load runs join it; with force a
    // call loads again after it. The first load also restores the drafts.
    QCoro::Task<> loadInitialData(bool force = false);
    QCoro::Task<> refreshMaterialsAndPricing();
    QCoro::Task<> refreshCounterpartyPriceTable(std::optional<QString> name);
    QCoro::Task<> refreshCounterpartyPricing(std::optional<QString> name);

    void selectSupplier(std::optional<QString> name);
    void selectClient(std::optional<QString> name);
    void selectPartner(std::optional<QString> name);
    // A supplier whose id and table the caller already knows.
    void selecionarFornecedorCompraPorId(qint64 supplierId, const QString &supplierName, const QString &tableName);

    // The counterparty names of the service; an empty list on any failure.
    QCoro::Task<QStringList> fetchSuppliers();
    QCoro::Task<QStringList> fetchClients();
    QCoro::Task<QStringList> fetchPartners();

    // Records an assignment made elsewhere without reloading.
    void updateInMemoryAssignment(const QString &counterparty, const QString &tableName);

    using PriceFunction = std::function<std::optional<double>(const QString &materialName,
                                                              std::optional<qint64> materialId)>;
    void recalcularPrecosCompra(const PriceFunction &priceFor);

    // The purchase price in force of a material in the active table, from the
    // index built when the tables were loaded.
    double purchasePriceFor(const QString &materialName, std::optional<qint64> materialId) const;
    const PurchasePriceIndex &priceIndex() const { return m_priceIndex; }

    // ----- lines -----

    QString addPurchaseLine(const QString &material, std::optional<qint64> materialId, double quantity,
                            double unitPrice, SalesPurchaseLineOptions options = {});
    QString addSaleLine(const QString &material, std::optional<qint64> materialId, double quantity,
                        double unitPrice, SalesSaleLineOptions options = {});
    void addPartnerLine(const QString &material, std::optional<qint64> materialId, double purchaseUnitPrice,
                        double quantity, double saleUnitPrice);

    void updatePurchaseLine(const QString &id, const QString &material, std::optional<qint64> materialId,
                            bool recapturar, double quantity, double saleUnitPrice, double unitPrice,
                            SalesLineDiscount discount = {});
    void updateSaleLine(const QString &id, const QString &material, std::optional<qint64> materialId,
                        bool recapturar, double quantity, double unitPrice, SalesLineDiscount discount = {});
    void updatePartnerLine(const QString &id, const QString &material, std::optional<qint64> materialId,
                           double purchaseUnitPrice, double quantity, double saleUnitPrice);
    void removePurchaseLine(const QString &id);
    void removeSaleLine(const QString &id);
    void removePartnerLine(const QString &id);
    void movePurchaseLineUp(const QString &id);
    void movePurchaseLineDown(const QString &id);
    void moveSaleLineUp(const QString &id);
    void moveSaleLineDown(const QString &id);
    // Clamped to 0..1.
    void updatePartnerShare(double share);

    // ----- submission -----

    struct PurchaseFinalization {
        std::optional<QString> balanceiroCodigo;
        QString bankAccount;
        QString bankAccountType;
        QString bankAgency;
        QString bankCode;
        QString bankContact;
        QString bankName;
        QDateTime timestamp;
        std::optional<qint64> pagamentoId;
        QString pixContact;
        QString pixCpfCnpj;
        QString pixKey;
        QString pixKeyType;
        QString pixName;
        std::optional<qint64> responsavelTrouxePagamentoId;
        bool restrictedPurchase = false;

        bool operator==(const PurchaseFinalization &other) const = default;
    };
    // Each fails with a SalesSubmissionException whose message is for the user.
    QCoro::Task<OrderSubmissionResult> finalizePurchase(PurchaseFinalization input);
    // An earlier purchase attempt that was not stored still holds its key for
    // the supplier and lines now on screen: finalizing with the same values
    // retries it under that key.
    bool hasPendingPurchaseAttempt() const;
    // Finalizing with input now would be another decision than the pending
    // attempt's, whose answer never arrived (or was a failure of the
    // service): a new key, while the first attempt may have been stored.
    bool purchaseInputLeavesUnansweredAttempt(const PurchaseFinalization &input) const;
    // Passes ProvisionalRequiredException on unchanged.
    QCoro::Task<OrderSubmissionResult> finalizeSale(std::optional<QString> balanceiroCodigo, QDateTime timestamp,
                                                    std::optional<QDate> dueDate, bool isPermuta,
                                                    std::optional<int> prazoDias);
    // The same sale again, allowed to take stock below zero: a decision of its
    // own, with its own idempotency key.
    QCoro::Task<OrderSubmissionResult> finalizeSaleAllowNegative(std::optional<QString> balanceiroCodigo,
                                                                 QDateTime timestamp, std::optional<QDate> dueDate,
                                                                 bool isPermuta, std::optional<int> prazoDias);
    QCoro::Task<OrderSubmissionResult> finalizePartnerTransaction(QList<QJsonObject> expenses,
                                                                  QJsonObject simulation);

    // A submission holds the operation.
    bool finalizationLocked() const { return m_finalizationLocked; }

    // The editing number of each flow: set when a stored order of that flow is
    // being edited.
    bool isEditingPurchase() const;
    bool isEditingSale() const;
    bool isEditingPartner() const;

    // The normalised counterparty key: trimmed and in lower case.
    static QString normalizeCounterparty(const std::optional<QString> &name);
    // Empty, "não identificado" or "nao identificado" (any case).
    static bool isUnknownCounterparty(const QString &name);

Q_SIGNALS:
    // A photo upload after a save ended (tests, and screens that show photo state).
    void photoUploadFinished();

private:
    // What a finalize decision was made on: a retry of the same decision (same
    // counterparty, lines and, for a purchase, the same payment destination,
    // date, who brought, link and mode) carries the same key; any change is a
    // new one.
    struct PendingKey {
        QString key;
        QString counterparty;
        qint64 counterpartyId = 0;
        QList<PurchaseLine> purchases;
        QList<SaleLine> sales;
        QList<PartnerLine> partnerLines;
        bool allowNegativeStock = false;
        std::optional<QString> editingOrderNumber;
        std::optional<PurchaseFinalization> purchase;
        // A partner operation's expenses, simulation and share: a retry that
        // changed them is another decision.
        QJsonObject partnerTerms;

        bool sameDecision(const PendingKey &other) const;
    };

    void setAndIndex(SalesState next);
    QCoro::Task<> loadBody(bool restoreDrafts);
    QCoro::Task<> loadPricingData();
    void applyPricingData(const SalesLocalDataSource::PricedCatalogue &priced, QMap<QString, QString> assignments);
    QString resolvePriceTableFor(const std::optional<QString> &name) const;
    QString resolvePriceTableFor(const std::optional<QString> &name, const PriceTableMap &tables,
                                 const QMap<QString, QString> &assignments) const;
    QCoro::Task<> refreshPriceTableFromCounterparty(std::optional<QString> name);
    // Runs the step after the current event, in the order queued.
    void queue(std::function<void()> step);
    void queuePurchaseDraft();
    void queueSaleDraft();

    void capturarImagensLinha(const QString &lineId, bool quantidadeManualSemBalanca);
    QCoro::Task<> runLineCapture(QString lineId, bool quantidadeManualSemBalanca);
    void swapPurchaseLines(qsizetype i, qsizetype j);
    void swapSaleLines(qsizetype i, qsizetype j);

    // The counterparty's id on the service, found by its name (created when
    // unknown and asked to); none when the service answered and no id came of
    // it. A search the service left unanswered, or answered with a failure of
    // its own, throws that failure (an ApiFailure).
    QCoro::Task<std::optional<qint64>> resolveCounterpartyIdByName(QString name, bool allowCreateUnknown = false,
                                                                   QString unknownType = QStringLiteral("cliente"));
    // The submission awaited while the finalization is held: released however
    // it ended (while the controller lives), then its result or its error
    // passed on as they were.
    QCoro::Task<OrderSubmissionResult> releasingFinalization(QCoro::Task<OrderSubmissionResult> submission);
    QCoro::Task<OrderSubmissionResult> submitPurchase(PurchaseFinalization input);
    // The sale's client by its name (created when unknown); throws when the
    // controller went away meanwhile, the client has no id or the service
    // could not be asked.
    QCoro::Task<qint64> resolveSaleClientId(QString clientName);
    QCoro::Task<OrderSubmissionResult> submitSale(std::optional<QString> balanceiroCodigo, QDateTime timestamp,
                                                  std::optional<QDate> dueDate, bool isPermuta,
                                                  std::optional<int> prazoDias);
    QCoro::Task<OrderSubmissionResult> submitSaleAllowingNegative(std::optional<QString> balanceiroCodigo,
                                                                  QDateTime timestamp, std::optional<QDate> dueDate,
                                                                  bool isPermuta, std::optional<int> prazoDias);
    QCoro::Task<OrderSubmissionResult> performSaleSubmission(bool allowNegativeStock,
                                                             std::optional<QString> balanceiroCodigo,
                                                             QDateTime timestamp, std::optional<QDate> dueDate,
                                                             bool isPermuta, std::optional<int> prazoDias,
                                                             QString clientName, qint64 clientId);
    QCoro::Task<OrderSubmissionResult> submitPartner(QList<QJsonObject> expenses, QJsonObject simulation);
    QCoro::Task<> atribuirPagamentoPadraoSeAusente(qint64 supplierId, QString supplierName,
                                                   std::optional<qint64> pagamentoId);
    QCoro::Task<> atribuirPagamentoPadraoClienteNaCompra(std::optional<QString> clientName,
                                                         std::optional<qint64> pagamentoId);
    QCoro::Task<> atribuirPagamentoPadrao(qint64 counterpartyId, QString fallbackName, qint64 pagamentoId);
    QCoro::Task<> concluirCompraGravada(qint64 supplierId, QString supplierName, std::optional<QString> clientName,
                                        std::optional<qint64> pagamentoId);
    void lockFinalization();
    void liberarFinalizacaoOperacao();
    void resetPurchaseFlow();
    void resetSaleFlow();
    void resetPartnerFlow();
    // After a new order was stored: its photos completed, noted and uploaded.
    void agendarEnvioImagensPosFinalizacao(QStringList lineIds, OrderSubmissionResult result,
                                           ItemPedidoImagemDono owner);
    // The lines with photos (taken, or being taken by this controller) of an
    // order just stored, for the queue's note made before anything else.
    QStringList linesWithPhotos(const QStringList &lineIds) const;
    void reloadInBackground();

    SalesLocalDataSource m_dataSource;
    SharedRun m_initialLoad;
    bool m_loadingInitialData = false;
    bool m_initialDataLoaded = false;
    bool m_finalizationLocked = false;
    std::optional<qint64> m_cachedSupplierId;
    std::optional<QString> m_cachedSupplierName;
    // The idempotency key of each flow's pending finalize decision, with what
    // the decision was made on; a retry of the same decision reuses it.
    std::unique_ptr<PendingKey> m_purchaseIdempotencyKey;
    // The pending purchase attempt's outcome is unknown: its answer never
    // arrived, or the service failed (it may have stored the order).
    bool m_purchaseAttemptUnanswered = false;
    std::unique_ptr<PendingKey> m_saleIdempotencyKey;
    std::unique_ptr<PendingKey> m_partnerIdempotencyKey;
    // The stored partner order deleted to be written again, while its new
    // version is not yet stored: a retry does not delete again.
    std::optional<QString> m_partnerOrderDeletedForRewrite;
    // A stored partner operation as it was loaded for editing: what a
    // rewrite that failed after its delete writes back.
    struct StoredPartnerOperation {
        QString number;
        QString partner;
        QList<PartnerLine> lines;
        QList<QJsonObject> expenses;
        QJsonObject simulation;
        double share = 0.5;
        std::optional<QDateTime> time;
    };
    std::optional<StoredPartnerOperation> m_partnerStoredOperation;
    // Writes the stored operation back under its number after a failed
    // rewrite; true when the service took it.
    QCoro::Task<bool> restoreStoredPartnerOperation();
    PurchasePriceIndex m_priceIndex;
    // Position in state().materials of the first material with each id and name.
    QHash<QString, qsizetype> m_materialById;
    QHash<QString, qsizetype> m_materialByName;

    // ===== drafts and editing of stored orders (sales_controller_drafts.cpp,
    // sales_controller_editing.cpp) =====
public:
    // Drops a line's pending photos and tells the rows to rebuild.
    QCoro::Task<> prepararEdicaoLinhaComImagens(QString lineId);
    // Both restored flags back to false, once the window told the user.
    void consumeRestoredDraftFlags();

    // Loads a stored order into the lines of its flow as an editing session;
    // false when there was nothing to load (the state is then untouched).
    // `order` is what the caller already has ("header" and the items).
    QCoro::Task<bool> loadOrderForEditing(QString orderNumber, QJsonObject order);
    // The stored order as {"header", "items"}; none when it cannot be read.
    QCoro::Task<std::optional<QJsonObject>> fetchOrderForEditing(QString orderNumber);
    // A clean operation in all three flows (keeping the next order number, the
    // materials and the price tables); both drafts are removed right after.
    void resetAll();
    // Empties the sale lines; the client and the editing session stay.
    void clearSales();

private:
    QCoro::Task<> restoreTemporaryDrafts();
    QCoro::Task<> persistPurchaseDraft();
    QCoro::Task<> persistSaleDraft();
    QCoro::Task<> clearPurchaseDraft();
    QCoro::Task<> clearSaleDraft();

    using EditedLineRef = SalesOrderEditing::SentLine;
    static QList<EditedLineRef> editedLineRefs(const QList<PurchaseLine> &lines);
    static QList<EditedLineRef> editedLineRefs(const QList<SaleLine> &lines);
    // After the update of an edited order: the photos of its lines that were
    // photographed in this edit go to their stored items.
    void agendarEnvioImagensPedidoEditado(QList<EditedLineRef> lines, qint64 orderNumber, ItemPedidoImagemDono owner);
    // The lines of an edited order photographed in this edit.
    QStringList photographedInEdit(const QList<EditedLineRef> &lines) const;
    // The photos of a stored order's lines: the missing ones taken, all of
    // them kept with the order, the stored items read when the answer did
    // not give them, and the upload. Photos whose items cannot be read yet
    // wait with their order for the next upload round.
    static QCoro::Task<> enviarFotosPedidoGravado(SalesLocalDataSource source, qint64 orderNumber,
                                                  QList<EditedLineRef> lines, QStringList withPhotos,
                                                  QList<InsertedOrderItem> stored, ItemPedidoImagemDono owner);
    // Lines whose photos were taken by this controller (their capture ran).
    QSet<QString> m_photographedLines;

    // ===== payees of the finalize dialog (sales_controller_payees.cpp) =====
public:
    // None on any failure.
    QCoro::Task<std::optional<QJsonObject>> getUsuarioPagamento(qint64 id);
    // The default payee of the counterparty's client record; failures reach the caller.
    QCoro::Task<std::optional<qint64>> resolvePagamentoIdForCounterparty(QString name);
    // The updated payee, or none; failures (the service's refusals) reach the caller.
    QCoro::Task<std::optional<QJsonObject>> addContaToUsuario(QString agencia, QString bancoCodigo, QString bancoNome,
                                                              QString conta, QString tipoConta, qint64 usuarioId);
    // The payee of the answer, or none; a key held by another payee fails with
    // ChavePixVinculadaException, and other failures reach the caller too.
    QCoro::Task<std::optional<QJsonObject>> addPixToUsuario(QString chavePix, QString tipoChavePix, bool transferir,
                                                            qint64 usuarioId, std::optional<qint64> usuarioOrigemId);
    QCoro::Task<std::optional<QJsonObject>> updatePixOnUsuario(QString chavePix, qint64 pixId, QString tipoChavePix,
                                                               bool transferir,
                                                               std::optional<qint64> usuarioOrigemId);
    // At most 60 payees; an empty list on any failure.
    QCoro::Task<QList<QJsonObject>> listUsuariosPagamento(QString query);
    // The saved payment data of a PIX key; none for a blank key or any failure.
    QCoro::Task<std::optional<QJsonObject>> lookupSavedPixByKey(QString key, QString keyType);
    // Saved PIX keys and accounts, at most 300; none when the search failed.
    QCoro::Task<std::optional<QList<QJsonObject>>> listSavedPix(QString query, std::optional<QString> paymentType);
    // The bank names; an empty list on any failure.
    QCoro::Task<QStringList> fetchRegisteredBanks();

private:
    // ===== end of drafts and editing =====

    // ===== material search of the line forms (sales_controller_material_search.cpp) =====
public:
    // At most `limit` active materials of the service's catalogue matching the
    // query. Fails with UserFacingException when the service gave no answer,
    // so the live search can fall back to its last good results.
    QCoro::Task<QList<MaterialItem>> searchMaterials(QString query, int limit = 25);
    // The price of a material in a price table ("purchase" or "sale"); none
    // when the service has none or fails.
    QCoro::Task<std::optional<double>> fetchMaterialPriceFromDb(MaterialItem material, QString priceType,
                                                                QString tableName);
    // The bytes of a material picture; none when it cannot be read.
    QCoro::Task<std::optional<QByteArray>> fetchMaterialPicture(QString url);
    // ===== end of material search =====

    // ===== purchase line pricing (sales_controller_purchase_lines.cpp) =====
public:
    // A purchase line whose unit price is not the table's.
    struct PurchasePriceDivergence {
        QString material;
        double informado = 0;
        double tabela = 0;

        bool operator==(const PurchasePriceDivergence &other) const = default;
    };

    // The price table of a counterparty: its own assignment when that table
    // still exists, else "Padrão" (the same rule that sets the active table).
    QString resolveCounterpartyPriceTableName(std::optional<QString> counterparty) const;
    // A material's unit price in a table (the preferred one when not blank,
    // else the active purchase table): the table's price above 0, else the
    // catalogue material's purchase price; none when the material is unknown.
    std::optional<double> resolveTableUnitPriceForMaterial(const QString &materialName,
                                                           std::optional<qint64> materialId,
                                                           const QString &preferredTableName = {}) const;
    // The purchase price in force of a catalogue material in the active table.
    double effectivePurchasePriceForItem(const MaterialItem &material) const;
    // The catalogue material of a purchase line: by id, else by name (case ignored).
    std::optional<MaterialItem> resolveMaterialForPurchaseLine(const PurchaseLine &line) const;
    // The purchase lines whose unit price differs from the supplier's table by
    // more than 0.009, in line order; lines without a table price never do.
    QList<PurchasePriceDivergence> collectPurchasePriceDivergences() const;
    // The table the divergence check compares with: the supplier's, or "Padrão".
    QString purchaseDivergenceTableName() const;
    // The clients linked to a payee, with their price tables; an empty list on
    // any failure.
    QCoro::Task<QList<QJsonObject>> fetchClientesTabelaDoPagamento(qint64 pagamentoId);
    // A linked client's table prices of those materials; fails when the
    // service cannot be read.
    QCoro::Task<SalesLocalDataSource::TablePrices> fetchPrecosTabelaClientePagamento(qint64 clienteId,
                                                                                     QList<qint64> materialIds,
                                                                                     qint64 pagamentoId);
    // ===== end of purchase line pricing =====

    // ===== purchase section (sales_controller_purchase_section.cpp) =====
public:
    // "Cancelar" of the purchase: a clean purchase (lines, supplier, its
    // table, an editing session of a purchase) and no purchase draft; the
    // pending finalize key of the purchase ends, so the next purchase gets a
    // new one. The sale and partner flows are left as they are.
    void cancelPurchaseFlow();
    // ===== end of purchase section =====

    // ===== payee search of the purchase (sales_controller_payee_search.cpp) =====
public:
    // At most 60 payees; a failure of the service reaches the caller, so that
    // it is not taken for an empty answer.
    QCoro::Task<QList<QJsonObject>> searchUsuariosPagamento(QString query);
    // ===== end of payee search of the purchase =====

    // ===== sale section (sales_controller_sale.cpp) =====
public:
    // "Cancelar" of the sale: a clean sale (lines, client, an editing session
    // of a sale) and no sale draft; the pending finalize key of the sale ends,
    // so the next sale gets a new one. The purchase and partner flows are left
    // as they are.
    void cancelSaleFlow();
    // ===== end of sale section =====

    // ===== partner operation (sales_controller_partner.cpp) =====
public:
    // "Cancelar" of the partner operation: no lines, no partner, the share
    // back to 0.5, no expenses, and an editing session of a partner order
    // ends; its pending finalize key ends too, so the next operation gets a
    // new one. The purchase and sale flows are left as they are.
    void cancelPartnerFlow();
    // The deal's expenses, kept with the partner operation (not with the
    // section, which the window rebuilds on every switch of view) until it
    // is finalized or cancelled.
    const QList<PartnerExpenseEntry> &partnerExpenses() const { return m_partnerExpenses; }
    // The stored partner order this operation deleted to write it again,
    // while neither its new version nor its old one is stored; none
    // otherwise. A cancel now leaves it deleted.
    std::optional<QString> partnerOrderLeftDeleted() const { return m_partnerOrderDeletedForRewrite; }
    // Replaces the expense with the entry's id where it stands, else appends it.
    void savePartnerExpense(const PartnerExpenseEntry &entry);
    void removePartnerExpense(const QString &id);

Q_SIGNALS:
    void partnerExpensesChanged();

private:
    void clearPartnerExpenses();
    // The partner order just loaded for editing: its expenses become the
    // deal's, and it is kept as it was stored.
    void takeStoredPartnerOperation(const QJsonObject &header);
    QList<PartnerExpenseEntry> m_partnerExpenses;
    // ===== end of partner operation =====
};

}  // namespace qv
