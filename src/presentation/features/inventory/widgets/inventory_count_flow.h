#pragma once

// The physical count of chosen materials, from the start dialog to the
// applied differences, and the history of past counts with their PDF.
#include "presentation/features/inventory/widgets/inventory_flow_context.h"
#include "utils/pdf/inventory_audit_pdf.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

namespace inventory_flow_texts {
inline const QString kNoMaterials = QStringLiteral("Nenhum material disponivel para inventario.");
inline const QString kStartFailed = QStringLiteral("Falha ao iniciar inventario.");
inline const QString kFinishedWithoutAdjustments = QStringLiteral("Inventario finalizado sem ajustes manuais.");
inline const QString kConfirmTitle = QStringLiteral("Confirmar inventario fisico");
inline const QString kConfirmMessagePrefix =
    QStringLiteral("Digite o codigo abaixo para aplicar os ajustes de estoque (");
inline const QString kConfirmMessageSuffix = QStringLiteral(" material(is)).");
inline const QString kConfirmLabel = QStringLiteral("Aplicar ajustes");
inline const QString kAppliedTitle = QStringLiteral("Ajustes aplicados");
inline const QString kAppliedMessage = QStringLiteral("Deseja fechar o inventário agora?");
inline const QString kCloseNow = QStringLiteral("Fechar inventário");
inline const QString kKeepOpen = QStringLiteral("Manter aberto");
inline const QString kDetailFailed = QStringLiteral("Nao foi possivel carregar o inventario.");
inline const QString kPdfFailedPrefix = QStringLiteral("Falha ao gerar PDF: ");
inline const QString kOpenStatus = QStringLiteral("aberto");
inline const QString kPdfTitlePrefix = QStringLiteral("Inventario #");
}  // namespace inventory_flow_texts

// The whole count: start dialog, materials, session, count dialog, the typed
// code, the items, the apply and the close, then the stock list again.
QCoro::Task<void> runPhysicalInventoryAudit(InventoryFlowContext context);

// The past sessions (behind a loading dialog), and the PDF of the one chosen.
QCoro::Task<void> runInventoryHistory(InventoryFlowContext context);
// The PDF of one past session, read back from the service.
QCoro::Task<void> exportInventorySessionPdf(InventoryFlowContext context, qint64 sessionId);

// What the PDF of a count in progress shows: status "aberto", started at
// `now`, no end, the lines of the texts as now typed.
InventoryAuditPdfBuilder::Input activeCountPdfInput(qint64 sessionId, const QList<InventoryItem> &materials,
                                                    const QStringList &texts, const QString &user,
                                                    const QString &note, const QDateTime &now);
// What the PDF of a past session shows, from its detail.
InventoryAuditPdfBuilder::Input pastSessionPdfInput(qint64 sessionId, const QJsonObject &detail);

}  // namespace qv
