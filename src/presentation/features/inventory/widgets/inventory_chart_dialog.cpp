#include "presentation/features/inventory/widgets/inventory_chart_dialog.h"

namespace qv {

QSize inventoryChartDialogSize(QSize window) { return window; }

QCoro::Task<void> showInventoryChartDialog(QWidget *, QList<InventoryItem>, double, std::optional<int>,
                                           std::function<void(std::optional<int>)>) {
    co_return;
}

}  // namespace qv
