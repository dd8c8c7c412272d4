#include "utils/pdf/pdf_raster.h"

#include "core/logging/logger.h"
#include "core/platform/optional_library.h"

#include <QCoreApplication>
#include <QDir>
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
    g_createPdfRaster = create;
    return true;
}

// The module sits beside the program (bin/ of a build, the program's folder
// when installed), in lib/quarvex/ of an installed tree, or in bin/ next to
// the folder of a test or benchmark program of the build.
QList<OptionalLibrary::Candidate> pdfRasterCandidates() {
    const QDir programDir(QCoreApplication::applicationDirPath());
    QList<OptionalLibrary::Candidate> candidates;
    for (const QString &folder : {u"."_s, u"../lib/quarvex"_s, u"../bin"_s}) {
        candidates.append({QDir::cleanPath(programDir.absoluteFilePath(folder + u"/quarvex_pdf"_s))});
    }
    return candidates;
}

}  // namespace

std::unique_ptr<PdfRaster> createPdfRaster(QString *why) {
    // Made on the first call: the program's folder is known once the
    // application object exists.
    static OptionalLibrary library(pdfRasterCandidates(), resolvePdfRaster);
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
