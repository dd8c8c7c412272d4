#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTcpServer>
#include <QTemporaryDir>

#include <memory>
#include <optional>

namespace qv::test {

// A CUPS server of the test's own on a loopback port: its configuration,
// spool, printcap and logs in a temporary folder under /tmp, started as a child and ended by its
// pid. Nothing reaches a system printer. Queues are raw and their device is a
// loopback socket the test listens on (RawQueueListener).
class PrivateCupsd {
public:
    PrivateCupsd();
    ~PrivateCupsd();
    PrivateCupsd(const PrivateCupsd &) = delete;
    PrivateCupsd &operator=(const PrivateCupsd &) = delete;

    // Writes the configuration and starts cupsd; false (with reason()) when
    // cupsd or lpadmin is missing or the server does not come up, so the test
    // can skip.
    bool start();
    QString reason() const { return m_reason; }

    // "127.0.0.1:<port>", what the CUPS client takes as its server.
    QString server() const;
    quint16 port() const { return m_port; }

    // Adds an enabled raw queue whose device is socket://127.0.0.1:<port>.
    bool addRawQueue(const QString &name, quint16 devicePort);

    // The server's error log (for failure messages).
    QString errorLog() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_reason;
};

// The loopback listener behind a raw queue: keeps every byte the socket
// backend delivers, connection after connection.
class RawQueueListener {
public:
    RawQueueListener();
    quint16 port() const { return m_server.serverPort(); }
    // Processes events until `size` bytes arrived and the backend closed its
    // connection, or the time runs out; returns what arrived.
    QByteArray waitForBytes(qsizetype size, int timeoutMs = 30000);
    QByteArray received() const { return m_received; }

private:
    QTcpServer m_server;
    QByteArray m_received;
    int m_open = 0;
};

}  // namespace qv::test
