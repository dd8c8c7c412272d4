// The PDF renderer module: Qt's PDF document behind the program's PdfRaster,
// built as a library of its own and loaded the first time a PDF is shown (see
// utils/pdf/pdf_raster.h). It uses nothing of the program but that header.
#include "utils/pdf/pdf_raster.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfSelection>

namespace {

class QtPdfRaster final : public qv::PdfRaster {
public:
    ~QtPdfRaster() override {
        // The document reads from the buffer: close it first.
        m_document.close();
    }

    bool load(const QByteArray &pdf) override {
        close();
        m_pdf = pdf;
        m_buffer.setBuffer(&m_pdf);
        m_buffer.open(QIODevice::ReadOnly);
        m_document.load(&m_buffer);
        return pageCount() > 0;
    }

    void close() override {
        m_document.close();
        m_buffer.close();
        m_pdf.clear();
    }

    int pageCount() const override {
        return m_document.status() == QPdfDocument::Status::Ready ? m_document.pageCount() : 0;
    }

    QSizeF pagePointSize(int page) const override {
        return page >= 0 && page < pageCount() ? m_document.pagePointSize(page) : QSizeF();
    }

    QImage render(int page, QSize pixels) override {
        if (page < 0 || page >= pageCount() || pixels.isEmpty()) {
            return {};
        }
        return m_document.render(page, pixels);
    }

    QString pageText(int page) const override {
        if (page < 0 || page >= pageCount()) {
            return {};
        }
        return m_document.getAllText(page).text();
    }

private:
    QByteArray m_pdf;
    QBuffer m_buffer;
    // Mutable: reading a page's text is not a const call of the document.
    mutable QPdfDocument m_document;
};

}  // namespace

extern "C" Q_DECL_EXPORT qv::PdfRaster *quarvex_pdf_raster_create() { return new QtPdfRaster(); }
