// What the sale section asks of the operation controller beyond the lines.
#include "presentation/features/sales/controller/sales_controller.h"

#include "presentation/features/sales/controller/sales_draft_operations.h"

namespace qv {

void SalesController::cancelSaleFlow() {
    m_saleIdempotencyKey.reset();
    for (const SaleLine &line : state().sales) {
        m_photographedLines.remove(line.id);
    }
    SalesStateChanges changes{.sales = QList<SaleLine>{}, .selectedClient = std::nullopt};
    // An edited stored sale ends with it; an edited purchase or partner
    // operation stays.
    if (state().editingFlow == SaleFlowType::sale) {
        changes.editingOrderNumber = std::nullopt;
        changes.editingOriginalOrderNumber = std::nullopt;
        changes.editingFlow = std::nullopt;
        changes.editingTimestamp = std::nullopt;
        changes.editingSessionId = std::nullopt;
        changes.editingSnapshotHash = std::nullopt;
        changes.editingIsPermuta = false;
    }
    setState(state().copyWith(changes));
    SalesDraftOperations::scheduleDraftClear(*this, SaleFlowType::sale);
}

}  // namespace qv
