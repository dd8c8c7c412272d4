/*
 * Pushes a newly built details page over the caller's window and waits for the router, dropping
 * the value the push completes with.
 */
#include "presentation/features/orders/widgets/order_details_flow.h"

#include "presentation/features/orders/view/order_details_screen.h"
#include "presentation/navigation/router.h"

namespace qv {

QCoro::Task<> openOrderDetails(QWidget *context, QString numeroPedido) {
    auto *page = new OrdersDetailsScreen(std::move(numeroPedido));
    auto pushing = Router::pushPageOver(context, page);
    co_await std::move(pushing);
}

}  // namespace qv
