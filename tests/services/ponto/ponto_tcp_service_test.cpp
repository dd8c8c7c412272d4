#include "async_helpers.h"
#include "loopback_address.h"
#include "stand_in_time_clock.h"
#include "test_environment.h"

#include "core/clock/clock.h"
#include "core/errors/socket_error.h"
#include "services/dvr/intelbras_dvr_service.h"
#include "services/ponto/ponto_tcp_service.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>
#include <memory>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace qv {

struct PontoTcpServiceTestAccess {
    static QList<int> ordemHosts(const std::optional<QString> &local) { return PontoTcpService::ordemHosts(local); }
    static QStringList enderecosVarredura(const QString &prefixo, const std::optional<QString> &local,
                                          const QStringList &proprios) {
        return PontoTcpService::enderecosVarredura(prefixo, local, proprios);
    }
};

}  // namespace qv

namespace {

using PontoTcpAccess = qv::PontoTcpServiceTestAccess;

// The status command's frame, byte for byte.
const QByteArray kPontoTestStatusFrame = QByteArray::fromHex("0208003030 2B52422B3030 1803");

// A frame as the clock builds one: length, payload, XOR checksum.
QByteArray pontoTestFrame(const QByteArray &payload) {
    QByteArray body;
    body.append(static_cast<char>(payload.size() & 0xFF));
    body.append(static_cast<char>((payload.size() >> 8) & 0xFF));
    body.append(payload);
    char sum = 0;
    for (const char byte : body) {
        sum = static_cast<char>(sum ^ byte);
    }
    return '\x02' + body + sum + '\x03';
}

// Addresses given by the test in place of the machine's interfaces.
class PontoTestAddresses final : public LocalIpv4AddressSource {
public:
    explicit PontoTestAddresses(QStringList addresses) : m_addresses(std::move(addresses)) {}
    QStringList listarEnderecosIpv4() override { return m_addresses; }

private:
    QStringList m_addresses;
};

// A clock on a loopback address: once the status command has arrived on a
// connection, it writes its answer in the given pieces, one every few
// milliseconds, then closes when told to. No pieces: it stays silent.
class PontoTestClockListener : public QObject {
public:
    PontoTestClockListener(const QString &ip, quint16 port, QList<QByteArray> pieces, bool closeAfter = false)
        : m_pieces(std::move(pieces)), m_closeAfter(closeAfter) {
        m_listening = m_server.listen(QHostAddress(ip), port);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++m_connections;
                socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                connect(socket, &QTcpSocket::disconnected, this, [this] { ++m_closed; });
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    m_received += socket->readAll();
                    if (m_received.endsWith(kPontoTestStatusFrame)) {
                        answer(socket, 0);
                    }
                });
            }
        });
    }
    bool listening() const { return m_listening; }
    QString error() const { return m_server.errorString(); }
    quint16 port() const { return m_server.serverPort(); }
    int connections() const { return m_connections; }
    int closed() const { return m_closed; }
    QByteArray received() const { return m_received; }

private:
    void answer(QTcpSocket *socket, int index) {
        if (index < m_pieces.size()) {
            socket->write(m_pieces.at(index));
            socket->flush();
            QPointer<QTcpSocket> alive(socket);
            QTimer::singleShot(15, this, [this, alive, index] {
                if (alive) {
                    answer(alive, index + 1);
                }
            });
        } else if (m_closeAfter) {
            socket->disconnectFromHost();
        }
    }

    QTcpServer m_server;
    QList<QByteArray> m_pieces;
    bool m_closeAfter = false;
    bool m_listening = false;
    int m_connections = 0;
    int m_closed = 0;
    QByteArray m_received;
};

QList<QByteArray> pontoTestBytesOneByOne(const QByteArray &bytes) {
    QList<QByteArray> pieces;
    for (const char byte : bytes) {
        pieces.append(QByteArray(1, byte));
    }
    return pieces;
}

QList<int> pontoTestRange(int from, int to) {
    QList<int> out;
    for (int n = from; n <= to; ++n) {
        out.append(n);
    }
    return out;
}

}  // namespace

TEST(PontoTcpServiceStatusTest, ConnectionTestGivesOneOutcomePerAnswer) {
    // The exchange's time-outs are on this clock: only the clock's answer, or
    // the test moving the clock, ends an exchange.
    FakeClock clock;
    ScopedClock scoped(&clock);
    struct Case {
        const char *name;
        QList<QByteArray> pieces;
        bool closeAfter;
        bool advanceClock;
        PontoStatusConexao expected;
    };
    const Case cases[] = {
        {"serial", {pontoTestFrame("01+RB+000+]00014003750012345]")}, false, false,
         {.online = true, .numeroSerie = "00014003750012345", .mensagem = "Online"}},
        {"another code", {pontoTestFrame("01+RB+009+]recusado]")}, false, false,
         {.online = true, .numeroSerie = "", .mensagem = "Conectado, comando RB status 009."}},
        {"closes without answering", {}, true, false,
         {.online = false, .numeroSerie = "", .mensagem = "Sem resposta do equipamento."}},
        {"silent until the time-out", {}, false, true,
         {.online = false, .numeroSerie = "", .mensagem = "Sem resposta do equipamento."}},
        {"a frame that is no reply", {pontoTestFrame("01+RB")}, false, false,
         {.online = false, .numeroSerie = "", .mensagem = "Sem resposta do equipamento."}},
    };
    int last = 30;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PontoTestClockListener listener(ownLoopbackIp(++last), 0, c.pieces, c.closeAfter);
        ASSERT_TRUE(listener.listening()) << listener.error().toStdString();
        bool done = false;
        PontoStatusConexao status;
        // The record's host and port alone matter.
        PontoDispositivoConfig device;
        device.nome = "Portaria";
        device.host = ownLoopbackIp(last);
        device.porta = listener.port();
        auto running = [](PontoDispositivoConfig d, bool &finished, PontoStatusConexao &s) -> QCoro::Task<> {
            s = co_await PontoTcpService::testarConexao(std::move(d));
            finished = true;
        }(device, done, status);
        if (c.advanceClock) {
            ASSERT_TRUE(waitUntil([&] { return listener.received() == kPontoTestStatusFrame; }));
            clock.advance(1999ms);
            EXPECT_TRUE(waitForPostedEvents());
            EXPECT_FALSE(done) << "ended before its 2 s";
            clock.advance(1ms);
        }
        ASSERT_TRUE(waitUntil([&] { return done; }));
        EXPECT_EQ(status, c.expected);
        // The command was the plain status frame, on one connection, closed
        // before the answer came back.
        EXPECT_EQ(listener.received(), kPontoTestStatusFrame);
        EXPECT_EQ(listener.connections(), 1);
        EXPECT_TRUE(waitUntil([&] { return listener.closed() == 1; }));
    }
}

TEST(PontoTcpServiceStatusTest, ConnectionFailuresAreOfflineWithTheirReason) {
    const int port = 3000;
    struct Case {
        QString host;
        int port;
        QString message;
    };
    const Case cases[] = {
        {ownRefusingIp(), port, "Falha: Conexão recusada em " + ownRefusingIp() + ":3000."},
        {ownLoopbackIp(40), 0, "Falha: Porta 0 inválida."},
        {ownLoopbackIp(40), 65536, "Falha: Porta 65536 inválida."},
        {"  ", port, "Falha: Endereço do equipamento não informado."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        const PontoStatusConexao status = runTask(PontoTcpService::testarConexao(c.host, c.port));
        EXPECT_EQ(status, (PontoStatusConexao{.online = false, .numeroSerie = "", .mensagem = c.message}));
    }
    // The exchange itself passes the failure on as an error.
    EXPECT_THROW(runTask(PontoTcpService::enviarComando(ownRefusingIp(), port, 2000ms)), SocketError);
}

TEST(PontoTcpServiceExchangeTest, AnswerIsCollectedUntilItsWholeFrame) {
    FakeClock clock;
    ScopedClock scoped(&clock);
    const QByteArray payload = "01+RB+000+]00014003750012345]";
    // A serial whose frame has 0x03 as its checksum: a piece ending there
    // looks like a whole frame until its length is read.
    QByteArray tricky;
    for (char a = '0'; a <= 'z' && tricky.isEmpty(); ++a) {
        for (char b = '0'; b <= 'z' && tricky.isEmpty(); ++b) {
            const QByteArray candidate = QByteArray("01+RB+000+]000140037500123") + a + b + ']';
            if (pontoTestFrame(candidate).at(pontoTestFrame(candidate).size() - 2) == '\x03') {
                tricky = candidate;
            }
        }
    }
    ASSERT_FALSE(tricky.isEmpty());
    const QByteArray trickyFrame = pontoTestFrame(tricky);
    struct Case {
        const char *name;
        QList<QByteArray> pieces;
        QString serial;
    };
    const Case cases[] = {
        {"one byte at a time", pontoTestBytesOneByOne(pontoTestFrame(payload)), "00014003750012345"},
        {"a piece ending on a 0x03 checksum", {trickyFrame.left(trickyFrame.size() - 1), trickyFrame.right(1)},
         QString::fromLatin1(tricky.mid(11, tricky.size() - 12))},
    };
    int last = 50;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PontoTestClockListener listener(ownLoopbackIp(++last), 0, c.pieces);
        ASSERT_TRUE(listener.listening()) << listener.error().toStdString();
        const std::optional<HenryResposta> resposta =
            runTask(PontoTcpService::enviarComando(ownLoopbackIp(last), listener.port(), 2000ms));
        ASSERT_TRUE(resposta.has_value());
        EXPECT_EQ(resposta->codigo, "000");
        EXPECT_EQ(resposta->dados, c.serial);
    }
}

TEST(PontoTcpServiceExchangeTest, BytesAfterTheFrameAreReadOnlyAtTheTimeOutAndGiveNone) {
    FakeClock clock;
    ScopedClock scoped(&clock);
    PontoTestClockListener listener(ownLoopbackIp(60), 0,
                                    {pontoTestFrame("01+RB+000+]123]") + QByteArray("\x02\x05", 2)});
    ASSERT_TRUE(listener.listening());
    bool done = false;
    std::optional<HenryResposta> resposta = HenryResposta{};
    auto running = [](QString host, int port, bool &d, std::optional<HenryResposta> &r) -> QCoro::Task<> {
        r = co_await PontoTcpService::enviarComando(std::move(host), port, 680ms);
        d = true;
    }(ownLoopbackIp(60), listener.port(), done, resposta);
    ASSERT_TRUE(waitUntil([&] { return listener.received() == kPontoTestStatusFrame; }));
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_FALSE(done);
    clock.advance(680ms);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(resposta.has_value());
}

TEST(PontoTcpServiceDiscoveryTest, HostOrderStartsWithGatewaysAndTheLocalNeighbourhood) {
    struct Case {
        std::optional<QString> local;
        QList<int> expected;
    };
    const Case cases[] = {
        {QString("192.168.0.37"), QList<int>{1, 254} + pontoTestRange(32, 42) + pontoTestRange(2, 31) +
                                      pontoTestRange(43, 253)},
        {QString("192.168.0.1"), QList<int>{1, 254} + pontoTestRange(2, 253)},
        {QString("192.168.0.252"), QList<int>{1, 254} + pontoTestRange(247, 253) + pontoTestRange(2, 246)},
        {QString("192.168.0.0"), QList<int>{1, 254} + pontoTestRange(2, 253)},
        {QString("192.168.0.255"), QList<int>{1, 254} + pontoTestRange(2, 253)},
        {QString("192.168.0.x"), QList<int>{1, 254} + pontoTestRange(2, 253)},
        {std::nullopt, QList<int>{1, 254} + pontoTestRange(2, 253)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.local.value_or("none").toStdString());
        EXPECT_EQ(PontoTcpAccess::ordemHosts(c.local), c.expected);
    }
}

TEST(PontoTcpServiceDiscoveryTest, ScanCoversThePrefixAloneAndNeverThisComputer) {
    const QString prefix = "10.1.2";
    // The local address and another of this computer's addresses inside the
    // prefix; one outside it.
    const QStringList addresses = PontoTcpAccess::enderecosVarredura(prefix, QString("10.1.2.37"),
                                                             {"127.0.0.1", "10.1.2.37", "10.1.2.200", "10.1.3.5"});
    EXPECT_EQ(addresses.size(), 252);
    EXPECT_EQ(QSet<QString>(addresses.begin(), addresses.end()).size(), 252);
    EXPECT_EQ(addresses.mid(0, 3), (QStringList{"10.1.2.1", "10.1.2.254", "10.1.2.32"}));
    for (const QString &address : addresses) {
        EXPECT_TRUE(address.startsWith("10.1.2.")) << address.toStdString();
        const int last = address.mid(7).toInt();
        EXPECT_TRUE(last >= 1 && last <= 254) << address.toStdString();
    }
    EXPECT_FALSE(addresses.contains("10.1.2.37"));
    EXPECT_FALSE(addresses.contains("10.1.2.200"));
    // A local address on another network leaves the whole prefix to scan.
    EXPECT_EQ(PontoTcpAccess::enderecosVarredura(prefix, QString("192.168.0.9"), {"192.168.0.9"}).size(), 254);
}

TEST(PontoTcpServiceDiscoveryTest, SearchOfThePrefixFindsTheClocksSortedAsText) {
    // The machine is on another network: the given prefix (this program's own
    // block) is scanned anyway; .20 is one of this computer's addresses.
    putInScope<LocalIpv4AddressSource, PontoTestAddresses>(QStringList{"10.9.8.5", ownLoopbackIp(20)});
    StandInTimeClock withSerial;
    ASSERT_TRUE(withSerial.listen(QHostAddress(ownLoopbackIp(7)))) << withSerial.errorString().toStdString();
    withSerial.setSerial(QString("00014003750000007"));
    StandInTimeClock silent;
    ASSERT_TRUE(silent.listen(QHostAddress(ownLoopbackIp(12)))) << silent.errorString().toStdString();
    silent.setScript(StandInTimeClock::Script{.silent = true});
    StandInTimeClock own;
    ASSERT_TRUE(own.listen(QHostAddress(ownLoopbackIp(20)))) << own.errorString().toStdString();
    own.setSerial(QString("proprio"));

    const QList<PontoDispositivoDescoberto> found =
        runTask(PontoTcpService::descobrir(u' ' + ownLoopbackNetwork() + u' '));
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found.at(0), (PontoDispositivoDescoberto{.host = ownLoopbackIp(12), .porta = 3000, .numeroSerie = ""}));
    EXPECT_EQ(found.at(1), (PontoDispositivoDescoberto{
                               .host = ownLoopbackIp(7), .porta = 3000, .numeroSerie = "00014003750000007"}));
    EXPECT_EQ(found.at(1).rotulo(), ownLoopbackIp(7) + ":3000");
    // Each found clock saw the connection that is closed at once, then the
    // status command; this computer's own address saw nothing.
    EXPECT_EQ(withSerial.connectionCount(), 2);
    EXPECT_EQ(withSerial.receivedTexts(), QStringList{"RB+00"});
    EXPECT_EQ(silent.connectionCount(), 2);
    EXPECT_EQ(silent.receivedTexts(), QStringList{"RB+00"});
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_EQ(own.connectionCount(), 0);
}

TEST(PontoTcpServiceDiscoveryTest, NoUsablePrefixOrPortScansNothing) {
    PontoTestClockListener listener(ownLoopbackIp(1), 3000, {pontoTestFrame("01+RB+000+]1]")});
    ASSERT_TRUE(listener.listening()) << listener.error().toStdString();
    struct Case {
        QStringList local;
        std::optional<QString> prefix;
        int port;
    };
    const Case cases[] = {
        {{}, std::nullopt, 3000},
        {{}, QString("   "), 3000},
        {{"127.0.0.1", "169.254.4.4"}, std::nullopt, 3000},  // no local network
        {{}, QString("relogio.local"), 3000},                // never a name lookup
        {{}, ownLoopbackIp(1), 3000},                        // four octets
        {{}, QString("127.0.256"), 3000},
        {{}, ownLoopbackNetwork(), 0},
        {{}, ownLoopbackNetwork(), 65536},
        // Under tests nothing off the loopback network is probed.
        {{"10.9.8.5"}, std::nullopt, 3000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.prefix.value_or("none").toStdString() + " " + std::to_string(c.port));
        restartApplicationState();
        putInScope<LocalIpv4AddressSource, PontoTestAddresses>(c.local);
        EXPECT_TRUE(runTask(PontoTcpService::descobrir(c.prefix, c.port)).isEmpty());
    }
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_EQ(listener.connections(), 0);
}

namespace {

// A search's probe that answers from the event loop's next turn, finds a clock
// at one address and counts the probes in flight.
class PontoTestCountingProbe final : public PontoSondaRede {
public:
    explicit PontoTestCountingProbe(QString clock) : m_clock(std::move(clock)) {}

    QCoro::Task<std::optional<PontoDispositivoDescoberto>> sondar(QString endereco, int porta) override {
        ++emCurso;
        maximo = std::max(maximo, emCurso);
        enderecos.append(endereco);
        QTimer proximaVolta;
        proximaVolta.setSingleShot(true);
        proximaVolta.start(0);
        co_await proximaVolta;
        --emCurso;
        if (endereco != m_clock) {
            co_return std::nullopt;
        }
        co_return PontoDispositivoDescoberto{.host = endereco, .porta = porta, .numeroSerie = QStringLiteral("S-50")};
    }

    int emCurso = 0;
    int maximo = 0;
    QStringList enderecos;

private:
    QString m_clock;
};

}  // namespace

// The computer's private network is searched with at most 32 probes in flight;
// every address but its own is probed once.
TEST(PontoTcpServiceDiscoveryTest, APrivateNetworkIsSearchedAtMost32ProbesAtATime) {
    putInScope<LocalIpv4AddressSource, PontoTestAddresses>(QStringList{"127.0.0.1", "192.168.0.9"});
    PontoTestCountingProbe &probe = putInScope<PontoSondaRede, PontoTestCountingProbe>(QStringLiteral("192.168.0.50"));

    const QList<PontoDispositivoDescoberto> found = runTask(PontoTcpService::descobrir());
    EXPECT_EQ(probe.maximo, 32);
    EXPECT_EQ(probe.emCurso, 0);
    EXPECT_EQ(probe.enderecos.size(), 253);
    EXPECT_FALSE(probe.enderecos.contains(QStringLiteral("192.168.0.9")));
    EXPECT_TRUE(std::all_of(probe.enderecos.cbegin(), probe.enderecos.cend(),
                            [](const QString &a) { return a.startsWith(QStringLiteral("192.168.0.")); }));
    // In the search's order: the gateways first, then the computer's neighbours.
    EXPECT_EQ(probe.enderecos.mid(0, 3), (QStringList{"192.168.0.1", "192.168.0.254", "192.168.0.4"}));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.at(0).host, QStringLiteral("192.168.0.50"));
    EXPECT_EQ(found.at(0).numeroSerie, QStringLiteral("S-50"));
}

// A public, carrier or link-local prefix is refused before any probe, given or
// found on this computer's interfaces; the loopback block is searched.
TEST(PontoTcpServiceDiscoveryTest, OnlyPrivateOrLoopbackPrefixesAreSearched) {
    for (const char *prefixo : {"203.0.113", "100.64.0", "169.254.1", "8.8.8"}) {
        SCOPED_TRACE(prefixo);
        restartApplicationState();
        putInScope<LocalIpv4AddressSource, PontoTestAddresses>(QStringList{});
        PontoTestCountingProbe &probe = putInScope<PontoSondaRede, PontoTestCountingProbe>(QString());
        EXPECT_TRUE(runTask(PontoTcpService::descobrir(QString::fromLatin1(prefixo))).isEmpty());
        EXPECT_TRUE(probe.enderecos.isEmpty());
    }
    restartApplicationState();
    putInScope<LocalIpv4AddressSource, PontoTestAddresses>(QStringList{"203.0.113.7", "100.64.0.2", "169.254.9.9"});
    PontoTestCountingProbe &semRede = putInScope<PontoSondaRede, PontoTestCountingProbe>(QString());
    EXPECT_TRUE(runTask(PontoTcpService::descobrir()).isEmpty());
    EXPECT_TRUE(semRede.enderecos.isEmpty());

    restartApplicationState();
    putInScope<LocalIpv4AddressSource, PontoTestAddresses>(QStringList{});
    PontoTestCountingProbe &loopback = putInScope<PontoSondaRede, PontoTestCountingProbe>(ownLoopbackIp(3));
    const QList<PontoDispositivoDescoberto> found = runTask(PontoTcpService::descobrir(ownLoopbackNetwork()));
    EXPECT_EQ(loopback.enderecos.size(), 254);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.at(0).host, ownLoopbackIp(3));
}
