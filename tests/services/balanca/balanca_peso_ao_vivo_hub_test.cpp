/*
 * Drives the shared live-weight hub from hold to release, with a pseudo-terminal or a closed TCP
 * port as the scale and a fake clock as the time. A hold asks the resolver in scope for the scale,
 * and frames written to the terminal come back as published states. Bytes travel through the real
 * event loop while the 2 s rules follow the fake clock, so a test lets a frame arrive before it
 * moves the time. The capture tests skip the port and feed the tracker directly; the last two
 * cover the session lock and port reservation.
 */
#include "async_helpers.h"
#include "balanca_test_pty.h"
#include "loopback_address.h"
#include "test_environment.h"

#include "core/clock/clock.h"
#include "services/balanca/balanca_com_sessao.h"
#include "services/balanca/balanca_live_reader_io.h"
#include "services/balanca/balanca_peso_ao_vivo_hub.h"
#include "utils/preferences/balanca_preferences.h"

#include <QTcpServer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

class BalancaHubTest : public ::testing::Test {
protected:
    BalancaHubTest() {
        putInScope<BalancaHubFonteEscala>().resolver = [this]() -> QCoro::Task<std::optional<BalancaConfig>> {
            ++resolucoes;
            // A copy: QCoro moves from a non-const lvalue given to co_return.
            const std::optional<BalancaConfig> resolvida = escala;
            co_return resolvida;
        };
    }

    // The hub is shared, so holds are given back here, also those left by an ASSERT that returned
    // early. The clock and the folder still exist while this body runs.
    ~BalancaHubTest() override {
        while (hub().holders() > 0) {
            runTask(hub().liberar());
        }
    }

    static BalancaPesoAoVivoHub &hub() { return BalancaPesoAoVivoHub::instancia(); }

    void usarSerial(const QString &porta) {
        BalancaConfig config;
        config.id = QStringLiteral("hub");
        config.portaSerial = porta;
        escala = config;
    }

    // Publications seen since the test began.
    int publicacoes() const { return static_cast<int>(vistos.size()); }

    // Writes one frame and waits until the hub has published it.
    void frame(BalancaPtyScale &scale, const QByteArray &bytes) {
        // Read before the write, so the publication caused by these bytes counts as new.
        // pesosRecebidos needs the handler that the first test connects: without it, or with a
        // zero weight, the wait runs out.
        const int antes = pesosRecebidos;
        scale.escrever(bytes);
        ASSERT_TRUE(waitUntil([&] { return pesosRecebidos > antes; }, 2000ms));
    }

    void escutar() {
        QObject::connect(&hub(), &BalancaPesoAoVivoHub::estadoPublicado, &hub(),
                         [this](const BalancaPesoAoVivoEstado &estado) { vistos.push_back(estado); });
    }

    FakeClock clock;
    ScopedClock scoped{&clock};
    QTemporaryDir dir;
    std::optional<BalancaConfig> escala;
    int resolucoes = 0;
    int pesosRecebidos = 0;
    std::vector<BalancaPesoAoVivoEstado> vistos;
};

}  // namespace

TEST_F(BalancaHubTest, StreamOfStableFramesIsPublishedStableWithinTheAnchorTime) {
    BalancaPtyScale scale(dir.filePath("ttyHub"));
    ASSERT_TRUE(scale.ok());
    usarSerial(scale.link());
    escutar();
    // Counts the frames the reader handed to the hub (a publication with a weight).
    QObject::connect(&hub(), &BalancaPesoAoVivoHub::estadoPublicado, &hub(), [this](const BalancaPesoAoVivoEstado &e) {
        if (e.conectada && e.peso != 0.0) {
            ++pesosRecebidos;
        }
    });
    runTask(hub().reter());
    ASSERT_TRUE(hub().lendo());
    ASSERT_TRUE(hub().estado().conectada);

    // "ST,GS,+012.50kg" every 100 ms: stable once the status has held 2 s,
    // published by the next 200 ms tick at the latest.
    std::optional<qint64> estavelEm;
    const qint64 inicio = clock.nowMs();
    for (int i = 0; i < 30 && !estavelEm; ++i) {
        frame(scale, "ST,GS,+012.50kg\r\n");
        for (int passo = 0; passo < 2 && !estavelEm; ++passo) {
            clock.advance(50ms);
            if (hub().estado().estavel) {
                estavelEm = clock.nowMs() - inicio;
            }
        }
    }
    ASSERT_TRUE(estavelEm.has_value());
    EXPECT_GE(*estavelEm, 2000);
    EXPECT_LE(*estavelEm, 2200);
    EXPECT_DOUBLE_EQ(hub().estado().peso, 12.5);

    // One motion frame: not stable for the next 2 s.
    frame(scale, "US,GS,+012.50kg\r\n");
    EXPECT_TRUE(hub().estado().instavelRecente);
    const qint64 movimento = clock.nowMs();
    std::optional<qint64> deNovoEm;
    for (int i = 0; i < 40 && !deNovoEm; ++i) {
        clock.advance(100ms);
        frame(scale, "ST,GS,+012.50kg\r\n");
        if (hub().estado().estavel) {
            deNovoEm = clock.nowMs() - movimento;
        }
    }
    ASSERT_TRUE(deNovoEm.has_value());
    EXPECT_GE(*deNovoEm, 2000);
    // Motion at 0 drops the anchor, the next stable frame sets it at 100 ms, the 2 s hold ends at
    // 2100 ms and a tick may take 200 ms more to publish it: 2300 ms.
    EXPECT_LE(*deNovoEm, 2300);

    // The scale goes away: not connected, with the reason, until it returns;
    // attempts run 3 s apart and the weights resume on the same port.
    scale.fecharPar();
    ASSERT_TRUE(waitUntil([&] { return !hub().estado().conectada; }));
    EXPECT_EQ(hub().estado().peso, 0.0);
    // The end of the stream or a read error, as the system reports the loss.
    const QString perda = hub().estado().mensagem.value_or(QString());
    EXPECT_TRUE(perda == "Porta serial encerrada" || perda == "Erro na porta serial") << perda.toStdString();
    // Attempts fall at 3 s and 6 s after the loss. The first finds the port gone; at 4 s the pair
    // is opened again, and the 2 s added then bring the second attempt, which connects.
    clock.advance(3000ms);
    EXPECT_FALSE(hub().estado().conectada);
    clock.advance(1000ms);
    EXPECT_FALSE(hub().estado().conectada);
    scale.abrir();
    clock.advance(2000ms);
    ASSERT_TRUE(hub().estado().conectada);
    frame(scale, "ST,GS,+013.00kg\r\n");
    EXPECT_DOUBLE_EQ(hub().estado().peso, 13.0);
    EXPECT_FALSE(hub().estado().estavel);
}

TEST_F(BalancaHubTest, HoldersShareOneReaderAndTheLastStopsIt) {
    BalancaPtyScale scale(dir.filePath("ttyHub"));
    ASSERT_TRUE(scale.ok());
    usarSerial(scale.link());

    runTask(hub().liberar());  // without a holder: nothing
    EXPECT_EQ(hub().holders(), 0);

    runTask(hub().reter());
    runTask(hub().reter());
    EXPECT_EQ(hub().holders(), 2);
    EXPECT_EQ(resolucoes, 1);
    // The scale was configured by the link's path and is asked for by the device's path, so the
    // reservation has to see both as one port.
    EXPECT_TRUE(BalancaComSessao::portaReservada(scale.device()));

    runTask(hub().liberar());
    EXPECT_TRUE(hub().lendo());
    escutar();
    // The tick republishes the live state every 200 ms while the link is up.
    clock.advance(1000ms);
    // No frame is written here, so the count comes from ticks alone: 1000 / 200 = 5.
    EXPECT_EQ(publicacoes(), 5);

    runTask(hub().liberar());
    EXPECT_FALSE(hub().lendo());
    EXPECT_EQ(hub().estado(), BalancaPesoAoVivoEstado{});
    EXPECT_FALSE(BalancaComSessao::portaReservada(scale.device()));
    const int depois = publicacoes();
    clock.advance(1000ms);
    EXPECT_EQ(publicacoes(), depois);

    // The scale was resolved once for the process.
    runTask(hub().reter());
    EXPECT_EQ(resolucoes, 1);
}

TEST_F(BalancaHubTest, WithoutAScaleTheStateSaysSo) {
    escala.reset();
    runTask(hub().reter());
    EXPECT_FALSE(hub().lendo());
    EXPECT_FALSE(hub().estado().conectada);
    EXPECT_EQ(hub().estado().mensagem, QString("Nenhuma balanca configurada."));
}

TEST_F(BalancaHubTest, ALookupThatFoundNoScaleIsTriedAgainAtTheNextHoldAndWhenOneIsSaved) {
    BalancaPtyScale scale(dir.filePath("ttyHub"));
    ASSERT_TRUE(scale.ok());
    escala.reset();
    runTask(hub().reter());
    EXPECT_EQ(hub().estado().mensagem, QString("Nenhuma balanca configurada."));
    runTask(hub().liberar());

    // The next hold looks again.
    usarSerial(scale.link());
    runTask(hub().reter());
    // The first hold found nothing, and that result is not kept. This hold looks a second time and
    // finds the scale.
    EXPECT_EQ(resolucoes, 2);
    EXPECT_TRUE(hub().lendo());
    runTask(hub().liberar());

    // A scale found is kept: neither a hold nor a save looks again.
    runTask(hub().reter());
    runTask(hub().escalaSalva());
    EXPECT_EQ(resolucoes, 2);
    runTask(hub().liberar());
}

TEST_F(BalancaHubTest, DefaultSourceIsTheSavedActiveScale) {
    // Takes the fixture's resolver out of use. escala is empty in this test, so the id read below
    // can come only from the saved preferences.
    restartApplicationState();
    BalancaConfig salva;
    salva.id = QStringLiteral("salva");
    salva.tipo = BalancaTipoConexao::tcp;
    salva.host = ownLoopbackAddress().toString();
    salva.porta = 1;
    runTask(BalancaPreferences::upsert(salva));
    runTask(hub().reter());
    ASSERT_TRUE(hub().escala().has_value());
    EXPECT_EQ(hub().escala()->id, "salva");
    runTask(hub().liberar());
}

TEST_F(BalancaHubTest, ScaleOffStaysNotConnectedWithTheReason) {
    quint16 porta = 0;
    {
        // The system picks a free port, and the inner scope closes the server before the hub
        // connects, so the address is valid but has no listener.
        QTcpServer fechado;
        ASSERT_TRUE(fechado.listen(ownLoopbackAddress()));
        porta = fechado.serverPort();
    }
    BalancaConfig config;
    config.id = QStringLiteral("tcp");
    config.tipo = BalancaTipoConexao::tcp;
    config.host = ownLoopbackAddress().toString();
    config.porta = porta;
    escala = config;
    runTask(hub().reter());
    // Waits for the message because conectada is already false before the attempt and would prove
    // nothing.
    ASSERT_TRUE(waitUntil([&] { return hub().estado().mensagem == QString("Falha ao conectar TCP"); }));
    for (int i = 0; i < 10; ++i) {
        clock.advance(200ms);
        EXPECT_FALSE(hub().estado().conectada);
        EXPECT_EQ(hub().estado().peso, 0.0);
    }
}

TEST_F(BalancaHubTest, NegativeReadingIsShownNegativeAndNeverStable) {
    BalancaPtyScale scale(dir.filePath("ttyHub"));
    ASSERT_TRUE(scale.ok());
    usarSerial(scale.link());
    runTask(hub().reter());
    scale.escrever("ST,GS,-012.50kg\r\n");
    ASSERT_TRUE(waitUntil([&] { return hub().estado().peso < 0.0; }));
    EXPECT_DOUBLE_EQ(hub().estado().peso, -12.5);
    // Fifteen rounds of 200 ms make 3 s of frames flagged stable, longer than the 2 s that would
    // settle a positive weight. Pumping first lets a frame be read before time moves.
    for (int i = 0; i < 15; ++i) {
        scale.escrever("ST,GS,-012.50kg\r\n");
        pumpEvents(5ms);
        clock.advance(200ms);
    }
    EXPECT_DOUBLE_EQ(hub().estado().peso, -12.5);
    EXPECT_FALSE(hub().estado().estavel);
}

// ---- the capture wait ----------------------------------------------------------

namespace {

// Runs the wait while readings arrive every 50 ms from the given source;
// gives the result and when it came (ms after the start).
struct BalancaEsperaResultado {
    std::optional<PesoBalancaConfirmado> peso;
    qint64 emMs = -1;
};

// Steps the tracker and the clock by 50 ms while the hub waits, for at most passosMaximos steps.
// The wait itself asks cancelada; a flag of nullopt stands for a scale that sends no status.
BalancaEsperaResultado balancaEsperar(FakeClock &clock, const std::function<double(int)> &pesoNoPasso,
                                      const std::function<bool()> &cancelada, int passosMaximos,
                                      std::optional<bool> flag = true) {
    BalancaPesoAoVivoHub &hub = BalancaPesoAoVivoHub::instancia();
    BalancaEsperaResultado resultado;
    bool terminou = false;
    bool continuar = true;
    const qint64 inicio = clock.nowMs();
    // The closure outlives the coroutine that uses its captures.
    auto esperar = [&]() -> QCoro::Task<> {
        resultado.peso = co_await hub.aguardarPesoEstavelParaCaptura(cancelada, [&] { return continuar; });
        resultado.emMs = clock.nowMs() - inicio;
        terminou = true;
    };
    // A QCoro task starts at once, so the wait is already under way when the first reading is
    // registered.
    auto espera = esperar();
    for (int passo = 0; passo < passosMaximos && !terminou; ++passo) {
        hub.tracker().registrarLeitura(flag, pesoNoPasso(passo));
        clock.advance(50ms);
        pumpEvents(1ms);
    }
    if (!terminou) {
        // Withdraws permission and wakes the wait by 200 ms of fake time so that it can see this.
        // It has to end before the return because it writes to locals of this function.
        continuar = false;
        clock.advance(200ms);
        waitUntil([&] { return terminou; }, 1000ms);
    }
    return resultado;
}

}  // namespace

TEST_F(BalancaHubTest, CaptureConfirmsNoSoonerThanTwoSecondsAfterTheChoice) {
    // A weight held stable for a while before the material is chosen.
    for (int i = 0; i < 30; ++i) {
        hub().tracker().registrarLeitura(true, 250.0);
        clock.advance(100ms);
    }
    // The display rule already holds from the 3 s before, so a capture that trusted it would
    // confirm at once. The 2 s minimum below shows that the capture counts from its own start.
    ASSERT_TRUE(hub().tracker().pesoEstavelParaExibicao());
    hub().prepararCapturaMaterial();

    const BalancaEsperaResultado r = balancaEsperar(clock, [](int) { return 250.0; }, [] { return false; }, 200);
    ASSERT_TRUE(r.peso.has_value());
    EXPECT_DOUBLE_EQ(r.peso->pesoKg, 250.0);
    EXPECT_GE(r.emMs, 2000);
    EXPECT_LE(r.emMs, 2400);
}

// The weight alternates by 0.015 kg per step and climbs 0.5 kg every ten: step 0 gives 100.000,
// step 3 100.015, step 10 100.500. Readings three steps apart, 150 ms, differ in parity, so they
// are never equal.
TEST_F(BalancaHubTest, CaptureOfAMovingWeightWaitsUntilTheCallerGivesUp) {
    // Stable by the window rule (no status), yet never the same 150 ms later.
    const BalancaEsperaResultado movendo = balancaEsperar(
        clock, [](int passo) { return 100.0 + (passo % 2) * 0.015 + (passo / 10) * 0.5; }, [] { return false; }, 300,
        std::nullopt);
    EXPECT_FALSE(movendo.peso.has_value());
    // 300 steps of 50 ms are 15 s: the wait had no end of its own and stopped when continuar
    // turned false.
    EXPECT_GE(movendo.emMs, 300 * 50);

    // A newer capture supersedes this one.
    hub().tracker().reiniciar();
    bool substituida = false;
    const BalancaEsperaResultado cancelada = balancaEsperar(
        clock,
        [&](int passo) {
            // Turns true at step 10, about 500 ms in, well before a constant 90.0 could be
            // confirmed at 2 s. An end under 1 s therefore comes from the cancellation.
            substituida = passo >= 10;
            return 90.0;
        },
        [&] { return substituida; }, 100, std::nullopt);
    EXPECT_FALSE(cancelada.peso.has_value());
    EXPECT_LT(cancelada.emMs, 1000);
}

// ---- the exclusive lock ------------------------------------------------------------

TEST_F(BalancaHubTest, ExclusiveActionsRunOneAfterAnotherInOrder) {
    std::vector<QString> passos;
    // The closure returned here is a temporary in rodar's co_await expression and lives in that
    // coroutine's frame until the await ends, so its captures survive the sleep.
    auto acao = [&](int n, bool falha) {
        return [&passos, &clock = clock, n, falha]() -> QCoro::Task<int> {
            passos.push_back(QStringLiteral("inicio %1").arg(n));
            co_await clock.sleep(100ms);
            passos.push_back(QStringLiteral("fim %1").arg(n));
            if (falha) {
                throw std::runtime_error("falhou");
            }
            co_return n * 10;
        };
    };
    std::vector<std::optional<int>> resultados(3);
    std::vector<bool> falhas(3, false);
    int terminadas = 0;
    auto rodar = [&](int i, bool falha) -> QCoro::Task<> {
        try {
            resultados[i] = co_await BalancaComSessao::exclusiva(acao(i + 1, falha));
        } catch (const std::runtime_error &) {
            falhas[i] = true;
        }
        ++terminadas;
    };
    // All three start before any time passes: the first runs into its sleep and the others queue
    // behind it. Its exception must still free the lock, or the other two would never finish.
    auto a = rodar(0, true);
    auto b = rodar(1, false);
    auto c = rodar(2, false);
    ASSERT_TRUE(waitUntil([&] {
        clock.advance(50ms);
        return terminadas == 3;
    }));
    EXPECT_EQ(passos, (std::vector<QString>{"inicio 1", "fim 1", "inicio 2", "fim 2", "inicio 3", "fim 3"}));
    EXPECT_TRUE(falhas[0]);
    EXPECT_EQ(resultados[1], 20);
    EXPECT_EQ(resultados[2], 30);
}

TEST_F(BalancaHubTest, TemporaryReadOfThePortTheHubHoldsReportsBusy) {
    BalancaPtyScale scale(dir.filePath("ttyHub"));
    ASSERT_TRUE(scale.ok());
    usarSerial(scale.link());
    runTask(hub().reter());
    ASSERT_TRUE(hub().estado().conectada);

    std::vector<std::pair<bool, QString>> status;
    bool fim = false;
    // The closure outlives the coroutine that uses its captures.
    auto temporaria = [&]() {
        return BalancaLiveReader::lerPorDuracao(*escala, 2000ms, [](double, std::optional<bool>) {},
                                                [&](bool conectada, std::optional<QString> mensagem) {
                                                    status.emplace_back(conectada, mensagem.value_or(QString()));
                                                });
    };
    auto ler = [&]() -> QCoro::Task<> {
        co_await BalancaComSessao::exclusiva(temporaria);
        fim = true;
    };
    auto leitura = ler();
    ASSERT_TRUE(waitUntil([&] { return status.size() >= 2; }));
    EXPECT_FALSE(status.back().first);
    EXPECT_EQ(status.back().second, "Porta " + scale.link() + " em uso");
    // The read was asked for 2 s of fake time, so the clock has to pass them before its end is
    // awaited.
    clock.advance(2000ms);
    ASSERT_TRUE(waitUntil([&] { return fim; }));
    // The hub's link was not disturbed.
    EXPECT_TRUE(hub().estado().conectada);
}
