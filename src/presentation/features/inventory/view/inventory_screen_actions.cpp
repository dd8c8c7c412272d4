// The stock screen's actions: the bar's six entries, the rows' operations,
// the distribution chart, and the pages this version does not have yet.
#include "presentation/features/inventory/view/inventory_screen.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "presentation/features/inventory/controller/inventory_stock_controller.h"
#include "presentation/features/inventory/widgets/inventory_chart_dialog.h"
#include "presentation/features/inventory/widgets/inventory_count_flow.h"
#include "presentation/features/inventory/widgets/inventory_trace_flow.h"
#include "presentation/features/inventory/widgets/production_flow.h"
#include "presentation/features/inventory/widgets/production_history_flow.h"
#include "presentation/widgets/dialog/quarv_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"

#include <QPointer>

#include <chrono>

namespace qv {

using StockTexts = InventoryScreenTexts;

namespace {

// Applies only to the refusal in openProduction; the notice in showClearAllInDevelopment keeps the
// default duration.
constexpr std::chrono::milliseconds kProductionRefusalDuration{4000};

}  // namespace

// The enabled flags are fixed when the list is built, so the result goes stale when the stock
// count changes. InventoryStockTab asks again only when the count moves between none, one and
// more, so a new threshold here, such as three materials, also needs a new step in
// entriesShapeFor.
QList<InventoryActionEntry> InventoryScreen::actionEntries() {
    const qsizetype count = items().size();
    // The closures are handed to the bar and may be run later, so they hold a guarded pointer and
    // do nothing once the screen is destroyed.
    const QPointer<InventoryScreen> held(this);
    const auto entry = [held](QuarvGlyph glyph, const QString &label, void (InventoryScreen::*member)(),
                              bool enabled) {
        InventoryActionEntry made;
        made.icon = QuarvIcon(glyph);
        made.label = label;
        made.enabled = enabled;
        // A disabled entry keeps an empty run; calling it without checking would throw
        // std::bad_function_call.
        if (enabled) {
            made.run = [held, member] {
                if (held) {
                    (held.data()->*member)();
                }
            };
        }
        return made;
    };
    // With one material every entry but the transfer is enabled; with none, production and the
    // physical count are disabled too.
    return {
        entry(QuarvGlyph::recycling, StockTexts::kProduction, &InventoryScreen::openProduction, count > 0),
        entry(QuarvGlyph::history, StockTexts::kProductionHistory, &InventoryScreen::openProductionHistory, true),
        entry(QuarvGlyph::deleteOutline, StockTexts::kClearAll, &InventoryScreen::showClearAllInDevelopment, true),
        entry(QuarvGlyph::checklist, StockTexts::kPhysicalCount, &InventoryScreen::runPhysicalCount, count > 0),
        entry(QuarvGlyph::history, StockTexts::kCountHistory, &InventoryScreen::runCountHistory, true),
        entry(QuarvGlyph::swapHoriz, StockTexts::kTransfer, &InventoryScreen::runTransferBySelection, count > 1),
    };
}

void InventoryScreen::openChart() {
    if (items().isEmpty()) {
        return;
    }
    const QPointer<InventoryScreen> held(this);
    const double total = inventory::inventoryTotals(items()).totalQuantity;
    // The callback can arrive long after this method has returned, so it checks the screen before
    // passing the index on. An empty index clears the highlight.
    spawn(showInventoryChartDialog(this, items(), total, m_highlighted, [held](std::optional<int> index) {
        if (held) {
            held->setHighlightedIndex(index);
        }
    }));
}

void InventoryScreen::runPhysicalCount() { spawn(runPhysicalInventoryAudit(flowContext())); }

void InventoryScreen::runCountHistory() { spawn(runInventoryHistory(flowContext())); }

void InventoryScreen::showClearAllInDevelopment() {
    QuarvFeedback::showInfoSnack(this, StockTexts::kClearAllInDevelopment);
}

void InventoryScreen::openProduction() {
    // The bar already disables this entry for an empty list, but the method is public and its
    // other callers need the same refusal.
    if (items().isEmpty()) {
        QuarvFeedback::showInfoSnack(this, StockTexts::kLoadBeforeProduction, kProductionRefusalDuration);
        return;
    }
    // The wizard works on a copy of the list; a recorded run reloads it.
    spawn(runProductionWizard(flowContext()));
}

void InventoryScreen::openProductionHistory() { spawn(runProductionHistory(flowContext())); }

void InventoryScreen::runTrace(const InventoryItem &item) { spawn(runInventoryTrace(flowContext(), item)); }

}  // namespace qv
