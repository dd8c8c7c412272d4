#pragma once

#include <QColor>

namespace qv {

// The colour of each flow in the operation window: green for a purchase,
// orange for a sale.
inline const QColor kPurchaseAccent = QColor::fromRgba(0xff388e3cu);
inline const QColor kSaleAccent = QColor::fromRgba(0xfff57c00u);

}  // namespace qv
