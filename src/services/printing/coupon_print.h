#pragma once

#include "utils/receipts/coupon_pdf.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// Prints a receipt as PDF through the print service: the tenant code of PIX
// transaction ids is loaded first, the document is laid out on the receipt's
// page, and it goes to the printer, or, without one, to the printer the user
// picks. Failures of the print service reach the caller; a cancelled picker
// prints nothing and gives false.
QCoro::Task<bool> printCoupon(CouponFormat format, CouponTemplateVariant variant, CouponData data,
                          CouponLayoutSettings settings, std::optional<QString> printer);

}  // namespace qv
