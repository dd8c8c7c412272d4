#pragma once

// The origin trace of one material from the stock list: the read behind a
// wait, the trace dialog, and its PDF over the dialog.
#include "domain/entities/inventory_item.h"
#include "presentation/features/inventory/state/inventory_trace_rules.h"
#include "presentation/features/inventory/widgets/inventory_flow_context.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>

namespace qv {

class InventoryTraceView;

namespace inventory_trace_flow_texts {
inline const QString kOnlyPositive =
    QStringLiteral("Rastreio disponível apenas para materiais com estoque maior que zero.");
inline const QString kLoading = QStringLiteral("Rastreando origem do estoque...");
inline const QString kReadFailed = QStringLiteral("Não foi possível carregar o rastreio. Tente de novo em instantes.");
inline const QString kNothingToExport = QStringLiteral("Não há entradas para exportar no PDF.");
inline const QString kPdfFailed = QStringLiteral("Não foi possível gerar o PDF. Tente novamente.");
inline const QString kPdfTitlePrefix = QStringLiteral("Rastreio — ");
inline const QString kPdfFailedLog = QStringLiteral("InventoryScreen: falha ao exportar PDF de rastreio: ");
}  // namespace inventory_trace_flow_texts

inline constexpr std::chrono::milliseconds kTraceMessageTime{4000};
inline constexpr std::chrono::milliseconds kTraceFailureTime{5000};

// Completes when the trace dialog is closed or the attempt ended. A balance
// not above zero sends nothing and says so.
QCoro::Task<void> runInventoryTrace(InventoryFlowContext context, InventoryItem item);

// The PDF of the trace shown in `over`, the dialog staying open beneath the
// preview; `generatedAt` is the moment the export was asked for.
QCoro::Task<void> exportInventoryTracePdf(QPointer<InventoryTraceView> over, InventoryItem item,
                                          inventory::TraceSummary summary, QDateTime generatedAt);

}  // namespace qv
