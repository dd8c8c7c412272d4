// Submitting a purchase, new or edited, once per decision; what follows a
// stored purchase.
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_controller_submission_support.h"
#include "presentation/features/sales/controller/sales_controller_support.h"

#include "core/errors/state_error.h"
#include "infrastructure/sales/sales_local_data_source_orders_submit.h"

namespace qv {

namespace {

const QString kSalesPurchaseFailed = QStringLiteral("Falha ao registrar a compra. Verifique os dados e tente novamente.");
const QString kSalesPurchaseServiceFailed =
    QStringLiteral("O serviço não conseguiu registrar a compra agora. Tente novamente.");
const QString kSalesMaybeStoredHint =
    QStringLiteral(" Se a compra ja tiver sido gravada, confira em Pedidos antes de tentar de novo.");

}  // namespace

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
    auto submitting = submitPurchase(std::move(input));
    auto releasing = releasingFinalization(std::move(submitting));
    co_return co_await std::move(releasing);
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
        try {
            auto resolving = resolveCounterpartyIdByName(supplierName, true, QStringLiteral("sistema"));
            supplierId = co_await std::move(resolving);
        } catch (...) {
            // The service out of reach before the order went out reads as
            // it does when the order's own answer does not come.
            salesControllerPrint(QStringLiteral("erro ao finalizar compra: "), std::current_exception());
            throw SalesSubmissionException(kSalesPurchaseServiceFailed + kSalesMaybeStoredHint);
        }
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

}  // namespace qv
