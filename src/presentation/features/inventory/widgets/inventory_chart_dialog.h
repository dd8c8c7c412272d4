#pragma once

// The distribution chart in a dialog of its own, opened from the total
// quantity card.
#include "domain/entities/inventory_item.h"

#include <QList>
#include <QSize>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace qv {

// At most min(width − 24, 920) × min(height − 48, 720) of the window it opens over.
QSize inventoryChartDialogSize(QSize window);

// Shows the chart of `items` (nothing when they are empty) until "Fechar";
// a tap outside does not close it. Slices touched are reported to onHighlight.
QCoro::Task<void> showInventoryChartDialog(QWidget *context, QList<InventoryItem> items, double total,
                                           std::optional<int> highlighted,
                                           std::function<void(std::optional<int>)> onHighlight);

}  // namespace qv
