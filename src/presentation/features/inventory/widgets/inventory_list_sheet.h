#pragma once

// The stock list as a bottom sheet of the compact screen (the shared
// draggable list sheet): a grabber bar over a list panel of its own (its
// filter and order start afresh every time).
#include "domain/entities/inventory_item.h"
#include "presentation/features/inventory/state/inventory_stock_rules.h"

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace qv {

class InventoryListPanel;

class InventoryListSheet : public QWidget {
    Q_OBJECT
public:
    explicit InventoryListSheet(QWidget *parent = nullptr);

    InventoryListPanel *panel() const { return m_panel; }

private:
    InventoryListPanel *m_panel = nullptr;
};

struct InventoryListSheetInput {
    QList<InventoryItem> items;
    bool loading = false;
    std::optional<QString> errorText;
    std::optional<int> highlighted;
    std::function<void(const InventoryItem &, inventory::InventoryAction)> onAction;
    std::function<void(const InventoryItem &)> onTrace;
    std::function<void()> onRetry;
};

// Opens the sheet over the context's window and completes when it closes.
// Row actions, traces and the retry run with the sheet open. `opened`, when
// given, receives the sheet's panel so that the screen can hand it a reloaded
// list while it shows.
QCoro::Task<void> showInventoryListSheet(QWidget *context, InventoryListSheetInput input,
                                         std::function<void(InventoryListPanel *)> opened = {});

}  // namespace qv
