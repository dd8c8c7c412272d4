/*
 * Maps paper formats to their stored names and back.
 */
#include "utils/receipts/coupon_format.h"

namespace qv {

QString couponFormatName(CouponFormat format) {
    switch (format) {
    case CouponFormat::a4:
        return QStringLiteral("a4");
    case CouponFormat::mm80:
        return QStringLiteral("mm80");
    case CouponFormat::mm58:
        return QStringLiteral("mm58");
    }
    // Only a value outside the enum gets here.
    return QStringLiteral("mm58");
}

std::optional<CouponFormat> couponFormatFromName(const QString &name) {
    // Compares against couponFormatName, so the spellings live in one place; a new format must
    // also join this list, or its name is not recognised.
    for (const CouponFormat format : {CouponFormat::a4, CouponFormat::mm80, CouponFormat::mm58}) {
        if (couponFormatName(format) == name) {
            return format;
        }
    }
    return std::nullopt;
}

}  // namespace qv
