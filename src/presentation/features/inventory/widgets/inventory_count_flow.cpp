#include "presentation/features/inventory/widgets/inventory_count_flow.h"

namespace qv {

QCoro::Task<void> runPhysicalInventoryAudit(InventoryFlowContext) { co_return; }
QCoro::Task<void> runInventoryHistory(InventoryFlowContext) { co_return; }
QCoro::Task<void> exportInventorySessionPdf(InventoryFlowContext, qint64) { co_return; }

InventoryAuditPdfBuilder::Input activeCountPdfInput(qint64 sessionId, const QList<InventoryItem> &,
                                                    const QStringList &, const QString &, const QString &,
                                                    const QDateTime &) {
    InventoryAuditPdfBuilder::Input input;
    input.id = sessionId;
    return input;
}
InventoryAuditPdfBuilder::Input pastSessionPdfInput(qint64 sessionId, const QJsonObject &) {
    InventoryAuditPdfBuilder::Input input;
    input.id = sessionId;
    return input;
}

}  // namespace qv
