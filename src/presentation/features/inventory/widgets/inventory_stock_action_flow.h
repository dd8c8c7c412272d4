#pragma once

// One action of a stock row's menu, from the unit check to the reload: zero,
// adjust, add or remove behind the critical confirmation, or the start of a
// transfer.
#include "domain/entities/inventory_item.h"
#include "presentation/features/inventory/state/inventory_stock_rules.h"
#include "presentation/features/inventory/widgets/inventory_flow_context.h"

#include <qcoro/qcorotask.h>

namespace qv {

struct InventoryStockActionTexts {
    static inline const QString kWriteOperation = QStringLiteral("alterar estoque");
    static inline const QString kTransferOperation = QStringLiteral("transferir material");
    static inline const QString kNoStoredLogin =
        QStringLiteral("Credenciais salvas não encontradas. Faça login novamente para ajustar o estoque.");
};

// Completes when the action has ended, whatever its outcome; tells the user
// everything itself. Nothing shows once the screen is gone.
QCoro::Task<void> runInventoryStockAction(InventoryFlowContext context, InventoryItem item,
                                          inventory::InventoryAction action);

}  // namespace qv
