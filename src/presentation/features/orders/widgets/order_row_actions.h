#pragma once

// The entry point of every action on one order of the orders list: the
// row's action menu (pay or receive at the cash desk, edit, delete, item
// check, mark, print, attachments, the signed term, a digital term) and the
// order's details. Each action checks the user's rights again when chosen,
// and nothing is shown after a wait once the context has gone.

#include "domain/entities/order_summary.h"
#include "presentation/features/orders/view/orders_screen.h"

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace qv {

class AppScope;
class OrdersController;

struct OrderRowActionTexts {
    static inline const QString kEditLocked = QStringLiteral("Edição bloqueada");
    static inline const QString kDeleteLocked = QStringLiteral("Exclusão bloqueada");
    static inline const QString kReopenFailed =
        QStringLiteral("Não foi possível reabrir o pedido. Tente novamente ou fale com o suporte.");
    static inline const QString kDeleteFailed = QStringLiteral("Falha ao excluir pedido.");
    static inline const QString kPrintSent = QStringLiteral("Cupom enviado para impressão.");
    static inline const QString kPrintFailed = QStringLiteral("Falha ao imprimir o cupom.");
    static inline const QString kPrintLoadFailed = QStringLiteral("Não foi possível carregar o pedido para impressão.");
    static inline const QString kNotAvailable = QStringLiteral("Recurso ainda não disponível nesta versão.");
};

// Asks the paid state (the controller's cache when known), offers the menu
// and runs the chosen entry.
QCoro::Task<> showOrderRowActions(QWidget *context, OrderSummary order, OrdersController &controller,
                                  AppScope &scope, OrdersScreenContext host);

// Runs one menu entry by its id (an unknown id does nothing).
QCoro::Task<> runOrderRowAction(QWidget *context, QString actionId, OrderSummary order,
                                OrdersController &controller, AppScope &scope, OrdersScreenContext host);

// A tap on the row: the order's details screen.
QCoro::Task<> showOrderRowDetails(QWidget *context, OrderSummary order, AppScope &scope);

// The screen's hooks for the rows and the export buttons, all filled.
OrdersScreenActions ordersScreenRowAndExportActions(AppScope &scope);

}  // namespace qv
