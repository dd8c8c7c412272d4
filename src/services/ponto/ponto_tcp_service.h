#pragma once

#include "domain/entities/ponto_dispositivo_config.h"
#include "services/ponto/henry_protocol.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

class QTcpSocket;

namespace qv {

class AppScope;

// The outcome of a time clock's connection test.
struct PontoStatusConexao {
    // The clock answered the status command, whatever the code.
    bool online = false;
    // The answer's data when the code is "000" (the serial number), else empty.
    QString numeroSerie;
    // For the user: "Online", "Conectado, comando RB status 009.",
    // "Sem resposta do equipamento." or "Falha: " and why.
    QString mensagem;

    bool operator==(const PontoStatusConexao &other) const = default;
};

// A time clock found on the local network.
struct PontoDispositivoDescoberto {
    QString host;
    int porta = 3000;
    // The data of a "000" answer to the status command, else empty.
    QString numeroSerie;

    // "192.168.0.45:3000".
    QString rotulo() const { return host + QLatin1Char(':') + QString::number(porta); }
    bool operator==(const PontoDispositivoDescoberto &other) const = default;
};

// How a search probes one address for a time clock. An entry of the state
// container: the TCP probe of PontoTcpService unless a test put another in
// its place (one that counts the probes in flight, say).
class PontoSondaRede {
public:
    virtual ~PontoSondaRede() = default;
    // The clock found at the address, none when nothing answers there.
    virtual QCoro::Task<std::optional<PontoDispositivoDescoberto>> sondar(QString endereco, int porta) = 0;

    static std::shared_ptr<PontoSondaRede> createDefault(AppScope &scope);
};

// The time clock's plain status command over TCP, without a session: whether
// a clock is reachable and its serial number, and the clocks of a /24 network.
// Everything runs on the event loop; every time-out is on Clock::current().
class PontoTcpService {
public:
    static constexpr int kPortaPadrao = 3000;
    static constexpr std::chrono::milliseconds kTimeoutTeste{2000};
    // The search: a first connection that is closed at once, then the status
    // exchange on a second one (its connection and its answer each bounded).
    static constexpr std::chrono::milliseconds kTimeoutConexaoSonda{280};
    static constexpr std::chrono::milliseconds kTimeoutTrocaSonda{680};

    // The status command against the device's host and port, within 2 s for
    // the connection and 2 s more for the answer. Never throws: a failure is an
    // offline status with its message.
    static QCoro::Task<PontoStatusConexao> testarConexao(PontoDispositivoConfig device);
    static QCoro::Task<PontoStatusConexao> testarConexao(QString host, int porta);

    // Connects (within the time-out), sends the plain frame of "RB+00" and
    // waits (the same time-out again) for one frame; the interpreted answer,
    // or none when nothing that reads as one came. A connection that cannot be
    // made throws SocketError with the reason in Portuguese; the socket is
    // always closed before anything reaches the caller.
    static QCoro::Task<std::optional<HenryResposta>> enviarComando(QString host, int porta,
                                                                   std::chrono::milliseconds timeout);

    // The time clocks of the prefix (three octets, "192.168.0"; the local
    // private network's when none or blank) on the port: every host from .1
    // to .254 but this computer's own addresses, at most 32 probes at a time,
    // the findings sorted by host as text. Scans only a prefix the prefix
    // helper accepts (IntelbrasDvrService::prefixoBusca: private or
    // loopback); any other prefix or an unusable port gives an empty list at
    // once. Never throws.
    static QCoro::Task<QList<PontoDispositivoDescoberto>> descobrir(std::optional<QString> prefixo = std::nullopt,
                                                                    int porta = kPortaPadrao);

private:
    friend struct PontoTcpServiceTestAccess;
    friend class PontoSondaRedeTcp;

    // Closes the socket (a graceful close first, errors ignored) and has it
    // destroyed; its signals reach no one from here on.
    static void fechar(QTcpSocket *socket);
    // One address: a first connection within 280 ms (none when it fails),
    // then the status exchange, whose failure only empties the serial number.
    static QCoro::Task<std::optional<PontoDispositivoDescoberto>> sondarHost(QString address, int porta);
    // The last octets in the order their probes start: 1, 254, the local
    // host's five neighbours on each side and itself, then the rest upwards;
    // each once.
    static QList<int> ordemHosts(const std::optional<QString> &localAddress);
    // The addresses a search of the prefix probes, in order: every octet of
    // ordemHosts but the computer's own addresses.
    static QStringList enderecosVarredura(const QString &prefixo, const std::optional<QString> &localAddress,
                                          const QStringList &proprios);
};

}  // namespace qv
