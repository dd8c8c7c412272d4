#pragma once

// The stock audit tab's report: the rows and summary the service last gave
// for the chosen period, whether a read is on its way, and whether the last
// read failed. No widget: the tab draws this state.
//
// Reads overlap (the refresh buttons, the period): each carries a generation,
// the answer of an older one is dropped and the loading flag follows the
// newest. A read that failed keeps the rows from before, with the failure
// text beside them. A material's movements are one read of their own, told
// apart from a history without movements.
#include "core/state/notifier.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/inventory/state/inventory_audit_records.h"
#include "presentation/features/inventory/state/inventory_audit_rules.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

struct InventoryAuditState {
    QList<inventory::AuditItem> items;  // in the service's order
    inventory::AuditSummary summary;
    inventory::AuditPeriod period;      // of the newest read
    bool loading = false;               // the newest read is on its way
    std::optional<QString> error;       // the last read failed; the rows are the ones from before

    bool operator==(const InventoryAuditState &) const = default;
};

class InventoryAuditController : public Notifier<InventoryAuditState> {
    Q_OBJECT
public:
    static inline const QString kLoadFailed = QStringLiteral("Não foi possível carregar a auditoria.");
    static inline const QString kLogPrefix = QStringLiteral("InventoryAudit: erro ao carregar auditoria: ");
    static constexpr int kRowLimit = 2000;
    static constexpr int kMovementsLimit = 1500;

    explicit InventoryAuditController(SalesLocalDataSource dataSource, QObject *parent = nullptr);

    const QList<inventory::AuditItem> &items() const { return state().items; }
    bool isLoading() const { return state().loading; }
    const std::optional<QString> &error() const { return state().error; }
    const inventory::AuditPeriod &period() const { return state().period; }

    // Reads the report for the current period; completes when this read's
    // answer was shown or dropped. Never fails outward.
    QCoro::Task<> load();
    // Sets the period (both bounds or none) and reads again.
    QCoro::Task<> setPeriod(inventory::AuditPeriod period);

    // One material's movements for the current period, in the service's
    // order; none when the service did not answer or the row has no material id.
    QCoro::Task<std::optional<QList<inventory::AuditMovement>>> fetchMovements(inventory::AuditItem item);

    int loadsStarted() const { return m_loadsStarted; }

private:
    SalesLocalDataSource m_dataSource;
    quint64 m_generation = 0;
    int m_loadsStarted = 0;
};

}  // namespace qv
