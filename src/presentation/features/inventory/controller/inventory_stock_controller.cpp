/*
 * Keeps the stock list and decides when to read it again. Counter changes reach
 * onRefreshCounter(), which loads at once or leaves a mark for setShown(). The state changes all
 * go through publish(), which works out the loading flag from m_reading and m_posting, so those
 * are set before it is called.
 */
#include "presentation/features/inventory/controller/inventory_stock_controller.h"

#include "core/async/spawn.h"
#include "core/logging/logger.h"
#include "core/state/app_data_refresh.h"
#include "infrastructure/sales/sales_local_data_source_stock.h"

#include <QPointer>

#include <exception>
#include <utility>

namespace qv {

InventoryStockController::InventoryStockController(SalesLocalDataSource dataSource, AppDataRefreshController *refresh,
                                                   QObject *parent)
    : Notifier<InventoryStockState>(InventoryStockState{}, parent), m_dataSource(std::move(dataSource)) {
    if (refresh) {
        // The value at construction counts as seen, so only a later change causes a read.
        m_refreshSeen = refresh->state();
        connect(refresh, &NotifierBase::changed, this, [this, refresh] { onRefreshCounter(refresh->state()); });
    }
}

void InventoryStockController::onRefreshCounter(int value) {
    if (value == m_refreshSeen) {
        return;
    }
    m_refreshSeen = value;
    if (m_shown) {
        spawn(load());
    } else {
        // A flag, not a count: a counter going from 3 to 5 while hidden leads to one read. Showing
        // the screen without this mark reads nothing.
        m_refreshPending = true;
    }
}

void InventoryStockController::setShown(bool shown) {
    m_shown = shown;
    if (shown && m_refreshPending) {
        m_refreshPending = false;
        spawn(load());
    }
}

void InventoryStockController::publish(QList<InventoryItem> items, std::optional<QString> error) {
    InventoryStockState next;
    next.items = std::move(items);
    // If a read ends while a transfer is still posting, m_posting keeps this true.
    next.loading = m_reading || m_posting;
    next.error = std::move(error);
    setState(std::move(next));
}

QCoro::Task<> InventoryStockController::load() {
    const QPointer<InventoryStockController> self(this);
    const quint64 generation = ++m_generation;
    ++m_loadsStarted;
    m_reading = true;
    publish(state().items, std::nullopt);

    // The frame keeps its own client: the read may outlive the controller.
    SalesLocalDataSource source = m_dataSource;
    std::optional<QList<InventoryItem>> answer;
    try {
        auto reading = source.fetchInventoryStock();
        auto stock = co_await std::move(reading);
        if (stock.answered) {
            answer = std::move(stock.items);
        }
    } catch (...) {
        debugPrint(kLogPrefix + describeException(std::current_exception()));
    }
    if (!self || generation != m_generation) {
        co_return;  // the screen is gone, or a newer read owns the list
    }
    // Only the newest read gets here, so an older one cannot clear the flag while a newer one is
    // under way.
    m_reading = false;
    if (answer) {
        publish(std::move(*answer), std::nullopt);
    } else {
        publish(state().items, kLoadFailed);
    }
}

// Starts no new generation, so a read already under way still replaces this list when it answers.
// The current error text is kept.
void InventoryStockController::replaceItems(QList<InventoryItem> items) { publish(std::move(items), state().error); }

void InventoryStockController::setPosting(bool posting) {
    m_posting = posting;
    publish(state().items, state().error);
}

}  // namespace qv
