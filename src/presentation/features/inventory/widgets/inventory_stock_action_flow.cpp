#include "presentation/features/inventory/widgets/inventory_stock_action_flow.h"

namespace qv {

QCoro::Task<void> runInventoryStockAction(InventoryFlowContext context, InventoryItem item,
                                          inventory::InventoryAction action) {
    Q_UNUSED(context);
    Q_UNUSED(item);
    Q_UNUSED(action);
    co_return;
}

}  // namespace qv
