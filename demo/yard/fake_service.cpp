/*
 * Answers HTTP requests from a scripted list of routes and logs each one, so a test can later ask
 * what the client sent. A request is recorded first, then matched to a route, and then either
 * refused by a pending fault or passed to the route's handler. The resulting reply is dropped,
 * left unanswered, streamed, held, delayed or sent at once, checked in that order. Routes, faults
 * and held paths share one pattern rule, in which a trailing "*" means a prefix. Sockets are
 * remembered so that stopping can cut kept-alive connections too.
 */
#include "fake_service.h"

#include <QHttpServerRequest>
#include <QJsonObject>
#include <QHttpServerResponder>
#include <QPointer>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace qv::test {
namespace {

// The upper-case names are what route and fault methods are compared with, which is why on() and
// the fault setters upper-case theirs.
QString methodName(QHttpServerRequest::Method m) {
    switch (m) {
    case QHttpServerRequest::Method::Get: return QStringLiteral("GET");
    case QHttpServerRequest::Method::Put: return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete: return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Post: return QStringLiteral("POST");
    case QHttpServerRequest::Method::Head: return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options: return QStringLiteral("OPTIONS");
    case QHttpServerRequest::Method::Patch: return QStringLiteral("PATCH");
    case QHttpServerRequest::Method::Connect: return QStringLiteral("CONNECT");
    case QHttpServerRequest::Method::Trace: return QStringLiteral("TRACE");
    default: return QStringLiteral("UNKNOWN");
    }
}

}  // namespace

// Header names compare without regard to case, and the first of several equal names wins. A
// missing header and an empty one both give an empty array; hasHeader() tells them apart.
QByteArray RecordedRequest::header(const QByteArray &name) const {
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            return h.second;
        }
    }
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray &name) const {
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// A body that is not a JSON object or array, including an empty or malformed one, gives a null
// value, whose toObject() is an empty object.
QJsonValue RecordedRequest::json() const {
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (doc.isObject()) {
        return doc.object();
    }
    if (doc.isArray()) {
        return doc.array();
    }
    return {};
}

FakeReply FakeReply::json(const QJsonValue &value, int status) {
    FakeReply r;
    r.status = status;
    if (value.isObject()) {
        r.body = QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    } else if (value.isArray()) {
        r.body = QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    } else {
        // QJsonDocument holds only an object or an array at the top, so a scalar is wrapped in an
        // array and the brackets are cut off: 5 becomes "[5]", and the middle 3 - 2 = 1 byte is
        // "5".
        QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        r.body = wrapped.mid(1, wrapped.size() - 2);
    }
    return r;
}

FakeReply FakeReply::text(const QByteArray &text, int status, const QByteArray &contentType) {
    FakeReply r;
    r.status = status;
    r.body = text;
    r.contentType = contentType;
    return r;
}

FakeReply FakeReply::refusal(int status, const QString &message) {
    return json(QJsonObject{{QStringLiteral("error"), message}, {QStringLiteral("message"), message}}, status);
}

FakeReply FakeReply::empty(int status) {
    FakeReply r;
    r.status = status;
    // An empty content type makes handleRequest() leave the Content-Type header out.
    r.contentType.clear();
    return r;
}

FakeService::FakeService(QObject *parent) : QAbstractHttpServer(parent) {
    // Calling an empty std::function throws, so a fallback is in place before the first request
    // can arrive.
    m_fallback = [](const RecordedRequest &) {
        return FakeReply::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("not_found")}}, 404);
    };
}

FakeService::~FakeService() = default;

quint16 FakeService::start() {
    if (m_port != 0) {
        // Listen again on the same port after stop().
        auto *server = new QTcpServer(this);
        // On failure m_port keeps its value, so another start() tries the same port again and the
        // client's base URL stays valid.
        if (!server->listen(QHostAddress::LocalHost, m_port)) {
            delete server;
            return 0;
        }
        bind(server);
        return m_port;
    }
    // Port 0 lets the system pick a free port; m_port then remembers it for a restart.
    m_port = listen(QHostAddress::LocalHost, 0);
    return m_port;
}

quint16 FakeService::startOn(const QHostAddress &address) {
    m_address = address;
    m_port = listen(address, 0);
    return m_port;
}

quint16 FakeService::startTls(const QSslCertificate &certificate, const QSslKey &key) {
    // Must come before listen(), which decides from this setup whether the server speaks TLS.
    sslSetup(certificate, key);
    m_port = listen(QHostAddress::LocalHost, 0);
    return m_port;
}

void FakeService::stop() {
    for (QTcpServer *server : servers()) {
        server->close();
        // A connection accepted whose request is not read yet (a busy machine)
        // would otherwise be answered after the stop: the server's sockets are
        // its children, and those still waiting to be taken are dropped.
        while (QTcpSocket *waiting = server->nextPendingConnection()) {
            waiting->abort();
            waiting->deleteLater();
        }
        for (QTcpSocket *socket : server->findChildren<QTcpSocket *>()) {
            socket->abort();
        }
    }
    // Kept-alive connections would otherwise still reach the handlers.
    for (const auto &socket : m_sockets) {
        // The pointer is null once a socket has been destroyed, as happens when a client has
        // already gone.
        if (socket) {
            socket->abort();
        }
    }
    m_sockets.clear();
}

QString FakeService::baseUrl() const {
    return QStringLiteral("http://%1:%2").arg(m_address.toString()).arg(m_port);
}

void FakeService::on(const QString &method, const QString &path, FakeHandler handler) {
    // Later routes win over earlier ones for the same method and path.
    m_routes.prepend(Route{method.toUpper(), path, std::move(handler)});
}

void FakeService::on(const QString &method, const QString &path, FakeReply reply) {
    on(method, path, [reply](const RecordedRequest &) { return reply; });
}

QList<RecordedRequest> FakeService::requestsTo(const QString &path) const {
    QList<RecordedRequest> out;
    for (const auto &r : m_log) {
        if (r.path == path) {
            out.append(r);
        }
    }
    return out;
}

QList<RecordedRequest> FakeService::requestsTo(const QString &method, const QString &path) const {
    QList<RecordedRequest> out;
    for (const auto &r : m_log) {
        if (r.method == method && r.path == path) {
            out.append(r);
        }
    }
    return out;
}

RecordedRequest FakeService::lastRequest(const QString &method, const QString &path) const {
    // Walks the log backwards, so the newest match is found first.
    for (auto it = m_log.crbegin(); it != m_log.crend(); ++it) {
        if (it->method == method && it->path == path) {
            return *it;
        }
    }
    return {};
}

int FakeService::count(const QString &method, const QString &path) const {
    int n = 0;
    for (const auto &r : m_log) {
        if (r.method == method.toUpper() && r.path == path) {
            ++n;
        }
    }
    return n;
}

bool FakeService::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) {
    // Kept-alive connections bring several requests, so a socket is added, and its option set,
    // only the first time it is seen.
    if (!m_sockets.contains(QPointer<QTcpSocket>(socket))) {
        m_sockets.append(QPointer<QTcpSocket>(socket));
        if (m_lowDelay) {
            socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        }
    }
    RecordedRequest rec;
    rec.method = methodName(request.method());
    rec.path = request.url().path();
    rec.rawPath = request.url().path(QUrl::FullyEncoded);
    rec.query = request.query();
    rec.headers = request.headers();
    rec.body = request.body();
    // Logged before any fault or handler runs, so refused and dropped requests count too.
    m_log.append(rec);

    // A copy, so the handler stays valid even if it registers further routes while running. The
    // first match is taken, and on() prepends, so the latest route wins.
    FakeHandler handler = m_fallback;
    for (const auto &route : m_routes) {
        if (route.method != rec.method && route.method != QLatin1String("*")) {
            continue;
        }
        if (pathMatches(route.path, rec.path)) {
            handler = route.handler;
            break;
        }
    }
    int refusedStatus = 0;
    FakeReply reply;
    // Refusals are tried first and skip the handler. Only a request that was not refused can use
    // up a lost answer, and that happens after the handler has done its work.
    if (takeFault(rec, true, &refusedStatus)) {
        reply = FakeReply::json(QJsonObject{{QStringLiteral("error"), QStringLiteral("falha_simulada")}},
                                refusedStatus);
    } else {
        reply = handler(rec);
        if (takeFault(rec, false, nullptr)) {
            reply.dropConnection = true;
        }
    }
    // Emitted once the handler has run but before the answer goes out, so listeners already find
    // the request in the log.
    Q_EMIT requestReceived();

    if (reply.dropConnection) {
        socket->abort();
        return true;
    }
    if (reply.neverAnswer) {
        return true;
    }
    if (reply.trickleMs > 0 || reply.streamBytes > 0) {
        stream(socket, reply);
        return true;
    }
    // Shared because std::function needs a copyable callable while the responder can only be
    // moved. The copies also keep it alive until a held or delayed reply is sent.
    auto responder = std::make_shared<QHttpServerResponder>(makeResponder(request, socket));
    auto send = [responder, reply]() {
        responder->writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(reply.status));
        if (!reply.contentType.isEmpty()) {
            responder->writeHeader("Content-Type", reply.contentType);
        }
        for (const auto &h : reply.headers) {
            responder->writeHeader(h.first, h.second);
        }
        responder->writeHeader("Content-Length", QByteArray::number(reply.body.size()));
        responder->writeBody(reply.body);
    };
    // A held or delayed reply can outlive its connection, so the socket is checked again at the
    // moment of sending.
    QPointer<QTcpSocket> guard(socket);
    auto sendIfConnected = [guard, send]() {
        if (guard && guard->state() == QAbstractSocket::ConnectedState) {
            send();
        }
    };
    // Holding comes before the delay, so a held reply ignores delayMs and goes out as soon as it
    // is released. If several held patterns match, the one held first claims the reply.
    for (const QString &heldPath : m_heldPaths) {
        if (pathMatches(heldPath, rec.path)) {
            m_held.append(HeldReply{heldPath, rec, sendIfConnected});
            Q_EMIT replyHeld();
            return true;
        }
    }
    if (reply.delayMs > 0) {
        QTimer::singleShot(reply.delayMs, this, sendIfConnected);
    } else {
        send();
    }
    return true;
}

void FakeService::stream(QTcpSocket *socket, const FakeReply &reply) {
    // Trickling takes precedence when both modes are set, and its length is then that of the body.
    const qint64 total = reply.trickleMs > 0 ? reply.body.size() : reply.streamBytes;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " OK\r\nContent-Type: " + reply.contentType +
                      "\r\n";
    if (reply.announceLength) {
        head += "Content-Length: " + QByteArray::number(total) + "\r\n";
    } else {
        head += "Connection: close\r\n";
    }
    socket->write(head + "\r\n");
    // A small send buffer, so that what the count says was written is what the
    // client took, not what the loopback's self-tuning buffers absorbed.
    socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 64 * 1024);
    QPointer<QTcpSocket> guard(socket);
    auto written = std::make_shared<qint64>(0);
    if (reply.trickleMs > 0) {
        // The timer is a child of the socket and dies with it. The first byte leaves after one
        // full interval, so 3 bytes at 50 ms take about 150 ms.
        auto *timer = new QTimer(socket);
        const QByteArray body = reply.body;
        connect(timer, &QTimer::timeout, socket, [this, guard, timer, body, written]() {
            if (!guard || guard->state() != QAbstractSocket::ConnectedState || *written >= body.size()) {
                timer->stop();
                return;
            }
            guard->write(body.mid(*written, 1));
            ++*written;
            ++m_bytesStreamed;
        });
        timer->start(reply.trickleMs);
        return;
    }
    // Filler in chunks, a new one only once the connection has taken most of
    // the last: the client's reading sets the pace.
    static constexpr qint64 kChunk = 256 * 1024;
    const QByteArray chunk(kChunk, 'x');
    const bool closeAtEnd = !reply.announceLength;
    auto more = [this, guard, chunk, total, written, closeAtEnd]() {
        if (!guard || guard->state() != QAbstractSocket::ConnectedState) {
            return;
        }
        // Refills only while less than one chunk waits in the socket, which bounds memory whatever
        // the total. A total of 600 KiB goes out as 256, 256 and 88 KiB.
        while (*written < total && guard->bytesToWrite() < kChunk) {
            const qint64 n = std::min<qint64>(kChunk, total - *written);
            guard->write(chunk.constData(), n);
            *written += n;
            m_bytesStreamed += n;
        }
        // Without a Content-Length the client knows the end of the body only by the close, so the
        // connection is closed once everything is flushed.
        if (*written >= total && closeAtEnd && guard->bytesToWrite() == 0) {
            guard->disconnectFromHost();
        }
    };
    connect(socket, &QTcpSocket::bytesWritten, socket, more);
    // Writes the first chunk; from then on bytesWritten drives the refills.
    more();
}

bool FakeService::pathMatches(const QString &pattern, const QString &path) {
    const bool prefix = pattern.endsWith(QLatin1Char('*'));
    return prefix ? path.startsWith(pattern.chopped(1)) : path == pattern;
}

void FakeService::hold(const QString &path) {
    if (!m_heldPaths.contains(path)) {
        m_heldPaths.append(path);
    }
}

void FakeService::release(const QString &path) {
    // The hold is lifted before the waiting replies go out, so requests arriving from now on are
    // not held under this path.
    m_heldPaths.removeAll(path);
    while (releaseOne(path)) {
    }
}

bool FakeService::releaseOne(const QString &path, const std::function<bool(const RecordedRequest &)> &which) {
    for (qsizetype i = 0; i < m_held.size(); ++i) {
        // Compares with the pattern given to hold(), not the request's own path, so a prefix hold
        // is released by the same "*" string.
        if (m_held.at(i).heldPath == path && (!which || which(m_held.at(i).request))) {
            // Taken off the list before sending, so no reply can be sent twice. If the client has
            // disconnected, nothing is written but the reply still counts as released.
            const HeldReply reply = m_held.takeAt(i);
            reply.send();
            return true;
        }
    }
    return false;
}

QList<RecordedRequest> FakeService::held(const QString &path) const {
    QList<RecordedRequest> out;
    for (const HeldReply &reply : m_held) {
        if (reply.heldPath == path) {
            out.append(reply.request);
        }
    }
    return out;
}

void FakeService::dropAnswers(const QString &method, const QString &path, int count) {
    if (count > 0) {
        m_faults.append(Fault{method.toUpper(), path, 0, count});
    }
}

void FakeService::refuseNext(const QString &method, const QString &path, int status, int count) {
    // Status 0 marks a lost answer in Fault, so a refusal needs a positive status to stay distinct
    // from one.
    if (count > 0 && status > 0) {
        m_faults.append(Fault{method.toUpper(), path, status, count});
    }
}

int FakeService::answersToDrop(const QString &method, const QString &path) const {
    return faultsLeft(method, path, false);
}

int FakeService::requestsToRefuse(const QString &method, const QString &path) const {
    return faultsLeft(method, path, true);
}

int FakeService::faultsLeft(const QString &method, const QString &path, bool refusal) const {
    int n = 0;
    for (const Fault &fault : m_faults) {
        // The path is compared literally here, so a prefix fault is counted only when asked for
        // with its "*". Repeated calls add up: 2 and then 1 give 3.
        if (fault.method == method.toUpper() && fault.path == path && (fault.status != 0) == refusal) {
            n += fault.remaining;
        }
    }
    return n;
}

bool FakeService::takeFault(const RecordedRequest &request, bool refusal, int *status) {
    for (qsizetype i = 0; i < m_faults.size(); ++i) {
        Fault &fault = m_faults[i];
        if ((fault.status != 0) != refusal || fault.method != request.method || !pathMatches(fault.path, request.path)) {
            continue;
        }
        // Copied out before the fault may be removed below, which would leave the reference
        // dangling.
        if (status) {
            *status = fault.status;
        }
        if (--fault.remaining <= 0) {
            m_faults.removeAt(i);
        }
        return true;
    }
    return false;
}

// Empty because handleRequest() returns true on every path, so no request is left over for it.
void FakeService::missingHandler(const QHttpServerRequest &, QTcpSocket *) {}

}  // namespace qv::test
