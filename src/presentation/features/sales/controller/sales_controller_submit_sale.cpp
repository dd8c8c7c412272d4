// Submitting a sale, new or edited, once per decision, with the stock
// question answered when the stock does not cover it.
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_controller_submission_support.h"
#include "presentation/features/sales/controller/sales_controller_support.h"

#include "core/clock/clock.h"
#include "core/errors/state_error.h"
#include "infrastructure/sales/sales_local_data_source_orders_submit.h"

namespace qv {

namespace {

const QString kSalesSaleFailed = QStringLiteral("Falha ao registrar a venda. Verifique os dados e tente novamente.");
const QString kSalesSaleServiceFailed = QStringLiteral("O serviço não conseguiu registrar a venda agora. Tente novamente.");
// Starts with a space because it is appended straight to kSalesSaleServiceFailed, so that "...
// Tente novamente." and " Se a venda ..." read as two sentences.
const QString kSalesSaleMaybeStoredHint =
    QStringLiteral(" Se a venda ja tiver sido gravada, confira em Pedidos antes de tentar de novo.");

// What a new sale that was not stored tells the operator: the refusal of its
// own lines as it is (it names the line to mend); after no answer or a
// failure of the service, that it may be stored and where to look before a
// retry (which goes under the same key while nothing changes); otherwise
// the plain failure.
SalesSubmissionException salesSaleFailure(const std::exception_ptr &error) {
    // An exception_ptr shows its type only by being thrown again, so the refusal is picked out
    // here and the empty catch-all lets other errors fall through to the check below. The pointer
    // must not be null.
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

}  // namespace

// Takes its arguments by value, since the coroutine can outlive the call expression and a
// reference could dangle after the first suspension.
QCoro::Task<OrderSubmissionResult> SalesController::finalizeSale(std::optional<QString> balanceiroCodigo,
                                                                 QDateTime timestamp, std::optional<QDate> dueDate,
                                                                 bool isPermuta, std::optional<int> prazoDias) {
    if (state().sales.isEmpty()) {
        throw SalesSubmissionException(QStringLiteral("Adicione ao menos um item de venda antes de finalizar."));
    }
    // Nothing suspends between this check and lockFinalization(), so a second call on the same
    // thread finds the lock taken and is refused instead of sending the sale twice.
    if (m_finalizationLocked || state().isFinalizingOperation) {
        throw SalesSubmissionException(kSalesFinalizeBusy);
    }
    lockFinalization();
    // QCoro tasks start running as soon as they are called, so the lock has to be taken before
    // this line. The wrapper from releasingFinalization is then awaited in place of the submission
    // itself.
    auto submitting = submitSale(std::move(balanceiroCodigo), std::move(timestamp), dueDate, isPermuta, prazoDias);
    auto releasing = releasingFinalization(std::move(submitting));
    co_return co_await std::move(releasing);
}

// The attempt with the shortage accepted: same lock and wrapping as finalizeSale, but through
// submitSaleAllowingNegative, which passes true to performSaleSubmission.
QCoro::Task<OrderSubmissionResult> SalesController::finalizeSaleAllowNegative(std::optional<QString> balanceiroCodigo,
                                                                              QDateTime timestamp,
                                                                              std::optional<QDate> dueDate,
                                                                              bool isPermuta,
                                                                              std::optional<int> prazoDias) {
    if (m_finalizationLocked || state().isFinalizingOperation) {
        throw SalesSubmissionException(kSalesFinalizeBusy);
    }
    lockFinalization();
    auto submitting = submitSaleAllowingNegative(std::move(balanceiroCodigo), std::move(timestamp), dueDate,
                                                 isPermuta, prazoDias);
    auto releasing = releasingFinalization(std::move(submitting));
    co_return co_await std::move(releasing);
}

// Turns the client's name into the id both submissions need. It throws when there is no id and
// when the controller went away during the lookup, which is why the callers use their own pointer
// right after awaiting it.
QCoro::Task<qint64> SalesController::resolveSaleClientId(QString clientName) {
    const QPointer<SalesController> self(this);
    std::optional<qint64> clientId;
    try {
        auto resolving = resolveCounterpartyIdByName(clientName, true);
        clientId = co_await std::move(resolving);
    } catch (...) {
        // The service out of reach before the sale went out reads as it does
        // when the sale's own answer does not come.
        salesControllerPrint(QStringLiteral("erro ao finalizar venda: "), std::current_exception());
        throw SalesSubmissionException(kSalesSaleServiceFailed + kSalesSaleMaybeStoredHint);
    }
    // The controller may have been destroyed while the lookup was awaited; the local QPointer is
    // null then, whereas `this` would dangle.
    if (!self) {
        throw salesControllerGone();
    }
    // Stands outside the try: thrown inside it, this request to pick a client would be caught by
    // the catch-all and shown as a service failure.
    if (!clientId) {
        throw SalesSubmissionException(QStringLiteral("Selecione um cliente valido com ID antes de finalizar."));
    }
    co_return *clientId;
}

// The first attempt. A new sale goes through performSaleSubmission with false; an edited one is
// updated here with allowNegativeStock left at its default. Both let ProvisionalRequiredException
// out, so the caller can ask about the stock and go on with finalizeSaleAllowNegative.
QCoro::Task<OrderSubmissionResult> SalesController::submitSale(std::optional<QString> balanceiroCodigo,
                                                               QDateTime timestamp, std::optional<QDate> dueDate,
                                                               bool isPermuta, std::optional<int> prazoDias) {
    const QPointer<SalesController> self(this);
    // A copy held in the coroutine frame, so the update does not depend on m_dataSource, which
    // goes away with the controller.
    SalesLocalDataSource source = m_dataSource;
    const double total = state().saleTotal();
    const int itemCount = static_cast<int>(state().sales.size());
    const QDateTime editTime = state().editingTimestamp.value_or(Clock::current().now());
    const QString clientName = salesCounterpartyOrUnknown(state().selectedClient);

    std::optional<OrderSubmissionResult> result;
    auto resolving = resolveSaleClientId(clientName);
    const qint64 clientId = co_await std::move(resolving);
    if (!self->isEditingSale()) {
        try {
            auto submitting = self->performSaleSubmission(false, balanceiroCodigo, timestamp, dueDate, isPermuta,
                                                          prazoDias, clientName, clientId);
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
            // The lines, their references and the photo owner are fixed before the request goes
            // out, so what is noted and uploaded later matches what was sent even if the state or
            // the current owner changes during the wait.
            const QList<SaleLine> sentLines = self->state().sales;
            const QList<EditedLineRef> sentRefs = editedLineRefs(sentLines);
            const QStringList photographed = self->photographedInEdit(sentRefs);
            const ItemPedidoImagemDono photoOwner = ItemPedidoImagemDono::atual();
            // The stored sale keeps the exchange flag it was saved with.
            SalesLocalDataSource::UpdateSaleOptions options;
            options.isPermuta = self->state().editingIsPermuta;
            auto updating = source.updateSaleOrder(clientName, clientId, sentLines, number, options);
            const OrderUpdateResult updated = co_await std::move(updating);
            // An answer without a store is thrown so that it takes the same way out as a failed
            // request: the catch-all below logs it and shows kSalesSaleFailed.
            if (!updated.stored) {
                throw StateError(QStringLiteral("the service did not store the edited sale"));
            }
            // Comes before the reset and without a check on self, since the order is already
            // stored and its photos have to be noted even when the controller is gone. The empty
            // list stands where a new sale passes its inserted items.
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
            co_await salesReloadAfterStoring(self);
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
    // Set on every path that gets here: each branch either assigns it or throws.
    co_return *result;
}

QCoro::Task<OrderSubmissionResult> SalesController::submitSaleAllowingNegative(std::optional<QString> balanceiroCodigo,
                                                                               QDateTime timestamp,
                                                                               std::optional<QDate> dueDate,
                                                                               bool isPermuta,
                                                                               std::optional<int> prazoDias) {
    const QPointer<SalesController> self(this);
    const QString clientName = salesCounterpartyOrUnknown(state().selectedClient);
    try {
        auto resolving = resolveSaleClientId(clientName);
        const qint64 clientId = co_await std::move(resolving);
        auto submitting = self->performSaleSubmission(true, balanceiroCodigo, timestamp, dueDate, isPermuta,
                                                      prazoDias, clientName, clientId);
        OrderSubmissionResult result = co_await std::move(submitting);
        co_return result;
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        salesControllerPrint(QStringLiteral("erro ao finalizar venda (estoque negativo): "), error);
        // An outcome in doubt gets the hint to look in Pedidos first; other errors are rethrown
        // with their own type and text.
        if (salesOutcomeUnknown(error)) {
            throw salesSaleFailure(error);
        }
        throw;
    }
}

// Sends the sale once and, when it is stored, resets the sale flow and clears the draft.
// isEditingSale() tells the two cases apart: an edit updates the order under its number, a new
// sale goes out with an idempotency key. A failed request leaves as an exception before the reset,
// so the lines are still there for a retry.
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
        co_await salesReloadAfterStoring(self);
        co_return result;
    }

    // The key stands for one decision: client, id, lines and the answer on negative stock. It is
    // held in m_saleIdempotencyKey between attempts, so a retry of an unchanged sale goes out as
    // the same one, while accepting negative stock counts as part of the decision.
    const QString key = salesKeyForDecision(m_saleIdempotencyKey, PendingKey{.counterparty = clientName,
                                                                              .counterpartyId = clientId,
                                                                              .sales = lines,
                                                                              .allowNegativeStock = allowNegativeStock});
    auto submitting = source.submitSale(allowNegativeStock, balanceiroCodigo, clientName, clientId, dueDate, key,
                                        isPermuta, lines, prazoDias, timestamp);
    const OrderSubmissionResult result = co_await std::move(submitting);
    co_await salesNotePhotosOfStoredOrder(result.orderNumber, salesNewOrderLines(lines), photographed,
                                          result.insertedItems, photoOwner);
    // The sale is stored at this point, so a vanished controller is no failure: the result still
    // goes back and just the controller's own follow-up is left out.
    if (!self) {
        co_return result;
    }
    // Dropped once the sale is stored, so that a second sale with the same client and lines is not
    // taken for a retry of this one. An exception skips this line and keeps the key.
    self->m_saleIdempotencyKey.reset();
    self->resetSaleFlow();
    auto clearing = self->clearSaleDraft();
    co_await std::move(clearing);
    if (self) {
        // Follows the reset and the draft clearing and comes before the photos and the reload are
        // started. Neither of those is awaited here, so the result does not wait for them.
        self->liberarFinalizacaoOperacao();
        self->agendarEnvioImagensPosFinalizacao(lineIds, result, photoOwner);
        self->reloadInBackground();
    }
    co_return result;
}

}  // namespace qv
