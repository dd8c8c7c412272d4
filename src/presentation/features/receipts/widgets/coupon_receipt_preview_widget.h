#pragma once

#include "presentation/features/receipts/utils/coupon_thermal_preview.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

// A receipt drawn on screen as its roll print comes out (58 mm, 80 mm; A4 at
// a wider paper): text lines, logo header, the PIX, order and reveal QR codes
// before the footer and, on request, the PIX data after a paper-cut marker.
//
// Each change of the options rebuilds it: the layout (the given one, else the
// stored layout of the format), the company logo when the receipt has none,
// the lines and the QR codes are computed once, then only drawn. The earlier
// receipt stays on screen until the new one is ready; a failure shows
// "Erro ao montar cupom:" with its text on the paper.
class CouponReceiptPreviewWidget : public QWidget {
    Q_OBJECT
public:
    struct Options {
        CouponData data;
        CouponFormat format = CouponFormat::mm80;
        std::optional<CouponLayoutSettings> layoutOverride;
        bool showSamplePix = false;
        bool pixAfterCut = false;
        bool showQrCodes = true;
    };

    explicit CouponReceiptPreviewWidget(Options options, QWidget *parent = nullptr);

    // Rebuilds when anything differs from the options shown.
    void setOptions(Options options);
    const Options &options() const { return m_options; }

    // The last rebuild's result (none while the first one runs).
    const std::optional<thermal_preview::Content> &content() const { return m_content; }
    QString failure() const { return m_failure; }
    bool isRebuilding() const { return m_pending > 0; }
    double fontSize() const { return thermal_preview::fontSize(m_options.format); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // A rebuild was applied (its content or its failure).
    void rebuilt();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<> rebuild(Options options);
    void apply(std::optional<thermal_preview::Content> content, QString failure, CouponFormat format,
               bool pixAfterCut);

    Options m_options;
    std::optional<thermal_preview::Content> m_content;
    QString m_failure;
    thermal_preview::Layout m_layout;
    int m_pending = 0;
};

}  // namespace qv
