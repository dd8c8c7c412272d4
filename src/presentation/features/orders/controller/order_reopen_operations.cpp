/*
 * Awaits the controller's full read of one order, marks the order as being edited, and turns an
 * exception of either step into a logged nullopt.
 */
#include "presentation/features/orders/controller/order_reopen_operations.h"

#include "presentation/features/orders/controller/orders_controller.h"

#include <QDebug>
#include <QPointer>

#include <exception>

namespace qv {

using namespace Qt::StringLiterals;

QCoro::Task<std::optional<QJsonObject>> reopenOrder(OrdersController &controller, QString orderNumber) {
    // The caller's reference may dangle once the read suspends, so the guard is tested afterwards;
    // an order read meanwhile is still returned, only unmarked.
    const QPointer<OrdersController> alive(&controller);
    try {
        QCoro::Task<std::optional<QJsonObject>> reading = controller.fetchOrderFull(orderNumber);
        std::optional<QJsonObject> order = co_await std::move(reading);
        if (order && alive) {
            alive->addEditingOrder(orderNumber);
        }
        co_return order;
    } catch (const std::exception &error) {
        qWarning().noquote() << u"OrdersController: erro ao reabrir pedido: "_s + QString::fromUtf8(error.what());
    } catch (...) {
        qWarning().noquote() << u"OrdersController: erro ao reabrir pedido: erro desconhecido"_s;
    }
    co_return std::nullopt;
}

}  // namespace qv
