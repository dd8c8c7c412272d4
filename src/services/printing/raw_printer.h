#pragma once

#include "core/state/app_scope.h"
#include "services/printing/pdf_printer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>

namespace qv {

// Bytes handed to a printer of this computer as they are, without a driver
// in between: on Windows a RAW job of the print spooler (a USB receipt printer
// installed in Windows), on Linux a raw CUPS job on the named queue. Every call
// runs off the UI thread.
class RawPrinter {
public:
    virtual ~RawPrinter() = default;

    // The printers the system offers, the default one first. Throws
    // UserFacingException when the print service cannot be reached.
    virtual QCoro::Task<QList<PrinterInfo>> printers() = 0;

    // One job with the bytes on the printer (a trimmed, non-empty name); the
    // document name shows in the print queue. Throws UserFacingException with
    // a message for the user when the printer cannot take the job.
    virtual QCoro::Task<> printRaw(QString printerName, QString docName, QByteArray bytes) = 0;

    // The platform's layer, unless a test put another in the state container.
    static RawPrinter &instance();
    static std::shared_ptr<RawPrinter> createDefault(AppScope &scope);
};

// The raw layer over CUPS (Linux); `server` is "host:port" or empty for the
// system's server.
std::shared_ptr<RawPrinter> makeCupsRawPrinter(QString server = QString());

// The messages of a raw job on a named receipt printer; the name is shown
// between straight double quotes.
namespace raw_printer_messages {
QString emptyName();
QString openFailed(const QString &name);
QString startDocFailed(const QString &name);
QString startPageFailed(const QString &name);
QString writeFailed(const QString &name);
QString incomplete(const QString &name);
}  // namespace raw_printer_messages

}  // namespace qv
