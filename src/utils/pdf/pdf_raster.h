#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <memory>

namespace qv {

// The pages of a PDF as pictures, for the screens that show a document. The
// renderer is Qt's PDF module, which maps a large library (and a JPEG 2000
// one) when it loads: it sits in a module of the program's own
// (src/modules/pdf_raster), loaded the first time a PDF is shown, so the start
// of the program does not pay for it.
class PdfRaster {
public:
    virtual ~PdfRaster() = default;

    // Reads the document from the bytes (kept by the renderer); false when
    // they are no PDF with pages.
    virtual bool load(const QByteArray &pdf) = 0;
    virtual void close() = 0;
    // 0 when nothing is loaded.
    virtual int pageCount() const = 0;
    // The size of a page in points (1/72 in); empty out of range.
    virtual QSizeF pagePointSize(int page) const = 0;
    // A page drawn at the given size in pixels; null out of range.
    virtual QImage render(int page, QSize pixels) = 0;
    // The text of a page, for searching and checking.
    virtual QString pageText(int page) const = 0;
};

// A new renderer; none when the module cannot be loaded, with the reason in
// why when given (for the log: the screens say they cannot show the PDF).
std::unique_ptr<PdfRaster> createPdfRaster(QString *why = nullptr);

// The name of the module's entry point: a C function taking nothing and
// returning a new PdfRaster the caller owns.
inline constexpr const char *kPdfRasterEntryPoint = "quarvex_pdf_raster_create";

}  // namespace qv
