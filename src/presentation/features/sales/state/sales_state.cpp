/*
 * Derives new operation states from old ones and adds up their lines. copyWith() is the way from
 * one state to the next: it copies the whole value and lays the given changes over it, so the
 * source state stays as it was. The totals are computed from the current lines on each call and
 * nothing is cached, so they cannot lag behind a change.
 */
#include "presentation/features/sales/state/sales_state.h"

namespace qv {

const SalesState &SalesState::initial() {
    // Built on the first call and shared from then on, hence the const reference.
    static const SalesState state;
    return state;
}

PriceTableMap SalesState::defaultPriceTables() {
    PriceTableMap tables;
    // The entry must exist even without prices, because activePurchasePriceTable starts out with
    // this same name.
    tables.insert(tabelaPrecoPadrao(), {});
    return tables;
}

SalesState SalesState::copyWith(const SalesStateChanges &changes) const {
    SalesState next = *this;
    next.purchases = changes.purchases.value_or(purchases);
    next.sales = changes.sales.value_or(sales);
    next.partnerLines = changes.partnerLines.value_or(partnerLines);
    next.partnerShare = changes.partnerShare.value_or(partnerShare);
    // applyTo() receives the current value because a Clearable has three outcomes: keep it,
    // replace it or clear it. value_or() could not express the last.
    next.selectedClient = changes.selectedClient.applyTo(selectedClient);
    next.selectedSupplier = changes.selectedSupplier.applyTo(selectedSupplier);
    next.selectedPartner = changes.selectedPartner.applyTo(selectedPartner);
    next.nextOrderNumber = changes.nextOrderNumber.applyTo(nextOrderNumber);
    next.materials = changes.materials.value_or(materials);
    next.editingOrderNumber = changes.editingOrderNumber.applyTo(editingOrderNumber);
    next.editingOriginalOrderNumber = changes.editingOriginalOrderNumber.applyTo(editingOriginalOrderNumber);
    next.editingFlow = changes.editingFlow.applyTo(editingFlow);
    next.editingTimestamp = changes.editingTimestamp.applyTo(editingTimestamp);
    next.editingSessionId = changes.editingSessionId.applyTo(editingSessionId);
    next.editingSnapshotHash = changes.editingSnapshotHash.applyTo(editingSnapshotHash);
    next.editingIsPermuta = changes.editingIsPermuta.value_or(editingIsPermuta);
    next.priceTables = changes.priceTables.value_or(priceTables);
    next.clientPriceTableAssignments = changes.clientPriceTableAssignments.value_or(clientPriceTableAssignments);
    next.activePurchasePriceTable = changes.activePurchasePriceTable.value_or(activePurchasePriceTable);
    next.restoredPurchaseDraft = changes.restoredPurchaseDraft.value_or(restoredPurchaseDraft);
    next.restoredSaleDraft = changes.restoredSaleDraft.value_or(restoredSaleDraft);
    next.offlineImagensTick = changes.offlineImagensTick.value_or(offlineImagensTick);
    next.isFinalizingOperation = changes.isFinalizingOperation.value_or(isFinalizingOperation);
    return next;
}

double SalesState::purchaseTotal() const {
    double sum = 0.0;
    for (const PurchaseLine &line : purchases) {
        sum += line.total();
    }
    return sum;
}

double SalesState::saleTotal() const {
    double sum = 0.0;
    for (const SaleLine &line : sales) {
        sum += line.total();
    }
    return sum;
}

double SalesState::partnerGrossProfit() const {
    double sum = 0.0;
    for (const PartnerLine &line : partnerLines) {
        // Not rounded per line: 10 units bought at 2.00 and sold at 3.50 add 35 - 20 = 15, and a
        // line sold below cost lowers the sum.
        sum += line.quantity * line.saleUnitPrice - line.quantity * line.purchaseUnitPrice;
    }
    return sum;
}

}  // namespace qv
