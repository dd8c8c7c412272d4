#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QString>
#include <QTcpServer>

#include <memory>

namespace qv::test {

// A DVR's HTTP side on a loopback address and port of the test's choosing
// (port 80 by default, where the DVR answers): scripted answers per request
// target (path and query), 404 for the rest, and a log of every request seen.
class DvrHttpStandIn {
public:
    struct Answer {
        int status = 200;
        QByteArray contentType = QByteArrayLiteral("image/jpeg");
        QByteArray body;
        // Wait this long before answering.
        int delayMs = 0;
        // Accept the connection and never answer.
        bool silent = false;
        // Send the headers and only this many bytes of the body, then stall.
        int stallAfterBytes = -1;
    };
    struct Request {
        QString target;  // "/cgi-bin/snapshot.cgi?channel=1"
        QByteArray authorization;
    };

    DvrHttpStandIn();
    ~DvrHttpStandIn();
    DvrHttpStandIn(const DvrHttpStandIn &) = delete;
    DvrHttpStandIn &operator=(const DvrHttpStandIn &) = delete;

    // False when the address and port cannot be bound.
    bool listen(const QHostAddress &address, quint16 port = 80);
    QString errorString() const;

    void answer(const QString &target, Answer answer);
    const QList<Request> &requests() const { return m_requests; }
    QStringList targets() const;

    // A JPEG-looking body of exactly that many bytes (FF D8 FF then filler).
    static QByteArray jpegBytes(int size);

private:
    void serve(class QTcpSocket *socket);
    void respond(QTcpSocket *socket, const QString &target);

    std::unique_ptr<QTcpServer> m_server;
    QHash<QString, Answer> m_answers;
    QList<Request> m_requests;
};

}  // namespace qv::test
