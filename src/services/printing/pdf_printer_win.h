#pragma once

#include "services/printing/pdf_printer.h"

namespace qv {

#ifdef Q_OS_WIN

// PdfPrinter over the Windows print service: the printer list of the spooler,
// and the document handed to the PDF application registered for "printto".
class WindowsPdfPrinter final : public PdfPrinter {
public:
    QCoro::Task<QList<PrinterInfo>> printers() override;
    QCoro::Task<> printPdf(QString printer, QString jobName, QByteArray pdf) override;
};

#endif

}  // namespace qv
