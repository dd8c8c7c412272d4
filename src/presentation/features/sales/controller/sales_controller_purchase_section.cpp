// What the purchase section asks of the operation controller beyond the lines.
#include "presentation/features/sales/controller/sales_controller.h"

#include "presentation/features/sales/controller/sales_draft_operations.h"

namespace qv {

void SalesController::cancelPurchaseFlow() {
    m_purchaseIdempotencyKey.reset();
    m_cachedSupplierId.reset();
    m_cachedSupplierName.reset();
    for (const PurchaseLine &line : state().purchases) {
        m_photographedLines.remove(line.id);
    }
    SalesStateChanges changes{.purchases = QList<PurchaseLine>{},
                              .selectedSupplier = std::nullopt,
                              .activePurchasePriceTable = tabelaPrecoPadrao()};
    // An edited stored purchase ends with it; an edited sale stays.
    if (state().editingFlow == SaleFlowType::purchase) {
        changes.editingOrderNumber = std::nullopt;
        changes.editingOriginalOrderNumber = std::nullopt;
        changes.editingFlow = std::nullopt;
        changes.editingTimestamp = std::nullopt;
        changes.editingSessionId = std::nullopt;
        changes.editingSnapshotHash = std::nullopt;
        changes.editingIsPermuta = false;
    }
    setState(state().copyWith(changes));
    SalesDraftOperations::scheduleDraftClear(*this, SaleFlowType::purchase);
}

}  // namespace qv
