// Reopening stored orders for editing, the reset and clear of the operation,
// what a line being changed needs, and the photos of an edited order.
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_controller_support.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "infrastructure/sales/sales_local_data_source_orders_read.h"
#include "presentation/features/sales/controller/sales_draft_operations.h"
#include "services/dvr/item_pedido_imagem_captura_service.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"

#include <QPointer>

namespace qv {

namespace {

QCoro::Task<> salesEditingNothing() { co_return; }

}  // namespace

QCoro::Task<> SalesController::prepararEdicaoLinhaComImagens(QString lineId) {
    const QPointer<SalesController> self(this);
    auto discarding = ItemPedidoImagensPendentes::descartar(lineId);
    co_await std::move(discarding);
    if (self) {
        self->setState(self->state().copyWith({.offlineImagensTick = self->state().offlineImagensTick + 1}));
    }
}

QCoro::Task<bool> SalesController::loadOrderForEditing(QString orderNumber, QJsonObject order) {
    const QPointer<SalesController> self(this);
    SalesDraftOperations::PricingRefresh refresh;
    refresh.refreshMaterialsAndPricing = [self]() {
        if (!self) {
            return salesEditingNothing();
        }
        return self->refreshMaterialsAndPricing();
    };
    // The counterparty of the loaded flow, as the load has just set it.
    refresh.refreshCounterpartyPriceTable = [self]() {
        if (!self) {
            return salesEditingNothing();
        }
        std::optional<QString> counterparty = self->state().selectedClient;
        if (self->state().editingFlow == SaleFlowType::purchase) {
            counterparty = self->state().selectedSupplier;
        }
        return self->refreshCounterpartyPriceTable(counterparty);
    };
    auto loading = SalesDraftOperations::loadOrderForEditing(*this, m_dataSource, std::move(orderNumber),
                                                             std::move(order), std::move(refresh));
    const bool loaded = co_await std::move(loading);
    co_return loaded;
}

QCoro::Task<std::optional<QJsonObject>> SalesController::fetchOrderForEditing(QString orderNumber) {
    auto fetching = SalesDraftOperations::fetchOrderForEditing(m_dataSource, std::move(orderNumber));
    std::optional<QJsonObject> order = co_await std::move(fetching);
    co_return order;
}

// The idempotency keys stay: each belongs to the decision it was made for
// (counterparty and lines), so a later operation never reuses one.
void SalesController::resetAll() {
    m_finalizationLocked = false;
    m_cachedSupplierId.reset();
    m_cachedSupplierName.reset();
    m_photographedLines.clear();
    SalesDraftOperations::resetAll(*this);
}

void SalesController::clearSales() { SalesDraftOperations::clearSales(*this); }

// ----- photos of an edited order -----

namespace {

template <typename Line>
QList<SalesOrderEditing::SentLine> salesSentLines(const QList<Line> &lines) {
    QList<SalesOrderEditing::SentLine> refs;
    refs.reserve(lines.size());
    for (const Line &line : lines) {
        refs.append(SalesOrderEditing::SentLine{.lineId = line.id, .serverItemId = line.serverItemId});
    }
    return refs;
}

}  // namespace

QList<SalesController::EditedLineRef> SalesController::editedLineRefs(const QList<PurchaseLine> &lines) {
    return salesSentLines(lines);
}

QList<SalesController::EditedLineRef> SalesController::editedLineRefs(const QList<SaleLine> &lines) {
    return salesSentLines(lines);
}

void SalesController::agendarEnvioImagensPedidoEditado(QList<EditedLineRef> lines, qint64 orderNumber) {
    // Only the lines photographed in this edit have photos to send: a line
    // kept from the order as it was has its photos on its item already, and
    // completing its photos now would photograph whatever is on the scale.
    QStringList photographed;
    for (const EditedLineRef &line : lines) {
        if (m_photographedLines.contains(line.lineId) || ItemPedidoImagensPendentes::temImagens(line.lineId)) {
            photographed.append(line.lineId);
        }
    }
    if (photographed.isEmpty() || orderNumber < 1) {
        return;
    }
    auto upload = [](QPointer<SalesController> self, QList<EditedLineRef> sent, QStringList withPhotos,
                     qint64 number) -> QCoro::Task<> {
        if (!self) {
            co_return;
        }
        auto sending = self->enviarImagensPedidoEditado(std::move(sent), std::move(withPhotos), number);
        co_await std::move(sending);
        if (!self) {
            co_return;
        }
        auto loading = self->loadInitialData(true);
        try {
            co_await std::move(loading);
        } catch (...) {
            // Printed by the load.
        }
        if (self) {
            Q_EMIT self->photoUploadFinished();
        }
    };
    spawn(upload(QPointer<SalesController>(this), std::move(lines), std::move(photographed), orderNumber));
}

// The order's items are read back after the update and paired: kept lines by
// their item id, new lines by position among the items the update created.
QCoro::Task<> SalesController::enviarImagensPedidoEditado(QList<EditedLineRef> lines, QStringList photographed,
                                                          qint64 orderNumber) {
    SalesLocalDataSource source = m_dataSource;
    const std::shared_ptr<ItemPedidoImagemCapturaService> capture =
        AppScope::root().share<ItemPedidoImagemCapturaService>();
    try {
        auto completing = capture->garantirCapturasOffline(photographed);
        co_await std::move(completing);
        QList<InsertedOrderItem> stored;
        for (int attempt = 1; attempt <= 6 && stored.isEmpty(); ++attempt) {
            auto reading = source.resolveInsertedItemsFromOrder(orderNumber);
            stored = co_await std::move(reading);
            if (stored.isEmpty()) {
                co_await Clock::current().sleep(std::chrono::milliseconds(250 * attempt));
            }
        }
        if (stored.isEmpty()) {
            co_return;
        }
        const SalesOrderEditing::ItemPairing all = SalesOrderEditing::pairStoredItems(lines, stored);
        // The pairing decided on all lines; only the photographed ones are sent.
        QList<InsertedOrderItem> pairedItems;
        QStringList pairedLineIds;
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
        auto registering = ItemPedidoImagensPendentes::registrarPedidoSalvo(orderNumber, pairedItems, pairedLineIds);
        co_await std::move(registering);
        auto sending = capture->enviarPendentes(source, pairedItems, pairedLineIds);
        co_await std::move(sending);
    } catch (...) {
        salesControllerPrint(QStringLiteral("falha ao enviar fotos dos itens do pedido: "), std::current_exception());
    }
}

}  // namespace qv
