/*
 * Selects the raw printing layer of the platform and holds the user messages that raw jobs share.
 * Outside Windows, listing and printing run as blocking CUPS calls on a worker thread. The worker
 * turns exceptions into text, and the awaiting coroutine throws them again as UserFacingException.
 * On Windows both factories return the spooler's layer instead.
 */
#include "services/printing/raw_printer.h"

#include "core/errors/user_facing_exception.h"
#ifdef Q_OS_WIN
#include "services/printing/raw_printer_win.h"
#else
#include "services/printing/cups_print_job.h"

#include <QFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <optional>
#endif

namespace qv {

using namespace Qt::StringLiterals;

namespace raw_printer_messages {

namespace {
QString quoted(const QString &name) { return u"\""_s + name + u"\""_s; }
}  // namespace

QString emptyName() { return u"Selecione a impressora USB nas configuracoes."_s; }
QString openFailed(const QString &name) {
    return u"Nao foi possivel abrir a impressora USB "_s + quoted(name) + u". Verifique se esta ligada."_s;
}
QString startDocFailed(const QString &name) {
    return u"Nao foi possivel iniciar a impressao na impressora USB "_s + quoted(name) + u"."_s;
}
QString startPageFailed(const QString &name) {
    return u"Nao foi possivel iniciar a pagina na impressora USB "_s + quoted(name) + u"."_s;
}
QString writeFailed(const QString &name) {
    return u"Nao foi possivel enviar o cupom para a impressora USB "_s + quoted(name) + u"."_s;
}
QString incomplete(const QString &name) {
    return u"Envio incompleto para a impressora USB "_s + quoted(name) + u". Tente de novo."_s;
}

}  // namespace raw_printer_messages

RawPrinter &RawPrinter::instance() { return AppScope::root().get<RawPrinter>(); }

#ifndef Q_OS_WIN

namespace {

// What a worker hands back: a listing fills printers, a raw job leaves it empty, and error is set
// only on failure.
struct RawWorkerResult {
    QList<PrinterInfo> printers;
    std::optional<QString> error;
};

class CupsRawPrinter final : public RawPrinter {
public:
    explicit CupsRawPrinter(QString server) : m_server(std::move(server)) {}

    QCoro::Task<QList<PrinterInfo>> printers() override {
        // A local copy, so the lambda captures the string and not this; the worker then does not
        // rely on the printer object staying alive.
        const QString server = m_server;
        QFuture<RawWorkerResult> listing = QtConcurrent::run([server] {
            RawWorkerResult out;
            try {
                out.printers = cups::listPrinters(server);
            } catch (const UserFacingException &e) {
                out.error = e.message();
            } catch (const std::exception &e) {
                out.error = QString::fromUtf8(e.what());
            }
            return out;
        });
        RawWorkerResult result = co_await listing;
        if (result.error) {
            throw UserFacingException(*result.error);
        }
        co_return result.printers;
    }

    QCoro::Task<> printRaw(QString printerName, QString docName, QByteArray bytes) override {
        const QString server = m_server;
        QFuture<RawWorkerResult> sending = QtConcurrent::run([server, printerName, docName, bytes] {
            RawWorkerResult out;
            try {
                // The raw format makes CUPS pass the bytes on without converting them. The
                // returned job id is not needed, as success is simply the absence of an error.
                cups::submitJob(server, printerName, docName, kCupsFormatRaw, bytes);
            } catch (const UserFacingException &e) {
                out.error = e.message();
            } catch (const std::exception &e) {
                out.error = QString::fromUtf8(e.what());
            }
            return out;
        });
        RawWorkerResult result = co_await sending;
        if (result.error) {
            // The user's message first; what CUPS said follows for support.
            throw UserFacingException(raw_printer_messages::writeFailed(printerName) + u" ("_s + *result.error +
                                      u")"_s);
        }
    }

private:
    QString m_server;
};

}  // namespace

// An empty server name is passed through unchanged and selects the system's CUPS server.
std::shared_ptr<RawPrinter> makeCupsRawPrinter(QString server) {
    return std::make_shared<CupsRawPrinter>(std::move(server));
}

std::shared_ptr<RawPrinter> RawPrinter::createDefault(AppScope &) { return makeCupsRawPrinter(); }

#else

// Keeps the same factory callable on Windows, where the server argument has no effect.
std::shared_ptr<RawPrinter> makeCupsRawPrinter(QString) { return makeWindowsRawPrinter(); }

std::shared_ptr<RawPrinter> RawPrinter::createDefault(AppScope &) { return makeWindowsRawPrinter(); }

#endif

}  // namespace qv
