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
    int delayMs = 0;          // answer after this many milliseconds
    bool dropConnection = false;  // close the connection without answering
    bool neverAnswer = false;     // keep the connection open, answer nothing

    static FakeReply json(const QJsonValue &value, int status = 200);
    static FakeReply text(const QByteArray &text, int status = 200,
                          const QByteArray &contentType = "text/plain");
    static FakeReply empty(int status);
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
    // Stops listening and drops open connections: later requests are refused.
    void stop();

    quint16 port() const { return m_port; }
    QString baseUrl() const;  // http(s)://127.0.0.1:<port>

    void on(const QString &method, const QString &path, FakeHandler handler);
    void on(const QString &method, const QString &path, FakeReply reply);
    // Answers for unmatched requests (default: 404 with a JSON error).
    void setFallback(FakeHandler handler) { m_fallback = std::move(handler); }

    const QList<RecordedRequest> &requests() const { return m_log; }
    QList<RecordedRequest> requestsTo(const QString &path) const;
    // The latest request of that method to that path; an empty record when none.
    RecordedRequest lastRequest(const QString &method, const QString &path) const;
    int count(const QString &method, const QString &path) const;
    void clearLog() { m_log.clear(); }

Q_SIGNALS:
    void requestReceived();

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    struct Route {
        QString method;
        QString path;
        FakeHandler handler;
    };
    QList<Route> m_routes;
    FakeHandler m_fallback;
    QList<RecordedRequest> m_log;
    QList<QPointer<QTcpSocket>> m_sockets;
    quint16 m_port = 0;
};

}  // namespace qv::test
