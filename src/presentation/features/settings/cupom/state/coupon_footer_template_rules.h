#pragma once

#include "utils/receipts/coupon_layout_settings.h"

#include <QString>

#include <functional>
#include <optional>

namespace qv {

// What the ready-made footer templates ask and what they write into the
// footer field: a plain message, a follow invitation on Instagram, a review
// invitation on Google Maps.
struct CouponFooterTemplatePrompt {
    QString title;
    QString label;
    QString hint;
    QString prefix;
    int minLines = 1;
    int maxLines = 1;
    // The message when the value is refused; none when it is accepted.
    std::function<std::optional<QString>(const QString &text)> validator;
};

CouponFooterTemplatePrompt couponFooterTemplatePrompt(CouponFooterTemplateKind kind);
// The footer text the template makes of the accepted value.
QString couponFooterTemplateText(CouponFooterTemplateKind kind, const QString &value);

}  // namespace qv
