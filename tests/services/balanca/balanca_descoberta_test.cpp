/*
 * Checks how a scale is found on serial ports and on the network, and which one is then used.
 * Serial tests work with pseudo-terminals and network tests with small TCP servers on loopback
 * addresses, so real reads and writes take place. Where a timeout matters the clock is replaced:
 * bytes need real time to arrive, while waiting periods pass when a test advances the clock. The
 * last group covers the resolver, which returns the saved scale, or else searches, guesses if
 * nothing answers, and saves the result.
 */
#include "async_helpers.h"
#include "balanca_test_pty.h"
#include "loopback_address.h"
#include "test_environment.h"

#include "core/clock/clock.h"
#include "core/storage/key_value_preferences.h"
#include "services/balanca/balanca_ativa_resolver.h"
#include "services/balanca/balanca_com_sessao.h"
#include "services/balanca/balanca_serial_service_io.h"
#include "services/balanca/balanca_tcp_service.h"
#include "services/dvr/intelbras_dvr_service.h"
#include "utils/preferences/balanca_preferences.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

class ListedSerialPorts final : public BalancaSerialPortSource {
public:
    explicit ListedSerialPorts(QStringList ports) : m_ports(std::move(ports)) {}
    QStringList listarPortas() override { return m_ports; }

private:
    QStringList m_ports;
};

class FailingSerialPorts final : public BalancaSerialPortSource {
public:
    // Stands for a system that can't list its ports, so the tests can check that the exception
    // doesn't reach the caller.
    QStringList listarPortas() override { throw std::runtime_error("no listing"); }
};

// Reports just the loopback address, which keeps the search off the real network addresses of the
// machine.
class NoLocalAddress final : public LocalIpv4AddressSource {
public:
    QStringList listarEnderecosIpv4() override { return {QStringLiteral("127.0.0.1")}; }
};

// A scale on the network: answers every "W\r\n" with the frame, after an
// optional number of fake-clock milliseconds.
class DescobertaTcpScale : public QObject {
public:
    DescobertaTcpScale(const QHostAddress &address, quint16 port, QByteArray frame) : m_frame(std::move(frame)) {
        // Port 0 makes the system choose a free one, which port() then returns. A port already in
        // use makes listen() fail, so tests check listening() before they go on.
        m_listening = m_server.listen(address, port);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so they are taken until none
            // is left.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++m_connections;
                m_last = socket;
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    const QByteArray received = socket->readAll();
                    // Noted even when the scale is set not to answer, so a test can tell that the
                    // request has arrived.
                    m_received += received;
                    if (m_answer && received.contains("W\r\n")) {
                        socket->write(m_frame);
                    }
                });
            }
        });
    }
    bool listening() const { return m_listening; }
    quint16 port() const { return m_server.serverPort(); }
    int connections() const { return m_connections; }
    QByteArray received() const { return m_received; }
    void setAnswering(bool answer) { m_answer = answer; }
    void sendNow() {
        if (m_last) {
            m_last->write(m_frame);
        }
    }

private:
    QTcpServer m_server;
    QByteArray m_frame;
    QByteArray m_received;
    // Becomes null by itself when the socket is deleted, so no dangling pointer is left after a
    // connection ends.
    QPointer<QTcpSocket> m_last;
    bool m_listening = false;
    bool m_answer = true;
    int m_connections = 0;
};

// Lets a test go on while the search runs, and poll done between steps of the clock. Both
// references must outlive the task, so the tests declare them before it.
QCoro::Task<> descobrirSerialInto(bool &done, QList<BalancaSerialDescoberta> &found) {
    // The list lives in the coroutine frame and so stays valid until the search is over. Its order
    // is the order of the tries: 9600 first, then 4800.
    const QList<int> speeds = {9600, 4800};
    found = co_await BalancaSerialService::descobrir(BalancaProtocolo::automatico, speeds);
    done = true;
}

QCoro::Task<> sondarTcpInto(quint16 port, bool &done, std::optional<BalancaDescoberta> &found) {
    // The result is stored before done is set, so a test that sees done can read it.
    found = co_await BalancaTcpService::sondar(QStringLiteral("127.0.0.1"), port, BalancaProtocolo::automatico);
    done = true;
}

QCoro::Task<> resolverInto(bool &done, std::optional<BalancaConfig> &resolved) {
    resolved = co_await BalancaAtivaResolver::resolver();
    done = true;
}

}  // namespace

// ---- serial ports --------------------------------------------------------------

TEST(BalancaSerialServiceTest, PortsAreSortedByTheirNumber) {
    // Sorted as text, COM10 would come before COM2.
    EXPECT_EQ(BalancaSerialService::ordenarPortas({"COM10", "COM2", "COM1"}), QStringList({"COM1", "COM2", "COM10"}));
    EXPECT_EQ(BalancaSerialService::ordenarPortas({"/dev/ttyUSB10", "/dev/ttyS1", "/dev/ttyUSB2", "/dev/ttyS0"}),
              QStringList({"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB2", "/dev/ttyUSB10"}));
    // The number is found in spite of the spaces and small letters, but the name is returned
    // exactly as it was given.
    EXPECT_EQ(BalancaSerialService::ordenarPortas({" com12 ", "COM3"}), QStringList({"COM3", " com12 "}));

    putInScope<BalancaSerialPortSource, ListedSerialPorts>(QStringList{"/dev/ttyACM1", "/dev/ttyACM0"});
    EXPECT_EQ(BalancaSerialService::listarPortasCom(), QStringList({"/dev/ttyACM0", "/dev/ttyACM1"}));
}

TEST(BalancaSerialServiceTest, AListingFailureGivesNoPorts) {
    putInScope<BalancaSerialPortSource, FailingSerialPorts>();
    EXPECT_TRUE(BalancaSerialService::listarPortasCom().isEmpty());
    // A failed listing looks the same as a machine without ports: the search ends with an empty
    // result instead of an exception.
    EXPECT_TRUE(runTask(BalancaSerialService::descobrir(BalancaProtocolo::automatico)).isEmpty());
}

TEST(BalancaSerialServiceTest, BufferGivesTheFirstFrameWithAWeightOrALongEnoughRemainder) {
    const auto examinar = [](const QString &buffer) {
        return BalancaSerialService::examinarBuffer(buffer, QStringLiteral("COM3"), 9600, BalancaProtocolo::automatico);
    };
    // The boot line holds no weight and is passed over. Of the two frames that do, the first wins,
    // so 12.5 is expected and not 13.
    const std::optional<BalancaSerialDescoberta> frame = examinar(QStringLiteral("[I] boot\r\nST,GS,+012.50kg\r\nST,GS,+013.00kg\r\n"));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->linha, QStringLiteral("ST,GS,+012.50kg"));
    EXPECT_DOUBLE_EQ(frame->peso.value_or(0), 12.5);
    EXPECT_EQ(frame->rotuloPorta(), QStringLiteral("COM3 @ 9600"));

    // No line end has arrived here, yet the remainder is long enough to be taken as a frame. The
    // two characters of the last example are not, as more digits could still follow.
    const std::optional<BalancaSerialDescoberta> resto = examinar(QStringLiteral("Peso: 14.2 kg"));
    ASSERT_TRUE(resto);
    EXPECT_EQ(resto->linha, QStringLiteral("Peso: 14.2 kg"));
    EXPECT_FALSE(examinar(QStringLiteral("12")).has_value());
}

TEST(BalancaSerialServiceTest, SearchFindsTheScaleAtTheSpeedItAnswersAndSkipsBusyPorts) {
    // The search listens for 2 s at each speed. With the fake clock those periods pass at once,
    // and just when the test says so.
    FakeClock clock;
    ScopedClock installed(&clock);
    // Declared before the terminals, so the directory is removed after they are destroyed.
    QTemporaryDir ptys;
    BalancaPtyScale silent(ptys.filePath(QStringLiteral("silent")));
    BalancaPtyScale scale(ptys.filePath(QStringLiteral("scale")));
    BalancaPtyScale busy(ptys.filePath(QStringLiteral("busy")));
    ASSERT_TRUE(silent.ok() && scale.ok() && busy.ok());
    putInScope<BalancaSerialPortSource, ListedSerialPorts>(QStringList{silent.device(), scale.device(), busy.device()});
    // Another reader of this process holds the third port.
    const std::optional<QString> reservation = BalancaComSessao::reservarPorta(busy.device());
    ASSERT_TRUE(reservation);

    bool done = false;
    QList<BalancaSerialDescoberta> found;
    // The task starts at the call and must be kept until done is set, as it writes into the locals
    // above.
    auto search = descobrirSerialInto(done, found);

    // The silent port: nothing readable at either speed, 2 s each.
    ASSERT_TRUE(waitUntil([&] { return BalancaComSessao::portaReservada(silent.device()); }));
    silent.escrever("@@\r\n");
    // The bytes travel through a real terminal, so the event loop needs real time to read them
    // before the fake clock ends the try.
    pumpEvents(30ms);
    clock.advance(2000ms);
    ASSERT_TRUE(waitUntil([&] { return BalancaComSessao::portaReservada(silent.device()); }));
    clock.advance(2000ms);

    // The scale: garbage during the try at 9600, a weight at 4800.
    ASSERT_TRUE(waitUntil([&] { return BalancaComSessao::portaReservada(scale.device()); }));
    scale.escrever("\x01\x7f##\r\n");
    pumpEvents(30ms);
    clock.advance(2000ms);
    ASSERT_TRUE(waitUntil([&] { return BalancaComSessao::portaReservada(scale.device()); }));
    scale.escrever("ST,GS,+012.50kg\r\n");
    // The clock isn't advanced after the weight was written: a readable frame ends the try early
    // and gives the port back.
    ASSERT_TRUE(waitUntil([&] { return !BalancaComSessao::portaReservada(scale.device()); }));

    // The busy port opens at neither speed.
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().porta, scale.device());
    EXPECT_EQ(found.first().baudRate, 4800);
    EXPECT_DOUBLE_EQ(found.first().peso.value_or(0), 12.5);
    // The search must leave a reservation alone that it didn't make itself.
    EXPECT_TRUE(BalancaComSessao::portaReservada(busy.device()));
    // Reservations are kept for the whole process, so the test gives its own back.
    BalancaComSessao::liberarReserva(*reservation);
}

// ---- network -------------------------------------------------------------------

TEST(BalancaTcpServiceTest, CandidateHostsInOrderWithoutRepeatsOrBlanks) {
    struct Listed final : LocalIpv4AddressSource {
        QStringList listarEnderecosIpv4() override { return {QStringLiteral("127.0.0.1"), QStringLiteral("192.0.2.9")}; }
    };
    putInScope<LocalIpv4AddressSource, Listed>();
    EXPECT_EQ(runTask(BalancaTcpService::hostsCandidatos(QStringLiteral("   "))),
              QStringList({"127.0.0.1", "localhost", "192.0.2.9"}));
    EXPECT_EQ(runTask(BalancaTcpService::hostsCandidatos(QStringLiteral(" 127.0.0.1 "))),
              QStringList({"127.0.0.1", "localhost", "192.0.2.9"}));
    EXPECT_EQ(runTask(BalancaTcpService::hostsCandidatos(QStringLiteral(" 127.0.0.5"))),
              QStringList({"127.0.0.1", "localhost", "192.0.2.9", "127.0.0.5"}));
}

TEST(BalancaTcpServiceTest, SearchFindsTheGivenHostsScalesWithinTheBoundSortedByPort) {
    putInScope<LocalIpv4AddressSource, NoLocalAddress>();
    // An address of this program's own block, so nothing else on this machine answers there.
    const QString ip = ownLoopbackIp(57);
    const QHostAddress address(ip);
    // The higher port is set up first, so the expected order by port can't come from the order of
    // creation.
    DescobertaTcpScale high(address, 10001, "ST,GS,+012.50kg\r\n");
    DescobertaTcpScale low(address, 8899, "Peso: 3.5 kg\r\n");
    ASSERT_TRUE(high.listening() && low.listening());
    QElapsedTimer elapsed;
    // No fake clock is installed here: the bound of 1500 ms is measured in real time over the
    // whole search.
    elapsed.start();
    const QList<BalancaDescoberta> found =
        runTask(BalancaTcpService::descobrir(u' ' + ip + u' ', BalancaProtocolo::automatico));
    EXPECT_LT(elapsed.elapsed(), 1500);
    QList<BalancaDescoberta> onGivenHost;
    for (const BalancaDescoberta &finding : found) {
        if (finding.host == ip) {
            onGivenHost.append(finding);
        }
    }
    EXPECT_EQ(onGivenHost, (QList<BalancaDescoberta>{{ip, 8899}, {ip, 10001}}));
    // Each scale was polled once, with W CR LF.
    EXPECT_EQ(high.connections(), 1);
    EXPECT_EQ(high.received(), QByteArray("W\r\n"));
}

TEST(BalancaTcpServiceTest, AScaleThatAnswersAfter800msIsNotFound) {
    FakeClock clock;
    ScopedClock installed(&clock);
    DescobertaTcpScale slow(QHostAddress::LocalHost, 0, "ST,GS,+001.00kg\r\n");
    ASSERT_TRUE(slow.listening());
    slow.setAnswering(false);

    bool done = false;
    std::optional<BalancaDescoberta> found;
    auto probe = sondarTcpInto(slow.port(), done, found);
    // Once the request has arrived the probe is waiting for its answer, so the clock can be moved
    // from a known point.
    ASSERT_TRUE(waitUntil([&] { return slow.received() == "W\r\n"; }));
    // 799 ms leaves the probe waiting and the next one ends it, which fixes the limit at 800 ms.
    clock.advance(799ms);
    pumpEvents(20ms);
    EXPECT_FALSE(done);
    clock.advance(1ms);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(found.has_value());
}

TEST(BalancaTcpServiceTest, AScaleAnsweringInTimeIsFoundAndAClosedPortIsNot) {
    DescobertaTcpScale scale(QHostAddress::LocalHost, 0, "9600 kg\r\n");
    ASSERT_TRUE(scale.listening());
    const std::optional<BalancaDescoberta> found =
        runTask(BalancaTcpService::sondar(QStringLiteral("127.0.0.1"), scale.port(), BalancaProtocolo::automatico));
    EXPECT_EQ(found, (BalancaDescoberta{"127.0.0.1", scale.port()}));

    // Nothing listens on this address.
    EXPECT_FALSE(runTask(BalancaTcpService::sondar(ownRefusingIp(), scale.port(), BalancaProtocolo::automatico)));
}

// ---- the active scale ----------------------------------------------------------

TEST(BalancaAtivaResolverTest, TheSavedActiveScaleIsReturnedWithoutSearching) {
    // The counter is reached through a pointer because it belongs to the test, while the scope
    // holds the source.
    struct Counting final : BalancaSerialPortSource {
        int *calls;
        explicit Counting(int *c) : calls(c) {}
        QStringList listarPortas() override {
            ++*calls;
            return {};
        }
    };
    int listings = 0;
    putInScope<BalancaSerialPortSource, Counting>(&listings);
    BalancaConfig saved;
    saved.id = QStringLiteral("b1");
    saved.nome = QStringLiteral("Plataforma");
    saved.tipo = BalancaTipoConexao::tcp;
    saved.host = QStringLiteral("127.0.0.1");
    runTask(BalancaPreferences::upsert(saved));
    const std::optional<BalancaConfig> resolved = runTask(BalancaAtivaResolver::resolver());
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->id, QStringLiteral("b1"));
    // Not a single listing was asked for, so the saved scale was returned before a serial search
    // could begin.
    EXPECT_EQ(listings, 0);
}

TEST(BalancaAtivaResolverTest, WithNothingAnsweringTheDetectionGuessesAndSaves) {
    struct Case {
        QStringList ports;
        std::optional<int> rememberedSpeed;
        QString expectedPort;
        int expectedSpeed;
    };
    // COM6 is guessed when it is listed, even after COM8. Without it the highest number wins:
    // COM12, although COM9 would come last as text. With no ports at all the platform's default
    // name is used.
    const Case cases[] = {
        {{"COM8", "COM6"}, std::nullopt, "COM6", 9600},
        {{"COM8", "COM6"}, 4800, "COM6", 4800},
        {{"COM8", "COM9", "COM12"}, std::nullopt, "COM12", 9600},
        {{}, std::nullopt, balancaPortaSerialPadrao(), 9600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ports.join(u','));
        // The round before saved its guess as the active scale. Without the restart and the
        // emptied preferences, this round would get that one back instead of searching.
        restartApplicationState();
        KeyValuePreferences &prefs = AppScope::root().get<KeyValuePreferences>();
        for (const QString &key : prefs.keys()) {
            prefs.remove(key);
        }
        // None of these names opens here, so no probe finds anything.
        putInScope<BalancaSerialPortSource, ListedSerialPorts>(c.ports);
        // The remembered port COM3 isn't in the lists above, so it can't be guessed. Its speed is
        // still taken over, which gives COM6 at 4800.
        if (c.rememberedSpeed) {
            BalancaConfig previous;
            previous.portaSerial = QStringLiteral("COM3");
            previous.baudRate = *c.rememberedSpeed;
            runTask(BalancaPreferences::salvarUltimoEndereco(previous));
        }
        const std::optional<BalancaConfig> resolved = runTask(BalancaAtivaResolver::resolver());
        ASSERT_TRUE(resolved);
        EXPECT_EQ(resolved->nome, QStringLiteral("Balanca operacional"));
        EXPECT_TRUE(resolved->isSerial());
        EXPECT_EQ(resolved->portaSerial, c.expectedPort);
        EXPECT_EQ(resolved->baudRate, c.expectedSpeed);
        EXPECT_EQ(resolved->protocolo, BalancaProtocolo::automatico);
        EXPECT_EQ(resolved->porta, 4001);
        // Saved as the active scale.
        EXPECT_EQ(runTask(BalancaPreferences::carregarAtivo()), resolved);
    }
}

TEST(BalancaAtivaResolverTest, TheLastPortUsedIsGuessedWhileItIsListed) {
    // COM6 is in the list on purpose: it would be the guess if no last port were remembered.
    putInScope<BalancaSerialPortSource, ListedSerialPorts>(QStringList{"COM4", "COM6", "COM9"});
    BalancaConfig previous;
    previous.portaSerial = QStringLiteral("COM9");
    runTask(BalancaPreferences::salvarUltimoEndereco(previous));
    EXPECT_EQ(runTask(BalancaAtivaResolver::resolver())->portaSerial, QStringLiteral("COM9"));
}

TEST(BalancaAtivaResolverTest, TheDetectionPrefersAFrameThatLooksLikeAScale) {
    QTemporaryDir ptys;
    BalancaPtyScale numbers(ptys.filePath(QStringLiteral("numbers")));
    BalancaPtyScale labelled(ptys.filePath(QStringLiteral("labelled")));
    ASSERT_TRUE(numbers.ok() && labelled.ok());
    putInScope<BalancaSerialPortSource, ListedSerialPorts>(QStringList{numbers.device(), labelled.device()});
    bool done = false;
    std::optional<BalancaConfig> resolved;
    auto resolving = resolverInto(done, resolved);
    ASSERT_TRUE(waitUntil([&] { return BalancaComSessao::portaReservada(numbers.device()); }));
    // A bare number can be read as a weight, so this port is a valid finding. The search still
    // goes on to the next port, where a frame with a label and a unit is preferred.
    numbers.escrever("12345\r\n");
    ASSERT_TRUE(waitUntil([&] { return BalancaComSessao::portaReservada(labelled.device()); }));
    labelled.escrever("Peso: 14.2 kg\r\n");
    ASSERT_TRUE(waitUntil([&] { return done; }));
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->portaSerial, labelled.device());
    // The frame came during the first try, so the speed is the first of the search.
    EXPECT_EQ(resolved->baudRate, 9600);
}
