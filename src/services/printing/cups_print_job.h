#pragma once

#include "services/printing/pdf_printer.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace qv {

// Linux only: its source compiles to nothing where Q_OS_WIN is defined.

// The document formats a CUPS job is sent as.
inline constexpr const char *kCupsFormatPdf = "application/pdf";
// Bytes the printer takes as they are (ESC/POS streams).
inline constexpr const char *kCupsFormatRaw = "application/vnd.cups-raw";

// Blocking calls to a CUPS server: "host:port", or empty for the system's
// (the CUPS_SERVER variable, client.conf or the local socket). Run them off the
// UI thread. Failures throw UserFacingException with the server's reason.
namespace cups {

QList<PrinterInfo> listPrinters(const QString &server);
// Creates the job, sends the bytes as one document and closes it; returns the
// job's id.
int submitJob(const QString &server, const QString &printer, const QString &title, const char *format,
              const QByteArray &bytes);

}  // namespace cups

// PdfPrinter over CUPS: each call runs on a worker thread.
class CupsPdfPrinter final : public PdfPrinter {
public:
    explicit CupsPdfPrinter(QString server = QString()) : m_server(std::move(server)) {}

    QCoro::Task<QList<PrinterInfo>> printers() override;
    QCoro::Task<> printPdf(QString printer, QString jobName, QByteArray pdf) override;

private:
    QString m_server;
};

}  // namespace qv
