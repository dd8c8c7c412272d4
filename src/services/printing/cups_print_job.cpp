/*
 * Talks to the CUPS print server through a libcups loaded at run time, to list queues and to
 * submit a document as one job. Work starts in CupsPdfPrinter, which runs the blocking cups
 * functions on a worker thread and awaits the result. Both of those open their own connection
 * through connectTo(), which also loads the library and fills the shared function table g_cups;
 * code that uses the table directly relies on that having happened. Failures return from the
 * worker as text and are thrown again on the awaiting side.
 */
#include "services/printing/cups_print_job.h"

#ifndef Q_OS_WIN

#include "core/errors/user_facing_exception.h"
#include "core/platform/optional_library.h"

#include <QFuture>
#include <QLibrary>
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

// The functions of libcups used here. The program does not link libcups (with
// its TLS, Kerberos and service-discovery libraries it would weigh on every
// start): it is loaded at the first print job or printer list.
struct CupsApi {
    // decltype reads each type from the CUPS header without using the function, so calls are
    // type-checked and no link to libcups arises.
    decltype(&::ippPort) ippPort = nullptr;
    decltype(&::cupsServer) cupsServer = nullptr;
    decltype(&::cupsEncryption) cupsEncryption = nullptr;
    decltype(&::cupsUser) cupsUser = nullptr;
    decltype(&::httpConnect2) httpConnect2 = nullptr;
    decltype(&::httpClose) httpClose = nullptr;
    decltype(&::httpAssembleURI) httpAssembleURI = nullptr;
    decltype(&::cupsLastError) cupsLastError = nullptr;
    decltype(&::cupsLastErrorString) cupsLastErrorString = nullptr;
    decltype(&::cupsGetDests2) cupsGetDests2 = nullptr;
    decltype(&::cupsFreeDests) cupsFreeDests = nullptr;
    decltype(&::cupsGetOption) cupsGetOption = nullptr;
    decltype(&::ippNewRequest) ippNewRequest = nullptr;
    decltype(&::ippAddString) ippAddString = nullptr;
    decltype(&::ippDelete) ippDelete = nullptr;
    decltype(&::ippFindAttribute) ippFindAttribute = nullptr;
    decltype(&::ippGetInteger) ippGetInteger = nullptr;
    decltype(&::cupsSendRequest) cupsSendRequest = nullptr;
    decltype(&::cupsWriteRequestData) cupsWriteRequestData = nullptr;
    decltype(&::cupsGetResponse) cupsGetResponse = nullptr;
};

// Empty until cupsApi() has succeeded; calling through it earlier would follow a null pointer.
CupsApi g_cups;

// The && chain stops at the first function that is missing. The table is filled in a local copy
// and published only when complete, so g_cups never holds a partial set.
bool resolveCups(QLibrary &library, QString *why) {
    CupsApi api;
    using L = OptionalLibrary;
    const bool all = L::resolve(library, "ippPort", api.ippPort, why) &&
                     L::resolve(library, "cupsServer", api.cupsServer, why) &&
                     L::resolve(library, "cupsEncryption", api.cupsEncryption, why) &&
                     L::resolve(library, "cupsUser", api.cupsUser, why) &&
                     L::resolve(library, "httpConnect2", api.httpConnect2, why) &&
                     L::resolve(library, "httpClose", api.httpClose, why) &&
                     L::resolve(library, "httpAssembleURI", api.httpAssembleURI, why) &&
                     L::resolve(library, "cupsLastError", api.cupsLastError, why) &&
                     L::resolve(library, "cupsLastErrorString", api.cupsLastErrorString, why) &&
                     L::resolve(library, "cupsGetDests2", api.cupsGetDests2, why) &&
                     L::resolve(library, "cupsFreeDests", api.cupsFreeDests, why) &&
                     L::resolve(library, "cupsGetOption", api.cupsGetOption, why) &&
                     L::resolve(library, "ippNewRequest", api.ippNewRequest, why) &&
                     L::resolve(library, "ippAddString", api.ippAddString, why) &&
                     L::resolve(library, "ippDelete", api.ippDelete, why) &&
                     L::resolve(library, "ippFindAttribute", api.ippFindAttribute, why) &&
                     L::resolve(library, "ippGetInteger", api.ippGetInteger, why) &&
                     L::resolve(library, "cupsSendRequest", api.cupsSendRequest, why) &&
                     L::resolve(library, "cupsWriteRequestData", api.cupsWriteRequestData, why) &&
                     L::resolve(library, "cupsGetResponse", api.cupsGetResponse, why);
    if (all) {
        g_cups = api;
    }
    return all;
}

// libcups, loaded on the first call; a UserFacingException when the machine
// has none.
const CupsApi &cupsApi() {
    static OptionalLibrary library({{QStringLiteral("cups"), 2}}, resolveCups);
    if (!library.ensureLoaded()) {
        throw UserFacingException(u"O serviço de impressão (CUPS) não está instalado neste computador."_s);
    }
    return g_cups;
}

// Can use g_cups directly, because a connection exists only after connectTo() has loaded the
// library. unique_ptr does not call it for a null handle.
struct HttpCloser {
    void operator()(http_t *http) const { g_cups.httpClose(http); }
};
using HttpConnection = std::unique_ptr<http_t, HttpCloser>;

// The server's host and port: "host:port", "host", a socket path, or the
// system's server when empty.
HttpConnection connectTo(const QString &server) {
    const CupsApi &api = cupsApi();
    QByteArray host = server.trimmed().toUtf8();
    int port = api.ippPort();
    if (host.isEmpty()) {
        host = QByteArray(api.cupsServer());
    }
    // A leading slash marks a socket path, which has no port to split off.
    if (!host.startsWith('/')) {
        const qsizetype colon = host.lastIndexOf(':');
        // "printhost:8631" gives host printhost and port 8631. More than one colon, as in the IPv6
        // address ::1, leaves the text whole, and so does a port that is not a number from 1 to
        // 65535; the default port then stays.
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
    http_t *http = api.httpConnect2(host.constData(), port, nullptr, AF_UNSPEC, api.cupsEncryption(), 1,
                                    kConnectTimeoutMs, &cancel);
    if (!http) {
        throw UserFacingException(u"Não foi possível falar com o serviço de impressão (CUPS)."_s);
    }
    return HttpConnection(http);
}

// CUPS keeps its last error per thread, so this has to be called on the thread that made the
// failing call, before another CUPS call replaces it.
QString lastError() { return QString::fromUtf8(g_cups.cupsLastErrorString()); }

}  // namespace

namespace cups {

QList<PrinterInfo> listPrinters(const QString &server) {
    HttpConnection http = connectTo(server);
    const CupsApi &api = g_cups;
    cups_dest_t *dests = nullptr;
    const int count = api.cupsGetDests2(http.get(), &dests);
    // Zero alone is ambiguous: it is also the count when the server simply has no printers. The
    // last status tells the two apart, and values up to OK_CONFLICTING pass as success.
    if (count == 0 && api.cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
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
        const char *description = api.cupsGetOption("printer-info", dest.num_options, dest.options);
        // A missing or empty description falls back to the queue name, so the list has text to
        // show.
        info.description = description && *description ? QString::fromUtf8(description) : info.name;
        info.isDefault = dest.is_default != 0;
        out.append(info);
    }
    // fromUtf8 has copied the strings, so the array can be freed; no dest may be used after this.
    api.cupsFreeDests(count, dests);
    // Moves the default printer to the front and keeps the order CUPS gave among the others.
    std::stable_sort(out.begin(), out.end(),
                     [](const PrinterInfo &a, const PrinterInfo &b) { return a.isDefault && !b.isDefault; });
    return out;
}

// Gives the job number, which is above zero, or throws. The format is the document's MIME type.
int submitJob(const QString &server, const QString &printer, const QString &title, const char *format,
              const QByteArray &bytes) {
    HttpConnection http = connectTo(server);
    const CupsApi &api = g_cups;
    const QByteArray queue = printer.toUtf8();
    const QByteArray name = title.toUtf8();
    const QByteArray resource = "/printers/" + QUrl::toPercentEncoding(printer);
    char uri[HTTP_MAX_URI] = {};
    api.httpAssembleURI(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", api.ippPort(),
                        resource.constData());

    // One Print-Job request with the document streamed behind it.
    ipp_t *request = api.ippNewRequest(IPP_OP_PRINT_JOB);
    api.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    api.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, api.cupsUser());
    api.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, name.constData());
    api.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, format);
    // Variable length sends the body in chunks, so no total has to be announced. The request still
    // belongs to this function, which deletes it further down.
    http_status_t status = api.cupsSendRequest(http.get(), request, resource.constData(), CUPS_LENGTH_VARIABLE);
    constexpr qsizetype kChunk = 64 * 1024;
    // Goes on only while the status is CONTINUE. 150000 bytes go out as 65536, 65536 and 18928.
    // After an early stop the response is still fetched, since it can carry the server's reason.
    for (qsizetype offset = 0; status == HTTP_STATUS_CONTINUE && offset < bytes.size(); offset += kChunk) {
        const qsizetype length = std::min(kChunk, bytes.size() - offset);
        status = api.cupsWriteRequestData(http.get(), bytes.constData() + offset, static_cast<size_t>(length));
    }
    ipp_t *response = api.cupsGetResponse(http.get(), resource.constData());
    api.ippDelete(request);
    const ipp_status_t result = api.cupsLastError();
    // Remains 0 when there is no response or no job-id in it, which the check below treats as a
    // refusal even if the status was fine.
    int job = 0;
    if (response) {
        if (ipp_attribute_t *id = api.ippFindAttribute(response, "job-id", IPP_TAG_INTEGER)) {
            job = api.ippGetInteger(id, 0);
        }
        api.ippDelete(response);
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
    // Value-initialised, so a failed int result reads 0; check error before using it.
    T value{};
    std::optional<QString> error;
};

// UserFacingException is caught first so that its message() is used rather than what().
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
    // Copied for the worker, which then never touches this object. Nothing after the co_await does
    // either.
    const QString server = m_server;
    QFuture<WorkerResult<QList<PrinterInfo>>> listing = QtConcurrent::run(
        [server] { return runCaught<QList<PrinterInfo>>([&] { return cups::listPrinters(server); }); });
    WorkerResult<QList<PrinterInfo>> result = co_await listing;
    if (result.error) {
        throw UserFacingException(*result.error);
    }
    co_return result.value;
}

// Completes once the server has taken the job, which can be before anything is on paper; the job
// number is dropped.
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
