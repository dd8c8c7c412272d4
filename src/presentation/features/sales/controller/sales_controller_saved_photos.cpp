// The photos of a saved order: completed, noted with the order and sent
// once its items are known.
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_controller_submission_support.h"
#include "presentation/features/sales/controller/sales_controller_support.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "infrastructure/sales/sales_local_data_source_orders_read.h"
#include "services/dvr/item_pedido_imagem_captura_service.h"

namespace qv {

// Picks out the lines of a saved order that have photos and uploads those photos once the order's
// server items are known. The scheduling method spawns a detached task that passes copies of the
// order's data to the uploader, then reloads the lists and emits photoUploadFinished. The uploader
// completes the captures, notes the photos with the order, looks up the stored items if it was
// given none, pairs them with the lines and sends the photographed pairs. Noting comes before
// sending, so a failed upload happens after the photos were recorded.
QStringList SalesController::linesWithPhotos(const QStringList &lineIds) const {
    QStringList withPhotos;
    for (const QString &id : lineIds) {
        if (m_photographedLines.contains(id) || ItemPedidoImagensPendentes::temImagens(id)) {
            withPhotos.append(id);
        }
    }
    return withPhotos;
}

void SalesController::agendarEnvioImagensPosFinalizacao(QStringList lineIds, OrderSubmissionResult result,
                                                        ItemPedidoImagemDono owner) {
    if (lineIds.isEmpty()) {
        return;
    }
    // The lambda captures nothing and takes its data as parameters: parameters are kept in the
    // coroutine frame, while captures would die with the lambda when this method returns.
    auto upload = [](QPointer<SalesController> self, SalesLocalDataSource source, QStringList ids,
                     OrderSubmissionResult saved, ItemPedidoImagemDono photoOwner) -> QCoro::Task<> {
        QList<SentOrderLine> lines;
        for (const QString &id : ids) {
            // Lines of a new order carry no server item id; the items come from
            // saved.insertedItems, or from a lookup by order number when that list is empty.
            lines.append(SentOrderLine{.lineId = id, .serverItemId = std::nullopt});
        }
        auto sending = SalesController::enviarFotosPedidoGravado(std::move(source), saved.orderNumber,
                                                                 std::move(lines), ids, saved.insertedItems,
                                                                 std::move(photoOwner));
        co_await std::move(sending);
        co_await salesReloadAfterStoring(self);
        // The controller may be destroyed during either await. The uploader swallows its errors,
        // so the signal also follows a failed upload and is no sign of success.
        if (self) {
            Q_EMIT self->photoUploadFinished();
        }
    };
    spawn(upload(QPointer<SalesController>(this), m_dataSource, std::move(lineIds), std::move(result),
                 std::move(owner)));
}

QCoro::Task<> SalesController::enviarFotosPedidoGravado(SalesLocalDataSource source, qint64 orderNumber,
                                                        QList<EditedLineRef> lines, QStringList withPhotos,
                                                        QList<InsertedOrderItem> stored, ItemPedidoImagemDono owner) {
    // The order is already stored, so a photo failure is printed and not rethrown; the awaiting
    // task can still go on to its reload.
    try {
        // Held for the whole upload: a logout meanwhile must not leave it dangling.
        const std::shared_ptr<ItemPedidoImagemCapturaService> capture =
            AppScope::root().share<ItemPedidoImagemCapturaService>();
        auto completing = capture->garantirCapturasOffline(withPhotos);
        co_await std::move(completing);
        // What the completion photographed is kept with the order too; a line
        // left without any photo has nothing to send.
        QStringList photographed;
        for (const QString &id : withPhotos) {
            if (ItemPedidoImagensPendentes::temImagens(id)) {
                photographed.append(id);
            }
        }
        auto noting = ItemPedidoImagensPendentes::registrarPedidoGravado(orderNumber, lines, photographed, stored,
                                                                         owner);
        co_await std::move(noting);
        // Gets the unfiltered list, so the ids that ended up without images are passed as well.
        auto forgetting = ItemPedidoImagensPendentes::esquecerSemFotos(withPhotos);
        co_await std::move(forgetting);
        if (photographed.isEmpty()) {
            co_return;
        }
        if (stored.isEmpty() && orderNumber > 0) {
            // Makes up to six reads with a growing pause after each empty one: 250 ms, 500 ms and
            // so on to 1500 ms, 5250 ms in total. An order number of 0 skips this lookup.
            for (int attempt = 1; attempt <= 6 && stored.isEmpty(); ++attempt) {
                auto reading = source.resolveInsertedItemsFromOrder(orderNumber);
                stored = co_await std::move(reading);
                if (stored.isEmpty()) {
                    co_await Clock::current().sleep(std::chrono::milliseconds(250 * attempt));
                }
            }
            if (stored.isEmpty()) {
                co_return;  // the photos wait with their order for the next round
            }
            auto resolving = ItemPedidoImagensPendentes::resolverItens(orderNumber, owner.codigoCliente, stored);
            co_await std::move(resolving);
        }
        // The pairing decided on all lines; only the photographed ones are sent.
        const StoredItemPairing all = pairSentLinesWithStoredItems(lines, stored);
        QList<InsertedOrderItem> pairedItems;
        QStringList pairedLineIds;
        // items and lineIds are read with the same index. ordemItem is renumbered without gaps: if
        // A, B and C are paired and B has no photo, A gets 1 and C gets 2.
        for (qsizetype i = 0; i < all.lineIds.size(); ++i) {
            if (photographed.contains(all.lineIds.at(i))) {
                InsertedOrderItem item = all.items.at(i);
                item.ordemItem = static_cast<int>(pairedItems.size()) + 1;
                pairedItems.append(item);
                pairedLineIds.append(all.lineIds.at(i));
            }
        }
        if (pairedItems.isEmpty()) {
            co_return;
        }
        auto sending = capture->enviarPendentes(source, pairedItems, pairedLineIds);
        co_await std::move(sending);
    } catch (...) {
        salesControllerPrint(QStringLiteral("falha ao enviar fotos dos itens do pedido: "), std::current_exception());
    }
}

}  // namespace qv
