// Reopening stored orders for editing, and what a line being changed needs.
#include "presentation/features/sales/controller/sales_controller.h"

#include "services/dvr/item_pedido_imagens_pendentes.h"

#include <QPointer>

namespace qv {

QCoro::Task<> SalesController::prepararEdicaoLinhaComImagens(QString lineId) {
    const QPointer<SalesController> self(this);
    auto discarding = ItemPedidoImagensPendentes::descartar(lineId);
    co_await std::move(discarding);
    if (self) {
        self->setState(self->state().copyWith({.offlineImagensTick = self->state().offlineImagensTick + 1}));
    }
}

}  // namespace qv
