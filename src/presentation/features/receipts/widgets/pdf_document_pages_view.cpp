#include "presentation/features/receipts/widgets/pdf_document_pages_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QScrollBar>

#include <cmath>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

constexpr int kPageGap = 12;
constexpr int kPagesMargin = 12;
// Pictures kept around the pages in view.
constexpr int kKeptPictures = 6;

}  // namespace

// The scrolled content: draws the pages it is asked to show.
class PdfDocumentPagesView::Pages : public QWidget {
public:
    explicit Pages(PdfDocumentPagesView *view) : QWidget(view), m_view(view) {}

    QList<QRectF> boxes;

protected:
    void paintEvent(QPaintEvent *event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        for (int page = 0; page < boxes.size(); ++page) {
            const QRectF &box = boxes.at(page);
            if (!box.intersects(event->rect())) {
                continue;
            }
            painter.fillRect(box.translated(0, 2), QColor(0, 0, 0, 40));
            painter.fillRect(box, Qt::white);
            const QImage picture = m_view->pagePicture(page);
            if (!picture.isNull()) {
                painter.drawImage(box, picture);
            }
        }
    }

private:
    PdfDocumentPagesView *m_view;
};

PdfDocumentPagesView::PdfDocumentPagesView(QWidget *parent) : QScrollArea(parent) {
    setObjectName(u"pdfDocumentPages"_s);
    setFrameShape(QFrame::NoFrame);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    m_document = new QPdfDocument(this);
    m_pages = new Pages(this);
    setWidget(m_pages);
    setWidgetResizable(false);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // Let go of pictures far from the view.
        if (m_rendered.size() <= kKeptPictures) {
            return;
        }
        const QRect visible(0, verticalScrollBar()->value(), m_pages->width(), viewport()->height());
        for (auto it = m_rendered.begin(); it != m_rendered.end();) {
            if (!m_pages->boxes.value(it.key()).toRect().adjusted(0, -visible.height(), 0, visible.height())
                     .intersects(visible)) {
                it = m_rendered.erase(it);
            } else {
                ++it;
            }
        }
    });
}

PdfDocumentPagesView::~PdfDocumentPagesView() {
    // The document reads from the buffer: close it first.
    m_document->close();
}

bool PdfDocumentPagesView::setPdf(const QByteArray &pdf) {
    m_document->close();
    delete m_buffer;
    m_rendered.clear();
    m_pdf = pdf;
    m_buffer = new QBuffer(&m_pdf, this);
    m_buffer->open(QIODevice::ReadOnly);
    m_document->load(m_buffer);
    relayout();
    return m_document->status() == QPdfDocument::Status::Ready && m_document->pageCount() > 0;
}

void PdfDocumentPagesView::setPageWidth(double logicalWidth) {
    if (qFuzzyCompare(logicalWidth, m_pageWidth)) {
        return;
    }
    m_pageWidth = logicalWidth;
    m_rendered.clear();
    relayout();
}

void PdfDocumentPagesView::setRenderDpi(int dpi) {
    if (dpi == m_dpi) {
        return;
    }
    m_dpi = dpi;
    m_rendered.clear();
    m_pages->update();
}

int PdfDocumentPagesView::pageCount() const {
    return m_document->status() == QPdfDocument::Status::Ready ? m_document->pageCount() : 0;
}

QImage PdfDocumentPagesView::pagePicture(int page) {
    if (page < 0 || page >= pageCount()) {
        return {};
    }
    if (const auto found = m_rendered.constFind(page); found != m_rendered.constEnd()) {
        return *found;
    }
    const QSizeF points = m_document->pagePointSize(page);
    const QSize pixels(std::max(1, static_cast<int>(std::lround(points.width() / 72.0 * m_dpi))),
                       std::max(1, static_cast<int>(std::lround(points.height() / 72.0 * m_dpi))));
    const QImage picture = m_document->render(page, pixels);
    m_rendered.insert(page, picture);
    return picture;
}

void PdfDocumentPagesView::relayout() {
    m_pages->boxes.clear();
    double y = kPagesMargin;
    for (int page = 0; page < pageCount(); ++page) {
        const QSizeF points = m_document->pagePointSize(page);
        const double height = points.width() > 0 ? m_pageWidth * points.height() / points.width() : m_pageWidth;
        m_pages->boxes.append(QRectF(kPagesMargin, y, m_pageWidth, height));
        y += height + kPageGap;
    }
    m_pages->resize(static_cast<int>(std::ceil(m_pageWidth)) + 2 * kPagesMargin,
                    static_cast<int>(std::ceil(y)) + kPagesMargin - kPageGap);
    m_pages->update();
}

}  // namespace qv
