// The local drafts of the purchase and the sale: written after every change of
// their lines or counterparty, restored once by the first load, removed when
// the operation is finalized or cancelled.
#include "presentation/features/sales/controller/sales_controller.h"

#include "presentation/features/sales/controller/sales_draft_operations.h"

namespace qv {

QCoro::Task<> SalesController::restoreTemporaryDrafts() {
    // Never fails: an unreadable draft is kept aside by the store and the
    // operation starts empty.
    auto restoring = SalesDraftOperations::restoreTemporaryDrafts(*this);
    co_await std::move(restoring);
}

// Each write builds its document from the state as it is when it runs, so the
// last write queued holds the last change.
QCoro::Task<> SalesController::persistPurchaseDraft() {
    SalesDraftOperations::persistDraft(*this, SaleFlowType::purchase);
    co_return;
}

QCoro::Task<> SalesController::persistSaleDraft() {
    SalesDraftOperations::persistDraft(*this, SaleFlowType::sale);
    co_return;
}

QCoro::Task<> SalesController::clearPurchaseDraft() {
    SalesDraftOperations::clearDraft(SaleFlowType::purchase);
    co_return;
}

QCoro::Task<> SalesController::clearSaleDraft() {
    SalesDraftOperations::clearDraft(SaleFlowType::sale);
    co_return;
}

void SalesController::consumeRestoredDraftFlags() { SalesDraftOperations::consumeRestoredDraftFlags(*this); }

}  // namespace qv
