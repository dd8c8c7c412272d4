/*
 * Runs one raw spooler job through a table of functions, so the sequence does not depend on
 * Windows headers. The steps are open, start document, start page and write; the first failure is
 * recorded and skips the remaining ones. The end calls and the close still run for whatever was
 * opened, and only then is the failure thrown.
 */
#include "services/printing/spooler_raw_job.h"

#include "core/errors/user_facing_exception.h"
#include "services/printing/raw_printer.h"

#include <optional>

namespace qv {

using namespace Qt::StringLiterals;

void runSpoolerRawJob(const SpoolerRawApi &api, const QString &printerName, const QString &docName,
                      const QByteArray &bytes) {
    const QString name = printerName.trimmed();
    if (name.isEmpty()) {
        throw UserFacingException(raw_printer_messages::emptyName());
    }
    SpoolerRawApi::Handle handle = 0;
    bool opened = false;
    bool docOpen = false;
    bool pageOpen = false;
    std::optional<QString> failure;

    opened = api.openPrinter(name, &handle);
    if (!opened) {
        failure = raw_printer_messages::openFailed(name);
    }
    if (!failure) {
        docOpen = api.startDoc(handle, docName, u"RAW"_s);
        if (!docOpen) {
            failure = raw_printer_messages::startDocFailed(name);
        }
    }
    if (!failure) {
        pageOpen = api.startPage(handle);
        if (!pageOpen) {
            failure = raw_printer_messages::startPageFailed(name);
        }
    }
    if (!failure) {
        std::uint32_t written = 0;
        // A write can succeed and yet be short: 480 of 500 bytes written gives the "incomplete"
        // message, not "write failed".
        if (!api.write(handle, bytes, &written)) {
            failure = raw_printer_messages::writeFailed(name);
        } else if (static_cast<qint64>(written) != bytes.size()) {
            failure = raw_printer_messages::incomplete(name);
        }
    }
    // The page ends before its document. A flag is cleared only when its end call succeeds, so a
    // failed one gets its second attempt below.
    if (pageOpen && api.endPage(handle)) {
        pageOpen = false;
    }
    if (docOpen && api.endDoc(handle)) {
        docOpen = false;
    }
    // Clean-up: what is still open is ended once more, then the printer closed.
    if (opened) {
        if (pageOpen) {
            api.endPage(handle);
        }
        if (docOpen) {
            api.endDoc(handle);
        }
        api.closePrinter(handle);
    }
    if (failure) {
        throw UserFacingException(*failure);
    }
}

}  // namespace qv
