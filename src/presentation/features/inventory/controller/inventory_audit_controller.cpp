/*
 * Fetches the stock audit report and folds the answers into the notifier's state. setPeriod()
 * stores the period and hands over to load(), which publishes the loading state, awaits the
 * service and publishes again only if no later load() has started. fetchMovements() uses the same
 * service call for one material and returns the result to its caller without changing the state.
 */
#include "presentation/features/inventory/controller/inventory_audit_controller.h"

#include "core/logging/logger.h"
#include "infrastructure/sales/sales_local_data_source_stock.h"

#include <QPointer>

#include <exception>
#include <utility>

namespace qv {

namespace {

// Shared by both kinds of read, so a material's movements cover the same period as the state
// holds.
SalesLocalDataSource::FetchInventoryAuditOptions auditOptionsFor(const inventory::AuditPeriod &period) {
    SalesLocalDataSource::FetchInventoryAuditOptions options;
    options.start = period.start;
    options.end = period.end;
    options.limit = InventoryAuditController::kRowLimit;
    return options;
}

}  // namespace

InventoryAuditController::InventoryAuditController(SalesLocalDataSource dataSource, QObject *parent)
    : Notifier<InventoryAuditState>(InventoryAuditState{}, parent), m_dataSource(std::move(dataSource)) {}

QCoro::Task<> InventoryAuditController::setPeriod(inventory::AuditPeriod period) {
    InventoryAuditState next = state();
    next.period = std::move(period);
    // The period must be in the state before load() runs, because load() takes its bounds from
    // there. This method is no coroutine itself: it returns load()'s task.
    setState(std::move(next));
    return load();
}

QCoro::Task<> InventoryAuditController::load() {
    const QPointer<InventoryAuditController> self(this);
    const quint64 generation = ++m_generation;
    ++m_loadsStarted;
    {
        InventoryAuditState next = state();
        next.loading = true;
        next.error.reset();
        setState(std::move(next));
    }

    // The frame keeps its own client: the read may outlive the controller.
    SalesLocalDataSource source = m_dataSource;
    const SalesLocalDataSource::FetchInventoryAuditOptions options = auditOptionsFor(state().period);
    // Stays empty both for an unanswered report and for an exception, so one failure branch below
    // serves both. An answered report without rows is a set optional with an empty list and
    // replaces the old rows.
    std::optional<QList<inventory::AuditItem>> rows;
    inventory::AuditSummary summary;
    try {
        auto reading = source.fetchInventoryAuditReport(options);
        const SalesLocalDataSource::InventoryAuditReport report = co_await std::move(reading);
        if (report.answered) {
            rows = inventory::auditItemsOf(report.report);
            summary = inventory::auditSummaryOf(report.report);
        } else {
            debugPrint(kLogPrefix + QStringLiteral("o serviço não respondeu"));
        }
    } catch (...) {
        debugPrint(kLogPrefix + describeException(std::current_exception()));
    }
    // The pointer is tested first because m_generation is a member. If read 1 answers after read 2
    // has started, it finds 2 here and leaves, and loading stays true until read 2 ends.
    if (!self || generation != m_generation) {
        co_return;  // the tab is gone, or a newer read owns the rows
    }
    // Copied afresh after the wait, so a change published meanwhile is not overwritten by an old
    // copy.
    InventoryAuditState next = state();
    next.loading = false;
    if (rows) {
        next.items = std::move(*rows);
        next.summary = summary;
        next.error.reset();
    } else {
        next.error = kLoadFailed;
    }
    setState(std::move(next));
}

QCoro::Task<std::optional<QList<inventory::AuditMovement>>> InventoryAuditController::fetchMovements(
    inventory::AuditItem item) {
    if (item.materialId <= 0) {
        // Without its id the service cannot tell the material apart: no read
        // that could answer another material's movements.
        co_return std::nullopt;
    }
    // Nothing after the co_await touches a member, so no QPointer is needed. The period is fixed
    // here too: changing it during the wait does not alter this read.
    SalesLocalDataSource source = m_dataSource;
    SalesLocalDataSource::FetchInventoryAuditOptions options = auditOptionsFor(state().period);
    options.materialId = item.materialId;
    options.includeMovements = true;
    options.movementsLimit = kMovementsLimit;
    try {
        auto reading = source.fetchInventoryAuditReport(options);
        const SalesLocalDataSource::InventoryAuditReport report = co_await std::move(reading);
        if (report.answered) {
            co_return inventory::auditMovementsOf(report.report);
        }
    } catch (...) {
        debugPrint(QStringLiteral("InventoryAudit: erro ao carregar movimentações: ") +
                   describeException(std::current_exception()));
    }
    co_return std::nullopt;
}

}  // namespace qv
