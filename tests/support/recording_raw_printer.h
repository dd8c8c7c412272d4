#pragma once

#include "core/errors/user_facing_exception.h"
#include "services/printing/raw_printer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace qv::test {

// A RawPrinter that keeps every job instead of printing it.
class RecordingRawPrinter final : public RawPrinter {
public:
    struct Job {
        QString printer;
        QString docName;
        QByteArray bytes;
    };

    QList<PrinterInfo> available;
    QList<Job> jobs;
    std::optional<QString> failWith;  // every job throws this message

    QCoro::Task<QList<PrinterInfo>> printers() override { co_return QList<PrinterInfo>(available); }
    QCoro::Task<> printRaw(QString printer, QString docName, QByteArray bytes) override {
        if (failWith) {
            throw UserFacingException(*failWith);
        }
        jobs.append({printer, docName, bytes});
        co_return;
    }
};

}  // namespace qv::test
