// Submitting a partner operation once per decision; an edited one is
// deleted and written again under its number.
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_controller_submission_support.h"
#include "presentation/features/sales/controller/sales_controller_support.h"

#include "core/logging/logger.h"
#include "core/utils/user_facing_error.h"
#include "domain/entities/order_deletion_result.h"
#include "infrastructure/sales/sales_local_data_source_clients.h"
#include "infrastructure/sales/sales_local_data_source_orders_deletion.h"
#include "infrastructure/sales/sales_local_data_source_orders_submit.h"

#include <QJsonArray>

namespace qv {

namespace {

// Checks and locks a partner operation, then sends it under a key tied to its content. Editing
// runs as delete, submit and, if the submit fails, restore. m_partnerOrderDeletedForRewrite links
// these steps: it holds the number of an order that is deleted but not yet rewritten, and it
// survives a failed attempt so that the next one skips the delete. A successful submit or restore
// clears it along with the pending key.
const QString kSalesPartnerFailed =
    QStringLiteral("Falha ao registrar a operação com sócio. Verifique os dados e tente novamente.");

// What of a partner operation's submission its lines do not say (outside the
// coroutine: no braced lists inside one).
QJsonObject partnerDecisionTerms(const QList<QJsonObject> &expenses, const QJsonObject &simulation, double share) {
    // The array keeps the order of the expenses, so the same expenses in another order compare as
    // a different decision and get a new key.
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

}  // namespace

QCoro::Task<OrderSubmissionResult> SalesController::finalizePartnerTransaction(QList<QJsonObject> expenses,
                                                                               QJsonObject simulation) {
    // The checks come before the lock, so a rejected attempt leaves nothing to release.
    if (state().partnerLines.isEmpty()) {
        throw SalesSubmissionException(QStringLiteral("Adicione ao menos um item de sociedade antes de finalizar."));
    }
    if (state().selectedPartner.value_or(QString()).trimmed().isEmpty()) {
        throw SalesSubmissionException(QStringLiteral("Selecione um sócio."));
    }
    if (m_finalizationLocked || state().isFinalizingOperation) {
        throw SalesSubmissionException(kSalesFinalizeBusy);
    }
    // A QCoro task starts running when it is called, so the lock has to be taken before
    // submitPartner is invoked, not merely before it is awaited.
    lockFinalization();
    auto submitting = submitPartner(std::move(expenses), std::move(simulation));
    auto releasing = releasingFinalization(std::move(submitting));
    co_return co_await std::move(releasing);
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
    // A local copy, so the requests do not reach through the controller after an await.
    SalesLocalDataSource source = m_dataSource;
    // The number is trimmed once here; the deletion, the marker and the key all use this form.
    const std::optional<QString> editingNumber =
        isEditingPartner() ? std::optional<QString>(state().editingOrderNumber->trimmed()) : std::nullopt;

    // If order 120 was deleted and both the submit and the restore failed, the marker still holds
    // 120 and the next attempt goes straight to the submission. A new operation has no number and
    // skips the block too.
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
        // Covers two failures: the call threw, so deletion is empty and the reason comes from the
        // exception, or the service answered without ok and its own message is used.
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
        // Set as soon as the deletion is confirmed, so a failure from here on is known to concern
        // an order that is gone.
        self->m_partnerOrderDeletedForRewrite = editingNumber;
    }

    try {
        // This reference is read only before the next await. Do not use it after one, since the
        // state may have been replaced or destroyed by then.
        const SalesState &current = self->state();
        const QString partner = current.selectedPartner.value_or(QString()).trimmed();
        // The editing number is part of the decision, so a new operation and a rewrite with the
        // same lines do not share a key.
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
        // A rewrite keeps its number and its original time. If the number does not parse,
        // orderNumber stays unset.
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
        // The operation is stored, so a vanished controller still yields the result; there is just
        // no form left to reset.
        if (!self) {
            co_return result;
        }
        // The key and the marker are dropped before the reload is awaited, so an operation started
        // meanwhile does not inherit them.
        self->m_partnerIdempotencyKey.reset();
        self->m_partnerOrderDeletedForRewrite.reset();
        self->resetPartnerFlow();
        co_await salesReloadAfterStoring(self);
        co_return result;
    } catch (...) {
        // The handler prints and falls through instead of throwing, because the restore below must
        // be awaited and co_await is not allowed inside a catch block.
        salesControllerPrint(QStringLiteral("erro ao finalizar transação com sócio: "), std::current_exception());
    }
    // New operations skip the restore and end in the general failure message, as nothing was
    // deleted for them.
    if (self && editingNumber && self->m_partnerOrderDeletedForRewrite == editingNumber) {
        auto restoring = self->restoreStoredPartnerOperation();
        const bool restored = co_await std::move(restoring);
        if (restored) {
            throw SalesSubmissionException(
                QStringLiteral("Não foi possível gravar as alterações do pedido %1; ele continua gravado como "
                               "estava. Finalize outra vez para tentar de novo.")
                    .arg(*editingNumber));
        }
        // Checked again after the await: the controller may be gone, and a marker still set means
        // that the order remains deleted.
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
    // Without a stored copy whose number equals the deleted one exactly, nothing is written, as
    // another order's content could end up being restored.
    if (!deleted || !m_partnerStoredOperation || m_partnerStoredOperation->number != *deleted) {
        co_return false;
    }
    const QPointer<SalesController> self(this);
    // Copied because the member can be reset or destroyed while the write is awaited.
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
        // The marker stays set, which lets the caller report the order as deleted and the next
        // attempt skip the deletion.
        co_return false;
    }
    // With the marker cleared, the next attempt deletes the restored order again before it
    // submits.
    if (self) {
        self->m_partnerOrderDeletedForRewrite.reset();
        // The stored version is another one now: the next attempt's key too.
        self->m_partnerIdempotencyKey.reset();
    }
    // Reports the write itself, so the result is true even if the controller has gone.
    co_return true;
}

}  // namespace qv
