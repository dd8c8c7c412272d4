/*
 * Loads the production history and publishes it as whole new states: one when the read starts, and
 * one when it ends if it is still the newest. Rows and error are the only outcome of a read, and
 * both are decided by whether the local answer was filled.
 */
#include "presentation/features/inventory/controller/production_history_controller.h"

#include "core/logging/logger.h"
#include "infrastructure/sales/sales_local_data_source_stock.h"
#include "presentation/features/inventory/state/production_history_rules.h"

#include <QPointer>

#include <exception>
#include <utility>

namespace qv {

// No read starts here, yet the default state is already loading; it stays so until load() has been
// called and has finished.
ProductionHistoryController::ProductionHistoryController(SalesLocalDataSource dataSource, QObject *parent)
    : Notifier<ProductionHistoryState>(ProductionHistoryState{}, parent), m_dataSource(std::move(dataSource)) {}

QCoro::Task<> ProductionHistoryController::load() {
    const QPointer<ProductionHistoryController> self(this);
    const quint64 generation = ++m_generation;
    ++m_loadsStarted;
    setState(ProductionHistoryState{.rows = state().rows, .loading = true, .error = std::nullopt});

    // The frame keeps its own client: the read may outlive the page.
    SalesLocalDataSource source = m_dataSource;
    std::optional<QList<QJsonObject>> answer;
    try {
        auto reading = source.fetchProductionHistoryList();
        SalesLocalDataSource::ProductionHistory history = co_await std::move(reading);
        if (history.answered) {
            answer = std::move(history.runs);
        }
    } catch (...) {
        debugPrint(inventory::ProductionHistoryTexts::kLogPrefix + describeException(std::current_exception()));
    }
    // The controller may be gone after the wait, so self is checked before the member m_generation
    // is read.
    if (!self || generation != m_generation) {
        co_return;  // the page is gone, or a newer read owns the list
    }
    // An answered but empty history counts as an answer and clears the rows.
    if (answer) {
        setState(ProductionHistoryState{.rows = std::move(*answer), .loading = false, .error = std::nullopt});
    } else {
        setState(ProductionHistoryState{
            .rows = state().rows, .loading = false, .error = inventory::ProductionHistoryTexts::kLoadFailed});
    }
}

}  // namespace qv
