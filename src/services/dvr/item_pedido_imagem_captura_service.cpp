/*
 * Hands out the camera-backed ItemPedidoImagemCapturaDvr as the default service, while the
 * remaining bodies are coroutines that finish at once, so callers can co_await them on a plain
 * base object and carry on.
 */
#include "services/dvr/item_pedido_imagem_captura_service.h"

#include "services/dvr/item_pedido_imagem_captura_dvr.h"

namespace qv {

std::shared_ptr<ItemPedidoImagemCapturaService> ItemPedidoImagemCapturaService::createDefault(AppScope &) {
    return std::make_shared<ItemPedidoImagemCapturaDvr>();
}

// The lone co_return makes the body a coroutine; without it the function would have to return a
// Task itself.
QCoro::Task<> ItemPedidoImagemCapturaService::capturarParaLinha(QString, bool) { co_return; }

QCoro::Task<> ItemPedidoImagemCapturaService::aguardarCapturasPendentes(QStringList) { co_return; }

QCoro::Task<> ItemPedidoImagemCapturaService::garantirCapturasOffline(QStringList) { co_return; }

QCoro::Task<> ItemPedidoImagemCapturaService::enviarPendentes(SalesLocalDataSource, QList<InsertedOrderItem>,
                                                              QStringList) {
    co_return;
}

QCoro::Task<> ItemPedidoImagemCapturaService::enviarFilaPendente(SalesLocalDataSource) { co_return; }

QCoro::Task<std::optional<QByteArray>> ItemPedidoImagemCapturaService::capturarCanalDvr(int) {
    co_return std::nullopt;
}

}  // namespace qv
