#pragma once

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
    static constexpr quint16 kDefaultPort = 45871;

    explicit SingleInstanceGuard(quint16 port = defaultPort(), QObject *parent = nullptr);
    ~SingleInstanceGuard() override;

    // The port of the real application: QV_SINGLE_INSTANCE_PORT when set to a
    // valid port, else 45871.
    static quint16 defaultPort();
    // The guard of this process (created on first use with the default port).
    static SingleInstanceGuard &process();

    quint16 port() const { return m_port; }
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

private:
    QCoro::Task<bool> tryBindSingleInstanceServer();
    QCoro::Task<bool> hasRunningAppProcess();
    QCoro::Task<> killGhostProcesses();
    QCoro::Task<> sendFocusMessage();

    void acceptPending();
    static QCoro::Task<> handleConnection(QPointer<QTcpSocket> socket);

    quint16 m_port;
    QPointer<QTcpServer> m_server;
};

}  // namespace qv
