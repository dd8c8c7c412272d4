#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <sys/socket.h>

#include <algorithm>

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

// The text lines of a roll receipt's stream as they land on the paper's
// columns: a line the printer centres (ESC a 1) gets the (columns - length) / 2
// spaces it is moved by, trailing spaces are dropped, a blank line stays. The
// commands are read by their lengths, so raster images and the printer's own
// QR codes are stepped over and print no line of text; the paper cuts are left
// out.
inline QStringList paperTextLines(const QByteArray &stream, int columns) {
    QStringList out;
    QByteArray line;
    bool text = false;  // a text line is open (after a line's commands)
    int align = 0;
    const auto byteAt = [&](qsizetype at) { return at < stream.size() ? static_cast<uchar>(stream.at(at)) : 0; };
    for (qsizetype i = 0; i < stream.size();) {
        const uchar c = byteAt(i);
        if (c == 0x1B) {
            const uchar command = byteAt(i + 1);
            if (command == '@') {
                i += 2;
            } else {
                if (command == 'a') {
                    align = byteAt(i + 2);
                }
                text = true;
                i += 3;
            }
        } else if (c == 0x1D && byteAt(i + 1) == 'v') {
            // GS v 0 m xL xH yL yH, then the image's bytes.
            const qsizetype rowBytes = byteAt(i + 4) | (byteAt(i + 5) << 8);
            const qsizetype height = byteAt(i + 6) | (byteAt(i + 7) << 8);
            i += 8 + rowBytes * height;
            text = false;
        } else if (c == 0x1D && byteAt(i + 1) == '(') {
            // GS ( k pL pH, then pL + 256 pH bytes.
            i += 5 + (byteAt(i + 3) | (byteAt(i + 4) << 8));
            text = false;
        } else if (c == 0x1D && byteAt(i + 1) == 'V') {
            i += 4;
        } else if (c == 0x1D) {
            text = true;
            i += 3;
        } else if (c == '\n') {
            if (text || !line.isEmpty()) {
                QString printed = QString::fromLatin1(line).replace(QChar(0x00A0), u' ');
                while (printed.endsWith(u' ')) {
                    printed.chop(1);
                }
                if (align == 1) {
                    const QString trimmed = printed.trimmed();
                    printed = trimmed.isEmpty() ? QString()
                                                : QString(std::max<qsizetype>(0, (columns - trimmed.size()) / 2), u' ') +
                                                      trimmed;
                }
                out.append(printed);
            }
            line.clear();
            text = false;
            ++i;
        } else {
            line.append(static_cast<char>(c));
            ++i;
        }
    }
    return out;
}

// The raster images (GS v 0) of a roll receipt's stream, in the order they
// print, as pictures: a printed dot black, the rest white.
inline QList<QImage> paperRasterImages(const QByteArray &stream) {
    QList<QImage> out;
    const QByteArray command("\x1D\x76\x30", 3);
    for (qsizetype at = stream.indexOf(command); at >= 0 && at + 8 <= stream.size();
         at = stream.indexOf(command, at + 8)) {
        const auto byteAt = [&](qsizetype i) { return static_cast<uchar>(stream.at(i)); };
        const int rowBytes = byteAt(at + 4) | (byteAt(at + 5) << 8);
        const int height = byteAt(at + 6) | (byteAt(at + 7) << 8);
        if (at + 8 + qsizetype(rowBytes) * height > stream.size()) {
            break;
        }
        QImage image(rowBytes * 8, height, QImage::Format_RGB32);
        image.fill(Qt::white);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < rowBytes * 8; ++x) {
                if (byteAt(at + 8 + qsizetype(y) * rowBytes + x / 8) & (0x80 >> (x % 8))) {
                    image.setPixel(x, y, qRgb(0, 0, 0));
                }
            }
        }
        out.append(image);
        at += qsizetype(rowBytes) * height;
    }
    return out;
}

// A port to give with ownRefusingIp() (loopback_address.h), where nothing
// listens: connections are refused. A network receipt printer's usual port.
inline quint16 refusedLoopbackPort() { return 9100; }

}  // namespace qv::test
