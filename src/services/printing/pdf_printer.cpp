/*
 * Chooses the platform's PDF print service and runs the flow that prints one document. A given
 * printer name is used directly; otherwise the service's list goes to the registered picker and
 * its answer becomes the target. The service and the picker both come from the AppScope and are
 * held by shared pointers across the awaits.
 */
#include "services/printing/pdf_printer.h"

#include "core/errors/user_facing_exception.h"
#ifdef Q_OS_WIN
#include "services/printing/pdf_printer_win.h"
#else
#include "services/printing/cups_print_job.h"
#endif

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// Stands in when no screen registered a picker: there is no one to ask.
class NoPdfPrinterPicker final : public PdfPrinterPicker {
public:
    QCoro::Task<std::optional<QString>> pickPrinter(QList<PrinterInfo>, QString) override {
        co_return std::nullopt;
    }
};

}  // namespace

PdfPrinter &PdfPrinter::instance() { return AppScope::root().get<PdfPrinter>(); }

std::shared_ptr<PdfPrinter> PdfPrinter::createDefault(AppScope &) {
#ifdef Q_OS_WIN
    return std::make_shared<WindowsPdfPrinter>();
#else
    return std::make_shared<CupsPdfPrinter>();
#endif
}

std::shared_ptr<PdfPrinterPicker> PdfPrinterPicker::createDefault(AppScope &) {
    return std::make_shared<NoPdfPrinterPicker>();
}

QCoro::Task<bool> printPdfDocument(std::optional<QString> printer, QString jobName, QByteArray pdf) {
    std::shared_ptr<PdfPrinter> service = AppScope::root().share<PdfPrinter>();
    // A name of blanks only counts as no name and leads to the picker.
    QString target = printer ? printer->trimmed() : QString();
    if (target.isEmpty()) {
        QList<PrinterInfo> available = co_await service->printers();
        if (available.isEmpty()) {
            throw UserFacingException(u"Nenhuma impressora encontrada. Instale uma impressora e tente novamente."_s);
        }
        std::shared_ptr<PdfPrinterPicker> picker = AppScope::root().share<PdfPrinterPicker>();
        const std::optional<QString> chosen = co_await picker->pickPrinter(available, jobName);
        // No choice and a blank choice both count as a cancel. The default picker always answers
        // with no choice, so without a registered one this returns false and nothing is printed.
        if (!chosen || chosen->trimmed().isEmpty()) {
            co_return false;
        }
        target = chosen->trimmed();
    }
    co_await service->printPdf(target, jobName, pdf);
    co_return true;
}

}  // namespace qv
