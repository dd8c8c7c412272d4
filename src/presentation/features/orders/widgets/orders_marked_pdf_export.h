#pragma once

// The PDF of the orders the user marked: the marks resolved against the list
// (a mark missing from it is read from the service), the items in one batch,
// the document laid out on a worker under a progress dialog, then offered in
// the save dialog.

#include "domain/entities/order_summary.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

class QWidget;

namespace qv {

class AppScope;
class OrdersController;
struct MarkedOrderPdfEntry;

struct OrdersMarkedPdfTextsUi {
    static inline const QString kNoneMarked = QStringLiteral("Nenhum pedido marcado.");
    static inline const QString kManyTitle = QStringLiteral("Muitos pedidos marcados");
    static inline const QString kProgress = QStringLiteral("Gerando PDF detalhado...");
    static inline const QString kFailure = QStringLiteral("Falha ao gerar o PDF: ");
};

// The marked orders, deduplicated by their normalised numbers, sorted.
QCoro::Task<QList<OrderSummary>> resolveMarkedOrdersForPdf(OrdersController &controller, QStringList marks,
                                                           QList<OrderSummary> visibleOrders);

// One items batch for all the orders, one entry per order in order.
QCoro::Task<QList<MarkedOrderPdfEntry>> buildPdfEntries(OrdersController &controller, QList<OrderSummary> orders);

QCoro::Task<> exportMarkedOrdersPdf(QWidget *context, AppScope &scope, OrdersController &controller,
                                    QStringList marks, QList<OrderSummary> visibleOrders);

// The save dialog's extensions of the orders PDFs.
QStringList ordersPdfSaveExtensions();

// The "dd/MM/yyyy HH:mm:ss" of the orders screen.
inline const QString kOrdersPdfDateTimeFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");

}  // namespace qv
