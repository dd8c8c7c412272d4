#pragma once

#include "services/printing/pdf_printer.h"

namespace qv {

// Asks which printer a PDF job goes to, over the print service's list, with
// the shared action menu. Registered in the state container at start-up.
class DialogPdfPrinterPicker final : public PdfPrinterPicker {
public:
    QCoro::Task<std::optional<QString>> pickPrinter(QList<PrinterInfo> printers, QString jobName) override;
};

// The menu's entries: the description, "(padrão)" after the default printer.
QString printerPickerLabel(const PrinterInfo &printer);

}  // namespace qv
