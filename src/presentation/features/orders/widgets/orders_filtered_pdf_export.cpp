/*
 * Exports the orders behind the list's current filter to a PDF. handleOrdersPdfExport() picks the
 * route: restricted users get a message, marked orders go to the marked export, and the rest goes
 * to exportFilteredOrdersPdf(). That one asks before a large job, lets resolveAllFilteredOrders()
 * load what the list does not show, adds up the totals, builds the document and offers it for
 * saving. The context can be destroyed during a wait, so a QPointer to it is tested before it is
 * used again.
 */
#include "presentation/features/orders/widgets/orders_filtered_pdf_export.h"

#include "core/utils/money_cents.h"

#include "core/state/app_scope.h"
#include "core/utils/user_facing_error.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/widgets/dialog/order_row_actions_progress.h"
#include "presentation/features/orders/widgets/orders_marked_pdf_export.h"
#include "presentation/widgets/arquivo_plataforma.h"
#include "presentation/widgets/dialog/confirm_action_dialog.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "utils/access/access_control.h"
#include "utils/pdf/orders_marked_pdf_builder.h"

#include <QLocale>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>

namespace qv {

namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The last millisecond of a day, so a range ending on that day covers its late orders too.
const QTime kFilteredEndOfDay(23, 59, 59, 999);

bool filteredRestrictedPurchase(AppScope &scope) {
    return accessControlProvider(scope).isPurchaseRestrictedMode(scope.get<AuthController>().state().user);
}

QString filteredMoney(double value) {
    return brlCurrencyText(value);
}

// The period and the summary lines of the filtered PDF.
OrdersDetailedPdfOptions filteredFilteredPdfOptions(const QDateTime &start, const QDateTime &end, int count, double quantity,
                                            bool restricted, double purchaseTotal, double saleTotal) {
    // Built once and reused; it writes 1234.5 as "1.234,50", whatever the computer's own locale.
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    OrdersDetailedPdfOptions options;
    options.groupByTransactionType = true;
    options.periodLabel = start.toString(u"dd/MM/yyyy"_s) + u" a "_s + end.toString(u"dd/MM/yyyy"_s);
    options.summaryLines = {
        u"Pedidos: "_s + QString::number(count),
        u"Peso total: "_s + locale.toString(quantity, 'f', 2) + u" KG"_s,
        restricted ? u"Valor total investido (compras): oculto (modo restrito)"_s
                   : u"Valor total investido (compras): "_s + filteredMoney(purchaseTotal),
        u"Total vendido: "_s + filteredMoney(saleTotal)};
    return options;
}

}  // namespace

std::pair<QDateTime, QDateTime> resolveRangeFromOrdersState(const OrdersState &state, const QDateTime &now) {
    const QDate today = now.date();
    switch (state.filter) {
    case OrdersFilter::all:
        // Dates set in the state win even under `all`. Without them, a call on 15/03/2024 at 10:00
        // covers 15/03/2014 00:00 up to that moment.
        return {state.startDateRange.value_or(QDateTime(today.addYears(-10), QTime(0, 0))),
                state.endDateRange.value_or(now)};
    case OrdersFilter::today:
        return {QDateTime(today, QTime(0, 0)), QDateTime(today, kFilteredEndOfDay)};
    case OrdersFilter::month: {
        const QDate first(today.year(), today.month(), 1);
        // The day before the first of the next month, which needs no table of month lengths: for
        // February 2024, 01/03 less one day gives 29/02.
        return {QDateTime(first, QTime(0, 0)), QDateTime(first.addMonths(1).addDays(-1), kFilteredEndOfDay)};
    }
    case OrdersFilter::customRange:
        break;
    }
    // A custom range with one side missing takes today's start or end for that side only.
    return {state.startDateRange.value_or(QDateTime(today, QTime(0, 0))),
            state.endDateRange.value_or(QDateTime(today, kFilteredEndOfDay))};
}

QString filteredPdfWaitText(int estimatedCount) {
    // Reckons 120 orders per second, rounded up and kept within 1 to 600 seconds. 201 orders give
    // "2 s"; 7201 give 61 seconds, shown as "2 min"; the longest answer is "10 min".
    const int seconds = std::clamp(static_cast<int>(std::ceil(estimatedCount / 120.0)), 1, 600);
    if (seconds < 60) {
        return QString::number(seconds) + u" s"_s;
    }
    return QString::number(static_cast<int>(std::ceil(seconds / 60.0))) + u" min"_s;
}

QCoro::Task<std::optional<QList<OrderSummary>>> resolveAllFilteredOrders(QWidget *context,
                                                                         OrdersController &controller,
                                                                         OrdersScreenContext request) {
    const QPointer<QWidget> alive(context);
    // A copy, so the date range and the local filter below work from the same state even if the
    // user changes the list during the load.
    const OrdersState state = controller.state();
    // When the list already shows as many orders as the total, they are returned without a load. A
    // total of 0 does not count as known, and `onlyOwn` skips this shortcut.
    if (!request.onlyOwn && state.totalCount > 0 && request.visibleOrders.size() >= state.totalCount) {
        co_return request.visibleOrders;
    }
    QPointer<OrderRowActionsProgress> progress = OrderRowActionsProgress::open(context, OrdersExportTexts::kLoadingAll);
    const auto [start, end] = resolveRangeFromOrdersState(state, QDateTime::currentDateTime());
    const int pageSize = state.transactionFilter == OrdersTransactionFilter::sale ? 300 : 500;
    // Division rounded up, to reach at least 5000 orders: 17 pages of 300 for sales (5100), 10
    // pages of 500 otherwise.
    const int pages = std::clamp((5000 + pageSize - 1) / pageSize, 1, 20);
    OrdersRangeLoad loaded;
    try {
        QCoro::Task<OrdersRangeLoad> loading = controller.loadAllOrdersInRange(start, end, pages, pageSize);
        loaded = co_await std::move(loading);
    } catch (...) {
        // A throw is only recorded here, as a catch block cannot co_await the question asked
        // below. `loaded.orders` is still empty then, so the shown rows are used.
        loaded.failed = true;
    }
    // The progress box may have been destroyed during the wait, hence the QPointer. It is closed
    // before the context is tested, so it goes away on both paths.
    if (progress) {
        progress->close();
    }
    if (!alive) {
        co_return std::nullopt;
    }
    QList<OrderSummary> orders = request.visibleOrders;
    // The load was given only dates and page limits, so the list's other filters are applied here.
    // If they leave nothing, the result is empty and does not fall back to the shown rows.
    if (!loaded.orders.isEmpty()) {
        orders = OrdersScreen::filterOrdersLocally(loaded.orders, state, request.login, request.onlyOwn);
    }
    if (!loaded.complete() && !orders.isEmpty()) {
        // Never a silent partial file: the user decides with the count of what
        // "Continuar" exports in view (the shown rows when the range gave none,
        // the range's rows after the list's own filters otherwise). Nothing to
        // export needs no question: the caller says so.
        QCoro::Task<bool> asking = showConfirmActionDialog(
            context, OrdersExportTexts::kIncompleteTitle,
            u"Só foi possível carregar "_s + QString::number(orders.size()) +
                u" pedidos do período; o arquivo pode ficar incompleto."_s,
            u"Continuar"_s);
        const bool go = co_await std::move(asking);
        if (!go || !alive) {
            // No value means stop without a word; an empty list is a different answer, for which
            // the caller shows a message.
            co_return std::nullopt;
        }
    }
    co_return orders;
}

QCoro::Task<> handleOrdersPdfExport(QWidget *context, AppScope &scope, OrdersController &controller,
                                    OrdersScreenContext request) {
    if (filteredRestrictedPurchase(scope)) {
        QuarvFeedback::showInfoSnack(context, OrdersExportTexts::kPdfRestricted, 4000ms);
        co_return;
    }
    // A context that is not the orders screen casts to null and counts as not marking.
    const auto *screen = qobject_cast<const OrdersScreen *>(context);
    const bool markingMode = screen && screen->markingMode();
    // Only with marking off and nothing marked is the whole filter exported; marks left from
    // before still lead to the marked export.
    if (!markingMode && request.markedOrderNumbers.isEmpty()) {
        QCoro::Task<> exporting = exportFilteredOrdersPdf(context, scope, controller, std::move(request));
        co_await std::move(exporting);
        co_return;
    }
    if (request.markedOrderNumbers.isEmpty()) {
        QuarvFeedback::showInfoSnack(context, OrdersExportTexts::kMarkFirst, 4000ms);
        co_return;
    }
    QCoro::Task<> exporting =
        exportMarkedOrdersPdf(context, scope, controller, request.markedOrderNumbers, request.visibleOrders);
    co_await std::move(exporting);
}

QCoro::Task<> exportFilteredOrdersPdf(QWidget *context, AppScope &scope, OrdersController &controller,
                                      OrdersScreenContext request) {
    const QPointer<QWidget> alive(context);
    const OrdersState state = controller.state();
    int estimated = state.totalCount;
    // Without a known total, the number of shown rows serves as the estimate.
    if (estimated < 1) {
        estimated = static_cast<int>(request.visibleOrders.size());
    }
    // Exactly 200 orders go ahead without a question; 201 ask first.
    if (estimated > 200) {
        QCoro::Task<bool> asking = showConfirmActionDialog(
            context, u"Exportar PDF"_s,
            u"Há aproximadamente "_s + QString::number(estimated) +
                u" pedidos no período filtrado.\n\nA geração do PDF pode demorar até cerca de "_s +
                filteredPdfWaitText(estimated) + u". Deseja continuar?"_s,
            u"Continuar"_s);
        const bool go = co_await std::move(asking);
        if (!go || !alive) {
            co_return;
        }
    }
    QCoro::Task<std::optional<QList<OrderSummary>>> resolving = resolveAllFilteredOrders(context, controller, request);
    const std::optional<QList<OrderSummary>> resolved = co_await std::move(resolving);
    if (!resolved || !alive) {
        co_return;
    }
    const QList<OrderSummary> &orders = *resolved;
    if (orders.isEmpty()) {
        QuarvFeedback::showInfoSnack(context, OrdersExportTexts::kNoneFiltered, 4000ms);
        co_return;
    }
    const auto [start, end] = resolveRangeFromOrdersState(state, QDateTime::currentDateTime());
    double purchaseTotal = 0;
    double saleTotal = 0;
    // An order of neither type still counts in the number of orders but adds to neither total.
    for (const OrderSummary &order : orders) {
        if (isPurchaseTransactionType(order.transactionType)) {
            purchaseTotal += order.total;
        }
        if (isSaleTransactionType(order.transactionType)) {
            saleTotal += order.total;
        }
    }
    QPointer<OrderRowActionsProgress> progress = OrderRowActionsProgress::open(context, OrdersMarkedPdfTextsUi::kProgress);
    try {
        QCoro::Task<QList<MarkedOrderPdfEntry>> collecting = buildPdfEntries(controller, orders);
        QList<MarkedOrderPdfEntry> entries = co_await std::move(collecting);
        // The restriction is read again after the waits, so the purchase total is shown or hidden
        // by the rights in force now.
        OrdersDetailedPdfOptions options =
            filteredFilteredPdfOptions(start, end, static_cast<int>(orders.size()), request.quantityTotal,
                               filteredRestrictedPurchase(scope), purchaseTotal, saleTotal);
        QCoro::Task<QByteArray> building = buildOrdersDetailedPdfDocument(
            kOrdersPdfDateTimeFormat, std::move(entries), OrdersExportTexts::kFilteredTitle, std::move(options));
        QByteArray bytes = co_await std::move(building);
        // Closed before the save dialog opens, so that the two do not overlap.
        if (progress) {
            progress->close();
        }
        if (!alive) {
            co_return;
        }
        ArquivoParaSalvar file;
        file.titulo = u"Salvar PDF"_s;
        // Today's filter on 05/03/2024 gives "pedidos_20240305_0000_20240305_2359.pdf".
        file.nomeArquivo = u"pedidos_"_s + start.toString(u"yyyyMMdd_HHmm"_s) + u"_"_s +
                           end.toString(u"yyyyMMdd_HHmm"_s) + u".pdf"_s;
        file.extensoes = ordersPdfSaveExtensions();
        file.bytes = std::move(bytes);
        QCoro::Task<std::optional<QString>> saving = scope.get<ArquivoPlataforma>().salvarArquivo(context, file);
        co_await std::move(saving);
    } catch (const std::exception &error) {
        // Errors from collecting, building or saving all end here; the progress box may still be
        // open, so it is closed before the message appears.
        if (progress) {
            progress->close();
        }
        if (alive) {
            QuarvFeedback::showErrorSnack(context, OrdersMarkedPdfTextsUi::kFailure + userFacingError(error));
        }
    }
}

}  // namespace qv
