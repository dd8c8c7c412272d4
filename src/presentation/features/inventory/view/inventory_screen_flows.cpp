// The stock screen's writes: a row's stock action (the transfer among them)
// and the transfer from the bar. Each flow reloads the list itself when the
// service accepted, and ends quietly once the screen is gone.
#include "presentation/features/inventory/view/inventory_screen.h"

#include "core/async/spawn.h"
#include "presentation/features/inventory/widgets/inventory_stock_action_flow.h"
#include "presentation/features/inventory/widgets/inventory_transfer_flow.h"

namespace qv {

void InventoryScreen::runRowAction(const InventoryItem &item, inventory::InventoryAction action) {
    spawn(runInventoryStockAction(flowContext(), item, action));
}

void InventoryScreen::runTransferBySelection() { spawn(runInventoryTransferBySelection(flowContext())); }

}  // namespace qv
