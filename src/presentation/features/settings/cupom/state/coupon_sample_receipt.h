#pragma once

#include "domain/entities/company_profile.h"
#include "domain/entities/coupon_company_style.h"
#include "utils/receipts/coupon_layout_settings.h"
#include "utils/receipts/coupon_shared.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace qv {

// The sample purchase receipt of the receipt settings screen: fixed sample
// lines dressed with the values on the screen (company header and logo,
// quantity decimals, footer message, tare and impurity, PIX QR options, item
// display mode), so the user sees the effect of settings before saving them.
struct CouponSampleInput {
    CompanyProfile profile;
    CompanyHeaderFieldSet headerFields;
    CouponCompanyStyle companyStyle;
    std::optional<QByteArray> logoBytes;
    CouponItemDisplayMode itemDisplayMode = CouponItemDisplayMode::traditional;
    // The footer field as typed.
    QString customFooterMessage;
    bool showTaraImpurezaOnPurchase = false;
    bool pixQrIncludeAmount = false;
    bool pixQrIncludeOrderTxid = true;
    int quantityDecimals = 2;
    QDateTime now;
};

inline constexpr char kCouponSampleOrderNumber[] = "3212";
inline constexpr char kCouponSampleAuthCode[] = "QVX7K2M9PA";

CouponData buildSampleCoupon(const CouponSampleInput &input);

}  // namespace qv
