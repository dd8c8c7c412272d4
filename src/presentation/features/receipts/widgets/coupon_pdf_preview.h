#pragma once

#include "utils/receipts/coupon_pdf.h"

#include <QByteArray>
#include <QSizeF>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;

namespace qv {

class PdfDocumentPagesView;

// A receipt's PDF shown page after page, fitted to the width. It
// lays the receipt out itself, off the caller's way, and shows "Gerando
// cupom..." meanwhile and a Portuguese message when the layout fails.
class CouponPdfPreview : public QWidget {
    Q_OBJECT
public:
    explicit CouponPdfPreview(QWidget *parent = nullptr);
    ~CouponPdfPreview() override;

    // Shows the PDF bytes; false when they cannot be read.
    bool setPdf(const QByteArray &pdf);
    // Lays the receipt out on its page and shows it.
    QCoro::Task<> showCoupon(CouponFormat format, CouponTemplateVariant variant, CouponData data,
                             CouponLayoutSettings settings, bool textInsteadOfQr = false);
    // Lays any document out on the page and shows it; a failure of the layout
    // is shown in its place.
    QCoro::Task<> showLayout(CouponLayoutCallback layout, CouponPageFormat page);

    // As wide as the widget may be (its maximum width, else a page's width
    // on screen): a layout that centres it gives it that width, and the pages
    // fit it.
    QSize sizeHint() const override;

    int pageCount() const;
    QString statusText() const;
    const QByteArray &pdf() const { return m_pdf; }
    // A page's size in points and its text (empty out of range).
    QSizeF pagePointSize(int page) const;
    QString pageText(int page) const;

signals:
    void pdfShown();

private:
    void showStatus(const QString &text);

    QByteArray m_pdf;
    PdfDocumentPagesView *m_view = nullptr;
    QLabel *m_status = nullptr;
    quint64 m_generation = 0;
};

}  // namespace qv
