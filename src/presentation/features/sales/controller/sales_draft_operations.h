#pragma once

#include "core/state/notifier.h"
#include "presentation/features/sales/state/sales_drafts.h"
#include "presentation/features/sales/state/sales_state.h"

#include <QJsonObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace qv {

class SalesLocalDataSource;

// The operation controller's draft and editing steps over its state (the
// controller is the Notifier<SalesState> they are given, and stays the one
// writer of the state): writing, clearing and restoring the local drafts, the
// editing of a stored order, the reset and the clear of the sale lines.
//
// Every step that waits holds the controller through a QPointer and stops when
// it is gone (a logout or a unit switch ends the session that owns it).
class SalesDraftOperations {
public:
    using Controller = Notifier<SalesState>;

    // Writes the flow's draft of the controller's state right after the
    // current step (a queued call on the controller); the owner is the one
    // signed in when the change was made.
    static void scheduleDraftWrite(Controller &controller, SaleFlowType flow);
    // Writes the flow's draft of the state now.
    static void persistDraft(const Controller &controller, SaleFlowType flow);
    static void clearDraft(SaleFlowType flow);
    static void scheduleDraftClear(Controller &controller, SaleFlowType flow);

    // Restores both drafts into the state, each on its own: the pending line
    // photos are restored from disk first and, after the drafts were read, the
    // photos of lines in no stored draft of any owner are discarded (those of
    // saved orders waiting for upload stay).
    static QCoro::Task<> restoreTemporaryDrafts(Controller &controller);
    // Both restored flags back to false in one change, when one is set.
    static void consumeRestoredDraftFlags(Controller &controller);

    // Loads a stored order into the lines of its flow as an editing session;
    // false when there was nothing to load (the state is then untouched).
    // `order` may hold "header" and the items; without items the order is read
    // from the service. refreshPricing (reload of materials and prices, only
    // when the state has no price table) and refreshCounterpartyTable run for a
    // purchase or a sale with a counterparty.
    struct PricingRefresh {
        std::function<QCoro::Task<>()> refreshMaterialsAndPricing;
        std::function<QCoro::Task<>()> refreshCounterpartyPriceTable;
        // A partner operation was loaded, with the header it was stored with.
        std::function<void(const QJsonObject &header)> partnerLoaded;
    };
    static QCoro::Task<bool> loadOrderForEditing(Controller &controller, SalesLocalDataSource dataSource,
                                                 QString orderNumber, QJsonObject order, PricingRefresh refresh);
    // The stored order as {"header", "items"}, or none when it cannot be read.
    static QCoro::Task<std::optional<QJsonObject>> fetchOrderForEditing(SalesLocalDataSource dataSource,
                                                                       QString orderNumber);

    // A clean operation in all three flows (keeping the next order number,
    // the materials and the price tables); both drafts are removed next.
    static void resetAll(Controller &controller);
    // Empties the window without touching its drafts, which are kept for the
    // owner that wrote them (leaving a unit).
    static void resetKeepingDrafts(Controller &controller);
    // Empties the sale lines (their photos discarded); the client and the
    // editing session stay; the sale draft is removed next.
    static void clearSales(Controller &controller);
    // Discards the line's photos so they are taken again, then raises the photo tick.
    static QCoro::Task<> prepararEdicaoLinhaComImagens(Controller &controller, QString lineId);

    // Lines in any flow, or a draft of the owner signed in now.
    static bool emAndamento(const Controller *controller);
    // The pending writes done, both drafts moved to their owner's keys, the
    // window emptied.
    static void descartarGuardandoRascunhos(Controller *controller);
};

}  // namespace qv
