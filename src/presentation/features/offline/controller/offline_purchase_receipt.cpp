/*
 * Turns purchase data into a print request and waits for the receipt service's answer, which goes
 * back to the caller as it is.
 */
#include "presentation/features/offline/controller/offline_purchase_receipt.h"

#include "services/printing/cupom_service.h"
#include "utils/preferences/coupon_preferences.h"

namespace qv {

CupomRequest offlinePurchaseCupomRequest(const CouponData &coupon) {
    CupomRequest request;
    request.orderNumber = coupon.orderNumber;
    request.data = coupon;
    request.documentType = CupomDocumentoTipo::compra;
    request.keepFooterMessage = true;
    return request;
}

QCoro::Task<bool> imprimirCupomOfflineCompra(OfflinePurchaseCouponInput input) {
    // A footer the caller has set wins, even an empty one; the saved preference is read only when
    // none was given.
    if (!input.customFooterMessage) {
        input.customFooterMessage = co_await CouponPreferences::getCustomFooterMessage();
    }
    const CouponData coupon = co_await buildOfflinePurchaseCouponData(std::move(input));
    CupomService service;
    co_return co_await service.imprimir(offlinePurchaseCupomRequest(coupon));
}

}  // namespace qv
