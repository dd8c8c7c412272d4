#pragma once

// The two exports over every order of the list's filter, not only the loaded
// pages: the filtered-orders PDF and the fiscal export of purchase terms.
// Both load the filter's whole date range first; when that load failed or
// stopped at its cap the user is told how many orders came before any file
// is made.

#include "domain/entities/order_summary.h"
#include "presentation/features/orders/view/orders_screen.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace qv {

class AppScope;
class OrdersController;

struct OrdersExportTexts {
    static inline const QString kPdfRestricted =
        QStringLiteral("Exportacao de PDF indisponivel no modo restrito de compra.");
    static inline const QString kMarkFirst = QStringLiteral("Marque os pedidos desejados antes de gerar o PDF.");
    static inline const QString kNoneFiltered = QStringLiteral("Nenhum pedido filtrado para exportar.");
    static inline const QString kLoadingAll = QStringLiteral("Carregando todos os pedidos filtrados...");
    static inline const QString kFilteredTitle = QStringLiteral("Pedidos do período filtrado");
    static inline const QString kIncompleteTitle = QStringLiteral("Pedidos incompletos");
};

// The filter's period as an inclusive range of local times.
std::pair<QDateTime, QDateTime> resolveRangeFromOrdersState(const OrdersState &state, const QDateTime &now);

// The wait announced for a PDF of that many orders ("2 s", "2 min").
QString filteredPdfWaitText(int estimatedCount);

// "Exportar PDF": the marked PDF when marks exist or marking is on, else the
// filtered one.
QCoro::Task<> handleOrdersPdfExport(QWidget *context, AppScope &scope, OrdersController &controller,
                                    OrdersScreenContext request);
QCoro::Task<> exportFilteredOrdersPdf(QWidget *context, AppScope &scope, OrdersController &controller,
                                      OrdersScreenContext request);

// Every order of the filter; none when the user declined an incomplete load.
QCoro::Task<std::optional<QList<OrderSummary>>> resolveAllFilteredOrders(QWidget *context,
                                                                         OrdersController &controller,
                                                                         OrdersScreenContext request);

}  // namespace qv
