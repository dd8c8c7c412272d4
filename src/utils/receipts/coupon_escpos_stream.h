#pragma once

#include "utils/receipts/coupon_format.h"
#include "utils/receipts/coupon_shared.h"

#include <QByteArray>

#include <qcoro/qcorotask.h>

namespace qv {

// The whole ESC/POS byte stream of one receipt for a thermal printer: one of
// five layouts (order QR only, price table, restricted essentials, restricted
// weights, full receipt), optionally the PIX block after a cut and the term of
// responsibility of a purchase, then a feed and a cut. Text goes out in ISO
// 8859-1 under character table 16. Built whole in memory: on an error it
// fails and nothing is returned, so a broken build prints nothing.
QCoro::Task<QByteArray> buildEscPosCouponBytes(CouponData data, CouponFormat format);

}  // namespace qv
