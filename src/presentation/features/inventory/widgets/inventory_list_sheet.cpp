#include "presentation/features/inventory/widgets/inventory_list_sheet.h"

#include "presentation/features/inventory/widgets/inventory_list_panel.h"
#include "presentation/widgets/draggable_list_sheet.h"

#include <QPointer>
#include <QVBoxLayout>

namespace qv {

InventoryListSheet::InventoryListSheet(QWidget *parent) : QWidget(parent) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_panel = new InventoryListPanel(this);
    // The sheet is the compact screen's: its rows take the compact form.
    m_panel->setCompact(true);
    column->addWidget(m_panel, 1);
}

QCoro::Task<void> showInventoryListSheet(QWidget *context, InventoryListSheetInput input,
                                         std::function<void(InventoryListPanel *)> opened) {
    auto *sheet = new InventoryListSheet;
    InventoryListPanel *panel = sheet->panel();
    panel->setItems(std::move(input.items));
    panel->setLoading(input.loading);
    panel->setErrorText(std::move(input.errorText));
    panel->setHighlightedIndex(input.highlighted);
    panel->onAction = std::move(input.onAction);
    panel->onTrace = std::move(input.onTrace);
    panel->onRetry = std::move(input.onRetry);
    // No title row: the sheet's own search field heads it.
    auto showing = showDraggableListSheet(context, sheet);
    if (opened) {
        opened(panel);
    }
    co_await std::move(showing);
}

}  // namespace qv
