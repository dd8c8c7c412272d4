#pragma once
// The receipt model of a purchase the service just stored: the lines as the
// window holds them, the service's answer, and which payment details the
// receipt may carry (only a printed receipt carries the payee's data, except
// in the restricted purchase mode, where the payee's name and document always
// go and the amount never enters the PIX QR).

#include "domain/entities/order_submission_result.h"
#include "presentation/features/payments/state/purchase_pix_info.h"
#include "utils/receipts/coupon_shared.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qv {

struct SalesState;

// Everything besides the state and the answer, as the finalize flow reads it.
struct PurchaseCouponFields {
    bool printing = false;  // the receipt choice is to print
    std::optional<PixInfo> payee;
    std::optional<PixInfo> broughtBy;
    bool restricted = false;
    std::optional<QString> operatorName;
    std::optional<QString> counterpartyName;  // as read back from the stored order
    bool pixQrIncludeAmount = false;
    bool pixQrIncludeOrderTxid = true;
    bool showTaraImpureza = false;
    bool restrictedPrintEssentials = false;
    bool printAuthQrOnly = false;
    // The company header lines; by default the cached profile's.
    std::optional<QStringList> headerLines;
};

CouponData buildPurchaseCouponData(const SalesState &state, const OrderSubmissionResult &result,
                                   const std::function<QString(double)> &currency,
                                   const std::optional<QString> &legacyCode, const PurchaseCouponFields &fields);

}  // namespace qv
