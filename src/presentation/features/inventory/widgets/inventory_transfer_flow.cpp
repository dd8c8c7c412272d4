#include "presentation/features/inventory/widgets/inventory_transfer_flow.h"

namespace qv {

QCoro::Task<void> runInventoryTransferBySelection(InventoryFlowContext context) {
    Q_UNUSED(context);
    co_return;
}

QCoro::Task<void> runInventoryTransfer(InventoryFlowContext context, InventoryItem source) {
    Q_UNUSED(context);
    Q_UNUSED(source);
    co_return;
}

}  // namespace qv
