#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QScrollArea>

class QPdfDocument;

namespace qv {

// The pages of a PDF one under the other, each drawn at a given width on
// screen from a picture rendered at a given resolution (dots per inch). A new
// width or resolution renders the pages again instead of scaling the old
// pictures; only the pages in view are rendered, and pictures far from the
// view are let go.
class PdfDocumentPagesView : public QScrollArea {
    Q_OBJECT
public:
    explicit PdfDocumentPagesView(QWidget *parent = nullptr);
    ~PdfDocumentPagesView() override;

    // False when the bytes are no PDF with pages.
    bool setPdf(const QByteArray &pdf);
    void setPageWidth(double logicalWidth);
    void setRenderDpi(int dpi);

    int pageCount() const;
    double pageWidth() const { return m_pageWidth; }
    int renderDpi() const { return m_dpi; }
    // The picture of a page at the current resolution (rendered when needed).
    QImage pagePicture(int page);

private:
    class Pages;
    void relayout();

    QByteArray m_pdf;
    QBuffer *m_buffer = nullptr;
    QPdfDocument *m_document = nullptr;
    Pages *m_pages = nullptr;
    double m_pageWidth = 446;
    int m_dpi = 200;
    QHash<int, QImage> m_rendered;
};

}  // namespace qv
