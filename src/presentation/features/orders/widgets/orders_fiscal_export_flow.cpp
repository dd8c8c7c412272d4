/*
 * Runs the fiscal export of the filter's purchases as one coroutine: restricted users are refused,
 * the user confirms, the filter's orders are loaded, and the purchases among them go to the export
 * service. A progress dialog follows the service's reports, and a closing dialog then repeats
 * until the user is done opening the results. The widget is watched throughout, because it can be
 * destroyed during any of the waits. Every early exit leaves without making files, since the
 * service is called only after all questions are answered.
 */
#include "presentation/features/orders/widgets/orders_fiscal_export_flow.h"

#include "core/state/app_scope.h"
#include "core/utils/user_facing_error.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/dialog/order_row_actions_progress.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_message_dialog.h"
#include "services/fiscal_export/fiscal_termos_export_service.h"
#include "utils/access/access_control.h"

#include <QPointer>
#include <QDir>
#include <QUrl>

#include <chrono>
#include <exception>

namespace qv {

namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

const QString kFiscalConfirmMessage = QStringLiteral(
    "Gera uma pasta (e ZIP, se possível) por dia civil, com:\n• PDFs de termo digital (quando já anexados),\n• itens "
    "de cada compra (itens.csv),\n• pedido.pdf com os itens quando não houver termo,\n• índice HTML e manifesto "
    "CSV.\n\nDownloads sequenciais para não sobrecarregar a API. Fotos não entram nesta fase.\n\nRecomendado no "
    "Windows/desktop.");

// The zip section is added only when a zip path is present, the same condition that puts the zip
// button in the closing dialog, so text and buttons agree.
QString fiscalResultText(const FiscalTermosExportResult &result) {
    QString text = u"Pedidos processados: "_s + QString::number(result.totalPedidos) + u"\nCom termo baixado: "_s +
                   QString::number(result.comTermo) + u"\nSem termo (PDF do pedido + itens): "_s +
                   QString::number(result.semTermo) + u"\nDias: "_s + QString::number(result.totalDias) +
                   u"\n\nEm cada pasta: itens.csv; com termo = PDF do termo; sem termo = pedido.pdf com as linhas."
                   u"\n\nPasta:\n"_s +
                   result.pastaPath;
    if (result.zipPath) {
        text += u"\n\nZIP:\n"_s + *result.zipPath;
    }
    return text;
}

}  // namespace

bool openExportPath(AppScope &scope, const QString &path) { return ArquivoPlataforma::abrirNoSistema(scope, path); }

QCoro::Task<> exportFiscalTerms(QWidget *context, AppScope &scope, OrdersController &controller,
                                OrdersScreenContext request) {
    // The widget may be destroyed while the coroutine is suspended, so this pointer is tested
    // after each wait before context is used again. A new co_await in this function needs the same
    // test.
    const QPointer<QWidget> alive(context);
    if (accessControlProvider(scope).isPurchaseRestrictedMode(scope.get<AuthController>().state().user)) {
        QuarvFeedback::showInfoSnack(context, OrdersFiscalExportTexts::kRestricted, 4000ms);
        co_return;
    }
    QCoro::Task<bool> confirming =
        showConfirmActionDialog(context, u"Export fiscal — termos"_s, kFiscalConfirmMessage, u"Exportar"_s);
    const bool confirmed = co_await std::move(confirming);
    if (!confirmed || !alive) {
        co_return;
    }
    QCoro::Task<std::optional<QList<OrderSummary>>> resolving = resolveAllFilteredOrders(context, controller, request);
    // No value and an empty list differ here: no value ends the export silently, while an empty
    // list goes on and ends at the message about no purchases.
    const std::optional<QList<OrderSummary>> resolved = co_await std::move(resolving);
    if (!resolved || !alive) {
        co_return;
    }
    QList<OrderSummary> purchases;
    for (const OrderSummary &order : *resolved) {
        if (isPurchaseTransactionType(order.transactionType)) {
            purchases.append(order);
        }
    }
    if (purchases.isEmpty()) {
        QuarvFeedback::showInfoSnack(context, OrdersFiscalExportTexts::kNoPurchase, 4000ms);
        co_return;
    }
    // The second question starts at 151 purchases; exactly 150 go ahead without it.
    if (purchases.size() > 150) {
        QCoro::Task<bool> asking = showConfirmActionDialog(
            context, u"Muitos pedidos de compra"_s,
            u"Há "_s + QString::number(purchases.size()) +
                u" compras no filtro. O download sequencial dos termos pode demorar vários minutos. Continuar?"_s,
            u"Continuar"_s);
        const bool go = co_await std::move(asking);
        if (!go || !alive) {
            co_return;
        }
    }
    // Held weakly because the dialog can disappear while the export is still running; each use
    // below tests it first.
    QPointer<OrderRowActionsProgress> progress =
        OrderRowActionsProgress::open(context, u"Iniciando..."_s, u"Export fiscal"_s);
    if (progress) {
        progress->setProgress(u"Iniciando..."_s, 0.0);
    }
    // A client of its own: the export outlives nothing of the list's.
    SalesLocalDataSource client = controller.dataSource();
    FiscalTermosExportService service(client);
    // Stays empty when the service throws, so the test after the try block tells failure from
    // success, and failure then carries the text for the user.
    std::optional<FiscalTermosExportResult> result;
    QString failure;
    try {
        // The callback holds its own copy of the weak pointer, so a report that comes after the
        // dialog is gone is dropped.
        QCoro::Task<FiscalTermosExportResult> exporting = service.exportarComprasComTermos(
            [progress](const QString &message, std::optional<double> fraction) {
                if (progress) {
                    progress->setProgress(message, fraction);
                }
            },
            purchases);
        result = co_await std::move(exporting);
    } catch (const std::exception &error) {
        failure = userFacingError(error);
    }
    // Done before the test of alive, so the progress dialog is closed after success, after failure
    // and also when the widget has gone.
    if (progress) {
        progress->close();
    }
    if (!alive) {
        co_return;
    }
    if (!result) {
        QuarvFeedback::showErrorSnack(context, OrdersFiscalExportTexts::kFailure + failure);
        co_return;
    }
    // The dialog stays open while the user opens the zip or the folder.
    while (alive) {
        // Built anew for each round of the dialog; the second field of an action is the value
        // compared with the choice below.
        QList<QuarvDialogAction> actions;
        if (result->zipPath) {
            actions.append({OrdersFiscalExportTexts::kOpenZip, u"zip"_s, false, false});
        }
        actions.append({OrdersFiscalExportTexts::kOpenFolder, u"pasta"_s, false, false});
        actions.append({u"OK"_s, u"ok"_s, true, false});
        QCoro::Task<std::optional<QVariant>> showing = showQuarvMessage(
            context, OrdersFiscalExportTexts::kDoneTitle, QuarvDialogType::success, fiscalResultText(*result), actions);
        const std::optional<QVariant> chosen = co_await std::move(showing);
        // A dialog that returns no choice ends the flow just as OK does.
        if (!chosen || !alive) {
            co_return;
        }
        const QString choice = chosen->toString();
        if (choice == u"ok"_s) {
            co_return;
        }
        // The folder is the default target, and only the zip choice replaces it.
        QString path = result->pastaPath;
        if (choice == u"zip"_s) {
            path = result->zipPath.value_or(result->pastaPath);
        }
        // A failed opening does not end the flow: the message is shown and the dialog comes back,
        // so the other target can still be tried.
        if (!openExportPath(scope, path)) {
            QuarvFeedback::showErrorSnack(context, u"Não foi possível abrir: "_s + path);
        }
    }
}

}  // namespace qv
