#pragma once

#include "core/state/app_scope.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace qv {

// One printer of the system's print service.
struct PrinterInfo {
    QString name;         // the queue name jobs are sent to
    QString description;  // what the user sees (the name when the service has none)
    bool isDefault = false;

    bool operator==(const PrinterInfo &other) const = default;
};

// The system's print service for PDF documents: on Linux a CUPS job, on
// Windows the system print service. Every call leaves the UI thread free.
class PdfPrinter {
public:
    virtual ~PdfPrinter() = default;

    // The printers the service offers, the default one first. Throws
    // UserFacingException when the service cannot be reached.
    virtual QCoro::Task<QList<PrinterInfo>> printers() = 0;

    // Hands the document to the printer as one job with that title. Throws
    // UserFacingException when the job is refused.
    virtual QCoro::Task<> printPdf(QString printer, QString jobName, QByteArray pdf) = 0;

    // The platform's service, unless a test put another in the state container.
    static PdfPrinter &instance();
    static std::shared_ptr<PdfPrinter> createDefault(AppScope &scope);
};

// Asks the user which printer a job goes to. The screens provide it
// (presentation); without one no printer can be chosen.
class PdfPrinterPicker {
public:
    virtual ~PdfPrinterPicker() = default;
    // The chosen printer's name; none when the user cancels.
    virtual QCoro::Task<std::optional<QString>> pickPrinter(QList<PrinterInfo> printers, QString jobName) = 0;

    static std::shared_ptr<PdfPrinterPicker> createDefault(AppScope &scope);
};

// Prints the document on the printer, or, when none is given, on the one the
// user picks from the service's list. False when the user cancelled the
// picker; throws UserFacingException when there is no printer to pick or the
// job fails.
QCoro::Task<bool> printPdfDocument(std::optional<QString> printer, QString jobName, QByteArray pdf);

}  // namespace qv
