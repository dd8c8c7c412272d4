#include "services/dvr/item_pedido_imagem_captura_service.h"

namespace qv {

QCoro::Task<> ItemPedidoImagemCapturaService::capturarParaLinha(QString, bool) { co_return; }

QCoro::Task<> ItemPedidoImagemCapturaService::garantirCapturasOffline(QStringList) { co_return; }

QCoro::Task<> ItemPedidoImagemCapturaService::enviarPendentes(SalesLocalDataSource, QList<InsertedOrderItem>,
                                                              QStringList) {
    co_return;
}

QCoro::Task<std::optional<QByteArray>> ItemPedidoImagemCapturaService::capturarCanalDvr(int) {
    co_return std::nullopt;
}

}  // namespace qv
