/*
 * Drives a BalancaLiveReader with raw bytes, over a pseudo-terminal and over a loopback TCP
 * server, and checks the weights and link states it reports. The fixture's callbacks append to
 * pesos and status, and the tests read those two vectors. Two kinds of time are in play: waitUntil
 * and pumpEvents let real I/O events arrive, while retries and timed reads run on the FakeClock
 * and move when a test calls advance. A test therefore waits for a lost link or a reading first
 * and advances the clock afterwards.
 */
#include "async_helpers.h"
#include "balanca_test_pty.h"
#include "loopback_address.h"

#include "core/clock/clock.h"
#include "services/balanca/balanca_com_sessao.h"
#include "services/balanca/balanca_live_reader_io.h"
#include "services/balanca/balanca_porta_serial.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

// An absent message is stored as an empty string, so an isEmpty check on mensagem also catches a
// status sent without text.
struct BalancaStatusVisto {
    bool conectada;
    QString mensagem;
};

// A reader whose callbacks are recorded.
class BalancaReaderTest : public ::testing::Test {
protected:
    // Both lambdas write through this into pesos and status, so the two vectors must be declared
    // before reader: they exist before it is built and are destroyed after it.
    BalancaReaderTest()
        : reader([this](double peso, std::optional<bool> estavel) { pesos.push_back({peso, estavel}); },
                 [this](bool conectada, std::optional<QString> mensagem) {
                     status.push_back({conectada, mensagem.value_or(QString())});
                 }) {}

    // The 9600 set here reappears in the status texts that the tests compare, so the two must
    // change together.
    BalancaConfig serial(const QString &porta, const QString &comando = {}) const {
        BalancaConfig config;
        config.id = QStringLiteral("s1");
        config.portaSerial = porta;
        config.baudRate = 9600;
        config.comandoLeitura = comando;
        return config;
    }

    BalancaConfig tcp(quint16 porta, const QString &comando = {}) const {
        BalancaConfig config;
        config.id = QStringLiteral("t1");
        config.tipo = BalancaTipoConexao::tcp;
        config.host = ownLoopbackAddress().toString();
        config.porta = porta;
        config.comandoLeitura = comando;
        return config;
    }

    // The newest status decides: a reader that connected and then dropped counts as not connected,
    // and before the first status the answer is false.
    bool conectado() const { return !status.empty() && status.back().conectada; }

    // The declaration order matters. scoped holds a pointer to clock, so clock comes first, and
    // reader comes last so that it is destroyed before the clock and the vectors it reports into.
    FakeClock clock;
    ScopedClock scoped{&clock};
    QTemporaryDir dir;
    std::vector<std::pair<double, std::optional<bool>>> pesos;
    std::vector<BalancaStatusVisto> status;
    BalancaLiveReader reader;
};

}  // namespace

TEST_F(BalancaReaderTest, FramesAndPartialLabelledLines) {
    // The path does not exist in the fresh directory, so there is no port behind this reader; the
    // text goes in through processarBytes, which needs none.
    runTask(reader.iniciar(serial(dir.filePath("nenhuma"))));
    reader.processarBytes("12.5 kg\r\n13.0 kg\r\n");
    ASSERT_EQ(pesos.size(), 2u);
    EXPECT_DOUBLE_EQ(pesos[0].first, 12.5);
    EXPECT_DOUBLE_EQ(pesos[1].first, 13.0);

    // A labelled weight without its frame end counts at once, and again with
    // every chunk until the end arrives.
    pesos.clear();
    reader.processarBytes("Peso: 14.2 kg");
    reader.processarBytes(" ");
    reader.processarBytes("\r\n");
    ASSERT_EQ(pesos.size(), 3u);
    EXPECT_DOUBLE_EQ(pesos[2].first, 14.2);
    EXPECT_EQ(reader.buffer(), "");

    // Without the label it waits for its frame end.
    pesos.clear();
    reader.processarBytes("14.2 kg");
    EXPECT_TRUE(pesos.empty());
    reader.processarBytes("\n");
    ASSERT_EQ(pesos.size(), 1u);

    // Stability flags are passed on; negative readings too.
    pesos.clear();
    reader.processarBytes("US,GS,-002.00kg\r\nST,GS,+002.00kg\r\n");
    ASSERT_EQ(pesos.size(), 2u);
    EXPECT_DOUBLE_EQ(pesos[0].first, -2.0);
    EXPECT_EQ(pesos[0].second, false);
    EXPECT_EQ(pesos[1].second, true);

    // A stream without frame ends is cut to its last 2048 characters.
    reader.processarBytes(QByteArray(5000, 'x'));
    // The frames before it were complete, so the buffer was empty: of the 5000 characters the
    // first 2952 are dropped.
    EXPECT_EQ(reader.buffer().size(), 2048);
}

TEST_F(BalancaReaderTest, SerialScaleOverAPseudoTerminal) {
    BalancaPtyScale scale(dir.filePath("ttyBalanca"));
    ASSERT_TRUE(scale.ok());
    runTask(reader.iniciar(serial(scale.link())));
    ASSERT_TRUE(conectado());
    // The first status announces the attempt and the last one the open port; both name the link
    // path as configured, not the device behind it.
    EXPECT_EQ(status.front().mensagem, "Abrindo " + scale.link() + " @ 9600...");
    EXPECT_EQ(status.back().mensagem, scale.link() + " @ 9600 bps");
    // Without a command nothing is sent: the scale sends on its own.
    EXPECT_TRUE(scale.ler(100).isEmpty());

    scale.escrever("ST,GS,+012.50kg\r\n");
    ASSERT_TRUE(waitUntil([&] { return !pesos.empty(); }));
    EXPECT_DOUBLE_EQ(pesos.back().first, 12.5);
    EXPECT_EQ(pesos.back().second, true);

    // The port is this reader's until it stops.
    EXPECT_TRUE(BalancaComSessao::portaReservada(scale.device()));
    // The reservation is looked up by device although the reader was given the link, so both names
    // must lead to the same entry. Stopping has to release it, or the port would stay busy for the
    // next reader.
    runTask(reader.parar());
    EXPECT_FALSE(BalancaComSessao::portaReservada(scale.device()));
    EXPECT_EQ(reader.estado(), BalancaLiveReader::Estado::parado);
}

TEST_F(BalancaReaderTest, WithoutFrameEndsTheNewestReadingCounts) {
    BalancaPtyScale scale(dir.filePath("ttyBalanca"));
    ASSERT_TRUE(scale.ok());
    runTask(reader.iniciar(serial(scale.link())));
    ASSERT_TRUE(conectado());

    scale.escrever("Peso: 100 kg Peso: 150 kg ");
    ASSERT_TRUE(waitUntil([&] { return !pesos.empty(); }));
    // Late reports get 50 ms to arrive, so that the loop below sees them too. The number of
    // reports is left open, because a labelled reading may be reported again with each chunk.
    pumpEvents(50ms);
    EXPECT_DOUBLE_EQ(pesos.back().first, 150);
    for (const auto &peso : pesos) {
        EXPECT_DOUBLE_EQ(peso.first, 150) << "an older reading of the same text was reported";
    }

    // The next readings follow, each as it completes; a reading cut in two waits for its end.
    pesos.clear();
    // The text ends inside a number: 162.5 is complete and is reported, while "Peso: 17" has to
    // wait. The "0 kg " written later turns it into 170; reporting 17 early would show up as the
    // last weight here.
    scale.escrever("Peso: 162,5 kg Peso: 17");
    ASSERT_TRUE(waitUntil([&] { return !pesos.empty(); }));
    pumpEvents(50ms);
    EXPECT_DOUBLE_EQ(pesos.back().first, 162.5);
    pesos.clear();
    scale.escrever("0 kg ");
    ASSERT_TRUE(waitUntil([&] { return !pesos.empty(); }));
    EXPECT_DOUBLE_EQ(pesos.back().first, 170);
    // "Peso: 170 kg " is 13 characters, while all the text sent so far is 54, so the limit of 20
    // tells a trimmed buffer from one that keeps old readings.
    EXPECT_LT(reader.buffer().size(), 20) << "what came before the newest reading is kept";
    runTask(reader.parar());
}

TEST_F(BalancaReaderTest, SerialCommandIsWrittenOnceExpanded) {
    BalancaPtyScale scale(dir.filePath("ttyBalanca"));
    ASSERT_TRUE(scale.ok());
    // The outer spaces are dropped and the backslash and r become one carriage return, so exactly
    // two bytes reach the scale.
    runTask(reader.iniciar(serial(scale.link(), QStringLiteral("  P\\r  "))));
    EXPECT_EQ(scale.ler(1000), QByteArray("P\r"));
}

TEST_F(BalancaReaderTest, LostPortIsRetriedEveryThreeSecondsAndResumes) {
    BalancaPtyScale scale(dir.filePath("ttyBalanca"));
    ASSERT_TRUE(scale.ok());
    runTask(reader.iniciar(serial(scale.link())));
    ASSERT_TRUE(conectado());

    scale.fecharPar();
    ASSERT_TRUE(waitUntil([&] { return !conectado(); }));
    EXPECT_EQ(reader.estado(), BalancaLiveReader::Estado::aguardandoReconexao);
    // Statuses are counted from here, so that the ones from opening and losing the port do not
    // matter.
    const size_t depoisDaQueda = status.size();

    // The device is gone: every attempt, 3 s apart, fails to open it.
    clock.advance(2999ms);
    // One millisecond short of the 3 s nothing may happen yet; the next millisecond triggers the
    // attempt.
    EXPECT_EQ(status.size(), depoisDaQueda);
    clock.advance(1ms);
    // A failed attempt adds two statuses, the opening text and the failure. No wait stands in
    // between, so a serial attempt has to finish within the advance call.
    ASSERT_EQ(status.size(), depoisDaQueda + 2);
    EXPECT_FALSE(status.back().conectada);
    EXPECT_FALSE(status.back().mensagem.isEmpty());

    // The scale comes back on the same path: the next attempt resumes.
    scale.abrir();
    // The failed attempt started a new 3 s period, so a full 3000 ms is needed again.
    clock.advance(3000ms);
    ASSERT_TRUE(conectado());
    scale.escrever("Peso: 7,5 kg\r\n");
    ASSERT_TRUE(waitUntil([&] { return !pesos.empty(); }));
    EXPECT_DOUBLE_EQ(pesos.back().first, 7.5);
}

TEST_F(BalancaReaderTest, MissingPortNamesThePortAndStopCancelsTheRetry) {
    const QString ausente = dir.filePath("ttyNenhuma");
    runTask(reader.iniciar(serial(ausente)));
    ASSERT_FALSE(status.empty());
    EXPECT_FALSE(status.back().conectada);
    // The system's reason, or the fallback text naming the port.
    EXPECT_FALSE(status.back().mensagem.isEmpty());
    // A status other than the opening text shows that the failure itself was reported.
    EXPECT_NE(status.back().mensagem, "Abrindo " + ausente + " @ 9600...");

    runTask(reader.parar());
    const size_t vistos = status.size();
    // Ten seconds would cover three retry periods, so a timer that survived the stop would add
    // statuses; the pending count then shows that none is left on the clock.
    clock.advance(10s);
    EXPECT_EQ(status.size(), vistos);
    EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(BalancaReaderTest, PortHeldByAnotherReaderIsBusy) {
    BalancaPtyScale scale(dir.filePath("ttyBalanca"));
    ASSERT_TRUE(scale.ok());
    BalancaPortaSerial outra;
    ASSERT_TRUE(outra.abrir(scale.device()));

    // The same device through its link is the same port.
    runTask(reader.iniciar(serial(scale.link())));
    ASSERT_FALSE(status.empty());
    EXPECT_FALSE(status.back().conectada);
    EXPECT_EQ(status.back().mensagem, "Porta " + scale.link() + " em uso");

    outra.fechar();
    // The busy port is treated like any failed opening: the reader tries again after 3 s and
    // connects, now that the other holder has closed it.
    clock.advance(3000ms);
    EXPECT_TRUE(conectado());
}

TEST_F(BalancaReaderTest, TcpScaleIsPolledOnceAfterConnecting) {
    struct Caso {
        QString comando;
        QByteArray esperado;
    };
    // With no command configured the TCP reader sends W with CR and LF. The configured text goes
    // through the escape expansion, where an escaped CR LF pair becomes a single LF, hence two
    // bytes instead of three.
    for (const Caso &caso : {Caso{QString(), QByteArray("W\r\n")}, Caso{QStringLiteral("W\\r\\n"), QByteArray("W\n")}}) {
        SCOPED_TRACE(caso.comando.toStdString());
        QTcpServer server;
        ASSERT_TRUE(server.listen(ownLoopbackAddress()));
        // The same reader serves both rounds, so the old entries must go: status.front() and
        // conectado() would otherwise answer for the previous server.
        status.clear();
        pesos.clear();
        runTask(reader.iniciar(tcp(server.serverPort(), caso.comando)));
        EXPECT_EQ(status.front().mensagem,
                  QStringLiteral("Conectando %1:%2...").arg(ownLoopbackAddress().toString()).arg(server.serverPort()));
        ASSERT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }));
        QTcpSocket *peer = server.nextPendingConnection();
        ASSERT_TRUE(waitUntil([&] { return conectado(); }));
        EXPECT_EQ(status.back().mensagem, QStringLiteral("%1:%2").arg(ownLoopbackAddress().toString()).arg(server.serverPort()));

        QByteArray recebido;
        ASSERT_TRUE(waitUntil([&] {
            recebido += peer->readAll();
            return recebido.size() >= caso.esperado.size();
        }));
        // The wait above ends as soon as enough bytes are in; this extra time lets a repeated
        // command arrive, which would make the comparison fail.
        pumpEvents(100ms);
        recebido += peer->readAll();
        EXPECT_EQ(recebido, caso.esperado);

        peer->write("ST,GS,+001.25kg\r\n");
        ASSERT_TRUE(waitUntil([&] { return !pesos.empty(); }));
        EXPECT_DOUBLE_EQ(pesos.back().first, 1.25);

        // The scale closes the link: reported, and tried again 3 s later.
        peer->close();
        ASSERT_TRUE(waitUntil([&] { return !conectado(); }));
        EXPECT_EQ(status.back().mensagem, "Conexao TCP encerrada");
        clock.advance(3000ms);
        // The first connection was already taken from the queue, so a pending one here can only be
        // the new attempt.
        ASSERT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }));
        runTask(reader.parar());
    }
}

TEST_F(BalancaReaderTest, RefusedTcpConnectionIsRetried) {
    // A server listens briefly to obtain a port number and is closed at the end of the block, so
    // that connecting to that port is refused.
    quint16 porta = 0;
    {
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(ownLoopbackAddress()));
        porta = closed.serverPort();
    }
    runTask(reader.iniciar(tcp(porta)));
    ASSERT_TRUE(waitUntil([&] { return status.size() >= 2; }));
    EXPECT_EQ(status.back().mensagem, "Falha ao conectar TCP");
    clock.advance(3000ms);
    // Each attempt adds two statuses, so entries 2 and 3 belong to the retry. Unlike a serial
    // opening, the refusal arrives as an event and has to be waited for.
    ASSERT_TRUE(waitUntil([&] { return status.size() >= 4; }));
    EXPECT_EQ(status[2].mensagem, QStringLiteral("Conectando %1:%2...").arg(ownLoopbackAddress().toString()).arg(porta));
    EXPECT_EQ(status[3].mensagem, "Falha ao conectar TCP");
}

TEST_F(BalancaReaderTest, TemporaryReadStopsAfterItsDuration) {
    BalancaPtyScale scale(dir.filePath("ttyBalanca"));
    ASSERT_TRUE(scale.ok());
    bool done = false;
    std::vector<double> lidos;
    // The closure outlives the coroutine that uses its captures.
    auto ler = [&]() -> QCoro::Task<> {
        co_await BalancaLiveReader::lerPorDuracao(
            serial(scale.link()), 2000ms, [&](double peso, std::optional<bool>) { lidos.push_back(peso); },
            [](bool, std::optional<QString>) {});
        done = true;
    };
    // A QCoro task starts running when it is called, so the read is already under way before the
    // scale writes.
    auto leitura = ler();
    scale.escrever("5.5 kg\r\n");
    ASSERT_TRUE(waitUntil([&] { return !lidos.empty(); }));
    // A reading does not end the timed read; the 2000 ms on the fake clock do, and the port must
    // be free once the task is done.
    EXPECT_FALSE(done);
    clock.advance(2000ms);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(BalancaComSessao::portaReservada(scale.device()));
}
