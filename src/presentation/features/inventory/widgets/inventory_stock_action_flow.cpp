/*
 * Takes one stock action from the first permission check to the message shown at the end, as a
 * chain of awaited steps in which a refusal or a closed screen ends the flow. Transfers branch off
 * to their own flow; the other actions ask for a target quantity, then a confirmation, and only
 * then write. The context and the item are taken by value, so the coroutine holds its own copies
 * while it is suspended. The item's quantity at the start serves as the expected balance
 * throughout.
 */
#include "presentation/features/inventory/widgets/inventory_stock_action_flow.h"

#include "infrastructure/sales/sales_local_data_source_stock.h"
#include "presentation/features/inventory/widgets/inventory_target_quantity_dialog.h"
#include "presentation/features/inventory/widgets/inventory_transfer_flow.h"
#include "presentation/widgets/critical_stock_adjustment_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/unidade_operacional_guard.h"
#include "utils/preferences/auth_preferences.h"

#include <chrono>

using namespace std::chrono_literals;

namespace qv {

namespace {

using StockActionTexts = InventoryStockActionTexts;
using inventory::InventoryAction;

// Separates the two actions sent as a movement with a type and a quantity from the rest, which
// send the new balance itself.
bool isStockMovementAction(InventoryAction action) {
    return action == InventoryAction::add || action == InventoryAction::remove;
}

}  // namespace

// coroutine guard: not needed, a free function: every step after an await
// checks context.screen before it shows anything.
QCoro::Task<void> runInventoryStockAction(InventoryFlowContext context, InventoryItem item,
                                          inventory::InventoryAction action) {
    if (action == InventoryAction::transfer) {
        const bool mayWrite =
            co_await UnidadeOperacionalGuard::confirmWriteContext(StockActionTexts::kTransferOperation, context.screen.data());
        // The screen may have closed while the confirmation was open, so permission alone is not
        // enough to go on.
        if (mayWrite && context.screenOpen()) {
            co_await runInventoryTransfer(context, item);
        }
        co_return;
    }

    const bool mayWrite =
        co_await UnidadeOperacionalGuard::confirmWriteContext(StockActionTexts::kWriteOperation, context.screen.data());
    if (!mayWrite || !context.screenOpen()) {
        co_return;
    }
    const std::optional<double> target =
        co_await showInventoryTargetQuantityDialog(context.screen.data(), item, action);
    // No target means there is nothing to write, and the flow ends without a message.
    if (!target || !context.screenOpen()) {
        co_return;
    }
    // The write goes under the signed-in user's login, remembered or not. Its
    // password is the remembered one when the login remembered is this one;
    // otherwise the critical dialog asks for it and the one typed there goes.
    const QString user = AuthPreferences::getUserLogin().value_or(QString()).trimmed();
    // A missing login and one made only of spaces both end up empty here, and the flow stops
    // before any confirmation is asked for.
    if (user.isEmpty()) {
        QuarvFeedback::showErrorSnack(context.screen.data(), StockActionTexts::kNoStoredLogin, 4s);
        co_return;
    }
    const AuthStoredCredentials stored = AuthPreferences::load();
    // The comparison ignores case and outer spaces, so "ADMIN " matches "admin". On a mismatch the
    // password stays empty, which makes the request below ask for one through passwordOf.
    const QString rememberedPassword =
        stored.username.value_or(QString()).trimmed().compare(user, Qt::CaseInsensitive) == 0
            ? stored.password.value_or(QString()).trimmed()
            : QString();

    // Requests are named before they are awaited: a braced temporary inside a
    // co_await expression is destroyed twice by the compiler we build with.
    CriticalStockAdjustmentRequest request{.title = inventory::inventoryActionLabel(action),
                                           .materialName = item.name,
                                           .materialCode = item.code,
                                           .currentQuantity = item.quantity,
                                           .newQuantity = *target,
                                           .unit = item.unit,
                                           .passwordOf = rememberedPassword.isEmpty() ? std::optional<QString>(user)
                                                                                      : std::nullopt};
    const std::optional<CriticalStockAdjustmentResult> confirmed =
        co_await showCriticalStockAdjustmentDialog(context.screen.data(), std::move(request));
    if (!confirmed || !context.screenOpen()) {
        co_return;
    }
    // A password returned by the dialog takes precedence; the remembered one is used only when the
    // dialog returns none.
    const QString password = confirmed->senha.value_or(rememberedPassword);
    if (!context.dataSource) {
        co_return;
    }

    bool accepted = false;
    if (isStockMovementAction(action)) {
        const bool adding = action == InventoryAction::add;
        // For an addition from 10 to 15, the action is "manual_add" and the type "entrada"; the
        // quantity is derived from both balances, and the expected balance is 10.
        SalesLocalDataSource::MaterialStockMovement movement{
            .action = adding ? QStringLiteral("manual_add") : QStringLiteral("manual_remove"),
            .key = item.code,
            .movementType = adding ? QStringLiteral("entrada") : QStringLiteral("saida"),
            .password = password,
            .reason = confirmed->motivo,
            .expectedBalance = item.quantity,
            .quantity = inventory::stockMovementDelta(item.quantity, *target),
            .user = user};
        accepted = co_await context.dataSource->updateMaterialStockMovement(std::move(movement));
    } else {
        // Here the target goes as the new balance, with no movement type: a correction from 10 to
        // 4 sends newQuantity 4 and expectedBalance 10.
        SalesLocalDataSource::MaterialQuantityUpdate update{
            .action = action == InventoryAction::zero ? QStringLiteral("zero") : QStringLiteral("adjust"),
            .key = item.code,
            .password = password,
            .reason = confirmed->motivo,
            .user = user,
            .expectedBalance = item.quantity,
            .newQuantity = *target};
        accepted = co_await context.dataSource->updateMaterialQuantity(std::move(update));
    }
    // The write has already been answered by now; a closed screen only skips the message and the
    // reload.
    if (!context.screenOpen()) {
        co_return;
    }
    const QString message = inventory::stockActionOutcomeMessage(action, item.name, accepted);
    if (!accepted) {
        // The list keeps the balance from before the attempt.
        QuarvFeedback::showErrorSnack(context.screen.data(), message);
        co_return;
    }
    QuarvFeedback::showSuccessSnack(context.screen.data(), message);
    // Reloading is optional and follows only an accepted write. It is the last step, so nothing
    // after it depends on the screen still being open.
    if (context.reload) {
        co_await context.reload();
    }
}

}  // namespace qv
