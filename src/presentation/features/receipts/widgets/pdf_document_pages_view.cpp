/*
 * Shows a PDF as a scrolled column of pages whose pictures are rendered on demand. relayout()
 * turns page sizes and the chosen width into boxes; the inner widget paints the boxes that need it
 * and asks pagePicture() for each, which renders once and keeps the result in m_rendered. A new
 * document, width or resolution empties that cache, and scrolling trims it.
 */
#include "presentation/features/receipts/widgets/pdf_document_pages_view.h"

#include "utils/pdf/pdf_raster.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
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

    // One box per page in this widget's coordinates, the index being the page number. relayout()
    // rebuilds the list.
    QList<QRectF> boxes;

protected:
    void paintEvent(QPaintEvent *event) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        for (int page = 0; page < boxes.size(); ++page) {
            const QRectF &box = boxes.at(page);
            // This test is what keeps rendering lazy, since asking for a picture below renders it.
            if (!box.intersects(event->rect())) {
                continue;
            }
            // The shadow goes first, two pixels lower, so the white page leaves only its bottom
            // edge showing. A page whose picture is null stays white.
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
    // Can be null, which is why later uses check it; the view then counts no pages.
    m_raster = createPdfRaster();
    m_pages = new Pages(this);
    setWidget(m_pages);
    // relayout() sets the size of the content itself; a resizable widget would have it overridden
    // by the scroll area.
    setWidgetResizable(false);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // Let go of pictures far from the view.
        if (m_rendered.size() <= kKeptPictures) {
            return;
        }
        const QRect visible(0, verticalScrollBar()->value(), m_pages->width(), viewport()->height());
        for (auto it = m_rendered.begin(); it != m_rendered.end();) {
            // Keeps pages within one view height of the visible part. With a view 800 high
            // scrolled to 2000, a page stays if it reaches into 1200 to 3600.
            if (!m_pages->boxes.value(it.key()).toRect().adjusted(0, -visible.height(), 0, visible.height())
                     .intersects(visible)) {
                it = m_rendered.erase(it);
            } else {
                ++it;
            }
        }
    });
}

// Defined here because destroying the unique_ptr needs the complete PdfRaster, which the header
// only declares.
PdfDocumentPagesView::~PdfDocumentPagesView() = default;

bool PdfDocumentPagesView::setPdf(const QByteArray &pdf) {
    // The cache is keyed by page number alone, so old entries would show up as pages of the new
    // document.
    m_rendered.clear();
    const bool read = m_raster && m_raster->load(pdf);
    relayout();
    return read;
}

void PdfDocumentPagesView::setPageWidth(double logicalWidth) {
    if (qFuzzyCompare(logicalWidth, m_pageWidth)) {
        return;
    }
    m_pageWidth = logicalWidth;
    m_rendered.clear();
    relayout();
}

// Turning it on fits at once; turning it off keeps the last width.
void PdfDocumentPagesView::setFitToWidth(bool fit) {
    m_fitToWidth = fit;
    fitPageWidth();
}

void PdfDocumentPagesView::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    fitPageWidth();
}

void PdfDocumentPagesView::fitPageWidth() {
    if (m_fitToWidth) {
        // The room of the vertical scroll bar is kept whether it shows or
        // not, so the bar coming and going never changes the width again.
        const int reserved = verticalScrollBar()->sizeHint().width();
        // A view 640 wide with a 16 pixel bar gives pages of 640 - 16 - 24 = 600. The minimum of 1
        // keeps the width positive in a tiny view.
        setPageWidth(std::max(1, contentsRect().width() - reserved - 2 * kPagesMargin));
    }
}

// The boxes depend on the width and not on the resolution, so a repaint is enough.
void PdfDocumentPagesView::setRenderDpi(int dpi) {
    if (dpi == m_dpi) {
        return;
    }
    m_dpi = dpi;
    m_rendered.clear();
    m_pages->update();
}

int PdfDocumentPagesView::pageCount() const { return m_raster ? m_raster->pageCount() : 0; }

QSizeF PdfDocumentPagesView::pagePointSize(int page) const {
    return m_raster ? m_raster->pagePointSize(page) : QSizeF();
}

QString PdfDocumentPagesView::pageText(int page) const { return m_raster ? m_raster->pageText(page) : QString(); }

QImage PdfDocumentPagesView::pagePicture(int page) {
    if (page < 0 || page >= pageCount()) {
        return {};
    }
    if (const auto found = m_rendered.constFind(page); found != m_rendered.constEnd()) {
        return *found;
    }
    const QSizeF points = m_raster->pagePointSize(page);
    // A point is 1/72 inch: a page of 595 x 842 points at 200 dpi becomes 1653 x 2339 pixels. At
    // least one pixel is asked for in each direction.
    const QSize pixels(std::max(1, static_cast<int>(std::lround(points.width() / 72.0 * m_dpi))),
                       std::max(1, static_cast<int>(std::lround(points.height() / 72.0 * m_dpi))));
    const QImage picture = m_raster->render(page, pixels);
    // A null picture is kept too, so a failed render is not tried again until the entry is
    // dropped.
    m_rendered.insert(page, picture);
    return picture;
}

void PdfDocumentPagesView::relayout() {
    m_pages->boxes.clear();
    double y = kPagesMargin;
    for (int page = 0; page < pageCount(); ++page) {
        const QSizeF points = m_raster->pagePointSize(page);
        // Keeps the page's proportions: 595 x 842 points at width 446 gives a height of about 631.
        // A page without width is laid out as a square, avoiding a division by zero.
        const double height = points.width() > 0 ? m_pageWidth * points.height() / points.width() : m_pageWidth;
        m_pages->boxes.append(QRectF(kPagesMargin, y, m_pageWidth, height));
        y += height + kPageGap;
    }
    // After the last page y already includes a gap, which is replaced here by the bottom margin.
    m_pages->resize(static_cast<int>(std::ceil(m_pageWidth)) + 2 * kPagesMargin,
                    static_cast<int>(std::ceil(y)) + kPagesMargin - kPageGap);
    m_pages->update();
}

}  // namespace qv
