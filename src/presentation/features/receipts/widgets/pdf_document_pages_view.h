#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QScrollArea>

#include <memory>

namespace qv {

class PdfRaster;

// The pages of a PDF one under the other, each drawn at a given width on
// screen from a picture rendered at a given resolution (dots per inch). A new
// width or resolution renders the pages again instead of scaling the old
// pictures; only the pages in view are rendered, and pictures far from the
// view are let go. The renderer is the PDF module (utils/pdf/pdf_raster.h);
// where it cannot be loaded no PDF reads, and the caller says so.
class PdfDocumentPagesView : public QScrollArea {
    Q_OBJECT
public:
    explicit PdfDocumentPagesView(QWidget *parent = nullptr);
    ~PdfDocumentPagesView() override;

    // False when the bytes are no PDF with pages.
    bool setPdf(const QByteArray &pdf);
    void setPageWidth(double logicalWidth);
    // The pages take the width of the view (less its margins) as it changes.
    void setFitToWidth(bool fit);
    void setRenderDpi(int dpi);

    int pageCount() const;
    // A page's size in points; empty out of range.
    QSizeF pagePointSize(int page) const;
    QString pageText(int page) const;
    double pageWidth() const { return m_pageWidth; }
    int renderDpi() const { return m_dpi; }
    // The picture of a page at the current resolution (rendered when needed).
    QImage pagePicture(int page);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    class Pages;
    void relayout();
    void fitPageWidth();

    std::unique_ptr<PdfRaster> m_raster;
    Pages *m_pages = nullptr;
    bool m_fitToWidth = false;
    double m_pageWidth = 446;
    int m_dpi = 200;
    QHash<int, QImage> m_rendered;
};

}  // namespace qv
