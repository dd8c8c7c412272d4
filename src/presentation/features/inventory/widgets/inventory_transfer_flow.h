#pragma once

// A transfer between two materials: the source (picked, or the row's), the
// target and quantity, the authorisation, the post and the two reloads.
#include "domain/entities/inventory_item.h"
#include "presentation/features/inventory/widgets/inventory_flow_context.h"

#include <qcoro/qcorotask.h>

#include <chrono>

namespace qv {

struct InventoryTransferFlowTexts {
    static inline const QString kNoSource = QStringLiteral("Não há material de origem com saldo positivo.");
    static inline const QString kNoTarget = QStringLiteral("Não há outros materiais cadastrados.");
    static inline const QString kFailed = QStringLiteral("Falha ao transferir material.");
};

// The second reload after a transfer, for balances the service was still writing.
inline constexpr std::chrono::milliseconds kInventoryTransferSecondReload{450};

// From the action bar: the unit check, then the source is picked in a dialog.
QCoro::Task<void> runInventoryTransferBySelection(InventoryFlowContext context);

// From a given source (the row menu, after its own unit check). Does nothing
// while the screen is loading or another transfer posts.
QCoro::Task<void> runInventoryTransfer(InventoryFlowContext context, InventoryItem source);

}  // namespace qv
