#pragma once

#include "core/errors/user_facing_exception.h"
#include "services/printing/pdf_printer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace qv::test {

// A PdfPrinter that keeps every job instead of printing it.
class RecordingPdfPrinter final : public PdfPrinter {
public:
    struct Job {
        QString printer;
        QString jobName;
        QByteArray pdf;
    };

    QList<PrinterInfo> available;
    QList<Job> jobs;
    std::optional<QString> failWith;  // every job throws this message

    QCoro::Task<QList<PrinterInfo>> printers() override { co_return QList<PrinterInfo>(available); }
    QCoro::Task<> printPdf(QString printer, QString jobName, QByteArray pdf) override;
};

// A picker that answers what the test says and keeps what it was shown.
class ScriptedPdfPrinterPicker final : public PdfPrinterPicker {
public:
    std::optional<QString> answer;
    QList<QList<PrinterInfo>> shown;

    QCoro::Task<std::optional<QString>> pickPrinter(QList<PrinterInfo> printers, QString) override {
        shown.append(printers);
        co_return std::optional<QString>(answer);
    }
};

inline QCoro::Task<> RecordingPdfPrinter::printPdf(QString printer, QString jobName, QByteArray pdf) {
    if (failWith) {
        throw UserFacingException(*failWith);
    }
    jobs.append({printer, jobName, pdf});
    co_return;
}

}  // namespace qv::test
