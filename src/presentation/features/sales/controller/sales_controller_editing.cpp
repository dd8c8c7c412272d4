// Reopening stored orders for editing, the reset and clear of the operation,
// what a line being changed needs, and the photos of an edited order.
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_controller_support.h"

#include "core/async/spawn.h"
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
    refresh.partnerLoaded = [self](const QJsonObject &header) {
        if (self) {
            self->takeStoredPartnerOperation(header);
        }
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
    m_partnerStoredOperation.reset();
    clearPartnerExpenses();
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

QStringList SalesController::photographedInEdit(const QList<EditedLineRef> &lines) const {
    // Only the lines photographed in this edit have photos to send: a line
    // kept from the order as it was has its photos on its item already, and
    // completing its photos now would photograph whatever is on the scale.
    QStringList photographed;
    for (const EditedLineRef &line : lines) {
        if (m_photographedLines.contains(line.lineId) || ItemPedidoImagensPendentes::temImagens(line.lineId)) {
            photographed.append(line.lineId);
        }
    }
    return photographed;
}

void SalesController::agendarEnvioImagensPedidoEditado(QList<EditedLineRef> lines, qint64 orderNumber,
                                                       ItemPedidoImagemDono owner) {
    QStringList photographed = photographedInEdit(lines);
    if (photographed.isEmpty() || orderNumber < 1) {
        return;
    }
    // The order's items are read back after the update and paired: kept
    // lines by their item id, new lines by position among the items the
    // update created.
    auto upload = [](QPointer<SalesController> self, SalesLocalDataSource source, QList<EditedLineRef> sent,
                     QStringList withPhotos, qint64 number, ItemPedidoImagemDono photoOwner) -> QCoro::Task<> {
        auto sending = SalesController::enviarFotosPedidoGravado(std::move(source), number, std::move(sent),
                                                                 std::move(withPhotos), {}, std::move(photoOwner));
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
    spawn(upload(QPointer<SalesController>(this), m_dataSource, std::move(lines), std::move(photographed),
                 orderNumber, std::move(owner)));
}

}  // namespace qv
