/*
 * Paints a preview of a receipt from a layout prepared in advance. New options start rebuild(),
 * which awaits the computation of the content and passes the outcome to apply(); apply() stores
 * the new layout, from which both sizeHint() and paintEvent() work.
 */
#include "presentation/features/receipts/widgets/coupon_receipt_preview_widget.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/logging/logger.h"
#include "utils/pix/pix_txid_cache.h"
#include "utils/preferences/company_preferences.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/sales_mobile_special_preferences.h"

#include <QPaintEvent>
#include <QPainter>

#include <cmath>
#include <exception>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Decides whether new options are worth a rebuild; an option left out of this comparison would
// change without the preview following.
bool samePreviewOptions(const CouponReceiptPreviewWidget::Options &a, const CouponReceiptPreviewWidget::Options &b) {
    return a.format == b.format && a.layoutOverride == b.layoutOverride && a.showSamplePix == b.showSamplePix &&
           a.pixAfterCut == b.pixAfterCut && a.showQrCodes == b.showQrCodes && a.data == b.data;
}

// Carries the format and cut option along with the result, so that apply() lays out with the
// values the content was computed for, even if the widget's options have changed since.
struct ThermalPreviewRebuilt {
    std::optional<thermal_preview::Content> content;
    QString failure;
    CouponFormat format = CouponFormat::mm80;
    bool pixAfterCut = false;
};

// Everything a rebuild waits for, without the widget.
QCoro::Task<ThermalPreviewRebuilt> computeThermalPreview(CouponReceiptPreviewWidget::Options options, double devicePixelRatio) {
    ThermalPreviewRebuilt out;
    out.format = options.format;
    out.pixAfterCut = options.pixAfterCut;
    try {
        co_await PixTxidCache::ensureLoaded();
        co_await SalesMobileSpecialPreferences::ensureLoaded();
        thermal_preview::Input input;
        input.data = options.data;
        input.format = options.format;
        if (options.layoutOverride) {
            input.layout = *options.layoutOverride;
        } else {
            input.layout = co_await CouponPreferences::getLayoutSettings(options.format);
        }
        input.showSamplePix = options.showSamplePix;
        input.pixAfterCut = options.pixAfterCut;
        input.showQrCodes = options.showQrCodes;
        input.devicePixelRatio = devicePixelRatio;
        // Asked once the other fields are filled in, since the answer is drawn from the input; the
        // logo is read only when needed.
        if (thermal_preview::needsCompanyLogo(input)) {
            input.companyLogo = co_await CompanyPreferences::getLogoBytes();
        }
        out.content = thermal_preview::buildContent(input);
    } catch (...) {
        out.failure = describeException(std::current_exception());
        // A blank description is replaced so that a failure always has a text to show.
        if (out.failure.trimmed().isEmpty()) {
            out.failure = u"falha desconhecida"_s;
        }
    }
    co_return out;
}

}  // namespace

CouponReceiptPreviewWidget::CouponReceiptPreviewWidget(Options options, QWidget *parent)
    : QWidget(parent), m_options(std::move(options)) {
    setObjectName(u"couponReceiptPreview"_s);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // An empty layout gives the widget a size and something to paint before the first rebuild
    // ends.
    m_layout = thermal_preview::layOut(std::nullopt, QString(), m_options.format, m_options.pixAfterCut, logicalDpiY());
    spawn(rebuild(m_options));
}

void CouponReceiptPreviewWidget::setOptions(Options options) {
    if (samePreviewOptions(options, m_options)) {
        return;
    }
    m_options = std::move(options);
    spawn(rebuild(m_options));
}

QCoro::Task<> CouponReceiptPreviewWidget::rebuild(Options options) {
    ++m_pending;
    // The pixel ratio is read now and passed by value, because the computation does not touch the
    // widget, which may be gone before it ends.
    auto computing = computeThermalPreview(std::move(options), devicePixelRatioF());
    const std::optional<ThermalPreviewRebuilt> result = co_await guarded(this, std::move(computing));
    if (!result) {
        co_return;  // the preview is gone
    }
    --m_pending;
    // Rebuilds are not cancelled: the one that ends last is shown.
    apply(result->content, result->failure, result->format, result->pixAfterCut);
}

void CouponReceiptPreviewWidget::apply(std::optional<thermal_preview::Content> content, QString failure,
                                       CouponFormat format, bool pixAfterCut) {
    // A failure clears the lines; the next success replaces the message.
    m_content = std::move(content);
    m_failure = std::move(failure);
    m_layout = thermal_preview::layOut(m_content, m_failure, format, pixAfterCut, logicalDpiY());
    // Follows the assignment of m_layout, from which sizeHint() is computed. The explicit update()
    // is needed because a result of equal size causes no resize and thus no repaint.
    updateGeometry();
    resize(sizeHint());
    update();
    Q_EMIT rebuilt();
}

QSize CouponReceiptPreviewWidget::sizeHint() const {
    // Rounded up so that the last partial pixel is not cut off: a width of 302.2 gives 303.
    return QSize(static_cast<int>(std::ceil(m_layout.size.width())), static_cast<int>(std::ceil(m_layout.size.height())));
}

void CouponReceiptPreviewWidget::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    thermal_preview::paint(painter, m_layout, event->rect());
}

}  // namespace qv
