/*
 * Carries the stock origin trace from its first checks to an exported PDF, in two coroutines.
 * runInventoryTrace reads the origin behind a progress indicator, turns the answer into a summary
 * and shows it in a dialog. The dialog's callback spawns exportInventoryTracePdf, which works on
 * its own copies of the item and the summary. The screen, the indicator and the dialog can go away
 * during an await, so each is tested again before it is used afterwards.
 */
#include "presentation/features/inventory/widgets/inventory_trace_flow.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/errors/message_error.h"
#include "core/logging/logger.h"
#include "infrastructure/sales/sales_local_data_source_stock.h"
#include "presentation/features/inventory/widgets/inventory_trace_dialog.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "presentation/navigation/router.h"
#include "presentation/widgets/dialog/order_row_actions_progress.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "utils/pdf/inventory_trace_pdf.h"

#include <QPointer>

#include <exception>
#include <utility>

namespace qv {

namespace trace_flow_texts = inventory_trace_flow_texts;

namespace {

const Logger &traceFlowLogger() {
    static const Logger logger(QStringLiteral("InventoryScreen"));
    return logger;
}

}  // namespace

QCoro::Task<void> exportInventoryTracePdf(QPointer<InventoryTraceView> over, InventoryItem item,
                                          inventory::TraceSummary summary, QDateTime generatedAt) {
    if (!over) {
        co_return;
    }
    if (summary.origins.isEmpty()) {
        QuarvFeedback::showInfoSnack(over, trace_flow_texts::kNothingToExport, kTraceMessageTime);
        co_return;
    }
    // Stays empty on success. Both handlers only fill it in, so one log line and one message below
    // serve either kind of exception.
    QString failure;
    try {
        PdfPreviewScreen::Options options;
        options.title = trace_flow_texts::kPdfTitlePrefix + summary.materialName;
        options.buildPdf = inventoryTracePdfLayout(std::move(generatedAt), item.code.trimmed(), summary.materialName,
                                                   summary.origins, summary.unit, summary.currentStock,
                                                   summary.identifiedTotal);
        auto pushing = Router::pushPageOver(over, new PdfPreviewScreen(std::move(options)));
        co_await std::move(pushing);
    } catch (const MessageError &error) {
        failure = error.message();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    if (failure.isEmpty()) {
        co_return;
    }
    traceFlowLogger().warning(trace_flow_texts::kPdfFailedLog + failure, failure);
    // The dialog may have been closed while the preview was being pushed; the failure is then
    // logged without a message.
    if (over) {
        QuarvFeedback::showErrorSnack(over, trace_flow_texts::kPdfFailed, kTraceMessageTime);
    }
}

QCoro::Task<void> runInventoryTrace(InventoryFlowContext context, InventoryItem item) {
    if (!context.screenOpen() || !context.dataSource) {
        co_return;
    }
    // Written as a negation so that NaN is turned away together with zero and negative balances.
    if (!(item.quantity > 0)) {
        QuarvFeedback::showInfoSnack(context.screen, trace_flow_texts::kOnlyPositive, kTraceMessageTime);
        co_return;
    }
    // The copy lives in the coroutine frame, so the read does not depend on the context's data
    // source outliving the await.
    SalesLocalDataSource source = *context.dataSource;
    QPointer<OrderRowActionsProgress> wait = OrderRowActionsProgress::open(context.screen, trace_flow_texts::kLoading);
    auto fetching = source.fetchInventoryTraceOrigin(item.code, item.materialId);
    const QJsonObject answer = co_await std::move(fetching);
    if (wait) {
        wait->close();
    }
    if (!context.screenOpen()) {
        co_return;
    }
    const inventory::TraceSummary summary = inventory::readTraceSummary(answer, item);
    if (summary.error) {
        QuarvFeedback::showErrorSnack(context.screen, trace_flow_texts::kReadFailed, kTraceFailureTime);
        co_return;
    }
    auto showing = showInventoryTraceDialog(context.screen, item, summary, [item](InventoryTraceView *view) {
        // The callback cannot await, so the export runs on its own. The time is taken here, at the
        // press, not when the trace was read.
        spawn(exportInventoryTracePdf(QPointer<InventoryTraceView>(view), item, view->summary(),
                                      Clock::current().now()));
    });
    co_await std::move(showing);
}

}  // namespace qv
