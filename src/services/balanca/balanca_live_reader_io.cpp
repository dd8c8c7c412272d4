/*
 * Keeps a serial or TCP link to one scale and turns the received bytes into weight callbacks.
 * iniciar leads through conectar to one of the two link types, and both feed processarBytes, which
 * cuts frames and lets processarLinha extract the weight. A lost or failed link goes to
 * agendarReconexao, which reports it, drops the link and starts the timer that calls conectar
 * again. Callbacks run in the middle of these steps and may stop or restart the reader, so the
 * connecting code checks its state again after reporting.
 */
#include "services/balanca/balanca_live_reader_io.h"

#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "services/balanca/balanca_parser.h"
#include "services/balanca/balanca_porta_serial.h"

#include <QAbstractSocket>
#include <QPointer>
#include <QTcpSocket>

#include <exception>

namespace qv {
namespace {

const Logger &balancaReaderLog() {
    static const Logger logger(QStringLiteral("BalancaLiveReader"));
    return logger;
}

// Sent over TCP when the scale has no read command of its own; the serial path writes nothing in
// that case.
const QByteArray kBalancaReaderPollPadrao = QByteArrayLiteral("W\r\n");

}  // namespace

// The TCP link of one attempt.
struct BalancaLiveReader::Tcp {
    QPointer<QTcpSocket> socket;
    // Tells a failed attempt from the loss of a working link, which are reported with different
    // messages.
    bool conectado = false;

    ~Tcp() {
        if (socket) {
            // Signals are cut before the abort, so closing the socket on purpose cannot reach the
            // handlers and schedule a reconnection.
            socket->disconnect();
            socket->abort();
            // Deleted from the event loop: this may run inside one of its signals.
            socket->deleteLater();
        }
    }
};

BalancaLiveReader::BalancaLiveReader(PesoCallback onPeso, StatusCallback onStatus, QObject *parent)
    : QObject(parent),
      m_onPeso(std::move(onPeso)),
      m_onStatus(std::move(onStatus)),
      m_reconexao(std::make_unique<ClockTimer>()),
      m_limiteTcp(std::make_unique<ClockTimer>()) {
    // Both timers are kept for the reader's life: they may be stopped from
    // inside their own timeout.
    m_reconexao->setSingleShot(true);
    connect(m_reconexao.get(), &ClockTimer::timeout, this, [this] {
        if (!m_parado) {
            conectar();
        }
    });
    m_limiteTcp->setSingleShot(true);
    connect(m_limiteTcp.get(), &ClockTimer::timeout, this,
            [this] { agendarReconexao(QStringLiteral("Falha ao conectar TCP")); });
}

BalancaLiveReader::~BalancaLiveReader() {
    m_parado = true;
    m_reconexao->stop();
    limparConexoes();
}

QCoro::Task<> BalancaLiveReader::iniciar(BalancaConfig scale) {
    // pararAgora sets m_parado, so the flag is lowered after it and before conectar, which does
    // nothing while it is up.
    pararAgora();
    m_scale = std::move(scale);
    m_parado = false;
    // Forgets the last log entry, so the first result of the new run is logged even when it equals
    // the last one of the previous run.
    m_ultimoRegistro.reset();
    conectar();
    co_return;
}

QCoro::Task<> BalancaLiveReader::parar() {
    pararAgora();
    co_return;
}

// Can be called repeatedly: the state check logs the stop once. iniciar stores the new scale after
// this call, so the log names the scale that was being read.
void BalancaLiveReader::pararAgora() {
    m_parado = true;
    m_reconexao->stop();
    limparConexoes();
    if (m_estado != Estado::parado && m_scale) {
        balancaReaderLog().info(QStringLiteral("Leitura da balanca %1 parada").arg(m_scale->rotuloConexao()));
    }
    m_estado = Estado::parado;
}

QCoro::Task<> BalancaLiveReader::lerPorDuracao(BalancaConfig scale, std::chrono::milliseconds duracao,
                                               PesoCallback onPeso, StatusCallback onStatus, const QObject *dono) {
    auto reader = std::make_unique<BalancaLiveReader>(std::move(onPeso), std::move(onStatus));
    // co_await is not allowed inside a catch block, so the exception is kept, the reader is
    // stopped, and only then is it rethrown.
    std::exception_ptr falha;
    try {
        co_await reader->iniciar(std::move(scale));
        if (dono) {
            co_await Clock::current().sleepWhileAlive(duracao, dono);
        } else {
            co_await Clock::current().sleep(duracao);
        }
    } catch (...) {
        falha = std::current_exception();
    }
    co_await reader->parar();
    if (falha) {
        std::rethrow_exception(falha);
    }
}

// Depends on callers setting m_estado first: a false report during conectando counts as an
// attempt, while one during aguardandoReconexao is a failure. A scale that keeps failing with the
// same message logs one warning, and the next successful connection logs again.
void BalancaLiveReader::relatar(bool conectada, const std::optional<QString> &mensagem) {
    // One log line per change of the link, not one per attempt: the
    // "connecting" reports between failures are not logged.
    const bool tentativa = !conectada && m_estado == Estado::conectando;
    if (!tentativa) {
        const std::pair<bool, QString> registro{conectada, mensagem.value_or(QString())};
        if (m_ultimoRegistro != registro) {
            m_ultimoRegistro = registro;
            if (conectada) {
                balancaReaderLog().info(QStringLiteral("Balanca conectada: %1").arg(registro.second));
            } else {
                balancaReaderLog().warning(QStringLiteral("Balanca sem conexao: %1").arg(registro.second));
            }
        }
    }
    if (m_onStatus) {
        m_onStatus(conectada, mensagem);
    }
}

void BalancaLiveReader::conectar() {
    if (!m_scale || m_parado) {
        return;
    }
    m_estado = Estado::conectando;
    // If attempt 5 reports its status and the callback calls iniciar, the nested conectar makes
    // this 6; attempt 5 then sees 5 != 6 and returns without opening a second link.
    ++m_tentativa;
    if (m_scale->isTcp()) {
        conectarTcp();
    } else {
        conectarSerial();
    }
}

void BalancaLiveReader::conectarTcp() {
    // A copy, because the status callback may replace m_scale through iniciar.
    const BalancaConfig scale = *m_scale;
    const quint64 tentativa = m_tentativa;
    relatar(false, QStringLiteral("Conectando %1:%2...").arg(scale.host).arg(scale.porta));
    if (m_parado || tentativa != m_tentativa) {
        return;  // the status callback stopped or restarted the reader
    }

    m_tcp = std::make_unique<Tcp>();
    auto *socket = new QTcpSocket();
    m_tcp->socket = socket;
    connect(socket, &QTcpSocket::connected, this, [this] { tcpConectado(); });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { processarBytes(socket->readAll()); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (!m_tcp || !m_tcp->conectado) {
            agendarReconexao(QStringLiteral("Falha ao conectar TCP"));
        } else if (error == QAbstractSocket::RemoteHostClosedError) {
            agendarReconexao(QStringLiteral("Conexao TCP encerrada"));
        } else {
            agendarReconexao(QStringLiteral("Erro na conexao TCP"));
        }
    });
    // A remote close can raise both an error and a disconnection. agendarReconexao drops the
    // socket's connections on the first, so the second does not schedule another retry.
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        if (m_tcp && m_tcp->conectado) {
            agendarReconexao(QStringLiteral("Conexao TCP encerrada"));
        }
    });
    // Started before connectToHost, so that a failure raised inside that call stops the timer
    // through limparConexoes instead of leaving it to start afterwards.
    m_limiteTcp->start(kTempoConexaoTcp);
    socket->connectToHost(scale.host.trimmed(), static_cast<quint16>(scale.porta));
}

void BalancaLiveReader::tcpConectado() {
    if (!m_tcp || !m_tcp->socket || m_parado) {
        return;
    }
    m_limiteTcp->stop();
    m_tcp->conectado = true;
    QTcpSocket *socket = m_tcp->socket;
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_buffer.clear();
    m_estado = Estado::conectada;
    relatar(true, m_scale->rotuloConexao());
    // A restart inside the callback installs another socket, so checking that m_tcp exists is not
    // enough.
    if (!m_tcp || m_tcp->socket != socket) {
        return;  // the status callback stopped or restarted the reader
    }

    const QString comando = BalancaParser::expandirComando(m_scale->comandoLeitura.trimmed());
    if (comando.isEmpty()) {
        socket->write(kBalancaReaderPollPadrao);  // a failure to poll by default is ignored
        return;
    }
    if (socket->write(comando.toUtf8()) < 0) {
        agendarReconexao(QStringLiteral("Falha ao conectar TCP"));
    }
}

void BalancaLiveReader::conectarSerial() {
    const BalancaConfig scale = *m_scale;
    const quint64 tentativa = m_tentativa;
    relatar(false, QStringLiteral("Abrindo %1 @ %2...").arg(scale.portaSerial).arg(scale.baudRate));
    if (m_parado || tentativa != m_tentativa) {
        return;  // the status callback stopped or restarted the reader
    }

    // Held locally until it is open and configured; m_serial takes over only a port that is ready
    // to use.
    auto porta = std::make_unique<BalancaPortaSerial>();
    if (!porta->abrir(scale.portaSerial)) {
        const QString erro = porta->ultimoErro();
        agendarReconexao(erro.isEmpty() ? QStringLiteral("Nao foi possivel abrir ") + scale.portaSerial : erro);
        return;
    }
    if (!porta->configurar(scale.baudRate)) {
        agendarReconexao(QStringLiteral("Falha ao abrir porta COM"));
        return;
    }
    BalancaPortaSerial *aberta = porta.get();
    connect(aberta, &BalancaPortaSerial::dadosRecebidos, this, [this](const QByteArray &bytes) { processarBytes(bytes); });
    connect(aberta, &BalancaPortaSerial::erroLeitura, this,
            [this] { agendarReconexao(QStringLiteral("Erro na porta serial")); });
    connect(aberta, &BalancaPortaSerial::encerrada, this,
            [this] { agendarReconexao(QStringLiteral("Porta serial encerrada")); });
    // Stored before the report, so a callback that stops the reader finds the port in m_serial and
    // closes it.
    m_serial = std::move(porta);
    m_buffer.clear();
    m_estado = Estado::conectada;
    relatar(true, scale.rotuloConexao());
    // Compares addresses without touching aberta, which the callback may have released for
    // deletion.
    if (m_serial.get() != aberta) {
        return;  // the status callback stopped or restarted the reader
    }

    const QString comando = BalancaParser::expandirComando(scale.comandoLeitura.trimmed());
    if (!comando.isEmpty()) {
        aberta->escrever(comando.toUtf8());  // a write failure is ignored
    }
    // Comes last, once the signals are connected and the command has been written.
    aberta->iniciarLeitura();
}

void BalancaLiveReader::agendarReconexao(const QString &mensagem) {
    if (m_parado) {
        return;
    }
    // Set before relatar, which would otherwise take a failure during conectando for a mere
    // attempt and not log it.
    m_estado = Estado::aguardandoReconexao;
    relatar(false, mensagem);
    if (m_parado) {
        return;
    }
    limparConexoes();
    m_reconexao->start(kIntervaloReconexao);
}

void BalancaLiveReader::limparConexoes() {
    m_limiteTcp->stop();
    m_tcp.reset();
    if (m_serial) {
        // Disconnected before closing, so fechar cannot lead back into agendarReconexao.
        m_serial->disconnect(this);
        m_serial->fechar();
        // Deleted from the event loop: this may run inside one of its signals.
        m_serial.release()->deleteLater();
    }
    m_buffer.clear();
}

void BalancaLiveReader::processarBytes(const QByteArray &bytes) {
    if (bytes.isEmpty()) {
        return;
    }
    // Latin-1 turns each byte into one character, so a chunk boundary cannot split a character.
    m_buffer.append(QString::fromLatin1(bytes));
    // Bounds the memory used by a stream without frame ends: 4000 characters held plus 200
    // received exceed 4096, so the newest 2048 are kept.
    if (m_buffer.size() > kBufferMaximo) {
        m_buffer = m_buffer.right(kBufferMantido);
    }
    const BalancaParser::Fluxo fluxo = BalancaParser::dividirFluxo(m_buffer);
    m_buffer = fluxo.resto;
    for (const QString &frame : fluxo.frames) {
        if (m_parado) {
            return;  // a weight callback stopped the reader
        }
        processarLinha(frame, false);
    }
    if (m_parado || fluxo.resto.trimmed().isEmpty()) {
        return;
    }
    // A scale that never ends its frames sends reading after reading into
    // the remainder: the newest complete one counts, and what came before it
    // is dropped, so the next chunk is read after it.
    const qsizetype ultima = BalancaParser::inicioUltimaLeituraRotulo(m_buffer);
    if (ultima > 0) {
        m_buffer = m_buffer.mid(ultima);
    }
    // A copy, because processarLinha takes a reference and a weight callback that stops the reader
    // clears m_buffer. The text also stays in the buffer, so the same reading may be handed out
    // again with a later chunk.
    const QString parcial = m_buffer;
    processarLinha(parcial, true);
}

void BalancaLiveReader::processarLinha(const QString &line, bool parcial) {
    const QString cleaned = BalancaParser::limparLinha(line);
    if (cleaned.isEmpty()) {
        return;
    }
    // Unfinished text needs both the label and the unit: "Peso: 12" may be the start of "Peso: 125
    // kg", and reading it now would give 12.
    if (parcial) {
        const QString lower = cleaned.toLower();
        if (!lower.contains(QLatin1String("peso:")) || !lower.contains(QLatin1String("kg"))) {
            return;
        }
    }
    if (!m_scale) {
        return;
    }
    const std::optional<double> peso = BalancaParser::extrairPeso(cleaned, m_scale->protocolo);
    if (!peso) {
        return;
    }
    // A missing flag does not hold the weight back; the owner receives an empty optional.
    const std::optional<bool> estavel = BalancaParser::extrairEstabilidadeProtocolo(cleaned, m_scale->protocolo);
    if (m_onPeso) {
        m_onPeso(*peso, estavel);
    }
}

}  // namespace qv
