#pragma once

// Prints the provisional receipt of a stored offline purchase through the
// shared dispatcher, which picks the format and printer from the receipt
// settings.
#include "presentation/features/offline/state/offline_purchase_coupon_builder.h"

#include <qcoro/qcorotask.h>

namespace qv {

// The request the dispatcher gets for the receipt: the label as its order
// number, a purchase, and the provisional footer kept as it is.
struct CupomRequest;
CupomRequest offlinePurchaseCupomRequest(const CouponData &coupon);

// Loads the custom footer, builds the receipt and prints it. True when the
// printer took it, false when the operator cancelled the printer picker.
// Throws the dispatcher's failures (UserFacingException).
QCoro::Task<bool> imprimirCupomOfflineCompra(OfflinePurchaseCouponInput input);

}  // namespace qv
