#pragma once

#include "utils/startup/single_instance_endpoint.h"

#include <QHostAddress>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>

class QTcpServer;
class QTcpSocket;

namespace qv {

// Asks the native background scanner to bring the window forward; raises when
// the channel cannot do it.
using BringToFrontChannel = std::function<QCoro::Task<>()>;

// Keeps one instance of the application per computer: the running instance
// holds a listener on 127.0.0.1; a later one asks it to come to the front.
class SingleInstanceGuard : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = kSingleInstanceDefaultPort;
    // The most a connection may send; a longer message is dropped and its connection closed.
    static constexpr qsizetype kMaxMessageBytes = 256;

    explicit SingleInstanceGuard(quint16 port = defaultPort(), QObject *parent = nullptr);
    // Listens on (and calls) another loopback address than 127.0.0.1; any
    // other address falls back to 127.0.0.1.
    SingleInstanceGuard(const QHostAddress &address, quint16 port, QObject *parent = nullptr);
    ~SingleInstanceGuard() override;

    // The port of the real application: QV_SINGLE_INSTANCE_PORT when set to a
    // valid port, else 45871.
    static quint16 defaultPort();
    // The address of the real application: QV_SINGLE_INSTANCE_ADDRESS when set
    // to an IPv4 loopback address (127.0.0.0/8), else 127.0.0.1.
    static QHostAddress defaultAddress();
    // The guard of this process (created on first use with the default port).
    static SingleInstanceGuard &process();

    quint16 port() const { return m_port; }
    QHostAddress address() const { return m_address; }
    bool isListening() const;

    // True when this process holds the listener (start-up goes on); false when
    // another instance was asked to come to the front (start-up stops).
    QCoro::Task<bool> ensureSingleInstanceOrExit();

    // Image names of the application's executable, in the order they are looked up.
    QStringList imageNames() const;

    // Brings this process's window to the front: the background scanner first,
    // the window manager when the scanner cannot.
    static QCoro::Task<> bringQuarvexWindowToFront();

    // Installs the background scanner's bring-to-front call in the state
    // container (empty: none, so the window manager is used).
    static void setBringToFrontChannel(BringToFrontChannel channel);

Q_SIGNALS:
    // A connection to the listener was read to its end and closed (after
    // bringing the window forward when it asked to).
    void connectionServed();

private:
    QCoro::Task<bool> tryBindSingleInstanceServer();
    QCoro::Task<bool> hasRunningAppProcess();
    QCoro::Task<> killGhostProcesses();
    QCoro::Task<> sendFocusMessage();

    void acceptPending();
    static QCoro::Task<> serveConnection(QPointer<SingleInstanceGuard> guard, QPointer<QTcpSocket> socket);
    static QCoro::Task<> handleConnection(QPointer<QTcpSocket> socket);

    QHostAddress m_address;
    quint16 m_port;
    QPointer<QTcpServer> m_server;
};

}  // namespace qv
