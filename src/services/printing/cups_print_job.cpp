#include "services/printing/cups_print_job.h"

#ifndef Q_OS_WIN

#include "core/errors/user_facing_exception.h"

#include <QFuture>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <cups/cups.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

constexpr int kConnectTimeoutMs = 10000;

struct HttpCloser {
    void operator()(http_t *http) const { httpClose(http); }
};
using HttpConnection = std::unique_ptr<http_t, HttpCloser>;

// The server's host and port: "host:port", "host", a socket path, or the
// system's server when empty.
HttpConnection connectTo(const QString &server) {
    QByteArray host = server.trimmed().toUtf8();
    int port = ippPort();
    if (host.isEmpty()) {
        host = QByteArray(cupsServer());
    }
    if (!host.startsWith('/')) {
        const qsizetype colon = host.lastIndexOf(':');
        if (colon > 0 && host.indexOf(':') == colon) {
            bool ok = false;
            const int parsed = host.mid(colon + 1).toInt(&ok);
            if (ok && parsed > 0 && parsed < 65536) {
                port = parsed;
                host.truncate(colon);
            }
        }
    }
    int cancel = 0;
    http_t *http = httpConnect2(host.constData(), port, nullptr, AF_UNSPEC, cupsEncryption(), 1, kConnectTimeoutMs,
                                &cancel);
    if (!http) {
        throw UserFacingException(u"Não foi possível falar com o serviço de impressão (CUPS)."_s);
    }
    return HttpConnection(http);
}

QString lastError() { return QString::fromUtf8(cupsLastErrorString()); }

}  // namespace

namespace cups {

QList<PrinterInfo> listPrinters(const QString &server) {
    HttpConnection http = connectTo(server);
    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests2(http.get(), &dests);
    if (count == 0 && cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        const QString reason = lastError();
        throw UserFacingException(u"Não foi possível listar as impressoras: %1"_s.arg(reason));
    }
    QList<PrinterInfo> out;
    for (int i = 0; i < count; ++i) {
        const cups_dest_t &dest = dests[i];
        if (dest.instance) {
            continue;  // instances share their queue
        }
        PrinterInfo info;
        info.name = QString::fromUtf8(dest.name);
        const char *description = cupsGetOption("printer-info", dest.num_options, dest.options);
        info.description = description && *description ? QString::fromUtf8(description) : info.name;
        info.isDefault = dest.is_default != 0;
        out.append(info);
    }
    cupsFreeDests(count, dests);
    std::stable_sort(out.begin(), out.end(),
                     [](const PrinterInfo &a, const PrinterInfo &b) { return a.isDefault && !b.isDefault; });
    return out;
}

int submitJob(const QString &server, const QString &printer, const QString &title, const char *format,
              const QByteArray &bytes) {
    HttpConnection http = connectTo(server);
    const QByteArray queue = printer.toUtf8();
    const QByteArray name = title.toUtf8();
    const QByteArray resource = "/printers/" + QUrl::toPercentEncoding(printer);
    char uri[HTTP_MAX_URI] = {};
    httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", ippPort(), resource.constData());

    // One Print-Job request with the document streamed behind it.
    ipp_t *request = ippNewRequest(IPP_OP_PRINT_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, name.constData());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, format);
    http_status_t status = cupsSendRequest(http.get(), request, resource.constData(), CUPS_LENGTH_VARIABLE);
    constexpr qsizetype kChunk = 64 * 1024;
    for (qsizetype offset = 0; status == HTTP_STATUS_CONTINUE && offset < bytes.size(); offset += kChunk) {
        const qsizetype length = std::min(kChunk, bytes.size() - offset);
        status = cupsWriteRequestData(http.get(), bytes.constData() + offset, static_cast<size_t>(length));
    }
    ipp_t *response = cupsGetResponse(http.get(), resource.constData());
    ippDelete(request);
    const ipp_status_t result = cupsLastError();
    int job = 0;
    if (response) {
        if (ipp_attribute_t *id = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER)) {
            job = ippGetInteger(id, 0);
        }
        ippDelete(response);
    }
    if (result > IPP_STATUS_OK_CONFLICTING || job <= 0) {
        const QString reason = lastError();
        throw UserFacingException(u"A impressora \"%1\" recusou o trabalho: %2"_s.arg(printer, reason));
    }
    return job;
}

}  // namespace cups

namespace {

// What a worker hands back: the value, or the message of its failure (no
// exception crosses the thread).
template <typename T>
struct WorkerResult {
    T value{};
    std::optional<QString> error;
};

template <typename T, typename Fn>
WorkerResult<T> runCaught(Fn fn) {
    WorkerResult<T> out;
    try {
        out.value = fn();
    } catch (const UserFacingException &e) {
        out.error = e.message();
    } catch (const std::exception &e) {
        out.error = QString::fromUtf8(e.what());
    }
    return out;
}

}  // namespace

QCoro::Task<QList<PrinterInfo>> CupsPdfPrinter::printers() {
    const QString server = m_server;
    QFuture<WorkerResult<QList<PrinterInfo>>> listing = QtConcurrent::run(
        [server] { return runCaught<QList<PrinterInfo>>([&] { return cups::listPrinters(server); }); });
    WorkerResult<QList<PrinterInfo>> result = co_await listing;
    if (result.error) {
        throw UserFacingException(*result.error);
    }
    co_return result.value;
}

QCoro::Task<> CupsPdfPrinter::printPdf(QString printer, QString jobName, QByteArray pdf) {
    const QString server = m_server;
    QFuture<WorkerResult<int>> sending = QtConcurrent::run([server, printer, jobName, pdf] {
        return runCaught<int>([&] { return cups::submitJob(server, printer, jobName, kCupsFormatPdf, pdf); });
    });
    WorkerResult<int> result = co_await sending;
    if (result.error) {
        throw UserFacingException(*result.error);
    }
}

}  // namespace qv

#endif
