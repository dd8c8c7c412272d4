/*
 * Plays a small HTTP server on a QTcpServer, so that a test can script what a client gets back and
 * inspect what it sent. Each accepted socket collects bytes until a whole request is there; the
 * request is then logged, matched to an answer by its method and path, and answered at once or
 * parked. The script tables, the log and the parked answers belong to the object and are shared by
 * its connections. The code does its work in socket signals, so a Qt event loop (or Qt's blocking
 * waits) must run for requests to be served.
 */
#include "stand_in_time_clock_web.h"

#include <QJsonDocument>
#include <QPointer>
#include <QTcpSocket>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#endif

namespace qv::test {

namespace {

// The method's case does not matter, the path's does: "get" and "/api/login" give "GET
// /api/login".
QString webStandInKey(const QString &method, const QString &path) { return method.toUpper() + QLatin1Char(' ') + path; }

// Answers are looked up without the query: "/download_eventos?x=1" finds what was set for
// "/download_eventos".
QString webStandInPath(const QString &target) {
    const qsizetype query = target.indexOf(u'?');
    return query < 0 ? target : target.left(query);
}

QByteArray webStandInReason(int status) {
    switch (status) {
    case 200: return QByteArrayLiteral("OK");
    case 401: return QByteArrayLiteral("Unauthorized");
    case 404: return QByteArrayLiteral("Not Found");
    default: return QByteArrayLiteral("Status");
    }
}

}  // namespace

// A body that is not JSON, or whose top level is an array, gives an empty object.
QJsonObject StandInTimeClockWeb::Request::json() const { return QJsonDocument::fromJson(body).object(); }

StandInTimeClockWeb::StandInTimeClockWeb() : m_server(std::make_unique<QTcpServer>()) {
    // The defaults go in through answer() like a test's own, so a later answer() for the same key
    // replaces them.
    answer(QStringLiteral("POST"), QStringLiteral("/api/logout"), json(QJsonObject{}));
    answer(QStringLiteral("POST"), QStringLiteral("/api/login"),
           json(QJsonObject{{QStringLiteral("token"), QStringLiteral("T")}}));
    answer(QStringLiteral("GET"), QStringLiteral("/download_eventos"), text(QByteArray()));
    QObject::connect(m_server.get(), &QTcpServer::newConnection, m_server.get(), [this] {
        // Takes every connection waiting; nextPendingConnection() returns null when none is left.
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            ++m_connections;
            serve(socket);
        }
    });
}

StandInTimeClockWeb::~StandInTimeClockWeb() = default;

bool StandInTimeClockWeb::listen(const QHostAddress &address, quint16 port) { return m_server->listen(address, port); }

QString StandInTimeClockWeb::errorString() const { return m_server->errorString(); }

QString StandInTimeClockWeb::host() const { return m_server->serverAddress().toString(); }

void StandInTimeClockWeb::answer(const QString &method, const QString &path, Answer reply) {
    m_answers.insert(webStandInKey(method, path), std::move(reply));
}

void StandInTimeClockWeb::answerOnce(const QString &method, const QString &path, Answer reply) {
    m_once[webStandInKey(method, path)].append(std::move(reply));
}

// A handler outranks the standing answer of the same key, whichever was set first, but queued
// one-time answers still go before it.
void StandInTimeClockWeb::answerWith(const QString &method, const QString &path,
                                     std::function<Answer(const Request &)> handler) {
    m_handlers.insert(webStandInKey(method, path), std::move(handler));
}

StandInTimeClockWeb::Answer StandInTimeClockWeb::json(const QJsonObject &body, int status) {
    Answer reply;
    reply.status = status;
    reply.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    return reply;
}

StandInTimeClockWeb::Answer StandInTimeClockWeb::text(const QByteArray &body, int status,
                                                      const QByteArray &contentType) {
    Answer reply;
    reply.status = status;
    reply.contentType = contentType;
    reply.body = body;
    return reply;
}

StandInTimeClockWeb::Answer StandInTimeClockWeb::empty(int status) { return text(QByteArray(), status); }

StandInTimeClockWeb::Answer StandInTimeClockWeb::resetConnection() {
    Answer reply;
    reply.reset = true;
    return reply;
}

void StandInTimeClockWeb::hold(const QString &method, const QString &path) {
    m_heldKeys.append(webStandInKey(method, path));
}

void StandInTimeClockWeb::release(const QString &method, const QString &path) {
    const QString key = webStandInKey(method, path);
    // Holding ends and the parked entries leave m_held before the first one is sent, so both lists
    // are already up to date while the answers go out.
    m_heldKeys.removeAll(key);
    QList<Held> waiting;
    for (qsizetype i = 0; i < m_held.size();) {
        if (m_held.at(i).key == key) {
            // takeAt() moves the next entry into this index, so i advances only when nothing was
            // taken.
            waiting.append(m_held.takeAt(i));
        } else {
            ++i;
        }
    }
    for (const Held &held : waiting) {
        held.send();
    }
}

QStringList StandInTimeClockWeb::lines() const {
    QStringList out;
    for (const Request &request : m_requests) {
        out.append(request.line());
    }
    return out;
}

int StandInTimeClockWeb::count(const QString &method, const QString &path) const {
    int n = 0;
    for (const Request &request : m_requests) {
        // The query is ignored here, while lines() keeps it.
        if (request.method == method.toUpper() && webStandInPath(request.target) == path) {
            ++n;
        }
    }
    return n;
}

StandInTimeClockWeb::Answer StandInTimeClockWeb::answerFor(const Request &request) {
    const QString key = webStandInKey(request.method, webStandInPath(request.target));
    // A used-up queue stays in the hash as an empty list; the isEmpty() test lets the key fall
    // through to its handler or standing answer.
    if (auto once = m_once.find(key); once != m_once.end() && !once->isEmpty()) {
        return once->takeFirst();
    }
    if (const auto handler = m_handlers.constFind(key); handler != m_handlers.constEnd()) {
        return (*handler)(request);
    }
    if (const auto found = m_answers.constFind(key); found != m_answers.constEnd()) {
        return *found;
    }
    return json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Not Found")}}, 404);
}

void StandInTimeClockWeb::serve(QTcpSocket *socket) {
    socket->setParent(m_server.get());
    // Shared with the readyRead handler, so a request arriving in pieces keeps its earlier bytes
    // between signals.
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        // One connection may carry several requests, one after another.
        for (;;) {
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0) {
                return;
            }
            const QList<QByteArray> headLines = buffer->left(end).split('\n');
            // The head is split at line feeds, so trimmed() removes the carriage return left at
            // the end. value() yields an empty string when a part is missing.
            const QList<QByteArray> requestLine = headLines.value(0).trimmed().split(' ');
            Request request;
            request.method = QString::fromLatin1(requestLine.value(0)).toUpper();
            request.target = QString::fromLatin1(requestLine.value(1));
            qsizetype length = 0;
            for (const QByteArray &line : headLines.mid(1)) {
                const qsizetype colon = line.indexOf(':');
                if (colon <= 0) {
                    continue;
                }
                const QByteArray name = line.left(colon).trimmed().toLower();
                const QByteArray value = line.mid(colon + 1).trimmed();
                if (name == "authorization") {
                    request.authorization = value;
                } else if (name == "cookie") {
                    request.cookie = value;
                } else if (name == "accept") {
                    request.accept = value;
                } else if (name == "content-type") {
                    request.contentType = value;
                } else if (name == "content-length") {
                    // Without this header, or with a value that is not a number, the length is 0
                    // and the request has no body.
                    length = value.toLongLong();
                }
            }
            // The 4 is the blank line's "\r\n\r\n". With the head ending at 100 and a length of
            // 20, 124 bytes are needed; until then the buffer stays untouched and the head is
            // parsed again on the next signal.
            if (buffer->size() < end + 4 + length) {
                return;
            }
            request.body = buffer->mid(end + 4, length);
            // Only this request's bytes go; what follows them is the start of the next one, which
            // the loop tries at once.
            buffer->remove(0, end + 4 + length);
            m_requests.append(request);
            respond(socket, request);
        }
    });
}

void StandInTimeClockWeb::respond(QTcpSocket *socket, const Request &request) {
    // The answer is chosen on arrival, even for a held request: a one-time answer is used up now,
    // and a later answer() does not change what release() sends.
    const Answer reply = answerFor(request);
    // A held answer may be sent long after the client has gone. The QPointer turns null when the
    // socket is deleted, and the lambda then does nothing.
    QPointer<QTcpSocket> guard(socket);
    const auto send = [guard, reply] {
        if (!guard || reply.silent) {
            return;
        }
        if (reply.reset) {
#ifdef Q_OS_UNIX
            // A zero linger makes the close an RST, as the firmware does.
            const struct linger now {1, 0};
            ::setsockopt(static_cast<int>(guard->socketDescriptor()), SOL_SOCKET, SO_LINGER, &now, sizeof now);
#endif
            guard->abort();
            return;
        }
        const QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + webStandInReason(reply.status) +
                                "\r\nContent-Type: " + reply.contentType +
                                "\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
                                "\r\nConnection: close\r\n\r\n";
        guard->write(head + reply.body);
        // Closes only after the pending bytes are written, unlike abort() above, which drops them.
        guard->disconnectFromHost();
    };
    const QString key = webStandInKey(request.method, webStandInPath(request.target));
    // A silent answer is parked too and counts in heldCount() until its release, which then writes
    // nothing.
    if (m_heldKeys.contains(key)) {
        m_held.append(Held{key, send});
        return;
    }
    send();
}

}  // namespace qv::test
