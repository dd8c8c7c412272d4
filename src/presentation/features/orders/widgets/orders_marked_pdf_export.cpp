/*
 * Turns a set of marked order numbers into one PDF that the user can save. Marks are first matched
 * against orders already in memory, and the ones not found there are read one at a time. The
 * resulting list then feeds an items batch, the document builder and the save dialog in turn.
 * These are coroutines, so the window or the controller can disappear at a suspension point;
 * QPointer guards are tested after resuming.
 */
#include "presentation/features/orders/widgets/orders_marked_pdf_export.h"

#include "core/state/app_scope.h"
#include "core/utils/user_facing_error.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/state/orders_marked_pdf_rules.h"
#include "presentation/widgets/dialog/order_row_actions_progress.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "utils/pdf/orders_marked_pdf_builder.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>

#include <chrono>
#include <exception>

namespace qv {

namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// A number in the marks' form (braced lists stay out of coroutine bodies:
// GCC 12 mishandles their backing arrays there).
QString markedMarkKeyOf(const QString &number) { return distinctMarks(QStringList(number)).value(0); }

}  // namespace

QStringList ordersPdfSaveExtensions() { return {QStringLiteral("pdf")}; }

QCoro::Task<QList<OrderSummary>> resolveMarkedOrdersForPdf(OrdersController &controller, QStringList marks,
                                                           QList<OrderSummary> visibleOrders) {
    // Marks and order numbers go through the same distinctMarks normalisation, so the hash lookups
    // below compare like with like.
    const QStringList wanted = distinctMarks(marks);
    QList<OrderSummary> result;
    if (wanted.isEmpty()) {
        co_return result;
    }
    QHash<QString, OrderSummary> byNumber;
    for (const OrderSummary &order : controller.state().orders) {
        byNumber.insert(markedMarkKeyOf(order.orderNumber), order);
    }
    // Inserted second on purpose: QHash::insert replaces an existing key, so for an order present
    // in both lists the visible row wins over the controller's.
    for (const OrderSummary &order : visibleOrders) {
        byNumber.insert(markedMarkKeyOf(order.orderNumber), order);
    }
    QStringList missing;
    for (const QString &mark : wanted) {
        const auto found = byNumber.constFind(mark);
        if (found != byNumber.constEnd()) {
            result.append(*found);
        } else {
            missing.append(mark);
        }
    }
    // Each read below suspends, and the controller may be destroyed meanwhile. The loop then stops
    // and what was gathered so far is still sorted and returned.
    const QPointer<OrdersController> alive(&controller);
    for (const QString &number : missing) {
        if (!alive) {
            break;
        }
        QCoro::Task<std::optional<QJsonObject>> reading = alive->fetchOrderSnapshot(number);
        const std::optional<QJsonObject> snapshot = co_await std::move(reading);
        // A mark with no snapshot, or whose snapshot gives no summary, adds nothing, so the result
        // can be shorter than the list of marks.
        if (snapshot) {
            if (std::optional<OrderSummary> summary = orderSummaryFromSnapshot(*snapshot, number)) {
                result.append(*summary);
            }
        }
    }
    // Needed because orders read from the service were appended after the ones found in memory,
    // whatever their place in the sort.
    sortMarkedOrdersForPdf(result);
    co_return result;
}

// The controller is used only before the first suspension, and `orders` is taken by value so that
// it lives in the coroutine frame across the wait.
QCoro::Task<QList<MarkedOrderPdfEntry>> buildPdfEntries(OrdersController &controller, QList<OrderSummary> orders) {
    QStringList numbers;
    for (const OrderSummary &order : orders) {
        numbers.append(order.orderNumber);
    }
    QCoro::Task<QMap<QString, QList<QJsonObject>>> batching = controller.fetchOrderItemsBatch(numbers);
    const QMap<QString, QList<QJsonObject>> items = co_await std::move(batching);
    QList<MarkedOrderPdfEntry> entries;
    entries.reserve(orders.size());
    for (const OrderSummary &order : orders) {
        // The fields are filled by position, so their order must follow the struct's. An order
        // absent from the batch gets an empty item list from QMap::value and still has its entry.
        entries.append({order.orderNumber, order.clientName, order.total, markedOrderTypeLabel(order.transactionType),
                        order.timestamp, items.value(order.orderNumber)});
    }
    co_return entries;
}

QCoro::Task<> exportMarkedOrdersPdf(QWidget *context, AppScope &scope, OrdersController &controller, QStringList marks,
                                    QList<OrderSummary> visibleOrders) {
    const QPointer<QWidget> alive(context);
    QCoro::Task<QList<OrderSummary>> resolving =
        resolveMarkedOrdersForPdf(controller, std::move(marks), std::move(visibleOrders));
    const QList<OrderSummary> orders = co_await std::move(resolving);
    if (!alive) {
        co_return;
    }
    if (orders.isEmpty()) {
        QuarvFeedback::showInfoSnack(context, OrdersMarkedPdfTextsUi::kNoneMarked, 4000ms);
        co_return;
    }
    // Exactly 50 orders go straight on; 51 bring up the question first.
    if (orders.size() > 50) {
        QCoro::Task<bool> asking = showConfirmActionDialog(
            context, OrdersMarkedPdfTextsUi::kManyTitle,
            u"Você marcou "_s + QString::number(orders.size()) +
                u" pedidos. A geração do PDF detalhado pode demorar. Deseja continuar?"_s,
            u"Continuar"_s);
        const bool go = co_await std::move(asking);
        if (!go || !alive) {
            co_return;
        }
    }
    // Held through a QPointer because the dialog can be gone before the work ends; it is tested
    // before each close.
    QPointer<OrderRowActionsProgress> progress = OrderRowActionsProgress::open(context, OrdersMarkedPdfTextsUi::kProgress);
    try {
        QCoro::Task<QList<MarkedOrderPdfEntry>> collecting = buildPdfEntries(controller, orders);
        QList<MarkedOrderPdfEntry> entries = co_await std::move(collecting);
        QCoro::Task<QByteArray> building = buildMarkedOrdersPdfDocument(kOrdersPdfDateTimeFormat, std::move(entries));
        QByteArray bytes = co_await std::move(building);
        // Closed before the window check, so the progress dialog does not outlast the work and is
        // not in front of the save dialog.
        if (progress) {
            progress->close();
        }
        if (!alive) {
            co_return;
        }
        ArquivoParaSalvar file;
        file.titulo = u"Salvar PDF"_s;
        // The local time makes the name: an export at 09:05 ends in "_0905.pdf", and two in the
        // same minute propose the same name.
        file.nomeArquivo =
            u"pedidos_marcados_"_s + QDateTime::currentDateTime().toString(u"yyyyMMdd_HHmm"_s) + u".pdf"_s;
        file.extensoes = ordersPdfSaveExtensions();
        file.bytes = std::move(bytes);
        QCoro::Task<std::optional<QString>> saving = scope.get<ArquivoPlataforma>().salvarArquivo(context, file);
        // The returned path is not used, so nothing is shown after the save dialog is done.
        co_await std::move(saving);
    } catch (const std::exception &error) {
        if (progress) {
            progress->close();
        }
        if (alive) {
            QuarvFeedback::showErrorSnack(context, OrdersMarkedPdfTextsUi::kFailure + userFacingError(error));
        }
    }
}

}  // namespace qv
