#pragma once

// Opens the production wizard over the stock screen, with a copy of its list,
// and reloads the list once the service took a run.
#include "presentation/features/inventory/widgets/inventory_flow_context.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace qv {

// Completes when the wizard closes: true when a run was recorded.
QCoro::Task<bool> runProductionWizard(InventoryFlowContext context);

}  // namespace qv
