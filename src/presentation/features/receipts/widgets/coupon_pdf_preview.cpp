/*
 * Lays a receipt or other document out asynchronously and shows either its pages or a status text
 * in their place. showCoupon() prepares page and callback for showLayout(), which ends in
 * setPdf(). A generation counter shared by showLayout() and setPdf() lets only the latest request
 * reach the screen.
 */
#include "presentation/features/receipts/widgets/coupon_pdf_preview.h"

#include "core/errors/user_facing_exception.h"
#include "presentation/features/receipts/widgets/pdf_document_pages_view.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

CouponPdfPreview::CouponPdfPreview(QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_status = new QLabel(this);
    m_status->setObjectName(u"couponPreviewStatus"_s);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    m_status->hide();
    m_view = new PdfDocumentPagesView(this);
    m_view->setObjectName(u"couponPreviewView"_s);
    m_view->setFitToWidth(true);
    layout->addWidget(m_status);
    layout->addWidget(m_view, 1);
}

CouponPdfPreview::~CouponPdfPreview() = default;

bool CouponPdfPreview::setPdf(const QByteArray &pdf) {
    // Outdates a layout still running, so that it cannot replace these bytes when it ends.
    ++m_generation;
    m_pdf = pdf;
    if (!m_view->setPdf(m_pdf)) {
        showStatus(u"Não foi possível exibir o cupom."_s);
        return false;
    }
    m_status->hide();
    m_view->show();
    emit pdfShown();
    return true;
}

QCoro::Task<> CouponPdfPreview::showCoupon(CouponFormat format, CouponTemplateVariant variant, CouponData data,
                                           CouponLayoutSettings settings, bool textInsteadOfQr) {
    // Must come before the next line, which moves data and settings away.
    const CouponPageFormat page = couponPageFormatForData(format, variant, data, settings);
    CouponLayoutCallback layout = couponLayoutFor(format, variant, std::move(data), std::move(settings), textInsteadOfQr);
    co_await showLayout(std::move(layout), page);
}

QCoro::Task<> CouponPdfPreview::showLayout(CouponLayoutCallback layout, CouponPageFormat page) {
    const quint64 generation = ++m_generation;
    QPointer<CouponPdfPreview> self(this);
    showStatus(u"Gerando cupom..."_s);
    QByteArray pdf;
    QString failure;
    try {
        pdf = co_await layout(page);
    } catch (const UserFacingException &e) {
        failure = e.message();
    } catch (...) {
        failure = u"Não foi possível gerar o cupom."_s;
    }
    // The widget may have been deleted during the wait, or a newer request may have begun: if call
    // 1 ends after call 2 has started, it finds 2 in the counter and drops its result.
    if (!self || self->m_generation != generation) {
        co_return;
    }
    if (!failure.isEmpty()) {
        self->showStatus(failure);
        co_return;
    }
    self->setPdf(pdf);
}

// A maximum width of 400 gives 400; with none set, the width is 720, or the minimum width if that
// is larger.
QSize CouponPdfPreview::sizeHint() const {
    constexpr int kPageOnScreen = 720;
    const int width = maximumWidth() < QWIDGETSIZE_MAX ? maximumWidth() : kPageOnScreen;
    return {std::max(width, minimumWidth()), QWidget::sizeHint().height()};
}

int CouponPdfPreview::pageCount() const { return m_view->pageCount(); }

QSizeF CouponPdfPreview::pagePointSize(int page) const { return m_view->pagePointSize(page); }

QString CouponPdfPreview::pageText(int page) const { return m_view->pageText(page); }

// isHidden() is used because isVisible() would also be false while a parent is not shown yet.
QString CouponPdfPreview::statusText() const { return m_status->isHidden() ? QString() : m_status->text(); }

void CouponPdfPreview::showStatus(const QString &text) {
    m_status->setText(text);
    m_status->show();
    m_view->hide();
}

}  // namespace qv
