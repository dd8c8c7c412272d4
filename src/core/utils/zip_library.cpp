#include "core/utils/zip_library.h"

#include "core/platform/optional_library.h"

#include <QLibrary>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

ZipApi g_zip;

bool resolveZip(QLibrary &library, QString *why) {
    ZipApi api;
    using L = OptionalLibrary;
    const bool all = true
#define QV_ZIP_RESOLVE(name) &&L::resolve(library, #name, api.name, why)
        QV_ZIP_FUNCTIONS(QV_ZIP_RESOLVE)
#undef QV_ZIP_RESOLVE
        ;
    if (all) {
        g_zip = api;
    }
    return all;
}

}  // namespace

const ZipApi *zipLibrary(QString *why) {
    // Debian and most distributions ship libzip.so.4 or .so.5 (the same calls);
    // Windows a zip.dll or libzip.dll beside the program.
    static OptionalLibrary library({{u"zip"_s, 5}, {u"zip"_s, 4}, {u"zip"_s}, {u"libzip"_s}}, resolveZip);
    return library.ensureLoaded(why) ? &g_zip : nullptr;
}

QString zipLibraryMissingMessage() {
    return u"A biblioteca de arquivos ZIP (libzip) não está instalada neste computador."_s;
}

}  // namespace qv
