#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

namespace qv {

// The calls of a RAW job on a spooler printer, as the Windows spooler offers
// them (OpenPrinterW, StartDocPrinterW level 1, StartPagePrinter,
// WritePrinter, EndPagePrinter, EndDocPrinter, ClosePrinter). Each answers
// whether it succeeded; a handle is pointer-sized. The job's order and its
// clean-up live in runSpoolerRawJob, so they hold whatever binds the calls.
struct SpoolerRawApi {
    using Handle = std::uintptr_t;
    std::function<bool(const QString &printer, Handle *handle)> openPrinter;
    std::function<bool(Handle handle, const QString &docName, const QString &dataType)> startDoc;
    std::function<bool(Handle handle)> startPage;
    std::function<bool(Handle handle, const QByteArray &bytes, std::uint32_t *written)> write;
    std::function<bool(Handle handle)> endPage;
    std::function<bool(Handle handle)> endDoc;
    std::function<bool(Handle handle)> closePrinter;
};

// Prints the bytes as one RAW job on the printer (its name trimmed). Whatever
// was started is ended and the printer closed, success or failure. Throws
// UserFacingException with the message for the user: an empty name, the open,
// the document, the page, the write, or fewer bytes written than given.
void runSpoolerRawJob(const SpoolerRawApi &api, const QString &printerName, const QString &docName,
                      const QByteArray &bytes);

}  // namespace qv
