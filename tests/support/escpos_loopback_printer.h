#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <sys/socket.h>

namespace qv::test {

// A network receipt printer on a loopback address (127.0.0.1 unless given,
// e.g. ownLoopbackAddress()): keeps what each connection sent. With
// resetAfter set, the connection is reset (RST, not a close) once that many
// bytes arrived.
class LoopbackEscPosPrinter {
public:
    qsizetype resetAfter = -1;

    explicit LoopbackEscPosPrinter(const QHostAddress &address = QHostAddress::LocalHost) {
        m_server.listen(address, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++m_connections;
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
                    read(socket);
                    ++m_closed;
                    socket->deleteLater();
                });
            }
        });
    }

    quint16 port() const { return m_server.serverPort(); }
    QHostAddress address() const { return m_server.serverAddress(); }
    QByteArray received() const { return m_received; }
    int connections() const { return m_connections; }
    int closed() const { return m_closed; }

private:
    void read(QTcpSocket *socket) {
        if (m_reset) {
            return;
        }
        m_received += socket->readAll();
        if (resetAfter >= 0 && m_received.size() >= resetAfter) {
            m_reset = true;
            linger hard{1, 0};
            ::setsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
            socket->abort();
        }
    }

    QTcpServer m_server;
    QByteArray m_received;
    int m_connections = 0;
    int m_closed = 0;
    bool m_reset = false;
};

// The text lines (one byte a character, as the printer's code page has them)
// of a roll receipt's stream as a printer received it, trimmed, its commands
// left out (a line's text is what follows its last command), a no-break space
// read as a space.
inline QStringList printedTextLines(const QByteArray &stream) {
    QStringList out;
    for (const QByteArray &raw : stream.split('\n')) {
        QByteArray line;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            const uchar c = static_cast<uchar>(raw.at(i));
            if (c == 0x1B || c == 0x1D) {
                line.clear();
                i += 2;
                continue;
            }
            line.append(static_cast<char>(c));
        }
        out.append(QString::fromLatin1(line).replace(QChar(0x00A0), u' ').trimmed());
    }
    return out;
}

// A port to give with ownRefusingIp() (loopback_address.h), where nothing
// listens: connections are refused. A network receipt printer's usual port.
inline quint16 refusedLoopbackPort() { return 9100; }

}  // namespace qv::test
