#pragma once

#include <QString>

#include <optional>

namespace qv {

// The paper format of a receipt: an A4 sheet, an 80 mm roll or a 58 mm roll, in
// this order. Its name ("a4", "mm80", "mm58") is the stored form.
enum class CouponFormat { a4, mm80, mm58 };

// "a4", "mm80" or "mm58".
QString couponFormatName(CouponFormat format);
// The format whose name equals the text exactly (no trimming, case-sensitive),
// or none.
std::optional<CouponFormat> couponFormatFromName(const QString &name);

}  // namespace qv
