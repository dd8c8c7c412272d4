/*
 * Answers HTTP requests over plain TCP sockets from a table of scripted replies, logging each
 * request before answering it. A new connection goes to serve(), which gathers bytes until the
 * header block is complete; respond() then looks up the target and sends, delays, stalls or
 * withholds the reply. The table is read at that moment, so an answer has to be registered before
 * its request arrives.
 */
#include "dvr_http_stand_in.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace qv::test {

DvrHttpStandIn::DvrHttpStandIn() : m_server(std::make_unique<QTcpServer>()) {
    QObject::connect(m_server.get(), &QTcpServer::newConnection, m_server.get(), [this] {
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            serve(socket);
        }
    });
}

DvrHttpStandIn::~DvrHttpStandIn() = default;

bool DvrHttpStandIn::listen(const QHostAddress &address, quint16 port) { return m_server->listen(address, port); }

QString DvrHttpStandIn::errorString() const { return m_server->errorString(); }

void DvrHttpStandIn::answer(const QString &target, Answer answer) { m_answers.insert(target, std::move(answer)); }

QStringList DvrHttpStandIn::targets() const {
    QStringList out;
    for (const Request &request : m_requests) {
        out.append(request.target);
    }
    return out;
}

QByteArray DvrHttpStandIn::jpegBytes(int size) {
    QByteArray bytes(size, 'j');
    const char marker[] = {'\xFF', '\xD8', '\xFF'};
    // Sizes below three get a cut marker: jpegBytes(2) is FF D8.
    for (int i = 0; i < size && i < 3; ++i) {
        bytes[i] = marker[i];
    }
    return bytes;
}

void DvrHttpStandIn::serve(QTcpSocket *socket) {
    socket->setParent(m_server.get());
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        // The buffer keeps the finished header block, so this marks the request as already
        // handled: later bytes are drained, and one connection logs and answers one request.
        if (buffer->contains("\r\n\r\n")) {
            socket->readAll();
            return;
        }
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0) {
            return;
        }
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        // Splitting on '\n' leaves a '\r' that trimmed() removes; value() yields an empty target
        // for a malformed line instead of failing.
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        Request request;
        request.target = QString::fromLatin1(requestLine.value(1));
        for (const QByteArray &line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).trimmed().toLower() == "authorization") {
                request.authorization = line.mid(colon + 1).trimmed();
            }
        }
        m_requests.append(request);
        respond(socket, request.target);
    });
}

void DvrHttpStandIn::respond(QTcpSocket *socket, const QString &target) {
    const auto found = m_answers.constFind(target);
    Answer reply;
    if (found != m_answers.constEnd()) {
        reply = *found;
    } else {
        reply.status = 404;
        reply.contentType = QByteArrayLiteral("text/html");
        reply.body = QByteArrayLiteral("<html><body>404 Not Found</body></html>");
    }
    if (reply.silent) {
        return;
    }
    // The socket deletes itself after disconnecting, so the reply holds a guarded pointer.
    QPointer<QTcpSocket> guard(socket);
    const auto send = [guard, reply] {
        if (!guard) {
            return;
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + (reply.status == 200 ? " OK" : " Erro") +
                          "\r\nContent-Type: " + reply.contentType +
                          "\r\nContent-Length: " + QByteArray::number(reply.body.size()) +
                          "\r\nConnection: close\r\n\r\n";
        // Content-Length above still announces the whole body, so the client keeps waiting: with a
        // 1000-byte body and a value of 10, it gets 10 bytes and an open connection. Zero sends
        // the headers alone.
        if (reply.stallAfterBytes >= 0) {
            guard->write(head + reply.body.left(reply.stallAfterBytes));
            return;
        }
        guard->write(head + reply.body);
        guard->disconnectFromHost();
    };
    if (reply.delayMs > 0) {
        QTimer::singleShot(reply.delayMs, socket, send);
    } else {
        send();
    }
}

}  // namespace qv::test
