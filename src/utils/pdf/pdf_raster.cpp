/*
 * Hands out PDF renderers made by an optional module that is loaded on the first request:
 * resolvePdfRaster stores the module's entry point in a shared pointer, which createPdfRaster
 * calls once loading has succeeded.
 */
#include "utils/pdf/pdf_raster.h"

#include "core/logging/logger.h"
#include "core/platform/optional_library.h"

#include <QLibrary>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

using PdfRasterCreate = PdfRaster *(*)();
PdfRasterCreate g_createPdfRaster = nullptr;

bool resolvePdfRaster(QLibrary &library, QString *why) {
    PdfRasterCreate create = nullptr;
    if (!OptionalLibrary::resolve(library, kPdfRasterEntryPoint, create, why)) {
        return false;
    }
    // Set only after the lookup succeeds, so a failed attempt leaves the pointer as it was.
    g_createPdfRaster = create;
    return true;
}

}  // namespace

std::unique_ptr<PdfRaster> createPdfRaster(QString *why) {
    // Made on the first call: the program's folder is known once the
    // application object exists.
    static OptionalLibrary library(OptionalLibrary::programModule(u"quarvex_pdf"_s), resolvePdfRaster);
    QString reason;
    if (!library.ensureLoaded(&reason)) {
        Logger(u"PdfRaster"_s).warning(u"PDF module not loaded"_s, reason);
        if (why) {
            *why = reason;
        }
        return nullptr;
    }
    return std::unique_ptr<PdfRaster>(g_createPdfRaster());
}

}  // namespace qv
