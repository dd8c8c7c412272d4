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
    // No answer came back: the service may or may not have made the
    // transfer, and the same transfer again is safe (it goes under its key).
    static inline const QString kOutcomeUnknown = QStringLiteral(
        "Transferência sem resposta: pode ter sido feita. Saldos recarregados; tentar de novo é seguro.");
};

// The second reload after a transfer, for balances the service was still writing.
inline constexpr std::chrono::milliseconds kInventoryTransferSecondReload{450};

// From the action bar: the unit check, then the source is picked in a dialog.
QCoro::Task<void> runInventoryTransferBySelection(InventoryFlowContext context);

// From a given source (the row menu, after its own unit check). Does nothing
// while the screen is loading or another transfer posts. The list is read
// again before the target dialog opens, so the source is offered at the
// balance the service has now. A transfer left without an answer says so,
// says another try is safe, and reloads the list.
QCoro::Task<void> runInventoryTransfer(InventoryFlowContext context, InventoryItem source);

}  // namespace qv
