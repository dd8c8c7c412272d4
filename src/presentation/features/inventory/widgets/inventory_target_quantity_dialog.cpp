#include "presentation/features/inventory/widgets/inventory_target_quantity_dialog.h"

namespace qv {

QCoro::Task<std::optional<double>> showInventoryTargetQuantityDialog(QWidget *context, InventoryItem item,
                                                                     inventory::InventoryAction action) {
    Q_UNUSED(context);
    Q_UNUSED(item);
    Q_UNUSED(action);
    co_return std::nullopt;
}

}  // namespace qv
