#include "presentation/features/inventory/widgets/production_flow.h"

#include "core/async/spawn.h"
#include "presentation/features/inventory/view/production_screen.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"

namespace qv {

// coroutine guard: not needed, a free function: after the wizard closes it
// only reloads through the context, which checks the screen.
QCoro::Task<bool> runProductionWizard(InventoryFlowContext context) {
    if (!context.screenOpen() || !context.dataSource) {
        co_return false;
    }
    ProductionScreen::Options options;
    options.items = context.items ? context.items() : QList<InventoryItem>{};
    options.dataSource = context.dataSource;
    options.user = [] { return inventoryOperationUser(); };
    auto *wizard = new ProductionScreen(std::move(options));
    QuarvRouteOptions route;
    route.barrierDismissible = false;
    route.insets = QMargins(0, 0, 0, 0);
    auto showing = showQuarvDialogRoute(context.screen.data(), wizard, route);
    const std::optional<QVariant> closed = co_await std::move(showing);
    const bool produced = closed && closed->toBool();
    if (produced && context.screenOpen() && context.reload) {
        co_await context.reload();
    }
    co_return produced;
}

}  // namespace qv
