#pragma once

// The production history from the stock screen: a page-sized dialog over the
// screen holding the history and, stacked inside it, a run's details. The
// stock screen does nothing when it closes.
#include "presentation/features/inventory/widgets/inventory_flow_context.h"

#include <qcoro/qcorotask.h>

namespace qv {

// Completes when the history is closed; at once when the screen is gone.
QCoro::Task<void> runProductionHistory(InventoryFlowContext context);

}  // namespace qv
