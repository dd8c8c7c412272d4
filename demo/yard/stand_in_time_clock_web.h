#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTcpServer>

#include <functional>
#include <memory>

class QTcpSocket;

namespace qv::test {

// The web panel of an Evo time clock on a loopback address (port 80, where the
// device answers): scripted answers per method and path, a log of every
// request, and answers held back until the test lets them go.
//
// Out of the box it behaves as a clock with an empty time-record file:
// POST /api/logout 200 {}, POST /api/login 200 {"token": "T"},
// GET /download_eventos 200 with an empty text; every other request 404.
class StandInTimeClockWeb {
public:
    struct Answer {
        int status = 200;
        QByteArray contentType = QByteArrayLiteral("application/json");
        QByteArray body;
        // Reset the connection (RST) instead of answering.
        bool reset = false;
        // Accept the request and never answer.
        bool silent = false;
    };
    struct Request {
        QString method;
        QString target;  // path and query as sent
        QByteArray authorization;
        QByteArray cookie;
        QByteArray accept;
        QByteArray contentType;
        QByteArray body;

        // "GET /download_eventos"
        QString line() const { return method + QLatin1Char(' ') + target; }
        QJsonObject json() const;
    };

    StandInTimeClockWeb();
    ~StandInTimeClockWeb();
    StandInTimeClockWeb(const StandInTimeClockWeb &) = delete;
    StandInTimeClockWeb &operator=(const StandInTimeClockWeb &) = delete;

    // False when the address and port cannot be bound.
    bool listen(const QHostAddress &address, quint16 port = 80);
    QString errorString() const;
    // The address listened on, as a device record's host.
    QString host() const;

    // The standing answer of a method and path (replaces the one before).
    void answer(const QString &method, const QString &path, Answer answer);
    // An answer for the next such request only; queued ones go first, in order.
    void answerOnce(const QString &method, const QString &path, Answer answer);
    // Or an answer computed from the request.
    void answerWith(const QString &method, const QString &path, std::function<Answer(const Request &)> handler);

    static Answer json(const QJsonObject &body, int status = 200);
    static Answer text(const QByteArray &body, int status = 200,
                       const QByteArray &contentType = QByteArrayLiteral("text/plain"));
    static Answer empty(int status);
    static Answer resetConnection();

    // While a method and path are held, their answers wait for release().
    void hold(const QString &method, const QString &path);
    // Sends the held answers, oldest first, and stops holding.
    void release(const QString &method, const QString &path);
    int heldCount() const { return static_cast<int>(m_held.size()); }

    const QList<Request> &requests() const { return m_requests; }
    // "METHOD target" of every request, in order.
    QStringList lines() const;
    int count(const QString &method, const QString &path) const;
    void clearLog() { m_requests.clear(); }
    // Connections accepted so far.
    int connections() const { return m_connections; }

private:
    struct Held {
        QString key;
        std::function<void()> send;
    };
    void serve(QTcpSocket *socket);
    void respond(QTcpSocket *socket, const Request &request);
    Answer answerFor(const Request &request);

    std::unique_ptr<QTcpServer> m_server;
    QHash<QString, Answer> m_answers;
    QHash<QString, QList<Answer>> m_once;
    QHash<QString, std::function<Answer(const Request &)>> m_handlers;
    QStringList m_heldKeys;
    QList<Held> m_held;
    QList<Request> m_requests;
    int m_connections = 0;
};

}  // namespace qv::test
