#pragma once

// The storing step of an offline finalize: the payload of the purchase and the
// one transaction that writes the order (new, or the pending order being
// edited) and removes the saved draft.
#include "offline/storage/offline_database.h"
#include "presentation/features/offline/state/offline_order_payload.h"

#include <optional>

namespace qv {

// Throws OfflineStoreError when the store refuses the write; nothing is
// stored then. An edited order that is gone or already sent answers stored
// false, with the draft kept.
OfflineOrderFinalizeResult storeOfflinePurchase(const OfflineOrderPayloadInput &input,
                                                const std::optional<QString> &editingOrderUuid,
                                                OfflineDatabase &database = OfflineDatabase::instance());

}  // namespace qv
