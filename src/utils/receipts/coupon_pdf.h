#pragma once

#include "utils/receipts/coupon_format.h"
#include "utils/receipts/coupon_layout_settings.h"
#include "utils/receipts/coupon_shared.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace qv {

// A page of a receipt PDF: its size and margins, in points.
struct CouponPageFormat {
    double width = 0;
    double height = 0;
    double marginLeft = 0;
    double marginTop = 0;
    double marginRight = 0;
    double marginBottom = 0;

    bool operator==(const CouponPageFormat &other) const = default;
};

// Turns the page a print service or a preview proposes into the receipt's PDF
// bytes. Each call builds a new document.
using CouponLayoutCallback = std::function<QCoro::Task<QByteArray>(CouponPageFormat)>;

// The fixed page of a format: A4 with 2 cm margins; rolls of 80 × 320 mm and
// 58 × 280 mm without margins.
CouponPageFormat couponPageFormat(CouponFormat format);
// A4 as fixed; a roll as wide as its format and as tall as the receipt's
// estimate, without margins.
CouponPageFormat couponPageFormatForData(CouponFormat format, CouponTemplateVariant variant, const CouponData &data,
                                         const CouponLayoutSettings &settings);

// The rolls take the proposed page's width (the format's own when it is 0)
// and ignore its height; A4 ignores the proposed page. textInsteadOfQr reaches
// only A4.
CouponLayoutCallback couponLayoutFor(CouponFormat format, CouponTemplateVariant variant, CouponData data,
                                     CouponLayoutSettings settings, bool textInsteadOfQr = false);

// Display lines and their detail lines; a paid receipt adds its paid-status
// lines and 2.
int estimateCouponVisualLineCount(const CouponData &data, const CouponLayoutSettings &settings);
// The height of a roll page in mm (at least 60).
double estimateThermalHeight(const CouponData &data, CouponTemplateVariant variant,
                             const CouponLayoutSettings &settings);
// "cupom-<operation>-<order>-<format>", the order kept to letters, digits and
// hyphens ("pedido" when nothing is left).
QString buildJobName(const CouponData &data, CouponFormat format);

// The roll's font size: the usable width (page width less the margins) filled
// by the columns (CupomTermicoBuilder::columnsForRollWidthMm), Courier being
// 0.6 of its size wide.
double thermalFontSizeFor(double usableWidthPt, int columns);

// The one-page roll receipt. Awaits the operation settings and the logo.
QCoro::Task<QByteArray> buildThermalCoupon(CouponTemplateVariant variant, CouponData data, CouponLayoutSettings settings,
                                           double widthMm);
// The same page from inputs already at hand (the logo's bytes, the quantity
// decimals).
QByteArray renderThermalCoupon(CouponTemplateVariant variant, const CouponData &data,
                               const CouponLayoutSettings &settings, double widthMm,
                               const std::optional<QByteArray> &logo, int quantityDecimals);

// The A4 receipt: the receipt pages, then, when the receipt asks for it, the
// term of responsibility from a new page.
QCoro::Task<QByteArray> buildA4Coupon(CouponTemplateVariant variant, CouponData data, CouponLayoutSettings settings,
                                      bool textInsteadOfQr);
QByteArray renderA4Coupon(CouponTemplateVariant variant, const CouponData &data, const CouponLayoutSettings &settings,
                          bool textInsteadOfQr, const std::optional<QByteArray> &logo, int quantityDecimals);

// The PIX payment code of an A4 receipt: with a key and a beneficiary name,
// for key kinds that have a QR code; none otherwise.
std::optional<QString> buildPixQrPayloadForCoupon(const CouponData &data);
// False for purchases ("compra" or "purchase" in the operation).
bool showTransactionTitle(const CouponData &data);

}  // namespace qv
