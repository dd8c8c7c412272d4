#pragma once

#include "utils/receipts/coupon_pdf.h"

#include <QSizeF>

namespace qv {

// The rules of the PDF preview screen's document view: its zoom steps, the
// page width they give on screen and the resolution pages are rendered at.
namespace pdf_preview {

inline constexpr double kMinZoom = 0.55;
inline constexpr double kMaxZoom = 4.0;
inline constexpr double kZoomStep = 0.12;

// The zoom after a step (+0.12 or −0.12), within 0.55 and 4.0; kept to two
// decimals so that repeated steps land on 1.12, 1.24 and so on.
double steppedZoom(double zoom, double step);
// zoom × 200 dots per inch, within 160 and 480.
int renderDpi(double zoom);
// The smaller of (window width − 24) and (window height − 168) ÷ 1.4142857…,
// times the zoom, at least 220 and at most 2.5 × the window width.
double pageWidth(const QSizeF &window, double zoom);

// The first page of a document: A4 with 2 cm margins.
CouponPageFormat a4DocumentPage();
// The other entry of a document's page list: Letter with 1 inch margins.
CouponPageFormat letterDocumentPage();

// The widest a receipt's page is drawn: 960 for A4, 420 for 80 mm, 320 for 58 mm.
int maxReceiptPageWidth(CouponFormat format);

}  // namespace pdf_preview

}  // namespace qv
