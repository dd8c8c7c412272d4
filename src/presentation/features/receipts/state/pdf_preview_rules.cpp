/*
 * Computes zoom, resolution and page sizes for a PDF preview as pure functions without state.
 */
#include "presentation/features/receipts/state/pdf_preview_rules.h"

#include <algorithm>
#include <cmath>

namespace qv::pdf_preview {

double steppedZoom(double zoom, double step) {
    const double next = std::round((zoom + step) * 100.0) / 100.0;
    return std::clamp(next, kMinZoom, kMaxZoom);
}

int renderDpi(double zoom) { return std::clamp(static_cast<int>(std::lround(zoom * 200.0)), 160, 480); }

double pageWidth(const QSizeF &window, double zoom) {
    const double fit = std::min(window.width() - 24.0, (window.height() - 168.0) / 1.4142857142857144);
    // A 1000 by 800 window at zoom 1 gives min(976, 446.9), so 446.9. The inner max keeps the
    // upper bound from falling below 220 in windows narrower than 88, where std::clamp would be
    // undefined.
    return std::clamp(fit * zoom, 220.0, std::max(220.0, 2.5 * window.width()));
}

CouponPageFormat a4DocumentPage() {
    constexpr double margin = 56.69291338582677;
    return CouponPageFormat{595.275590551181, 841.8897637795275, margin, margin, margin, margin};
}

CouponPageFormat letterDocumentPage() { return CouponPageFormat{612, 792, 72, 72, 72, 72}; }

int maxReceiptPageWidth(CouponFormat format) {
    switch (format) {
    case CouponFormat::a4:
        return 960;
    case CouponFormat::mm80:
        return 420;
    case CouponFormat::mm58:
        return 320;
    }
    return 960;
}

}  // namespace qv::pdf_preview
