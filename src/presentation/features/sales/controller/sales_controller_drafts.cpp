// The local drafts of the purchase and the sale. Until the drafts are kept,
// these do nothing: there is nothing to restore, write or clear.
#include "presentation/features/sales/controller/sales_controller.h"

namespace qv {

QCoro::Task<> SalesController::restoreTemporaryDrafts() { co_return; }

QCoro::Task<> SalesController::persistPurchaseDraft() { co_return; }

QCoro::Task<> SalesController::persistSaleDraft() { co_return; }

QCoro::Task<> SalesController::clearPurchaseDraft() { co_return; }

QCoro::Task<> SalesController::clearSaleDraft() { co_return; }

}  // namespace qv
