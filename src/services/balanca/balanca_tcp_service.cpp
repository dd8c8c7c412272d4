/*
 * Searches the network for a scale by connecting to several hosts and ports at once, polling each
 * and reading the answer until it holds a weight. descobrir takes the hosts from hostsCandidatos,
 * starts one sondar task per host and port, then awaits them and sorts the findings. Inside sondar
 * a BalancaTcpSonda runs on socket and timer signals; whichever first leads to finish() fixes the
 * result, and later signals change nothing.
 */
#include "services/balanca/balanca_tcp_service.h"

#include "core/clock/clock.h"
#include "services/balanca/balanca_parser.h"
#include "services/dvr/intelbras_dvr_service.h"

#include <QAbstractSocket>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QTcpSocket>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace qv {
namespace {

// One probe of one host and port: its socket, its three time limits and the
// text received so far. Ends once, with finished().
class BalancaTcpSonda final : public QObject {
    Q_OBJECT
public:
    BalancaTcpSonda(QString host, int porta, BalancaProtocolo protocolo)
        : m_host(std::move(host)), m_porta(porta), m_protocolo(protocolo) {}

    bool isDone() const { return m_done; }
    bool found() const { return m_found; }

    void start() {
        m_socket = new QTcpSocket(this);
        m_limite = new ClockTimer(this);
        m_limite->setSingleShot(true);
        connect(m_limite, &ClockTimer::timeout, this, [this] { finish(false); });
        // The overall limit runs from here, beside a connection limit and a wait that starts on
        // connecting. Connected after 100 ms, the wait ends the probe at 900 ms; connected after
        // 300 ms, it would end at 1100 ms, so this limit cuts in at 950 ms.
        m_limite->start(BalancaTcpService::kLimiteSonda);

        m_conexao = new ClockTimer(this);
        m_conexao->setSingleShot(true);
        connect(m_conexao, &ClockTimer::timeout, this, [this] { finish(false); });
        m_espera = new ClockTimer(this);
        m_espera->setSingleShot(true);
        connect(m_espera, &ClockTimer::timeout, this, [this] { finish(false); });

        connect(m_socket, &QTcpSocket::connected, this, &BalancaTcpSonda::onConnected);
        connect(m_socket, &QTcpSocket::readyRead, this, &BalancaTcpSonda::onReadyRead);
        connect(m_socket, &QAbstractSocket::errorOccurred, this, &BalancaTcpSonda::onError);
        m_conexao->start(BalancaTcpService::kTimeoutConexao);
        // Checked after the socket and timers exist, since finish() uses them all. The cast to
        // quint16 below would turn 65537 into port 1.
        if (m_porta <= 0 || m_porta > 65535) {
            finish(false);
            return;
        }
        m_socket->connectToHost(m_host, static_cast<quint16>(m_porta));
    }

Q_SIGNALS:
    void finished();

private:
    void onConnected() {
        if (m_done) {
            return;
        }
        m_conexao->stop();
        m_connected = true;
        m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        m_espera->start(BalancaTcpService::kEsperaPeso);
        // The poll; a failure to send it is of no consequence.
        m_socket->write(QByteArrayLiteral("W\r\n"));
    }

    void onReadyRead() {
        if (m_done) {
            return;
        }
        m_buffer += QString::fromUtf8(m_socket->readAll());
        static const QRegularExpression kFimDeLinha(QStringLiteral("[\\r\\n]+"));
        for (const QString &piece : m_buffer.split(kFimDeLinha)) {
            if (BalancaParser::extrairPeso(piece, m_protocolo)) {
                finish(true);
                return;
            }
        }
        // The whole text, line breaks included, is tried when no piece gave a weight. Up to 8
        // characters the probe keeps listening instead; if the other side closes, onError tries
        // even a short text.
        if (m_buffer.size() > 8 && BalancaParser::extrairPeso(m_buffer, m_protocolo)) {
            finish(true);
        }
    }

    void onError(QAbstractSocket::SocketError error) {
        if (m_done) {
            return;
        }
        // The end of the stream after connecting: the whole text decides.
        if (error == QAbstractSocket::RemoteHostClosedError && m_connected) {
            m_buffer += QString::fromUtf8(m_socket->readAll());
            finish(BalancaParser::extrairPeso(m_buffer, m_protocolo).has_value());
            return;
        }
        finish(false);
    }

    void finish(bool found) {
        if (m_done) {
            return;
        }
        // Set first, so that a handler called by abort() returns at once and finished() goes out
        // once.
        m_done = true;
        m_found = found;
        m_limite->stop();
        m_conexao->stop();
        m_espera->stop();
        m_socket->abort();
        Q_EMIT finished();
    }

    QString m_host;
    int m_porta = 0;
    BalancaProtocolo m_protocolo;
    QTcpSocket *m_socket = nullptr;
    ClockTimer *m_limite = nullptr;
    ClockTimer *m_conexao = nullptr;
    ClockTimer *m_espera = nullptr;
    QString m_buffer;
    bool m_connected = false;
    bool m_done = false;
    bool m_found = false;
};

// finished() can resume sondar from inside finish(), so the probe is deleted later, when its own
// calls have returned.
struct BalancaTcpSondaDeleter {
    void operator()(BalancaTcpSonda *sonda) const { sonda->deleteLater(); }
};

}  // namespace

QCoro::Task<QStringList> BalancaTcpService::hostsCandidatos(QString hostExtra) {
    QStringList hosts{QStringLiteral("127.0.0.1"), QStringLiteral("localhost")};
    const std::optional<QString> local = co_await IntelbrasDvrService::detectarIpLocal();
    if (local && !local->isEmpty() && !hosts.contains(*local)) {
        hosts.append(*local);
    }
    const QString extra = hostExtra.trimmed();
    // Names compare as exact text, so the loopback address and localhost stay two entries, and a
    // scale on this machine can be found under both.
    if (!extra.isEmpty() && !hosts.contains(extra)) {
        hosts.append(extra);
    }
    co_return hosts;
}

QCoro::Task<std::optional<BalancaDescoberta>> BalancaTcpService::sondar(QString host, int porta,
                                                                      BalancaProtocolo protocolo) {
    std::unique_ptr<BalancaTcpSonda, BalancaTcpSondaDeleter> sonda(new BalancaTcpSonda(host, porta, protocolo));
    sonda->start();
    // An invalid port ends the probe inside start(); waiting for a signal already sent would never
    // return.
    if (!sonda->isDone()) {
        co_await qCoro(sonda.get(), &BalancaTcpSonda::finished);
    }
    if (!sonda->found()) {
        co_return std::nullopt;
    }
    co_return BalancaDescoberta{.host = host, .porta = porta};
}

QCoro::Task<QList<BalancaDescoberta>> BalancaTcpService::descobrir(QString hostExtra, BalancaProtocolo protocolo) {
    const QStringList hosts = co_await hostsCandidatos(std::move(hostExtra));
    // Every probe starts now; they are then awaited one by one.
    std::vector<QCoro::Task<std::optional<BalancaDescoberta>>> sondas;
    // At most 4 hosts by 8 ports, 32 probes. Running together they take about as long as one,
    // where one after another could take 32 x 0.95 s, about 30 s.
    sondas.reserve(static_cast<size_t>(hosts.size() * kPortasTcp.size()));
    for (const QString &host : hosts) {
        for (const int porta : kPortasTcp) {
            sondas.push_back(sondar(host, porta, protocolo));
        }
    }
    QList<BalancaDescoberta> achados;
    for (auto &sonda : sondas) {
        const std::optional<BalancaDescoberta> achado = co_await std::move(sonda);
        if (achado) {
            achados.append(*achado);
        }
    }
    // Hosts sort as text, so one ending in .10 comes before one ending in .9 on the same network,
    // while ports sort as numbers, 5000 before 10001.
    std::sort(achados.begin(), achados.end(), [](const BalancaDescoberta &a, const BalancaDescoberta &b) {
        if (a.host != b.host) {
            return a.host < b.host;
        }
        return a.porta < b.porta;
    });
    co_return achados;
}

}  // namespace qv

#include "balanca_tcp_service.moc"
