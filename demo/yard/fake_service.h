#pragma once

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QPair>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QStringList>
#include <QUrlQuery>

#include <functional>
#include <optional>

class QTcpSocket;

namespace qv::test {

// One request as the fake service received it.
struct RecordedRequest {
    QString method;
    QString path;    // decoded path, without the query
    QString rawPath; // path as sent (percent-encoded)
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    QJsonValue json() const;
};

// What a route answers.
struct FakeReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    QList<QPair<QByteArray, QByteArray>> headers;
    int delayMs = 0;          // answer after this many milliseconds (a slow reply; hold() decides an order)
    bool dropConnection = false;  // close the connection without answering
    bool neverAnswer = false;     // keep the connection open, answer nothing
    // A body that comes slowly or without end in sight, written straight to the
    // connection: one byte of `body` every trickleMs, or streamBytes of filler
    // written only as fast as the client takes them (so the test never holds
    // them). announceLength sends Content-Length; without it the body runs to
    // the end of the connection.
    int trickleMs = 0;
    qint64 streamBytes = 0;
    bool announceLength = true;

    static FakeReply json(const QJsonValue &value, int status = 200);
    static FakeReply text(const QByteArray &text, int status = 200,
                          const QByteArray &contentType = "text/plain");
    static FakeReply empty(int status);
    // A refusal as the service words it: {"error": message, "message": message}.
    static FakeReply refusal(int status, const QString &message);
};

using FakeHandler = std::function<FakeReply(const RecordedRequest &)>;

// A scripted HTTP service on 127.0.0.1 with a free port and a log of every
// request. Routes match method and path exactly, or a path prefix ending in "*".
class FakeService : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit FakeService(QObject *parent = nullptr);
    ~FakeService() override;

    // Starts listening (plain HTTP, or TLS when certificate and key are given).
    quint16 start();
    quint16 startTls(const QSslCertificate &certificate, const QSslKey &key);
    // Starts listening on another loopback address (ownLoopbackAddress() is
    // another origin than 127.0.0.1); baseUrl() then names that address.
    quint16 startOn(const QHostAddress &address);
    // Stops listening and drops open connections: later requests are refused.
    void stop();

    quint16 port() const { return m_port; }
    QString baseUrl() const;  // http(s)://127.0.0.1:<port>

    void on(const QString &method, const QString &path, FakeHandler handler);
    void on(const QString &method, const QString &path, FakeReply reply);
    // Answers for unmatched requests (default: 404 with a JSON error).
    void setFallback(FakeHandler handler) { m_fallback = std::move(handler); }

    // Answers go out as written, without Nagle's wait on the small last piece
    // of a reply (which, with the client's delayed acknowledgement, stalls
    // each request on a kept-alive connection some 40 ms). For benchmarks,
    // whose figure is the client's own time; the tests keep the stall.
    void answerWithoutDelay() { m_lowDelay = true; }

    // Held replies: while a path is held, the answers to its requests (of any
    // method; a path ending in "*" holds a prefix) wait until the test releases
    // them, so the test decides the order in which the client sees them.
    void hold(const QString &path);
    // Sends every reply held for the path, oldest first, and stops holding it.
    void release(const QString &path);
    // Sends one held reply (the oldest, or the oldest whose request matches)
    // and keeps holding the path; false when none was waiting.
    bool releaseOne(const QString &path, const std::function<bool(const RecordedRequest &)> &which = {});
    // The requests whose replies wait for the path, oldest first.
    QList<RecordedRequest> held(const QString &path) const;
    int heldCount(const QString &path) const { return static_cast<int>(held(path).size()); }

    // Lost answers: the next `count` requests of that method to that path (a
    // path ending in "*" is a prefix) reach their route as usual, so whatever
    // the route stores is stored, and then the connection is closed without an
    // answer: the client sees a failed request for work the service did. Each
    // call adds to what is still to drop for that method and path.
    void dropAnswers(const QString &method, const QString &path, int count = 1);
    // Refusals: the next `count` such requests are answered `status` with
    // {"error": "falha_simulada"} without reaching their route, so nothing is
    // stored. A refusal is taken before a lost answer of the same request.
    void refuseNext(const QString &method, const QString &path, int status = 500, int count = 1);
    // What is still to drop or refuse for that method and path.
    int answersToDrop(const QString &method, const QString &path) const;
    int requestsToRefuse(const QString &method, const QString &path) const;

    const QList<RecordedRequest> &requests() const { return m_log; }
    QList<RecordedRequest> requestsTo(const QString &path) const;
    QList<RecordedRequest> requestsTo(const QString &method, const QString &path) const;
    // The latest request of that method to that path; an empty record when none.
    RecordedRequest lastRequest(const QString &method, const QString &path) const;
    int count(const QString &method, const QString &path) const;
    void clearLog() { m_log.clear(); }
    // Body bytes of trickled and streamed answers written to connections so far.
    qint64 bytesStreamed() const { return m_bytesStreamed; }

Q_SIGNALS:
    void requestReceived();
    // A reply was put on hold (its request is the last one in held()).
    void replyHeld();

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    bool m_lowDelay = false;
    struct Route {
        QString method;
        QString path;
        FakeHandler handler;
    };
    struct Fault {
        QString method;
        QString path;
        int status = 0;  // 0: drop the answer; else refuse with this status
        int remaining = 0;
    };
    // The first pending fault of the kind that matches the request, spent by one.
    bool takeFault(const RecordedRequest &request, bool refusal, int *status);
    int faultsLeft(const QString &method, const QString &path, bool refusal) const;
    struct HeldReply {
        QString heldPath;  // the hold() it waits for
        RecordedRequest request;
        std::function<void()> send;
    };
    static bool pathMatches(const QString &pattern, const QString &path);

    QList<Route> m_routes;
    QStringList m_heldPaths;
    QList<HeldReply> m_held;
    QList<Fault> m_faults;
    FakeHandler m_fallback;
    QList<RecordedRequest> m_log;
    QList<QPointer<QTcpSocket>> m_sockets;
    void stream(QTcpSocket *socket, const FakeReply &reply);

    qint64 m_bytesStreamed = 0;
    quint16 m_port = 0;
    QHostAddress m_address = QHostAddress(QHostAddress::LocalHost);
};

}  // namespace qv::test
