#pragma once

#include "utils/receipts/coupon_layout_settings.h"
#include "utils/receipts/coupon_shared.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <map>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QPushButton;
class QStackedWidget;

namespace qv {

class CouponPdfPreview;
class CouponReceiptPreviewWidget;
class ScreenPageFrame;

// One receipt full-screen before or instead of printing it: 58 mm and 80 mm
// as the on-screen thermal receipt, A4 as a PDF with print and share. The
// user switches among the offered formats and, when the caller allows it,
// dresses the receipt with sample PIX data ("PIX exemplo") or with the PIX
// block after the paper cut ("Corte PIX"). Leaving the thermal formats puts
// both sample switches off.
class CouponReceiptPreviewScreen : public QWidget {
    Q_OBJECT
public:
    struct Options {
        CouponData data;
        CouponFormat initialFormat = CouponFormat::mm80;
        bool allowFormatSwitch = true;
        // One layout for every format shown; none: the stored layouts.
        std::optional<CouponLayoutSettings> layoutOverride;
        // A layout per format, for a receipt built from settings not yet
        // stored (the layout override wins over it).
        std::map<CouponFormat, CouponLayoutSettings> layouts;
        // The A4 template to use instead of the stored one.
        std::optional<CouponTemplateVariant> a4Template;
        QString title;
        // The formats offered, in order; none: a4, mm80, mm58.
        std::optional<QList<CouponFormat>> formats;
        bool showSampleToggles = false;
        bool omitQrCodes = false;
    };

    static inline const QString kSamplePix = QStringLiteral("PIX exemplo");
    static inline const QString kHideSamplePix = QStringLiteral("Ocultar PIX");
    static inline const QString kPixCut = QStringLiteral("Corte PIX");
    static inline const QString kHidePixCut = QStringLiteral("Ocultar corte");

    explicit CouponReceiptPreviewScreen(Options options, QWidget *parent = nullptr);

    const QList<CouponFormat> &formats() const { return m_formats; }
    CouponFormat currentFormat() const { return m_format; }
    bool samplePix() const { return m_samplePix; }
    bool pixAfterCut() const { return m_pixAfterCut; }
    CouponTemplateVariant a4Template() const { return m_a4Template; }

    void setFormat(CouponFormat format);
    void toggleSamplePix();
    void togglePixAfterCut();
    void closeScreen();

    CouponReceiptPreviewWidget *thermalView() const { return m_thermal; }
    CouponPdfPreview *a4View() const { return m_a4; }
    QAbstractButton *formatSegment(CouponFormat format) const;

Q_SIGNALS:
    void closed();

private:
    void buildTitleBar(ScreenPageFrame &frame);
    void refresh();
    QCoro::Task<> loadA4Template();
    std::optional<CouponLayoutSettings> layoutFor(CouponFormat format) const;
    bool isThermal() const;

    Options m_options;
    QList<CouponFormat> m_formats;
    CouponFormat m_format = CouponFormat::mm80;
    bool m_samplePix = false;
    bool m_pixAfterCut = false;
    CouponTemplateVariant m_a4Template = CouponTemplateVariant::standard;

    QPushButton *m_samplePixButton = nullptr;
    QPushButton *m_pixCutButton = nullptr;
    QPushButton *m_printButton = nullptr;
    QPushButton *m_shareButton = nullptr;
    QButtonGroup *m_segments = nullptr;
    QStackedWidget *m_body = nullptr;
    CouponReceiptPreviewWidget *m_thermal = nullptr;
    CouponPdfPreview *m_a4 = nullptr;
};

// Opens a receipt's preview as a full page over the context's window (above
// any dialog), offering 58 mm, 80 mm and A4; it starts on the given format.
// Completes when the page is closed.
QCoro::Task<> openCouponPreview(QWidget *context, CouponData data, CouponFormat format, QString title,
                                std::optional<CouponLayoutSettings> layoutOverride = std::nullopt);

}  // namespace qv
