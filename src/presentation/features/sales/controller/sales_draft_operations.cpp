/*
 * Moves the controller's lines between its state, the stored drafts and the pending photos.
 * Scheduled draft writes and clears are queued on the controller, so they run after the current
 * call and in the order they were queued. Restoring drafts and loading an order for editing are
 * coroutines that await the photo store or the service, and check that the controller is still
 * there before they set its state. Partner lines get no draft.
 */
#include "presentation/features/sales/controller/sales_draft_operations.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "domain/entities/order_detail.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/state/sales_order_editing.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"

#include <QJsonArray>
#include <QMetaObject>
#include <QPointer>
#include <QSet>

#include <exception>

namespace qv {
namespace {

// Reads std::current_exception(), so it has to be called from inside a catch block.
void logDraftOperationFailure(const QString &what) {
    debugPrint(QStringLiteral("SalesController: ") + what + QStringLiteral(": ") +
               describeException(std::current_exception()));
}

QCoro::Task<> discardLinePhotos(QStringList lineIds) {
    for (const QString &id : lineIds) {
        // The try is inside the loop so that a failure on one line does not leave behind the
        // photos of the lines after it.
        try {
            co_await ItemPedidoImagensPendentes::descartar(id);
        } catch (...) {
            logDraftOperationFailure(QStringLiteral("falha ao descartar fotos da linha"));
        }
    }
}


}  // namespace

void SalesDraftOperations::scheduleDraftWrite(Controller &controller, SaleFlowType flow) {
    if (flow == SaleFlowType::partner) {
        return;  // partner lines have no draft
    }
    // The owner is read now, but the state when the queued call runs: later changes in the same
    // event are included, and the draft still goes to the owner current when it was scheduled.
    const SalesDraftOwner owner = SalesDraftOwner::current();
    QMetaObject::invokeMethod(
        &controller,
        [controller = QPointer<Controller>(&controller), flow, owner] {
            if (controller) {
                SalesDrafts::persist(flow, controller->state(), owner);
            }
        },
        Qt::QueuedConnection);
}

void SalesDraftOperations::persistDraft(const Controller &controller, SaleFlowType flow) {
    if (flow != SaleFlowType::partner) {
        SalesDrafts::persist(flow, controller.state(), SalesDraftOwner::current());
    }
}

void SalesDraftOperations::clearDraft(SaleFlowType flow) {
    if (flow != SaleFlowType::partner) {
        SalesDrafts::clear(flow);
    }
}

// Queued like the writes, so a clear scheduled after a write also runs after it and the old lines
// do not come back.
void SalesDraftOperations::scheduleDraftClear(Controller &controller, SaleFlowType flow) {
    QMetaObject::invokeMethod(&controller, [flow] { clearDraft(flow); }, Qt::QueuedConnection);
}

// The order matters: photos come back from disk first, then the drafts tell which lines exist, and
// then photos without a line are dropped. Dropping them before the drafts are read would lose the
// photos of the very lines being restored.
QCoro::Task<> SalesDraftOperations::restoreTemporaryDrafts(Controller &controller) {
    const QPointer<Controller> alive(&controller);
    try {
        co_await ItemPedidoImagensPendentes::restaurarDoDisco();
    } catch (...) {
        logDraftOperationFailure(QStringLiteral("falha ao restaurar fotos pendentes"));
    }
    if (!alive) {
        co_return;
    }
    const SalesDraftOwner owner = SalesDraftOwner::current();
    const QList<MaterialItem> materials = controller.state().materials;
    const SalesDraftRestore purchase = SalesDrafts::restorePurchase(owner, materials);
    const SalesDraftRestore sale = SalesDrafts::restoreSale(owner, materials);

    // The drafts other units and users left set aside keep their photos too.
    QSet<QString> kept = SalesDrafts::storedLineIds();
    // Without a draft the lines in the state stay, so theirs are the photos to keep. With a draft
    // of lines a and b while the state has c, a and b join the set; with no draft found, c does.
    const QList<PurchaseLine> &keptPurchases = purchase.found ? purchase.purchases : controller.state().purchases;
    for (const PurchaseLine &line : keptPurchases) {
        kept.insert(line.id);
    }
    const QList<SaleLine> &keptSales = sale.found ? sale.sales : controller.state().sales;
    for (const SaleLine &line : keptSales) {
        kept.insert(line.id);
    }
    try {
        co_await ItemPedidoImagensPendentes::removerForaDasLinhas(kept);
    } catch (...) {
        logDraftOperationFailure(QStringLiteral("falha ao descartar fotos pendentes"));
    }
    if (!alive) {
        co_return;
    }

    // Read after the last await, so the changes are applied to the state as it is now and not to
    // one from before the waits.
    const SalesState &state = controller.state();
    SalesStateChanges changes;
    if (purchase.found) {
        changes.purchases = purchase.purchases;
        changes.selectedSupplier = purchase.counterparty;
    }
    if (sale.found) {
        changes.sales = sale.sales;
        changes.selectedClient = sale.counterparty;
    }
    // Follows the lines and not `found`: a draft with a supplier but no lines brings the supplier
    // back without raising the flag.
    changes.restoredPurchaseDraft = !purchase.purchases.isEmpty();
    changes.restoredSaleDraft = !sale.sales.isEmpty();
    // The sale's editing session wins over the purchase's; without one taken
    // from either draft there is none.
    const SalesDraftRestore *editing = sale.editingTaken ? &sale : (purchase.editingTaken ? &purchase : nullptr);
    if (editing) {
        changes.editingOrderNumber = editing->editingOrderNumber;
        changes.editingOriginalOrderNumber = editing->editingOriginalOrderNumber;
        changes.editingFlow = editing == &sale ? SaleFlowType::sale : SaleFlowType::purchase;
        changes.editingTimestamp = editing->editingTimestamp;
        changes.editingSessionId = editing->editingSessionId;
        changes.editingSnapshotHash = editing->editingSnapshotHash;
        changes.editingIsPermuta = editing->editingIsPermuta;
    } else {
        changes.editingOrderNumber = std::nullopt;
        changes.editingOriginalOrderNumber = std::nullopt;
        changes.editingFlow = std::nullopt;
        changes.editingTimestamp = std::nullopt;
        changes.editingSessionId = std::nullopt;
        changes.editingSnapshotHash = std::nullopt;
        changes.editingIsPermuta = false;
    }
    changes.offlineImagensTick = state.offlineImagensTick + 1;
    controller.setState(state.copyWith(changes));
}

void SalesDraftOperations::consumeRestoredDraftFlags(Controller &controller) {
    const SalesState &state = controller.state();
    if (state.restoredPurchaseDraft || state.restoredSaleDraft) {
        controller.setState(state.copyWith({.restoredPurchaseDraft = false, .restoredSaleDraft = false}));
    }
}

// Gives false when nothing could be loaded or the controller went away first, and true once the
// order is in the state, even if the controller goes away during the price refresh. Items that
// came with the order are used as they are; without them the order is fetched by its number.
QCoro::Task<bool> SalesDraftOperations::loadOrderForEditing(Controller &controller, SalesLocalDataSource dataSource,
                                                           QString orderNumber, QJsonObject order,
                                                           PricingRefresh refresh) {
    const QPointer<Controller> alive(&controller);
    QJsonObject header = SalesOrderEditing::headerOf(order);
    QJsonArray items = SalesOrderEditing::itemsOf(order);
    if (items.isEmpty()) {
        try {
            const std::optional<QJsonObject> fetched = co_await fetchOrderForEditing(dataSource, orderNumber);
            if (fetched) {
                // A header that came with the order is kept; the fetched one just fills the gap.
                if (header.isEmpty()) {
                    header = SalesOrderEditing::headerOf(*fetched);
                }
                // Plain statements: GCC 12 destroys the temporaries of a
                // conditional expression twice inside a coroutine.
                QJsonValue fetchedItems = fetched->value(QStringLiteral("items"));
                if (!fetchedItems.isArray()) {
                    fetchedItems = fetched->value(QStringLiteral("itens"));
                }
                items = fetchedItems.toArray();
            }
        } catch (...) {
            logDraftOperationFailure(QStringLiteral("falha ao carregar pedido para edicao"));
        }
    }
    // Either part is enough to go on: a header without items still loads.
    if (header.isEmpty() && items.isEmpty()) {
        co_return false;
    }
    std::optional<QString> detected;
    try {
        // A failed detection does not stop the load: `detected` stays empty and chooseFlow gets
        // that along with the header.
        detected = co_await dataSource.detectOrderFlow(orderNumber);
    } catch (...) {
        logDraftOperationFailure(QStringLiteral("falha ao detectar o fluxo do pedido"));
    }
    if (!alive) {
        co_return false;
    }
    const SaleFlowType flow = SalesOrderEditing::chooseFlow(detected, header);
    controller.setState(controller.state().copyWith(SalesOrderEditing::loadChanges(
        controller.state(), orderNumber, header, items, flow, Clock::current().nowMs())));

    if (flow == SaleFlowType::partner && refresh.partnerLoaded) {
        refresh.partnerLoaded(header);
    }
    const bool pricedFlow = flow == SaleFlowType::purchase || flow == SaleFlowType::sale;
    if (pricedFlow && !SalesOrderEditing::counterpartyOf(header).isEmpty()) {
        // The price tables are loaded first, when there are none, and the counterparty's table is
        // refreshed after them. Either callback may be unset and is then skipped.
        if (controller.state().priceTables.isEmpty() && refresh.refreshMaterialsAndPricing) {
            co_await refresh.refreshMaterialsAndPricing();
            if (!alive) {
                co_return true;
            }
        }
        if (refresh.refreshCounterpartyPriceTable) {
            co_await refresh.refreshCounterpartyPriceTable();
            if (!alive) {
                co_return true;
            }
        }
    }
    // Scheduled after the refresh so that the draft holds the state it left; for the partner flow
    // it does nothing.
    scheduleDraftWrite(controller, flow);
    co_return true;
}

QCoro::Task<std::optional<QJsonObject>> SalesDraftOperations::fetchOrderForEditing(SalesLocalDataSource dataSource,
                                                                                  QString orderNumber) {
    // An order that is not found and a failed read both come back as none; just the second leaves
    // a log line.
    try {
        const std::optional<OrderDetail> detail = co_await dataSource.fetchOrder(orderNumber);
        if (!detail) {
            co_return std::nullopt;
        }
        QJsonArray items;
        for (const QJsonObject &item : detail->items) {
            items.append(item);
        }
        co_return QJsonObject{{QStringLiteral("header"), QJsonObject::fromVariantMap(detail->header)},
                              {QStringLiteral("items"), items}};
    } catch (...) {
        logDraftOperationFailure(QStringLiteral("falha ao buscar pedido para edicao"));
    }
    co_return std::nullopt;
}

void SalesDraftOperations::resetAll(Controller &controller) {
    resetKeepingDrafts(controller);
    // Both clears are queued behind any draft write already waiting on the controller, which would
    // otherwise store a draft again after it was cleared.
    QMetaObject::invokeMethod(
        &controller,
        [] {
            clearDraft(SaleFlowType::purchase);
            clearDraft(SaleFlowType::sale);
        },
        Qt::QueuedConnection);
}

void SalesDraftOperations::resetKeepingDrafts(Controller &controller) {
    controller.setState(SalesOrderEditing::resetState(controller.state()));
}

void SalesDraftOperations::clearSales(Controller &controller) {
    // The ids are collected before the state is emptied, and go by value into a task that may
    // still be running after this call returns.
    QStringList ids;
    for (const SaleLine &line : controller.state().sales) {
        ids.append(line.id);
    }
    spawn(discardLinePhotos(ids));
    controller.setState(controller.state().copyWith({.sales = QList<SaleLine>{}}));
    scheduleDraftClear(controller, SaleFlowType::sale);
}

QCoro::Task<> SalesDraftOperations::prepararEdicaoLinhaComImagens(Controller &controller, QString lineId) {
    const QPointer<Controller> alive(&controller);
    co_await ItemPedidoImagensPendentes::descartar(lineId);
    if (!alive) {
        co_return;
    }
    controller.setState(controller.state().copyWith({.offlineImagensTick = controller.state().offlineImagensTick + 1}));
}

// Accepts a null controller: then, and when its three lists are empty, the current owner's stored
// drafts decide.
bool SalesDraftOperations::emAndamento(const Controller *controller) {
    if (controller) {
        const SalesState &state = controller->state();
        if (!state.purchases.isEmpty() || !state.sales.isEmpty() || !state.partnerLines.isEmpty()) {
            return true;
        }
    }
    return SalesDrafts::hasDraftOf(SalesDraftOwner::current());
}

// The state is persisted while it still has its lines, the drafts are then set aside, and the
// state is reset last; resetting first would persist the reset state instead. Without a controller
// just the setting aside is done.
void SalesDraftOperations::descartarGuardandoRascunhos(Controller *controller) {
    if (controller) {
        persistDraft(*controller, SaleFlowType::purchase);
        persistDraft(*controller, SaleFlowType::sale);
    }
    SalesDrafts::keepAsideForOwner();
    if (controller) {
        resetKeepingDrafts(*controller);
    }
}

}  // namespace qv
