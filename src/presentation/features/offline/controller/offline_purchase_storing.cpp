/*
 * Builds one store request from a purchase and passes the database's answer back unchanged.
 */
#include "presentation/features/offline/controller/offline_purchase_storing.h"

namespace qv {

OfflineOrderFinalizeResult storeOfflinePurchase(const OfflineOrderPayloadInput &input,
                                                const std::optional<QString> &editingOrderUuid,
                                                OfflineDatabase &database) {
    OfflineOrderFinalizeRequest request;
    request.payload = buildOfflineOrderPayload(input);
    // The supplier, total and restricted flag come from the same input as the payload, so the
    // order's own fields and its payload describe the same purchase.
    request.supplierId = input.supplier.id;
    request.supplierName = input.supplier.name;
    request.total = offlinePurchaseTotal(input.lines);
    request.editingUuid = editingOrderUuid;
    request.restricted = input.restricted;
    return database.storeFinalizedOrder(request);
}

}  // namespace qv
