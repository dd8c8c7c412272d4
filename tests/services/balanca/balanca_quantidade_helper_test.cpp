/*
 * Checks what the helper behind a form's quantity field writes, allows and reports under different
 * input modes and entry styles. Frames written to a pseudo-terminal pass through the hub or a
 * short read of the helper's own, and the chosen weight ends in m_text through the field
 * callbacks. Preferences have to be stored before iniciar takes them up, and a frame has to reach
 * the tracker before the fake clock moves on. An F6 capture returns a message when it is refused
 * and nothing when the weight was written; pesoNaoEstavel then marks a weight that had not
 * settled.
 */
#include "async_helpers.h"
#include "balanca_test_pty.h"
#include "test_environment.h"

#include "core/clock/clock.h"
#include "services/balanca/balanca_com_sessao.h"
#include "services/balanca/balanca_peso_ao_vivo_hub.h"
#include "services/balanca/balanca_quantidade_helper.h"
#include "services/balanca/balanca_serial_service_io.h"
#include "utils/preferences/balanca_preferences.h"
#include "utils/preferences/sales_mobile_special_preferences.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

// Keeps the serial ports of the machine out of the tests, so the configured link is the one port
// to open.
class NoSerialPorts final : public BalancaSerialPortSource {
public:
    QStringList listarPortas() override { return {}; }
};

// The references must outlive the coroutine. done is set after message, so a test that sees done
// can read the result.
QCoro::Task<> capturarInto(BalancaQuantidadeHelper &helper, bool &done, std::optional<QString> &message) {
    message = co_await helper.capturarPesoEstavelParaCampo([] { return true; }, {});
    done = true;
}

// One form's quantity field and its link, over a scale on a pseudo-terminal.
class BalancaQuantidadeHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        putInScope<BalancaSerialPortSource, NoSerialPorts>();
        BalancaConfig scale;
        scale.id = QStringLiteral("pty");
        scale.nome = QStringLiteral("Plataforma");
        scale.portaSerial = m_pty.link();
        runTask(BalancaPreferences::upsert(scale));
        auto fonte = std::make_shared<BalancaHubFonteEscala>();
        fonte->resolver = [scale]() -> QCoro::Task<std::optional<BalancaConfig>> { co_return scale; };
        AppScope::root().overrideInstance<BalancaHubFonteEscala>(fonte);
        m_helper = std::make_unique<BalancaQuantidadeHelper>(
            BalancaCampoQuantidade{.texto = [this] { return m_text; },
                                   .definirTexto = [this](const QString &text) {
                                       m_text = text;
                                       // Reports the helper's own writes as edits too, as a form's
                                       // change signal would, so the helper has to tell them from
                                       // typing. The pointer is empty until make_unique has
                                       // returned, hence the check.
                                       if (m_helper) {
                                           m_helper->registrarEdicaoManualQuantidade();
                                       }
                                   }},
            [](double peso) { return QString::number(peso, 'f', 2).replace(u'.', u','); });
    }
    // The helper goes before the hub's hold is given back. Tests that took no hold may release as
    // well: without a holder the call does nothing.
    void TearDown() override {
        m_helper.reset();
        runTask(BalancaPesoAoVivoHub::instancia().liberar());
    }

    void start(SalesQuantityInputMode mode, SalesManualAndScaleEntryStyle style) {
        runTask(SalesMobileSpecialPreferences::setQuantityInputMode(mode));
        runTask(SalesMobileSpecialPreferences::setManualAndScaleEntryStyle(style));
        runTask(m_helper->iniciar({}));
    }

    // The hub reads the scale; frames are sent every 100 ms of the fake clock.
    void holdHubAndSend(const QByteArray &frame, int frames) {
        BalancaPesoAoVivoHub &hub = BalancaPesoAoVivoHub::instancia();
        runTask(hub.reter());
        ASSERT_TRUE(waitUntil([&] { return hub.estado().conectada; }));
        for (int i = 0; i < frames; ++i) {
            const int before = hubFrames();
            m_pty.escrever(frame);
            // Waiting before the clock moves puts the frames 100 ms apart, so 25 frames span 2.5 s
            // and pass the 2 s rule, while 3 span 300 ms.
            ASSERT_TRUE(waitUntil([&] { return hubFrames() > before; }));
            m_clock.advance(100ms);
        }
    }
    // Grows with each positive frame only while the tracker keeps them all: it drops readings
    // older than 4 s and clears them on a zero or negative weight, so longer runs cannot be
    // counted this way.
    int hubFrames() const { return static_cast<int>(BalancaPesoAoVivoHub::instancia().tracker().leituras().size()) + m_zeroFrames; }

    // The user types into the focused field.
    void type(const QString &text) {
        m_text = text;
        m_helper->registrarEdicaoManualQuantidade();
    }

    FakeClock m_clock;
    ScopedClock m_installed{&m_clock};
    QTemporaryDir m_ptys;
    BalancaPtyScale m_pty{m_ptys.filePath(QStringLiteral("scale"))};
    QString m_text;
    int m_zeroFrames = 0;
    std::unique_ptr<BalancaQuantidadeHelper> m_helper;
};

}  // namespace

TEST_F(BalancaQuantidadeHelperTest, F6WritesTheStableHubWeightWithoutTheBanner) {
    start(SalesQuantityInputMode::manualAndScale, SalesManualAndScaleEntryStyle::emptyUntilF6);
    EXPECT_EQ(m_helper->decoracaoQuantidade().dica, QStringLiteral("Selecione o material para ler a balanca"));
    runTask(m_helper->iniciarLeituraContinuaMaterial([] { return true; }, {}));
    m_helper->aoFocarQuantidade();
    // emptyUntilF6: the live weight does not reach the field by itself.
    holdHubAndSend("ST,GS,+012.50kg\r\n", 25);
    EXPECT_TRUE(m_text.isEmpty());
    EXPECT_EQ(m_helper->decoracaoQuantidade().dica, QStringLiteral("Digite ou F6 para peso da balanca"));
    ASSERT_TRUE(BalancaPesoAoVivoHub::instancia().tracker().pesoEstavelParaExibicao());

    // The capture writes through definirTexto, which reports an edit, and must still not count as
    // typed: no banner is due.
    EXPECT_EQ(runTask(m_helper->capturarPesoEstavelParaCampo([] { return true; }, {})), std::nullopt);
    EXPECT_EQ(m_text, QStringLiteral("12,50"));
    EXPECT_FALSE(m_helper->pesoNaoEstavel());
    EXPECT_FALSE(m_helper->deveTarjaQuantidadeManualNaCaptura());

    // Typed over: the banner is due.
    type(QStringLiteral("13"));
    EXPECT_TRUE(m_helper->deveTarjaQuantidadeManualNaCaptura());
}

TEST_F(BalancaQuantidadeHelperTest, F6OnAnUnsettledWeightWritesItMarkedNotStable) {
    start(SalesQuantityInputMode::manualAndScale, SalesManualAndScaleEntryStyle::emptyUntilF6);
    runTask(m_helper->iniciarLeituraContinuaMaterial([] { return true; }, {}));
    m_helper->aoFocarQuantidade();
    // Three motion frames give a weight but no stability. The capture writes it all the same and
    // marks it, so the banner is due although nobody typed.
    holdHubAndSend("US,GS,+012.50kg\r\n", 3);
    ASSERT_FALSE(BalancaPesoAoVivoHub::instancia().tracker().pesoEstavelParaExibicao());

    EXPECT_EQ(runTask(m_helper->capturarPesoEstavelParaCampo([] { return true; }, {})), std::nullopt);
    EXPECT_EQ(m_text, QStringLiteral("12,50"));
    EXPECT_TRUE(m_helper->pesoNaoEstavel());
    EXPECT_TRUE(m_helper->deveTarjaQuantidadeManualNaCaptura());
}

TEST_F(BalancaQuantidadeHelperTest, ANegativeReadingIsNeverCaptured) {
    start(SalesQuantityInputMode::manualAndScale, SalesManualAndScaleEntryStyle::focusLiveScale);
    runTask(m_helper->iniciarLeituraContinuaMaterial([] { return true; }, {}));
    m_helper->aoFocarQuantidade();
    BalancaPesoAoVivoHub &hub = BalancaPesoAoVivoHub::instancia();
    runTask(hub.reter());
    ASSERT_TRUE(waitUntil([&] { return hub.estado().conectada; }));
    m_pty.escrever("ST,GS,+012.50kg\r\n");
    // focusLiveScale: the field follows the live weight.
    ASSERT_TRUE(waitUntil([&] { return m_text == QStringLiteral("12,50"); }));
    m_pty.escrever("ST,GS,-005.00kg\r\n");
    ASSERT_TRUE(waitUntil([&] { return hub.estado().peso < 0; }));
    EXPECT_TRUE(m_text.isEmpty());

    // The first F6 frees the field; the second asks for the weight, which is refused.
    m_helper->liberarEntradaManualPorF6();
    EXPECT_FALSE(m_helper->bloqueiaEntradaManual());
    // The refusal comes back as the message and the field stays empty; a capture that wrote the
    // last positive weight would show 12,50.
    EXPECT_EQ(runTask(m_helper->capturarPesoEstavelParaCampo([] { return true; }, {})),
              BalancaQuantidadeHelper::kPesoNaoPositivo);
    EXPECT_TRUE(m_text.isEmpty());
}

TEST_F(BalancaQuantidadeHelperTest, WithoutFollowingF6ReadsTheScaleFor2Seconds) {
    start(SalesQuantityInputMode::manualAndScale, SalesManualAndScaleEntryStyle::emptyUntilF6);
    bool done = false;
    std::optional<QString> message;
    auto capturing = capturarInto(*m_helper, done, message);
    // The reservation shows that the read has taken the port. The clock and the frame wait for
    // this, so that the 2 s run from a known moment.
    ASSERT_TRUE(waitUntil([&] { return BalancaComSessao::portaReservada(m_pty.link()); }));
    EXPECT_EQ(m_helper->mensagem(), std::optional<QString>(m_pty.link() + QStringLiteral(" @ 9600 bps")));
    // The frame comes at 500 ms, the read is still open at 1500 ms and ends at 2000 ms. The weight
    // was then held for 1500 ms, short of the 2 s it needs, so it is written but marked.
    m_clock.advance(500ms);
    m_pty.escrever("ST,GS,+020.00kg\r\n");
    ASSERT_TRUE(waitUntil([&] { return BalancaPesoAoVivoHub::instancia().tracker().ultimoPeso().has_value(); }));
    m_clock.advance(1000ms);
    EXPECT_FALSE(done);
    m_clock.advance(500ms);
    ASSERT_TRUE(waitUntil([&] { return done; }));
    // Read, but not yet held stable for 2 s: written and marked not stable.
    EXPECT_EQ(message, std::nullopt);
    EXPECT_EQ(m_text, QStringLiteral("20,00"));
    EXPECT_TRUE(m_helper->pesoNaoEstavel());
    EXPECT_TRUE(m_helper->deveTarjaQuantidadeManualNaCaptura());
    EXPECT_EQ(m_helper->mensagem(), std::optional<QString>(BalancaQuantidadeHelper::kSelecioneMaterial));
    EXPECT_FALSE(BalancaComSessao::portaReservada(m_pty.link()));
}

TEST_F(BalancaQuantidadeHelperTest, ModesDecideWhatTheFieldAllows) {
    start(SalesQuantityInputMode::scaleOnly, SalesManualAndScaleEntryStyle::focusLiveScale);
    EXPECT_TRUE(m_helper->bloqueiaEntradaManual());
    EXPECT_EQ(runTask(m_helper->capturarPesoEstavelParaCampo([] { return true; }, {})),
              BalancaQuantidadeHelper::kCapturaDesativada);
    runTask(m_helper->iniciarLeituraContinuaMaterial([] { return true; }, {}));
    m_helper->aoFocarQuantidade();
    EXPECT_EQ(m_helper->decoracaoQuantidade().dica, QStringLiteral("Peso da balanca (somente leitura)"));

    restartApplicationState();
    // The restart drops what was put in scope, so the empty port list is installed again before
    // the helper starts.
    putInScope<BalancaSerialPortSource, NoSerialPorts>();
    start(SalesQuantityInputMode::manual, SalesManualAndScaleEntryStyle::focusLiveScale);
    EXPECT_FALSE(m_helper->usaBalanca());
    EXPECT_FALSE(m_helper->bloqueiaEntradaManual());
    type(QStringLiteral("5"));
    // In manual mode a typed quantity is the normal case, so it brings no banner.
    EXPECT_FALSE(m_helper->deveTarjaQuantidadeManualNaCaptura());
}

TEST_F(BalancaQuantidadeHelperTest, AScaleOnlyCaptureWritesTheConfirmedWeightAndANewerOneSupersedesIt) {
    start(SalesQuantityInputMode::scaleOnly, SalesManualAndScaleEntryStyle::focusLiveScale);
    BalancaPesoAoVivoHub &hub = BalancaPesoAoVivoHub::instancia();
    runTask(hub.reter());
    ASSERT_TRUE(waitUntil([&] { return hub.estado().conectada; }));

    std::optional<bool> first;
    // The lambda captures nothing and takes references as parameters, which the coroutine frame
    // keeps, so the closure may vanish right after the call.
    auto firstCapture = [](BalancaQuantidadeHelper &h, std::optional<bool> &r) -> QCoro::Task<> {
        r = co_await h.capturarPesoAoSelecionarMaterial([] { return true; }, {});
    }(*m_helper, first);
    EXPECT_TRUE(m_helper->capturaPendente());
    EXPECT_EQ(m_helper->decoracaoQuantidade().dica, QStringLiteral("Aguardando peso estavel na balanca (2s)..."));
    // Another material: the first capture ends without writing.
    m_helper->cancelarCapturaMaterial();
    std::optional<bool> second;
    auto secondCapture = [](BalancaQuantidadeHelper &h, std::optional<bool> &r) -> QCoro::Task<> {
        r = co_await h.capturarPesoAoSelecionarMaterial([] { return true; }, {});
    }(*m_helper, second);
    // At most 3 s of frames, enough for the 2 s confirmation. Events are pumped after the clock
    // moves so that a woken capture can finish before the next frame.
    for (int i = 0; i < 30 && !second; ++i) {
        const qsizetype before = hub.tracker().leituras().size();
        m_pty.escrever("ST,GS,+007.25kg\r\n");
        waitUntil([&] { return hub.tracker().leituras().size() > before; }, 1000ms);
        m_clock.advance(100ms);
        pumpEvents(5ms);
    }
    ASSERT_TRUE(waitUntil([&] { return first.has_value() && second.has_value(); }));
    EXPECT_FALSE(*first);
    EXPECT_TRUE(*second);
    EXPECT_EQ(m_text, QStringLiteral("7,25"));
    EXPECT_FALSE(m_helper->deveTarjaQuantidadeManualNaCaptura());
}
