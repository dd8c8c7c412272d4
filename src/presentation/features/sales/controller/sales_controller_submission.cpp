// Finalizing an operation: the purchase, the sale and the partner operation,
// each submitted exactly once, the default payees and the photo upload after a
// save.
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_controller_support.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/errors/state_error.h"
#include "core/http/api_failure.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core/utils/idempotency_key.h"
#include "core/utils/user_facing_error.h"
#include "domain/entities/contact_summary.h"
#include "domain/entities/order_deletion_result.h"
#include "infrastructure/sales/sales_local_data_source_clients.h"
#include "infrastructure/sales/sales_local_data_source_orders_deletion.h"
#include "infrastructure/sales/sales_local_data_source_orders_read.h"
#include "infrastructure/sales/sales_local_data_source_orders_submit.h"
#include "services/dvr/item_pedido_imagem_captura_service.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"

#include <QJsonArray>
#include <QPointer>

namespace qv {

namespace {

using namespace std::chrono_literals;

const QString kSalesUnknownCounterparty = QStringLiteral("Não identificado");
const QString kSalesFinalizeBusy = QStringLiteral("Ja existe uma finalizacao em andamento. Aguarde.");
const QString kSalesPurchaseFailed = QStringLiteral("Falha ao registrar a compra. Verifique os dados e tente novamente.");
const QString kSalesPurchaseServiceFailed =
    QStringLiteral("O serviço não conseguiu registrar a compra agora. Tente novamente.");
const QString kSalesMaybeStoredHint =
    QStringLiteral(" Se a compra ja tiver sido gravada, confira em Pedidos antes de tentar de novo.");
const QString kSalesSaleFailed = QStringLiteral("Falha ao registrar a venda. Verifique os dados e tente novamente.");
const QString kSalesSaleServiceFailed = QStringLiteral("O serviço não conseguiu registrar a venda agora. Tente novamente.");
const QString kSalesSaleMaybeStoredHint =
    QStringLiteral(" Se a venda ja tiver sido gravada, confira em Pedidos antes de tentar de novo.");
const QString kSalesPartnerFailed =
    QStringLiteral("Falha ao registrar a operação com sócio. Verifique os dados e tente novamente.");

// A positive integer id written as text; none otherwise.
std::optional<qint64> salesPositiveId(const QString &text) {
    bool ok = false;
    const qint64 id = text.trimmed().toLongLong(&ok);
    return ok && id >= 1 ? std::optional<qint64>(id) : std::nullopt;
}

QString salesCounterpartyOrUnknown(const std::optional<QString> &name) {
    const QString trimmed = name.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? kSalesUnknownCounterparty : trimmed;
}

qint64 salesOrderNumberOf(const std::optional<QString> &number) {
    bool ok = false;
    const qint64 value = number.value_or(QString()).trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

// A failure whose outcome the service did not tell: no answer (the
// connection failed or timed out) or a failure of the service itself (5xx).
// The order may have been stored. A 4xx is the service refusing what was sent.
bool salesOutcomeUnknown(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const ApiFailure &failure) {
        if (failure.response && failure.statusCode() > 0) {
            return failure.statusCode() >= 500;
        }
        return failure.kind != ApiFailureKind::badCertificate && failure.kind != ApiFailureKind::cancel;
    } catch (...) {
    }
    const QString folded = userFacingError(error).toLower();
    return folded.contains(QStringLiteral("conex")) || folded.contains(QStringLiteral("internet")) ||
           folded.contains(QStringLiteral("demorou"));
}

// What a new sale that was not stored tells the operator: the refusal of its
// own lines as it is (it names the line to mend); after no answer or a
// failure of the service, that it may be stored and where to look before a
// retry (which goes under the same key while nothing changes); otherwise
// the plain failure.
SalesSubmissionException salesSaleFailure(const std::exception_ptr &error) {
    try {
        std::rethrow_exception(error);
    } catch (const OrderRefusedBeforeSending &refusal) {
        return SalesSubmissionException(refusal.message());
    } catch (...) {
    }
    if (salesOutcomeUnknown(error)) {
        return SalesSubmissionException(kSalesSaleServiceFailed + kSalesSaleMaybeStoredHint);
    }
    return SalesSubmissionException(kSalesSaleFailed);
}

// The controller went away (logout) while its submission ran.
SalesSubmissionException salesControllerGone() {
    return SalesSubmissionException(QStringLiteral("A operação foi encerrada antes de terminar."));
}

template <typename Line>
QList<SentOrderLine> salesNewOrderLines(const QList<Line> &lines) {
    QList<SentOrderLine> sent;
    sent.reserve(lines.size());
    for (const Line &line : lines) {
        sent.append(SentOrderLine{.lineId = line.id, .serverItemId = std::nullopt});
    }
    return sent;
}

// The order is stored: its photographed lines are kept with it before its
// draft is emptied, so no restart takes them for orphans of the drafts. A
// failure to write is printed; the order stays stored whatever it does.
QCoro::Task<> salesNotePhotosOfStoredOrder(qint64 orderNumber, QList<SentOrderLine> lines, QStringList withPhotos,
                                           QList<InsertedOrderItem> items, ItemPedidoImagemDono owner) {
    if (withPhotos.isEmpty()) {
        co_return;
    }
    try {
        auto noting = ItemPedidoImagensPendentes::registrarPedidoGravado(orderNumber, std::move(lines),
                                                                         std::move(withPhotos), std::move(items),
                                                                         std::move(owner));
        co_await std::move(noting);
    } catch (...) {
        salesControllerPrint(QStringLiteral("falha ao guardar as fotos do pedido gravado: "),
                             std::current_exception());
    }
}

}  // namespace

bool SalesController::PendingKey::sameDecision(const PendingKey &other) const {
    return counterparty == other.counterparty && counterpartyId == other.counterpartyId &&
           purchases == other.purchases && sales == other.sales && partnerLines == other.partnerLines &&
           allowNegativeStock == other.allowNegativeStock && editingOrderNumber == other.editingOrderNumber &&
           purchase == other.purchase && partnerTerms == other.partnerTerms;
}

bool SalesController::hasPendingPurchaseAttempt() const {
    const PendingKey *pending = m_purchaseIdempotencyKey.get();
    return pending && !isEditingPurchase() &&
           pending->counterparty == salesCounterpartyOrUnknown(state().selectedSupplier) &&
           pending->purchases == state().purchases;
}

bool SalesController::purchaseInputLeavesUnansweredAttempt(const PurchaseFinalization &input) const {
    const PendingKey *pending = m_purchaseIdempotencyKey.get();
    if (!pending || !m_purchaseAttemptUnanswered || isEditingPurchase()) {
        return false;
    }
    return !hasPendingPurchaseAttempt() || pending->purchase != input;
}

namespace {

// What of a partner operation's submission its lines do not say (outside the
// coroutine: no braced lists inside one).
QJsonObject partnerDecisionTerms(const QList<QJsonObject> &expenses, const QJsonObject &simulation, double share) {
    QJsonArray list;
    for (const QJsonObject &expense : expenses) {
        list.append(expense);
    }
    QJsonObject terms;
    terms.insert(QStringLiteral("expenses"), list);
    terms.insert(QStringLiteral("simulation"), simulation);
    terms.insert(QStringLiteral("share"), share);
    return terms;
}

template <typename Pending>
QString salesKeyForDecision(std::unique_ptr<Pending> &slot, Pending decision) {
    if (slot && slot->sameDecision(decision)) {
        return slot->key;
    }
    decision.key = IdempotencyKey::create();
    slot = std::make_unique<Pending>(std::move(decision));
    return slot->key;
}

}  // namespace

void SalesController::lockFinalization() {
    m_finalizationLocked = true;
    setState(state().copyWith({.isFinalizingOperation = true}));
}

void SalesController::liberarFinalizacaoOperacao() {
    m_finalizationLocked = false;
    if (state().isFinalizingOperation) {
        setState(state().copyWith({.isFinalizingOperation = false}));
    }
}

void SalesController::resetPurchaseFlow() {
    setState(state().copyWith({.purchases = QList<PurchaseLine>{},
                               .selectedSupplier = std::nullopt,
                               .editingOrderNumber = std::nullopt,
                               .editingOriginalOrderNumber = std::nullopt,
                               .editingFlow = std::nullopt,
                               .editingTimestamp = std::nullopt,
                               .editingSessionId = std::nullopt,
                               .editingSnapshotHash = std::nullopt,
                               .editingIsPermuta = false,
                               .activePurchasePriceTable = tabelaPrecoPadrao()}));
}

void SalesController::resetSaleFlow() {
    setState(state().copyWith({.sales = QList<SaleLine>{},
                               .selectedClient = std::nullopt,
                               .editingOrderNumber = std::nullopt,
                               .editingOriginalOrderNumber = std::nullopt,
                               .editingFlow = std::nullopt,
                               .editingTimestamp = std::nullopt,
                               .editingSessionId = std::nullopt,
                               .editingSnapshotHash = std::nullopt,
                               .editingIsPermuta = false}));
}

void SalesController::resetPartnerFlow() {
    m_partnerStoredOperation.reset();
    clearPartnerExpenses();
    setState(state().copyWith({.partnerLines = QList<PartnerLine>{},
                               .partnerShare = 0.5,
                               .selectedPartner = std::nullopt,
                               .editingOrderNumber = std::nullopt,
                               .editingOriginalOrderNumber = std::nullopt,
                               .editingFlow = std::nullopt,
                               .editingTimestamp = std::nullopt,
                               .editingSessionId = std::nullopt,
                               .editingSnapshotHash = std::nullopt,
                               .editingIsPermuta = false}));
}

namespace {

QCoro::Task<> salesReloadQuietly(QPointer<SalesController> controller) {
    if (!controller) {
        co_return;
    }
    try {
        auto loading = controller->loadInitialData(true);
        co_await std::move(loading);
    } catch (...) {
        // Printed by the load; the order is stored whatever the reload did.
    }
}

}  // namespace

void SalesController::reloadInBackground() {
    spawn(salesReloadQuietly(QPointer<SalesController>(this)));
}

// ----- counterparties -----

QCoro::Task<std::optional<qint64>> SalesController::resolveCounterpartyIdByName(QString name, bool allowCreateUnknown,
                                                                                QString unknownType) {
    name = name.trimmed();
    if (name.isEmpty()) {
        if (!allowCreateUnknown) {
            co_return std::nullopt;
        }
        name = kSalesUnknownCounterparty;
    }
    SalesLocalDataSource source = m_dataSource;
    const QString folded = name.toLower();
    auto search = [source, name, folded]() mutable -> QCoro::Task<std::optional<qint64>> {
        auto listing = source.fetchClientSummaries(SalesLocalDataSource::ClientSummaryQuery{.limit = 500, .query = name});
        const QList<ContactSummary> summaries = co_await std::move(listing);
        for (const ContactSummary &summary : summaries) {
            const std::optional<qint64> id = salesPositiveId(summary.id.value_or(QString()));
            if (id && summary.nome.trimmed().toLower() == folded) {
                co_return id;
            }
        }
        co_return std::nullopt;
    };
    try {
        auto first = search();
        const std::optional<qint64> found = co_await std::move(first);
        if (found || !allowCreateUnknown) {
            co_return found;
        }
        QMap<QString, std::optional<QString>> fields;
        fields.insert(QStringLiteral("nome"), name);
        fields.insert(QStringLiteral("tipo"), unknownType);
        SalesLocalDataSource::UpsertClientOptions options;
        options.skipWriteConfirmation = true;
        auto creating = source.upsertClient(fields, options);
        co_await std::move(creating);
        auto second = search();
        const std::optional<qint64> created = co_await std::move(second);
        if (created) {
            co_return created;
        }
        auto reading = source.fetchClientDetail(name);
        const QMap<QString, QString> record = co_await std::move(reading);
        co_return salesPositiveId(record.value(QStringLiteral("id")));
    } catch (...) {
    }
    co_return std::nullopt;
}

// Gives the counterparty a default payee only when it has none: a default
// chosen earlier for it is not replaced by whoever was paid this time.
QCoro::Task<> SalesController::atribuirPagamentoPadrao(qint64 counterpartyId, QString fallbackName,
                                                       qint64 pagamentoId) {
    SalesLocalDataSource source = m_dataSource;
    const QString id = QString::number(counterpartyId);
    auto reading = source.fetchClientDetail(id);
    const QMap<QString, QString> record = co_await std::move(reading);
    if (record.isEmpty() || salesPositiveId(record.value(QStringLiteral("pagamento_id")))) {
        co_return;
    }
    QMap<QString, std::optional<QString>> fields;
    for (auto it = record.cbegin(); it != record.cend(); ++it) {
        fields.insert(it.key(), it.value());
    }
    const QString ownName = record.value(QStringLiteral("nome")).trimmed();
    fields.insert(QStringLiteral("nome"), ownName.isEmpty() ? fallbackName : ownName);
    fields.insert(QStringLiteral("pagamento_id"), QString::number(pagamentoId));
    SalesLocalDataSource::UpsertClientOptions options;
    options.id = id;
    options.skipWriteConfirmation = true;
    auto storing = source.upsertClient(fields, options);
    co_await std::move(storing);
}

QCoro::Task<> SalesController::atribuirPagamentoPadraoSeAusente(qint64 supplierId, QString supplierName,
                                                                std::optional<qint64> pagamentoId) {
    if (!pagamentoId || *pagamentoId < 1 || supplierId < 1 || isUnknownCounterparty(supplierName)) {
        co_return;
    }
    try {
        auto assigning = atribuirPagamentoPadrao(supplierId, supplierName, *pagamentoId);
        co_await std::move(assigning);
    } catch (...) {
        salesControllerPrint(QStringLiteral("falha ao atribuir pagamento padrao ao fornecedor: "),
                             std::current_exception());
    }
}

QCoro::Task<> SalesController::atribuirPagamentoPadraoClienteNaCompra(std::optional<QString> clientName,
                                                                      std::optional<qint64> pagamentoId) {
    const QString name = clientName.value_or(QString()).trimmed();
    if (!pagamentoId || *pagamentoId < 1 || isUnknownCounterparty(name)) {
        co_return;
    }
    const QPointer<SalesController> self(this);
    try {
        auto resolving = resolveCounterpartyIdByName(name);
        const std::optional<qint64> id = co_await std::move(resolving);
        if (!self || !id) {
            co_return;
        }
        auto assigning = self->atribuirPagamentoPadrao(*id, name, *pagamentoId);
        co_await std::move(assigning);
    } catch (...) {
        salesControllerPrint(QStringLiteral("falha ao atribuir pagamento padrao ao cliente: "),
                             std::current_exception());
    }
}

// ----- purchase -----

QCoro::Task<OrderSubmissionResult> SalesController::finalizePurchase(PurchaseFinalization input) {
    // The lock is taken before anything is awaited: a second press while the
    // first runs (the supplier may still be being created) sends nothing.
    if (m_finalizationLocked || state().isFinalizingOperation) {
        throw SalesSubmissionException(kSalesFinalizeBusy);
    }
    if (state().purchases.isEmpty()) {
        throw SalesSubmissionException(QStringLiteral("Adicione ao menos um item de compra antes de finalizar."));
    }
    lockFinalization();
    const QPointer<SalesController> self(this);
    std::optional<OrderSubmissionResult> result;
    std::exception_ptr error;
    try {
        auto submitting = submitPurchase(std::move(input));
        result = co_await std::move(submitting);
    } catch (...) {
        error = std::current_exception();
    }
    if (self) {
        self->liberarFinalizacaoOperacao();
    }
    if (error) {
        std::rethrow_exception(error);
    }
    co_return *result;
}

// What follows a stored purchase, new or edited: the default payees of the
// supplier and of the client, the purchase form and its draft emptied, the
// finalize lock released.
QCoro::Task<> SalesController::concluirCompraGravada(qint64 supplierId, QString supplierName,
                                                     std::optional<QString> clientName,
                                                     std::optional<qint64> pagamentoId) {
    const QPointer<SalesController> self(this);
    auto supplierPayee = atribuirPagamentoPadraoSeAusente(supplierId, supplierName, pagamentoId);
    co_await std::move(supplierPayee);
    if (!self) {
        co_return;
    }
    auto clientPayee = self->atribuirPagamentoPadraoClienteNaCompra(clientName, pagamentoId);
    co_await std::move(clientPayee);
    if (!self) {
        co_return;
    }
    self->resetPurchaseFlow();
    auto clearing = self->clearPurchaseDraft();
    co_await std::move(clearing);
    if (self) {
        self->liberarFinalizacaoOperacao();
    }
}

QCoro::Task<OrderSubmissionResult> SalesController::submitPurchase(PurchaseFinalization input) {
    const QPointer<SalesController> self(this);
    SalesLocalDataSource source = m_dataSource;
    const double total = state().purchaseTotal();
    const int itemCount = static_cast<int>(state().purchases.size());
    const QString supplierName = salesCounterpartyOrUnknown(state().selectedSupplier);

    std::optional<qint64> supplierId;
    if (m_cachedSupplierId && *m_cachedSupplierId >= 1 &&
        m_cachedSupplierName.value_or(QString()).trimmed() == supplierName) {
        supplierId = m_cachedSupplierId;
    } else {
        auto resolving = resolveCounterpartyIdByName(supplierName, true, QStringLiteral("sistema"));
        supplierId = co_await std::move(resolving);
        if (!self) {
            throw salesControllerGone();
        }
    }
    if (!supplierId || *supplierId < 1) {
        throw SalesSubmissionException(QStringLiteral("Selecione um fornecedor valido com ID antes de finalizar."));
    }
    const std::optional<QString> clientName = self->state().selectedClient;
    const QList<PurchaseLine> lines = self->state().purchases;
    // The tenant and user the order is stored for, should the session change meanwhile.
    const ItemPedidoImagemDono photoOwner = ItemPedidoImagemDono::atual();
    const PurchasePayee payee{.pagamentoId = input.pagamentoId,
                              .nomePix = input.pixName,
                              .chavePix = input.pixKey,
                              .pixKeyType = input.pixKeyType,
                              .contatoPix = input.pixContact,
                              .cpfCnpj = input.pixCpfCnpj,
                              .bancoNome = input.bankName,
                              .bancoCodigo = input.bankCode,
                              .agencia = input.bankAgency,
                              .conta = input.bankAccount,
                              .tipoConta = input.bankAccountType,
                              .telefone = input.bankContact};

    // The new order went out under its key (its outcome matters to a retry).
    bool sent = false;
    try {
        if (self->isEditingPurchase()) {
            const QString number = *self->state().editingOrderNumber;
            const QList<EditedLineRef> sentRefs = editedLineRefs(lines);
            const QStringList photographed = self->photographedInEdit(sentRefs);
            auto updating = source.updatePurchaseOrder(payee, lines, number, input.responsavelTrouxePagamentoId,
                                                       supplierName, *supplierId);
            const OrderUpdateResult updated = co_await std::move(updating);
            if (!updated.stored) {
                throw StateError(QStringLiteral("the service did not store the edited purchase"));
            }
            co_await salesNotePhotosOfStoredOrder(salesOrderNumberOf(number), sentRefs, photographed, {}, photoOwner);
            OrderSubmissionResult result;
            result.orderNumber = salesOrderNumberOf(number);
            result.total = total;
            result.itemCount = itemCount;
            result.timestamp = input.timestamp;
            result.transactionType = QStringLiteral("purchase");
            result.paymentFollowUpError = updated.paymentFollowUpError;
            if (!self) {
                co_return result;
            }
            auto concluding = self->concluirCompraGravada(*supplierId, supplierName, clientName, input.pagamentoId);
            co_await std::move(concluding);
            if (self) {
                self->agendarEnvioImagensPedidoEditado(editedLineRefs(lines), result.orderNumber, photoOwner);
                self->reloadInBackground();
            }
            co_return result;
        }

        QStringList lineIds;
        for (const PurchaseLine &line : lines) {
            lineIds.append(line.id);
        }
        const QStringList withPhotos = self->linesWithPhotos(lineIds);
        // The whole body is the decision: a retry with nothing changed sends
        // the same body under the same key, any change is a new order.
        const QString key = salesKeyForDecision(self->m_purchaseIdempotencyKey,
                                                PendingKey{.counterparty = supplierName,
                                                           .counterpartyId = *supplierId,
                                                           .purchases = lines,
                                                           .purchase = input});
        SalesLocalDataSource::SubmitPurchaseOptions options;
        options.balanceiroCodigo = input.balanceiroCodigo;
        options.responsavelTrouxePagamentoId = input.responsavelTrouxePagamentoId;
        auto submitting = source.submitPurchase(payee, key, lines, input.restrictedPurchase, supplierName,
                                                *supplierId, input.timestamp, options);
        sent = true;
        const OrderSubmissionResult result = co_await std::move(submitting);
        co_await salesNotePhotosOfStoredOrder(result.orderNumber, salesNewOrderLines(lines), withPhotos,
                                              result.insertedItems, photoOwner);
        if (!self) {
            co_return result;
        }
        // Stored: a next purchase is a new decision, whatever follows.
        self->m_purchaseIdempotencyKey.reset();
        self->m_purchaseAttemptUnanswered = false;
        auto concluding = self->concluirCompraGravada(*supplierId, supplierName, clientName, input.pagamentoId);
        co_await std::move(concluding);
        if (self) {
            self->agendarEnvioImagensPosFinalizacao(lineIds, result, photoOwner);
            self->reloadInBackground();
        }
        co_return result;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        salesControllerPrint(QStringLiteral("erro ao finalizar compra: "), error);
        const bool unknown = salesOutcomeUnknown(error);
        if (self) {
            self->liberarFinalizacaoOperacao();
            if (sent) {
                self->m_purchaseAttemptUnanswered = unknown;
            }
        }
        // No answer or a failure of the service is not the operator's fault.
        if (unknown) {
            throw SalesSubmissionException(kSalesPurchaseServiceFailed + kSalesMaybeStoredHint);
        }
        throw SalesSubmissionException(kSalesPurchaseFailed);
    }
}

// ----- sale -----

QCoro::Task<OrderSubmissionResult> SalesController::finalizeSale(std::optional<QString> balanceiroCodigo,
                                                                 QDateTime timestamp, std::optional<QDate> dueDate,
                                                                 bool isPermuta, std::optional<int> prazoDias) {
    if (state().sales.isEmpty()) {
        throw SalesSubmissionException(QStringLiteral("Adicione ao menos um item de venda antes de finalizar."));
    }
    if (m_finalizationLocked || state().isFinalizingOperation) {
        throw SalesSubmissionException(kSalesFinalizeBusy);
    }
    lockFinalization();
    const QPointer<SalesController> self(this);
    SalesLocalDataSource source = m_dataSource;
    const double total = state().saleTotal();
    const int itemCount = static_cast<int>(state().sales.size());
    const QDateTime editTime = state().editingTimestamp.value_or(Clock::current().now());
    const QString clientName = salesCounterpartyOrUnknown(state().selectedClient);

    std::optional<OrderSubmissionResult> result;
    std::exception_ptr error;
    try {
        auto resolving = resolveCounterpartyIdByName(clientName, true);
        const std::optional<qint64> clientId = co_await std::move(resolving);
        if (!self) {
            throw salesControllerGone();
        }
        if (!clientId) {
            throw SalesSubmissionException(QStringLiteral("Selecione um cliente valido com ID antes de finalizar."));
        }
        if (!self->isEditingSale()) {
            try {
                auto submitting = self->performSaleSubmission(false, balanceiroCodigo, timestamp, dueDate, isPermuta,
                                                              prazoDias, clientName, *clientId);
                result = co_await std::move(submitting);
            } catch (const ProvisionalRequiredException &) {
                throw;
            } catch (...) {
                const std::exception_ptr failure = std::current_exception();
                salesControllerPrint(QStringLiteral("erro ao finalizar venda: "), failure);
                throw salesSaleFailure(failure);
            }
        } else {
            try {
                const QString number = *self->state().editingOrderNumber;
                const QList<SaleLine> sentLines = self->state().sales;
                const QList<EditedLineRef> sentRefs = editedLineRefs(sentLines);
                const QStringList photographed = self->photographedInEdit(sentRefs);
                const ItemPedidoImagemDono photoOwner = ItemPedidoImagemDono::atual();
                // The stored sale keeps the exchange flag it was saved with.
                SalesLocalDataSource::UpdateSaleOptions options;
                options.isPermuta = self->state().editingIsPermuta;
                auto updating = source.updateSaleOrder(clientName, *clientId, sentLines, number, options);
                const OrderUpdateResult updated = co_await std::move(updating);
                if (!updated.stored) {
                    throw StateError(QStringLiteral("the service did not store the edited sale"));
                }
                co_await salesNotePhotosOfStoredOrder(salesOrderNumberOf(number), sentRefs, photographed, {},
                                                      photoOwner);
                OrderSubmissionResult edited;
                edited.orderNumber = salesOrderNumberOf(number);
                edited.total = total;
                edited.itemCount = itemCount;
                edited.timestamp = editTime;
                edited.transactionType = QStringLiteral("sale");
                result = edited;
                if (self) {
                    self->resetSaleFlow();
                    auto clearing = self->clearSaleDraft();
                    co_await std::move(clearing);
                }
                if (self) {
                    self->agendarEnvioImagensPedidoEditado(editedLineRefs(sentLines), edited.orderNumber,
                                                           photoOwner);
                }
                co_await salesReloadQuietly(self);
            } catch (const ProvisionalRequiredException &) {
                throw;
            } catch (const OrderRefusedBeforeSending &refusal) {
                // Nothing was sent: the refusal names the line to mend.
                salesControllerPrint(QStringLiteral("erro ao finalizar venda: "), std::current_exception());
                throw SalesSubmissionException(refusal.message());
            } catch (...) {
                salesControllerPrint(QStringLiteral("erro ao finalizar venda: "), std::current_exception());
                throw SalesSubmissionException(kSalesSaleFailed);
            }
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (self) {
        self->liberarFinalizacaoOperacao();
    }
    if (error) {
        std::rethrow_exception(error);
    }
    co_return *result;
}

QCoro::Task<OrderSubmissionResult> SalesController::finalizeSaleAllowNegative(std::optional<QString> balanceiroCodigo,
                                                                              QDateTime timestamp,
                                                                              std::optional<QDate> dueDate,
                                                                              bool isPermuta,
                                                                              std::optional<int> prazoDias) {
    if (m_finalizationLocked || state().isFinalizingOperation) {
        throw SalesSubmissionException(kSalesFinalizeBusy);
    }
    lockFinalization();
    const QPointer<SalesController> self(this);
    const QString clientName = salesCounterpartyOrUnknown(state().selectedClient);
    std::optional<OrderSubmissionResult> result;
    std::exception_ptr error;
    try {
        auto resolving = resolveCounterpartyIdByName(clientName, true);
        const std::optional<qint64> clientId = co_await std::move(resolving);
        if (!self) {
            throw salesControllerGone();
        }
        if (!clientId) {
            throw SalesSubmissionException(QStringLiteral("Selecione um cliente valido com ID antes de finalizar."));
        }
        auto submitting = self->performSaleSubmission(true, balanceiroCodigo, timestamp, dueDate, isPermuta,
                                                      prazoDias, clientName, *clientId);
        result = co_await std::move(submitting);
    } catch (...) {
        error = std::current_exception();
        salesControllerPrint(QStringLiteral("erro ao finalizar venda (estoque negativo): "), error);
        if (salesOutcomeUnknown(error)) {
            error = std::make_exception_ptr(salesSaleFailure(error));
        }
    }
    if (self) {
        self->liberarFinalizacaoOperacao();
    }
    if (error) {
        std::rethrow_exception(error);
    }
    co_return *result;
}

QCoro::Task<OrderSubmissionResult> SalesController::performSaleSubmission(
    bool allowNegativeStock, std::optional<QString> balanceiroCodigo, QDateTime timestamp,
    std::optional<QDate> dueDate, bool isPermuta, std::optional<int> prazoDias, QString clientName, qint64 clientId) {
    const QPointer<SalesController> self(this);
    SalesLocalDataSource source = m_dataSource;
    const QList<SaleLine> lines = state().sales;
    const ItemPedidoImagemDono photoOwner = ItemPedidoImagemDono::atual();
    QStringList lineIds;
    for (const SaleLine &line : lines) {
        lineIds.append(line.id);
    }
    const QList<EditedLineRef> sentRefs = editedLineRefs(lines);
    const QStringList photographed = isEditingSale() ? photographedInEdit(sentRefs) : linesWithPhotos(lineIds);

    if (isEditingSale()) {
        const QString number = *state().editingOrderNumber;
        SalesLocalDataSource::UpdateSaleOptions options;
        options.allowNegativeStock = allowNegativeStock;
        options.isPermuta = state().editingIsPermuta;
        std::optional<OrderUpdateResult> updated;
        try {
            auto updating = source.updateSaleOrder(clientName, clientId, lines, number, options);
            updated = co_await std::move(updating);
        } catch (const StateError &stateError) {
            throw SalesSubmissionException(stateError.message());
        }
        if (!updated->stored) {
            throw SalesSubmissionException(
                QStringLiteral("Falha ao atualizar a venda. Verifique os dados e tente novamente."));
        }
        co_await salesNotePhotosOfStoredOrder(salesOrderNumberOf(number), sentRefs, photographed, {}, photoOwner);
        OrderSubmissionResult result;
        result.orderNumber = salesOrderNumberOf(number);
        result.total = 0;
        for (const SaleLine &line : lines) {
            result.total += line.total();
        }
        result.itemCount = static_cast<int>(lines.size());
        result.timestamp = timestamp;
        result.transactionType = QStringLiteral("sale");
        if (self) {
            self->resetSaleFlow();
            auto clearing = self->clearSaleDraft();
            co_await std::move(clearing);
        }
        if (self) {
            self->agendarEnvioImagensPedidoEditado(editedLineRefs(lines), result.orderNumber, photoOwner);
        }
        co_await salesReloadQuietly(self);
        co_return result;
    }

    const QString key = salesKeyForDecision(m_saleIdempotencyKey, PendingKey{.counterparty = clientName,
                                                                              .counterpartyId = clientId,
                                                                              .sales = lines,
                                                                              .allowNegativeStock = allowNegativeStock});
    auto submitting = source.submitSale(allowNegativeStock, balanceiroCodigo, clientName, clientId, dueDate, key,
                                        isPermuta, lines, prazoDias, timestamp);
    const OrderSubmissionResult result = co_await std::move(submitting);
    co_await salesNotePhotosOfStoredOrder(result.orderNumber, salesNewOrderLines(lines), photographed,
                                          result.insertedItems, photoOwner);
    if (!self) {
        co_return result;
    }
    self->m_saleIdempotencyKey.reset();
    self->resetSaleFlow();
    auto clearing = self->clearSaleDraft();
    co_await std::move(clearing);
    if (self) {
        self->liberarFinalizacaoOperacao();
        self->agendarEnvioImagensPosFinalizacao(lineIds, result, photoOwner);
        self->reloadInBackground();
    }
    co_return result;
}

// ----- partner operation -----

QCoro::Task<OrderSubmissionResult> SalesController::finalizePartnerTransaction(QList<QJsonObject> expenses,
                                                                               QJsonObject simulation) {
    if (state().partnerLines.isEmpty()) {
        throw SalesSubmissionException(QStringLiteral("Adicione ao menos um item de sociedade antes de finalizar."));
    }
    if (state().selectedPartner.value_or(QString()).trimmed().isEmpty()) {
        throw SalesSubmissionException(QStringLiteral("Selecione um sócio."));
    }
    if (m_finalizationLocked || state().isFinalizingOperation) {
        throw SalesSubmissionException(kSalesFinalizeBusy);
    }
    lockFinalization();
    const QPointer<SalesController> self(this);
    std::optional<OrderSubmissionResult> result;
    std::exception_ptr error;
    try {
        auto submitting = submitPartner(std::move(expenses), std::move(simulation));
        result = co_await std::move(submitting);
    } catch (...) {
        error = std::current_exception();
    }
    if (self) {
        self->liberarFinalizacaoOperacao();
    }
    if (error) {
        std::rethrow_exception(error);
    }
    co_return *result;
}

// A stored partner operation being edited is deleted and written again under
// its number. A failed delete stops before anything is sent. After a delete
// that succeeded, a failed submission writes the operation back as it was
// stored (with its expenses), so the service never stays without it; the
// lines stay for another attempt, which deletes again. Only when that write
// fails too is the order left deleted: the next attempt then only submits
// (with the same key), never deleting again.
QCoro::Task<OrderSubmissionResult> SalesController::submitPartner(QList<QJsonObject> expenses,
                                                                  QJsonObject simulation) {
    const QPointer<SalesController> self(this);
    SalesLocalDataSource source = m_dataSource;
    const std::optional<QString> editingNumber =
        isEditingPartner() ? std::optional<QString>(state().editingOrderNumber->trimmed()) : std::nullopt;

    if (editingNumber && m_partnerOrderDeletedForRewrite != editingNumber) {
        std::optional<OrderDeletionResult> deletion;
        std::exception_ptr deleteError;
        try {
            auto deleting = source.deleteOrderCascade(*editingNumber, *editingNumber,
                                                      QStringLiteral("regravar pedido em edição"),
                                                      QStringLiteral("sistema"));
            deletion = co_await std::move(deleting);
        } catch (...) {
            deleteError = std::current_exception();
        }
        if (!deletion || !deletion->ok) {
            const QString reason = deletion ? deletion->message.value_or(QString()) : userFacingError(deleteError);
            debugPrint(QStringLiteral("SalesController: falha ao excluir pedido em edicao: ") + reason);
            throw SalesSubmissionException(
                QStringLiteral("Não foi possível excluir o pedido %1 para gravá-lo de novo; nada foi enviado.")
                    .arg(*editingNumber) +
                (reason.isEmpty() ? QString() : QStringLiteral(" ") + reason));
        }
        if (!self) {
            throw salesControllerGone();
        }
        self->m_partnerOrderDeletedForRewrite = editingNumber;
    }

    try {
        const SalesState &current = self->state();
        const QString partner = current.selectedPartner.value_or(QString()).trimmed();
        const QString key = salesKeyForDecision(self->m_partnerIdempotencyKey,
                                                PendingKey{.counterparty = partner,
                                                           .partnerLines = current.partnerLines,
                                                           .editingOrderNumber = editingNumber,
                                                           .partnerTerms = partnerDecisionTerms(
                                                               expenses, simulation, current.partnerShare)});
        SalesLocalDataSource::PartnerSettlement settlement;
        settlement.expenses = expenses;
        settlement.lines = current.partnerLines;
        settlement.partner = partner;
        if (editingNumber) {
            bool ok = false;
            const qint64 number = editingNumber->toLongLong(&ok);
            if (ok) {
                settlement.orderNumber = number;
            }
            settlement.time = current.editingTimestamp;
        }
        settlement.simulation = simulation;
        settlement.share = current.partnerShare;
        settlement.idempotencyKey = key;
        auto submitting = source.submitPartnerTransaction(settlement);
        const OrderSubmissionResult result = co_await std::move(submitting);
        if (!self) {
            co_return result;
        }
        self->m_partnerIdempotencyKey.reset();
        self->m_partnerOrderDeletedForRewrite.reset();
        self->resetPartnerFlow();
        co_await salesReloadQuietly(self);
        co_return result;
    } catch (...) {
        salesControllerPrint(QStringLiteral("erro ao finalizar transação com sócio: "), std::current_exception());
    }
    if (self && editingNumber && self->m_partnerOrderDeletedForRewrite == editingNumber) {
        auto restoring = self->restoreStoredPartnerOperation();
        const bool restored = co_await std::move(restoring);
        if (restored) {
            throw SalesSubmissionException(
                QStringLiteral("Não foi possível gravar as alterações do pedido %1; ele continua gravado como "
                               "estava. Finalize outra vez para tentar de novo.")
                    .arg(*editingNumber));
        }
        if (self && self->m_partnerOrderDeletedForRewrite == editingNumber) {
            throw SalesSubmissionException(
                QStringLiteral("O pedido %1 foi excluído para ser gravado de novo, mas ainda não foi gravado. "
                               "Finalize outra vez para gravá-lo.")
                    .arg(*editingNumber));
        }
    }
    throw SalesSubmissionException(kSalesPartnerFailed);
}

QCoro::Task<bool> SalesController::restoreStoredPartnerOperation() {
    const std::optional<QString> deleted = m_partnerOrderDeletedForRewrite;
    if (!deleted || !m_partnerStoredOperation || m_partnerStoredOperation->number != *deleted) {
        co_return false;
    }
    const QPointer<SalesController> self(this);
    const StoredPartnerOperation stored = *m_partnerStoredOperation;
    SalesLocalDataSource::PartnerSettlement settlement;
    settlement.expenses = stored.expenses;
    settlement.lines = stored.lines;
    settlement.partner = stored.partner;
    bool ok = false;
    const qint64 number = stored.number.toLongLong(&ok);
    if (ok) {
        settlement.orderNumber = number;
    }
    settlement.simulation = stored.simulation;
    settlement.share = stored.share;
    settlement.time = stored.time;
    // Putting the old version back is a decision of its own.
    settlement.idempotencyKey = IdempotencyKey::create();
    SalesLocalDataSource source = m_dataSource;
    try {
        auto submitting = source.submitPartnerTransaction(settlement);
        co_await std::move(submitting);
    } catch (...) {
        salesControllerPrint(QStringLiteral("erro ao regravar o pedido de sócio como estava: "),
                             std::current_exception());
        co_return false;
    }
    if (self) {
        self->m_partnerOrderDeletedForRewrite.reset();
        // The stored version is another one now: the next attempt's key too.
        self->m_partnerIdempotencyKey.reset();
    }
    co_return true;
}

// ----- photos of a saved order -----

QStringList SalesController::linesWithPhotos(const QStringList &lineIds) const {
    QStringList withPhotos;
    for (const QString &id : lineIds) {
        if (m_photographedLines.contains(id) || ItemPedidoImagensPendentes::temImagens(id)) {
            withPhotos.append(id);
        }
    }
    return withPhotos;
}

void SalesController::agendarEnvioImagensPosFinalizacao(QStringList lineIds, OrderSubmissionResult result,
                                                        ItemPedidoImagemDono owner) {
    if (lineIds.isEmpty()) {
        return;
    }
    auto upload = [](QPointer<SalesController> self, SalesLocalDataSource source, QStringList ids,
                     OrderSubmissionResult saved, ItemPedidoImagemDono photoOwner) -> QCoro::Task<> {
        QList<SentOrderLine> lines;
        for (const QString &id : ids) {
            lines.append(SentOrderLine{.lineId = id, .serverItemId = std::nullopt});
        }
        auto sending = SalesController::enviarFotosPedidoGravado(std::move(source), saved.orderNumber,
                                                                 std::move(lines), ids, saved.insertedItems,
                                                                 std::move(photoOwner));
        co_await std::move(sending);
        co_await salesReloadQuietly(self);
        if (self) {
            Q_EMIT self->photoUploadFinished();
        }
    };
    spawn(upload(QPointer<SalesController>(this), m_dataSource, std::move(lineIds), std::move(result),
                 std::move(owner)));
}

QCoro::Task<> SalesController::enviarFotosPedidoGravado(SalesLocalDataSource source, qint64 orderNumber,
                                                        QList<EditedLineRef> lines, QStringList withPhotos,
                                                        QList<InsertedOrderItem> stored, ItemPedidoImagemDono owner) {
    try {
        // Held for the whole upload: a logout meanwhile must not leave it dangling.
        const std::shared_ptr<ItemPedidoImagemCapturaService> capture =
            AppScope::root().share<ItemPedidoImagemCapturaService>();
        auto completing = capture->garantirCapturasOffline(withPhotos);
        co_await std::move(completing);
        // What the completion photographed is kept with the order too; a line
        // left without any photo has nothing to send.
        QStringList photographed;
        for (const QString &id : withPhotos) {
            if (ItemPedidoImagensPendentes::temImagens(id)) {
                photographed.append(id);
            }
        }
        auto noting = ItemPedidoImagensPendentes::registrarPedidoGravado(orderNumber, lines, photographed, stored,
                                                                         owner);
        co_await std::move(noting);
        auto forgetting = ItemPedidoImagensPendentes::esquecerSemFotos(withPhotos);
        co_await std::move(forgetting);
        if (photographed.isEmpty()) {
            co_return;
        }
        if (stored.isEmpty() && orderNumber > 0) {
            for (int attempt = 1; attempt <= 6 && stored.isEmpty(); ++attempt) {
                auto reading = source.resolveInsertedItemsFromOrder(orderNumber);
                stored = co_await std::move(reading);
                if (stored.isEmpty()) {
                    co_await Clock::current().sleep(std::chrono::milliseconds(250 * attempt));
                }
            }
            if (stored.isEmpty()) {
                co_return;  // the photos wait with their order for the next round
            }
            auto resolving = ItemPedidoImagensPendentes::resolverItens(orderNumber, owner.codigoCliente, stored);
            co_await std::move(resolving);
        }
        // The pairing decided on all lines; only the photographed ones are sent.
        const StoredItemPairing all = pairSentLinesWithStoredItems(lines, stored);
        QList<InsertedOrderItem> pairedItems;
        QStringList pairedLineIds;
        for (qsizetype i = 0; i < all.lineIds.size(); ++i) {
            if (photographed.contains(all.lineIds.at(i))) {
                InsertedOrderItem item = all.items.at(i);
                item.ordemItem = static_cast<int>(pairedItems.size()) + 1;
                pairedItems.append(item);
                pairedLineIds.append(all.lineIds.at(i));
            }
        }
        if (pairedItems.isEmpty()) {
            co_return;
        }
        auto sending = capture->enviarPendentes(source, pairedItems, pairedLineIds);
        co_await std::move(sending);
    } catch (...) {
        salesControllerPrint(QStringLiteral("falha ao enviar fotos dos itens do pedido: "), std::current_exception());
    }
}

}  // namespace qv
