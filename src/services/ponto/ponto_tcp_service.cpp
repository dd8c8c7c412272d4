#include "services/ponto/ponto_tcp_service.h"

#include "core/clock/clock.h"
#include "core/errors/socket_error.h"
#include "core/http/http_client.h"
#include "core/state/app_scope.h"
#include "services/dvr/intelbras_dvr_service.h"
#include "services/ponto/ponto_erro_rede.h"

#include <QAbstractSocket>
#include <QHostAddress>
#include <QObject>
#include <QTcpSocket>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// No frame is longer than its 16-bit length allows: a peer sending more than
// that is not answering the status command.
constexpr qsizetype kPontoTcpMaxBuffer = 65535 + 5;

QString pontoTcpAlvo(const QString &host, int porta) { return host + u':' + QString::number(porta); }

// Why a connection could not be made, for the user: the texts every part of
// the time-clock link shares.
QString pontoTcpMotivoConexao(QAbstractSocket::SocketError erro, const QString &host, int porta,
                              const QString &detalhe) {
    return pontoTextoErroSocket(erro, host, porta, detalhe);
}

// One single-shot exchange on a socket it does not own, in two steps: the
// connection, then the collection of one answer frame. Each step ends once,
// with `encerrou`, whichever of the socket's signals and the time-out comes
// first; a step that has ended leaves the socket's signals alone.
class PontoTcpTroca final : public QObject {
    Q_OBJECT
public:
    explicit PontoTcpTroca(QTcpSocket *socket) : m_socket(socket), m_limite(new ClockTimer(this)) {
        m_limite->setSingleShot(true);
    }

    bool encerrada() const { return m_encerrada; }
    // Set when the connection step failed.
    const std::optional<QString> &falha() const { return m_falha; }
    const QByteArray &recebido() const { return m_buffer; }

    void conectar(const QString &host, int porta, std::chrono::milliseconds limite) {
        iniciarEtapa();
        connect(m_socket, &QAbstractSocket::connected, this, [this] { encerrarEtapa(); });
        connect(m_socket, &QAbstractSocket::errorOccurred, this, [this, host, porta](QAbstractSocket::SocketError e) {
            if (!m_encerrada) {
                m_falha = pontoTcpMotivoConexao(e, host, porta, m_socket->errorString());
            }
            encerrarEtapa();
        });
        connect(m_limite, &ClockTimer::timeout, this, [this, host, porta] {
            if (!m_encerrada) {
                m_falha = pontoTcpMotivoConexao(QAbstractSocket::SocketTimeoutError, host, porta, {});
            }
            encerrarEtapa();
        });
        m_limite->start(std::max(limite, std::chrono::milliseconds(1)));
        m_socket->connectToHost(host, static_cast<quint16>(porta));
    }

    // Listens before the command goes out, so an answer racing the write is
    // not missed. Ends on a whole frame, an error, the end of the stream or
    // the time-out; the bytes received so far are the outcome.
    void coletar(std::chrono::milliseconds limite) {
        iniciarEtapa();
        connect(m_socket, &QIODevice::readyRead, this, [this] { ler(); });
        connect(m_socket, &QAbstractSocket::errorOccurred, this, [this](QAbstractSocket::SocketError) {
            ler();
            encerrarEtapa();
        });
        connect(m_socket, &QAbstractSocket::disconnected, this, [this] {
            ler();
            encerrarEtapa();
        });
        connect(m_limite, &ClockTimer::timeout, this, [this] { encerrarEtapa(); });
        m_limite->start(std::max(limite, std::chrono::milliseconds(1)));
        // Bytes that came before anyone listened raise no further signal.
        if (m_socket->bytesAvailable() > 0) {
            ler();
        }
    }

Q_SIGNALS:
    void encerrou();

private:
    void iniciarEtapa() {
        m_encerrada = false;
        m_falha.reset();
    }

    void ler() {
        if (m_encerrada) {
            return;
        }
        m_buffer += m_socket->readAll();
        if (quadroCompleto() || m_buffer.size() >= kPontoTcpMaxBuffer) {
            encerrarEtapa();
        }
    }

    // Starts with 0x02, ends with 0x03, and is at least as long as the frame
    // its length bytes declare: a 0x03 inside the payload or as the checksum
    // that happens to end a segment does not cut the answer short.
    bool quadroCompleto() const {
        if (m_buffer.size() < 5 || static_cast<unsigned char>(m_buffer.front()) != 0x02 ||
            static_cast<unsigned char>(m_buffer.back()) != 0x03) {
            return false;
        }
        const qsizetype tamanho =
            static_cast<unsigned char>(m_buffer.at(1)) + 256 * static_cast<unsigned char>(m_buffer.at(2));
        return m_buffer.size() >= tamanho + 5;
    }

    void encerrarEtapa() {
        if (m_encerrada) {
            return;
        }
        m_encerrada = true;
        m_limite->stop();
        disconnect(m_socket, nullptr, this, nullptr);
        disconnect(m_limite, nullptr, this, nullptr);
        Q_EMIT encerrou();
    }

    QTcpSocket *m_socket;
    ClockTimer *m_limite;
    QByteArray m_buffer;
    std::optional<QString> m_falha;
    bool m_encerrada = true;
};

struct PontoTcpTrocaDeleter {
    void operator()(PontoTcpTroca *troca) const { troca->deleteLater(); }
};

// Awaits the end of the exchange's current step.
QCoro::Task<> pontoTcpAguardar(PontoTcpTroca *troca) {
    if (!troca->encerrada()) {
        co_await qCoro(troca, &PontoTcpTroca::encerrou);
    }
}

// Under tests nothing leaves the loopback network (the HTTP client's guard).
bool pontoTcpDestinoPermitido(const QString &host) {
    return !HttpClient::isLoopbackOnly() || HttpClient::isLoopbackHost(host);
}

// Every IPv4 address of this computer's interfaces; empty when they cannot
// be listed.
QStringList pontoTcpEnderecosProprios() {
    try {
        return AppScope::root().get<LocalIpv4AddressSource>().listarEnderecosIpv4();
    } catch (...) {
        return {};
    }
}

// The probes of one search and where they stand; the workers share it.
struct PontoTcpVarredura {
    QStringList enderecos;
    qsizetype proximo = 0;
    QList<PontoDispositivoDescoberto> achados;
};

}  // namespace

// The real probe: TCP connections to the address, never off the loopback
// network under tests.
class PontoSondaRedeTcp final : public PontoSondaRede {
public:
    QCoro::Task<std::optional<PontoDispositivoDescoberto>> sondar(QString endereco, int porta) override {
        if (!pontoTcpDestinoPermitido(endereco)) {
            co_return std::nullopt;
        }
        auto sondando = PontoTcpService::sondarHost(std::move(endereco), porta);
        co_return co_await sondando;
    }
};

std::shared_ptr<PontoSondaRede> PontoSondaRede::createDefault(AppScope &) {
    return std::make_shared<PontoSondaRedeTcp>();
}

namespace {

// One of the search's workers: takes the next address until none is left.
QCoro::Task<> pontoTcpTrabalhador(std::shared_ptr<PontoSondaRede> sonda, std::shared_ptr<PontoTcpVarredura> varredura,
                                  int porta) {
    while (varredura->proximo < varredura->enderecos.size()) {
        const QString endereco = varredura->enderecos.at(varredura->proximo++);
        auto sondando = sonda->sondar(endereco, porta);
        const std::optional<PontoDispositivoDescoberto> achado = co_await std::move(sondando);
        if (achado) {
            varredura->achados.append(*achado);
        }
    }
}

}  // namespace

void PontoTcpService::fechar(QTcpSocket *socket) {
    if (!socket) {
        return;
    }
    socket->disconnect();
    // The command went out long before: a graceful close has nothing left to
    // send and ends at once; whatever is left is cut.
    if (socket->state() != QAbstractSocket::UnconnectedState) {
        socket->disconnectFromHost();
    }
    socket->abort();
    socket->deleteLater();
}

QCoro::Task<std::optional<HenryResposta>> PontoTcpService::enviarComando(QString host, int porta,
                                                                        std::chrono::milliseconds timeout) {
    const QString alvo = host.trimmed();
    if (alvo.isEmpty()) {
        throw SocketError(u"Endereço do equipamento não informado."_s);
    }
    if (porta < 1 || porta > 65535) {
        throw SocketError(u"Porta %1 inválida."_s.arg(porta));
    }
    if (!pontoTcpDestinoPermitido(alvo)) {
        qWarning("PontoTcpService: refused under tests: %s is not a loopback address", qPrintable(alvo));
        throw SocketError(u"Conexão recusada em %1."_s.arg(pontoTcpAlvo(alvo, porta)));
    }

    // Framed before anything is opened: a command that cannot be encoded
    // leaves no socket behind.
    const QByteArray quadro = HenryProtocol::montarFrame(HenryCommands::kStatus);

    auto *socket = new QTcpSocket;
    std::unique_ptr<PontoTcpTroca, PontoTcpTrocaDeleter> troca(new PontoTcpTroca(socket));
    troca->conectar(alvo, porta, timeout);
    co_await pontoTcpAguardar(troca.get());
    if (troca->falha()) {
        fechar(socket);
        throw SocketError(*troca->falha());
    }

    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    troca->coletar(timeout);
    // A command that cannot go out shows as an error of the socket, which
    // ends the collection with nothing received.
    socket->write(quadro);
    socket->flush();
    co_await pontoTcpAguardar(troca.get());
    const QByteArray recebido = troca->recebido();
    fechar(socket);

    const std::optional<QString> payload = HenryProtocol::extrairPayload(recebido);
    if (!payload || payload->isEmpty()) {
        co_return std::nullopt;
    }
    co_return HenryProtocol::interpretar(*payload);
}

QCoro::Task<PontoStatusConexao> PontoTcpService::testarConexao(PontoDispositivoConfig device) {
    PontoStatusConexao status = co_await testarConexao(std::move(device.host), device.porta);
    co_return status;
}

QCoro::Task<PontoStatusConexao> PontoTcpService::testarConexao(QString host, int porta) {
    PontoStatusConexao status;
    std::optional<HenryResposta> resposta;
    try {
        resposta = co_await enviarComando(std::move(host), porta, kTimeoutTeste);
    } catch (const MessageError &erro) {
        status.mensagem = u"Falha: "_s + erro.message();
        co_return status;
    } catch (const std::exception &erro) {
        status.mensagem = u"Falha: "_s + QString::fromLocal8Bit(erro.what());
        co_return status;
    }
    if (!resposta) {
        status.mensagem = u"Sem resposta do equipamento."_s;
        co_return status;
    }
    status.online = true;
    if (resposta->sucesso()) {
        status.numeroSerie = resposta->dados;
        status.mensagem = u"Online"_s;
    } else {
        status.mensagem = u"Conectado, comando RB status "_s + resposta->codigo + u'.';
    }
    co_return status;
}

QList<int> PontoTcpService::ordemHosts(const std::optional<QString> &localAddress) {
    QList<int> ordem;
    ordem.reserve(254);
    const auto colocar = [&ordem](int n) {
        if (n >= 1 && n <= 254 && !ordem.contains(n)) {
            ordem.append(n);
        }
    };
    colocar(1);
    colocar(254);
    if (localAddress) {
        bool ok = false;
        const int n = localAddress->mid(localAddress->lastIndexOf(u'.') + 1).toInt(&ok);
        if (ok && n >= 1 && n <= 254) {
            for (int vizinho = n - 5; vizinho <= n + 5; ++vizinho) {
                colocar(vizinho);
            }
        }
    }
    for (int n = 1; n <= 254; ++n) {
        colocar(n);
    }
    return ordem;
}

QStringList PontoTcpService::enderecosVarredura(const QString &prefixo, const std::optional<QString> &localAddress,
                                                const QStringList &proprios) {
    QStringList enderecos;
    for (const int n : ordemHosts(localAddress)) {
        const QString endereco = prefixo + u'.' + QString::number(n);
        if (endereco != localAddress && !proprios.contains(endereco)) {
            enderecos.append(endereco);
        }
    }
    return enderecos;
}

QCoro::Task<std::optional<PontoDispositivoDescoberto>> PontoTcpService::sondarHost(QString address, int porta) {
    // A first connection, closed at once: most addresses hold nothing and
    // fail here quickly.
    auto *socket = new QTcpSocket;
    {
        std::unique_ptr<PontoTcpTroca, PontoTcpTrocaDeleter> troca(new PontoTcpTroca(socket));
        troca->conectar(address, porta, kTimeoutConexaoSonda);
        co_await pontoTcpAguardar(troca.get());
        const bool conectou = !troca->falha();
        fechar(socket);
        if (!conectou) {
            co_return std::nullopt;
        }
    }
    PontoDispositivoDescoberto achado{.host = address, .porta = porta, .numeroSerie = {}};
    try {
        const std::optional<HenryResposta> resposta = co_await enviarComando(address, porta, kTimeoutTrocaSonda);
        if (resposta && resposta->sucesso()) {
            achado.numeroSerie = resposta->dados;
        }
    } catch (...) {
        // It accepted a connection on the port: listed without a serial number.
    }
    co_return achado;
}

QCoro::Task<QList<PontoDispositivoDescoberto>> PontoTcpService::descobrir(std::optional<QString> prefixo, int porta) {
    if (porta < 1 || porta > 65535) {
        co_return QList<PontoDispositivoDescoberto>{};
    }
    const PrefixoBuscaRede busca = co_await IntelbrasDvrService::prefixoBusca(std::move(prefixo));
    if (!busca.prefixo) {
        co_return QList<PontoDispositivoDescoberto>{};
    }
    std::shared_ptr<PontoSondaRede> sonda;
    try {
        sonda = AppScope::root().share<PontoSondaRede>();
    } catch (...) {
        co_return QList<PontoDispositivoDescoberto>{};
    }
    const std::optional<QString> ipLocal = co_await IntelbrasDvrService::detectarIpLocal();
    auto varredura = std::make_shared<PontoTcpVarredura>();
    varredura->enderecos = enderecosVarredura(*busca.prefixo, ipLocal, pontoTcpEnderecosProprios());

    // A few workers, each taking the next address as its probe ends: the
    // probes start in order, never more than kSondasSimultaneas at once.
    std::vector<QCoro::Task<>> trabalhadores;
    const qsizetype quantos = std::min<qsizetype>(IntelbrasDvrService::kSondasSimultaneas, varredura->enderecos.size());
    trabalhadores.reserve(static_cast<size_t>(quantos));
    for (qsizetype i = 0; i < quantos; ++i) {
        trabalhadores.push_back(pontoTcpTrabalhador(sonda, varredura, porta));
    }
    for (auto &trabalhador : trabalhadores) {
        co_await std::move(trabalhador);
    }
    QList<PontoDispositivoDescoberto> achados = varredura->achados;
    std::sort(achados.begin(), achados.end(),
              [](const PontoDispositivoDescoberto &a, const PontoDispositivoDescoberto &b) { return a.host < b.host; });
    co_return achados;
}

}  // namespace qv

#include "ponto_tcp_service.moc"
