#include "utils/startup/windows_single_instance_guard.h"

#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/errors/socket_error.h"
#include "core/platform/process_table.h"
#include "core/platform/window_manager.h"
#include "core/state/app_scope.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>

#include <qcoro/qcoroabstractsocket.h>

#include <coroutine>
#include <vector>

namespace qv {
namespace {

using namespace std::chrono_literals;

const QString kGhostImageNames[] = {QStringLiteral("Quarvex_.exe"), QStringLiteral("Quarvex.exe")};
constexpr auto kConnectTimeout = 700ms;
constexpr auto kRebindDelay = 350ms;
// The only message is "focus"; a peer that sends more than this is not one of ours.
constexpr qsizetype kMaxMessageBytes = SingleInstanceGuard::kMaxMessageBytes;

// The background scanner's call, installed while it is bound.
struct BringToFrontRoute {
    BringToFrontChannel channel;
};

BringToFrontChannel &channelSlot() { return AppScope::root().get<BringToFrontRoute>().channel; }

// Suspends until the socket has data, is no longer connected, or is destroyed.
// Resumes from the event loop, never from inside the socket's signal.
class SocketActivity {
public:
    explicit SocketActivity(QTcpSocket *socket) : m_socket(socket) {}

    bool await_ready() const noexcept {
        return !m_socket || m_socket->bytesAvailable() > 0 ||
               m_socket->state() != QAbstractSocket::ConnectedState;
    }

    void await_suspend(std::coroutine_handle<> handle) {
        auto wake = [this, handle]() {
            if (m_woken) {
                return;
            }
            m_woken = true;
            for (const auto &connection : m_connections) {
                QObject::disconnect(connection);
            }
            QMetaObject::invokeMethod(QCoreApplication::instance(), [handle]() { handle.resume(); },
                                      Qt::QueuedConnection);
        };
        QTcpSocket *socket = m_socket.data();
        m_connections.push_back(QObject::connect(socket, &QTcpSocket::readyRead, wake));
        m_connections.push_back(QObject::connect(socket, &QTcpSocket::disconnected, wake));
        m_connections.push_back(QObject::connect(socket, &QTcpSocket::errorOccurred, wake));
        m_connections.push_back(QObject::connect(socket, &QObject::destroyed, wake));
    }

    void await_resume() const noexcept {}

private:
    QPointer<QTcpSocket> m_socket;
    std::vector<QMetaObject::Connection> m_connections;
    bool m_woken = false;
};

// Everything the peer sent until it closed; nullopt on a failed connection or
// once the peer has sent more than the message limit (nothing beyond it is read).
QCoro::Task<std::optional<QByteArray>> readUntilClosed(QPointer<QTcpSocket> socket) {
    QByteArray bytes;
    auto readBounded = [&bytes, &socket]() {
        bytes += socket->read(kMaxMessageBytes + 1 - bytes.size());
        return bytes.size() <= kMaxMessageBytes;
    };
    while (socket) {
        if (!readBounded()) {
            co_return std::nullopt;
        }
        if (socket->state() != QAbstractSocket::ConnectedState) {
            break;
        }
        co_await SocketActivity(socket.data());
    }
    if (!socket || !readBounded()) {
        co_return std::nullopt;
    }
    const auto error = socket->error();
    if (error != QAbstractSocket::UnknownSocketError && error != QAbstractSocket::RemoteHostClosedError) {
        co_return std::nullopt;
    }
    co_return bytes;
}

// Strict UTF-8: malformed input (an incomplete sequence at the end included) gives nullopt.
std::optional<QString> decodeStrictUtf8(const QByteArray &bytes) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

bool isLoopbackV4(const QHostAddress &address) {
    return address.protocol() == QAbstractSocket::IPv4Protocol && address.isLoopback();
}

// Last part of a path split at "/" and "\", trimmed.
QString lastPathPart(const QString &path) {
    QString name = path;
    const qsizetype cut = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (cut >= 0) {
        name = name.mid(cut + 1);
    }
    return name.trimmed();
}

}  // namespace

SingleInstanceGuard::SingleInstanceGuard(quint16 port, QObject *parent)
    : SingleInstanceGuard(defaultAddress(), port, parent) {}

SingleInstanceGuard::SingleInstanceGuard(const QHostAddress &address, quint16 port, QObject *parent)
    : QObject(parent), m_address(isLoopbackV4(address) ? address : QHostAddress(QHostAddress::LocalHost)),
      m_port(port) {}

SingleInstanceGuard::~SingleInstanceGuard() = default;

quint16 SingleInstanceGuard::defaultPort() { return singleInstancePortFromEnvironment(); }

QHostAddress SingleInstanceGuard::defaultAddress() { return QHostAddress(singleInstanceIpv4FromEnvironment()); }

SingleInstanceGuard &SingleInstanceGuard::process() {
    // Deliberately process-wide and never destroyed: the listener that keeps
    // later instances out must stay open until the process ends, whatever
    // happens to the state container.
    static SingleInstanceGuard *guard = new SingleInstanceGuard(defaultAddress(), defaultPort());
    return *guard;
}

bool SingleInstanceGuard::isListening() const { return m_server && m_server->isListening(); }

QStringList SingleInstanceGuard::imageNames() const {
    QStringList names;
    const QString own = lastPathPart(QCoreApplication::applicationFilePath());
    if (!own.isEmpty()) {
        names.append(own);
    }
    for (const QString &name : kGhostImageNames) {
        if (!names.contains(name)) {
            names.append(name);
        }
    }
    return names;
}

// coroutine guard: not needed, the process's guard is never destroyed.
QCoro::Task<bool> SingleInstanceGuard::ensureSingleInstanceOrExit() {
    const bool bound = co_await tryBindSingleInstanceServer();
    if (bound) {
        co_return true;
    }
    QPointer<SingleInstanceGuard> self(this);
    const bool running = co_await hasRunningAppProcess();
    if (!self) {
        co_return false;
    }
    if (!running) {
        co_await killGhostProcesses();
        co_await Clock::current().sleep(kRebindDelay);
        if (!self) {
            co_return false;
        }
        const bool rebound = co_await tryBindSingleInstanceServer();
        if (rebound) {
            co_return true;
        }
    }
    if (!self) {
        co_return false;
    }
    co_await sendFocusMessage();
    co_return false;
}

QCoro::Task<bool> SingleInstanceGuard::tryBindSingleInstanceServer() {
    if (isListening()) {
        co_return true;
    }
    auto *server = new QTcpServer(this);
    if (!server->listen(m_address, m_port)) {
        // Any failure counts as the port being taken.
        delete server;
        co_return false;
    }
    m_server = server;
    connect(server, &QTcpServer::newConnection, this, &SingleInstanceGuard::acceptPending);
    acceptPending();
    co_return true;
}

QCoro::Task<bool> SingleInstanceGuard::hasRunningAppProcess() {
    const QStringList names = imageNames();
    for (const QString &name : names) {
        const bool found = co_await ProcessTable::instance().hasProcessWithImageName(name);
        if (found) {
            co_return true;
        }
    }
    co_return false;
}

QCoro::Task<> SingleInstanceGuard::killGhostProcesses() {
    for (const QString &name : kGhostImageNames) {
        co_await ProcessTable::instance().killByImageName(name);
    }
}

QCoro::Task<> SingleInstanceGuard::sendFocusMessage() {
    // Every failure here is ignored: the running instance may be gone or busy.
    try {
        QTcpSocket socket;
        const bool connected =
            co_await qCoro(socket).connectToHost(m_address, m_port, QIODevice::ReadWrite, kConnectTimeout);
        if (!connected) {
            co_return;
        }
        socket.write(QByteArrayLiteral("focus"));
        socket.flush();
        socket.disconnectFromHost();
        if (socket.state() != QAbstractSocket::UnconnectedState) {
            co_await qCoro(socket).waitForDisconnected(kConnectTimeout);
        }
    } catch (...) {
    }
}

void SingleInstanceGuard::acceptPending() {
    while (m_server && m_server->hasPendingConnections()) {
        QTcpSocket *socket = m_server->nextPendingConnection();
        if (socket) {
            // Qt buffers no more than the message limit (and one byte to notice a longer one).
            socket->setReadBufferSize(kMaxMessageBytes + 1);
            // Each connection is served by its own task; a silent peer holds up only itself.
            spawn(serveConnection(QPointer<SingleInstanceGuard>(this), QPointer<QTcpSocket>(socket)));
        }
    }
}

// coroutine guard: not needed, the guard is a QPointer checked before it is used.
QCoro::Task<> SingleInstanceGuard::serveConnection(QPointer<SingleInstanceGuard> guard, QPointer<QTcpSocket> socket) {
    co_await handleConnection(std::move(socket));
    if (guard) {
        Q_EMIT guard->connectionServed();
    }
}

// coroutine guard: not needed, the process's guard is never destroyed.
QCoro::Task<> SingleInstanceGuard::handleConnection(QPointer<QTcpSocket> socket) {
    // Failures end this connection silently; the close is still attempted.
    try {
        const std::optional<QByteArray> bytes = co_await readUntilClosed(socket);
        std::optional<QString> text;
        if (bytes) {
            text = decodeStrictUtf8(*bytes);
        }
        if (text && text->trimmed().toLower().startsWith(QLatin1String("focus"))) {
            co_await bringQuarvexWindowToFront();
        }
    } catch (...) {
    }
    if (socket) {
        socket->close();
        socket->deleteLater();
    }
}

void SingleInstanceGuard::setBringToFrontChannel(BringToFrontChannel channel) {
    channelSlot() = std::move(channel);
}

QCoro::Task<> SingleInstanceGuard::bringQuarvexWindowToFront() {
    bool viaScanner = false;
    try {
        const BringToFrontChannel channel = channelSlot();
        if (channel) {
            co_await channel();
            viaScanner = true;
        }
    } catch (...) {
    }
    if (viaScanner) {
        co_return;
    }
    // The first step that fails ends the fallback.
    try {
        WindowManager *manager = WindowManager::instance();
        if (!manager) {
            co_return;
        }
        co_await manager->ensureInitialized();
        co_await manager->show();
        co_await manager->restore();
        co_await manager->focus();
    } catch (...) {
    }
}

}  // namespace qv
