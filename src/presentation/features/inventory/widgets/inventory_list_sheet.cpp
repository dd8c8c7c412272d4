#include "presentation/features/inventory/widgets/inventory_list_sheet.h"

#include "presentation/features/inventory/widgets/inventory_list_panel.h"

namespace qv {

InventoryListSheet::InventoryListSheet(QWidget *parent) : QWidget(parent) {
    m_panel = new InventoryListPanel(this);
}

QCoro::Task<void> showInventoryListSheet(QWidget *, InventoryListSheetInput,
                                         std::function<void(InventoryListPanel *)>) {
    co_return;
}

}  // namespace qv
