// Finalizing an operation, what the purchase, the sale and the partner
// operation share: the finalize lock, the pending decision and its key, the
// forms emptied after a save, and the helpers of the topic files
// sales_controller_submit_{purchase,sale,partner}.cpp.
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_controller_submission_support.h"
#include "presentation/features/sales/controller/sales_controller_support.h"

#include "core/async/spawn.h"
#include "core/http/api_failure.h"
#include "core/utils/user_facing_error.h"

namespace qv {

// Holds the steps that the submissions share: normalizing names and numbers, judging whether a
// failed request may still have stored the order, comparing decisions, locking and emptying the
// forms. A finalize method takes the lock, then awaits its submission through
// releasingFinalization, which unlocks on success and on failure. The pending key outlives a
// failed attempt, so that a retry of the same decision can be recognized. Coroutines here hold the
// controller through a QPointer, because it can be destroyed while they are suspended.
QString salesCounterpartyOrUnknown(const std::optional<QString> &name) {
    const QString trimmed = name.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? kSalesUnknownCounterparty : trimmed;
}

qint64 salesOrderNumberOf(const std::optional<QString> &number) {
    bool ok = false;
    // The whole trimmed text must be a number: " 120 " gives 120, while "120a", blanks and an
    // absent value give 0.
    const qint64 value = number.value_or(QString()).trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

bool salesOutcomeUnknown(const std::exception_ptr &error) {
    try {
        // Rethrowing is how the type behind the pointer is found. The pointer must not be null,
        // since rethrow_exception requires a real exception.
        std::rethrow_exception(error);
    } catch (const ApiFailure &failure) {
        // A real status decides by itself: 503 leaves the outcome unknown, 422 is a refusal.
        if (failure.response && failure.statusCode() > 0) {
            return failure.statusCode() >= 500;
        }
        // Without a usable status, a rejected certificate or a cancelled request counts as a known
        // failure; the other kinds may have reached the service.
        return failure.kind != ApiFailureKind::badCertificate && failure.kind != ApiFailureKind::cancel;
    } catch (...) {
    }
    // Errors of other types are judged by fragments of their Portuguese user message, so rewording
    // those messages in userFacingError can change the result.
    const QString folded = userFacingError(error).toLower();
    return folded.contains(QStringLiteral("conex")) || folded.contains(QStringLiteral("internet")) ||
           folded.contains(QStringLiteral("demorou"));
}

SalesSubmissionException salesControllerGone() {
    return SalesSubmissionException(QStringLiteral("A operação foi encerrada antes de terminar."));
}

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

QCoro::Task<> salesReloadAfterStoring(QPointer<SalesController> controller) {
    // The order is stored even if the controller went away, so its absence ends the reload
    // quietly.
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

bool SalesController::PendingKey::sameDecision(const PendingKey &other) const {
    // The key itself is left out, because a new candidate has none yet and would not match. A
    // field added to PendingKey must be compared here too, or a changed decision would be sent
    // under the old key.
    return counterparty == other.counterparty && counterpartyId == other.counterpartyId &&
           purchases == other.purchases && sales == other.sales && partnerLines == other.partnerLines &&
           allowNegativeStock == other.allowNegativeStock && editingOrderNumber == other.editingOrderNumber &&
           purchase == other.purchase && partnerTerms == other.partnerTerms;
}

bool SalesController::hasPendingPurchaseAttempt() const {
    const PendingKey *pending = m_purchaseIdempotencyKey.get();
    // Compares just the supplier and the lines, not the payment input. The name goes through the
    // same fallback as at submission, so an unnamed supplier still matches its pending attempt.
    return pending && !isEditingPurchase() &&
           pending->counterparty == salesCounterpartyOrUnknown(state().selectedSupplier) &&
           pending->purchases == state().purchases;
}

bool SalesController::purchaseInputLeavesUnansweredAttempt(const PurchaseFinalization &input) const {
    const PendingKey *pending = m_purchaseIdempotencyKey.get();
    if (!pending || !m_purchaseAttemptUnanswered || isEditingPurchase()) {
        return false;
    }
    // Editing and an empty slot are ruled out above, so the first test means that the supplier or
    // the lines changed. With both unchanged, a different input alone also gives true; an
    // identical retry gives false.
    return !hasPendingPurchaseAttempt() || pending->purchase != input;
}

void SalesController::lockFinalization() {
    // Callers check both the member and the state flag before locking; this method does not test
    // for an existing lock.
    m_finalizationLocked = true;
    setState(state().copyWith({.isFinalizingOperation = true}));
}

void SalesController::liberarFinalizacaoOperacao() {
    m_finalizationLocked = false;
    // Releasing twice is harmless: the purchase path unlocks by itself before
    // releasingFinalization does so again, and the second call leaves the state alone.
    if (state().isFinalizingOperation) {
        setState(state().copyWith({.isFinalizingOperation = false}));
    }
}

QCoro::Task<OrderSubmissionResult> SalesController::releasingFinalization(
    QCoro::Task<OrderSubmissionResult> submission) {
    const QPointer<SalesController> self(this);
    std::optional<OrderSubmissionResult> result;
    std::exception_ptr error;
    try {
        result = co_await std::move(submission);
    } catch (...) {
        // The error is kept until the lock is released, then rethrown unchanged to the caller.
        error = std::current_exception();
    }
    if (self) {
        self->liberarFinalizacaoOperacao();
    }
    if (error) {
        std::rethrow_exception(error);
    }
    // Without an error the await has filled result, so it holds a value here.
    co_return *result;
}

void SalesController::resetPurchaseFlow() {
    // Empties the form and the editing fields, and puts the price table back to the default. The
    // pending key and the saved draft are not touched; the purchase submission clears those
    // separately.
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
    // Clears the editing fields whatever flow they belong to, unlike cancelSaleFlow, which keeps
    // those of a purchase or partner edit.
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
    // This drops the copy that restoreStoredPartnerOperation writes back, so the reset must wait
    // until the rewritten order is stored.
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

void SalesController::reloadInBackground() {
    // Detached: the caller does not wait, and the QPointer lets the task outlive the controller.
    spawn(salesReloadAfterStoring(QPointer<SalesController>(this)));
}

}  // namespace qv
