#pragma once

// The quantity asked before a stock action: the new balance (adjust) or the
// quantity to add or remove. Zeroing asks nothing.
#include "domain/entities/inventory_item.h"
#include "presentation/features/inventory/state/inventory_stock_rules.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

struct InventoryTargetQuantityDialogTexts {
    static inline const QString kCancel = QStringLiteral("Cancelar");
    static inline const QString kContinue = QStringLiteral("Continuar");
};

// The balance the material will have after `action`: 0 at once for zero,
// otherwise from a dialog over `context` that a tap outside does not close,
// lifted above the on-screen keyboard. None when the user cancelled.
QCoro::Task<std::optional<double>> showInventoryTargetQuantityDialog(QWidget *context, InventoryItem item,
                                                                     inventory::InventoryAction action);

}  // namespace qv
