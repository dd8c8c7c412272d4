/*
 * Lays a receipt out as PDF and sends it to the print service, waiting for each step before the
 * next one starts.
 */
#include "services/printing/coupon_print.h"

#include "services/printing/pdf_printer.h"
#include "utils/pix/pix_txid_cache.h"

namespace qv {

QCoro::Task<bool> printCoupon(CouponFormat format, CouponTemplateVariant variant, CouponData data,
                          CouponLayoutSettings settings, std::optional<QString> printer) {
    co_await PixTxidCache::ensureLoaded();
    const CouponLayoutCallback layout = couponLayoutFor(format, variant, data, settings, false);
    // Takes the same four inputs as the layout above, so page and content have to be changed
    // together.
    const CouponPageFormat page = couponPageFormatForData(format, variant, data, settings);
    const QString jobName = buildJobName(data, format);
    QByteArray pdf = co_await layout(page);
    const bool printed = co_await printPdfDocument(printer, jobName, pdf);
    co_return printed;
}

}  // namespace qv
