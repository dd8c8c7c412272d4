/*
 * Runs the capture picker against registered camera frames, a fake clock and real temporary files.
 * The fixture stores one DVR and two profiles; a test registers frames by channel, opens the body,
 * selects a profile and confirms. A channel with no registered frame falls through to the fake
 * capture service, which records the request. The outcome arrives through the concluido signal as
 * an optional, empty when the operator just closes. The snapshot registry is reached through
 * static calls and outlives a test, so it is cleared both before and after.
 */
#include "presentation/features/pesagem/widgets/balanceiro_dvr_perfil_captura_picker.h"

#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "presentation/widgets/dvr/dvr_stream_view.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "services/dvr/dvr_stream_snapshot_registry.h"
#include "services/dvr/item_pedido_imagem_captura_service.h"
#include "support/async_helpers.h"
#include "support/loopback_address.h"
#include "support/feedback_recorder.h"
#include "support/test_environment.h"
#include "support/widget_helpers.h"
#include "utils/preferences/balanca_dvr_perfis_preferences.h"
#include "utils/preferences/dvr_preferences.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace qv {
namespace {

using namespace std::chrono_literals;

// Records the order-line captures the picker falls back to.
class CapturaGravada final : public ItemPedidoImagemCapturaService {
public:
    // Gives no picture for any channel, so a channel missing from the registry fails for good. The
    // list keeps repeats and order, which lets a test count the rounds.
    QCoro::Task<std::optional<QByteArray>> capturarCanalDvr(int canal) override {
        pedidos.append(canal);
        co_return std::nullopt;
    }
    QList<int> pedidos;
};

// Three fixed bytes followed by 200 copies of marca, 203 in all. Different letters give frames
// that a byte comparison tells apart, which shows which channel ended up in which file.
QByteArray quadro(char marca) { return QByteArray("\xFF\xD8\xFF") + QByteArray(200, marca); }

class BalanceiroPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        DvrStreamSnapshotRegistry::limparParaTestes();
        test::registrarSenhaSecretaDeTeste(QStringLiteral("picker-senha"));
        // Keeps a pointer to the instance placed in the scope, so tests can read its requests; the
        // fixture does not delete it.
        m_captura = &test::putInScope<ItemPedidoImagemCapturaService, CapturaGravada>();
        // Nothing listens here: the still image and the live views fail.
        DvrConfig config;
        config.id = QStringLiteral("dvr-1");
        config.ip = test::ownLoopbackIp(60);
        test::runTask(DvrPreferences::salvarLista({config}));
        test::runTask(DvrPreferences::salvarIdAtivo(config.id));
        test::runTask(DvrPreferences::salvarSenha(config.id, QStringLiteral("picker-senha")));
        // Profile a uses channels 1 and 2, profile b uses 3 and 4. With no channel shared, a
        // channel number alone identifies both the profile and the camera. A falsy result means
        // the profile was stored.
        ASSERT_FALSE(test::runTask(
            BalancaDvrPerfisPreferences::salvarPerfil(QStringLiteral("a"), QStringLiteral("Entrada"), 1, 2)));
        ASSERT_FALSE(test::runTask(
            BalancaDvrPerfisPreferences::salvarPerfil(QStringLiteral("b"), QStringLiteral("Saída"), 3, 4)));
    }
    void TearDown() override { DvrStreamSnapshotRegistry::limparParaTestes(); }

    // Returns once loading has ended, so tests find the cards and buttons in place. The check is
    // EXPECT because the fatal form cannot be used in a function that returns a value.
    std::unique_ptr<BalanceiroDvrPerfilCapturaPickerBody> abrir() {
        auto body = std::make_unique<BalanceiroDvrPerfilCapturaPickerBody>(BalancaDvrPerfisPreferences::perfis());
        body->show();
        EXPECT_TRUE(test::waitUntil([&] { return !body->carregando(); }, 3s));
        return body;
    }

    // Looks in the shared temporary folder as well as the picker's own, so a photo left in either
    // one is noticed. The names carry no folder, which is enough for an emptiness check.
    static QStringList fotosTemporarias() {
        QStringList fotos = QDir(QDir::tempPath()).entryList({QStringLiteral("balanceiro_*.jpg")}, QDir::Files);
        fotos += QDir(BalanceiroDvrPerfilCapturaPickerBody::pastaCapturas())
                     .entryList({QStringLiteral("balanceiro_*.jpg")}, QDir::Files);
        return fotos;
    }

    // Runs the confirmation, moving the fake clock through the waits.
    void confirmar(BalanceiroDvrPerfilCapturaPickerBody &body) {
        bool fim = false;
        // The pointers are passed as parameters because a coroutine copies those into its frame.
        // Captures would stay in the lambda object, which is gone after this statement while the
        // coroutine is still suspended. The returned task is dropped, so the end is reported
        // through fim.
        auto rodando = [](BalanceiroDvrPerfilCapturaPickerBody *b, bool *f) -> QCoro::Task<> {
            co_await b->confirmar();
            *f = true;
        }(&body, &fim);
        // Each turn handles about 5 ms of real events and then moves the fake clock by 50 ms. The
        // limit of 400 turns therefore covers 20 seconds of fake time in about 2 real seconds.
        for (int i = 0; i < 400 && !fim; ++i) {
            test::pumpEvents(5ms);
            m_clock.advance(50ms);
        }
        // A fatal failure here leaves only this helper, and the calling test goes on to its own
        // checks.
        ASSERT_TRUE(fim);
    }

    // Declared before m_installed, which holds its address: members are built in this order and
    // destroyed in reverse, so the clock outlives its installation. Both exist before SetUp runs.
    FakeClock m_clock;
    ScopedClock m_installed{&m_clock};
    CapturaGravada *m_captura = nullptr;
};

TEST_F(BalanceiroPickerTest, EveryProfileHasACardWithBothCamerasLiveOnTheLightStream) {
    auto body = abrir();
    // The stream key joins a prefix, the profile id and the camera, so profile b's platform is
    // bal-pick-b-plat on channel 4.
    for (const auto &[chave, canal, titulo] :
         QList<std::tuple<QString, int, QString>>{{QStringLiteral("bal-pick-a-painel"), 1, QStringLiteral("Painel")},
                                                  {QStringLiteral("bal-pick-a-plat"), 2, QStringLiteral("Plataforma")},
                                                  {QStringLiteral("bal-pick-b-painel"), 3, QStringLiteral("Painel")},
                                                  {QStringLiteral("bal-pick-b-plat"), 4, QStringLiteral("Plataforma")}}) {
        SCOPED_TRACE(chave.toStdString());
        DvrStreamView *view = body->stream(chave);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->params().canal, canal);
        EXPECT_EQ(view->params().titulo, titulo);
        EXPECT_TRUE(view->params().config.streamLeve);
        EXPECT_TRUE(view->params().mostrarOverlay);
        EXPECT_EQ(view->params().senha, QStringLiteral("picker-senha"));
    }
    EXPECT_TRUE(test::findButton(body.get(), BalanceiroDvrPerfilCapturaPickerBody::kAdicionar)->isEnabled());
}

TEST_F(BalanceiroPickerTest, WithoutASelectionTheOperatorIsAskedToChoose) {
    auto body = abrir();
    test::click(test::findButton(body.get(), BalanceiroDvrPerfilCapturaPickerBody::kAdicionar));
    test::pumpEvents();
    ASSERT_TRUE(test::lastFeedback());
    EXPECT_EQ(test::lastFeedback()->message, BalanceiroDvrPerfilCapturaPickerBody::kSelecione);
    EXPECT_EQ(test::lastFeedback()->duration, 4000ms);
    // The click has to stop at the missing selection, before the capturing state is entered.
    EXPECT_FALSE(body->capturando());
}

TEST_F(BalanceiroPickerTest, CapturesBothChannelsFromTheLiveFramesIntoTemporaryFiles) {
    // The registry is given the outer lambda, and each call of it starts a fresh coroutine, so a
    // channel can be asked more than once. The inner lambda captures nothing, so its coroutine
    // does not depend on the temporary lambda object.
    DvrStreamSnapshotRegistry::registrar(3, [] { return []() -> QCoro::Task<std::optional<QByteArray>> {
        co_return quadro('p');
    }(); });
    DvrStreamSnapshotRegistry::registrar(4, [] { return []() -> QCoro::Task<std::optional<QByteArray>> {
        co_return quadro('q');
    }(); });
    auto body = abrir();
    // The spy is attached before confirming, since it records only signals emitted after its
    // creation.
    QSignalSpy concluido(body.get(), &BalanceiroDvrPerfilCapturaPickerBody::concluido);
    body->selecionarPerfil(QStringLiteral("b"));
    confirmar(*body);

    ASSERT_EQ(concluido.size(), 1);
    // The first at(0) picks the emission, the second its first argument, which is unpacked from a
    // QVariant.
    const auto resultado = concluido.at(0).at(0).value<std::optional<BalanceiroDvrPerfilCapturaResult>>();
    ASSERT_TRUE(resultado);
    EXPECT_EQ(resultado->perfil.id, QStringLiteral("b"));
    EXPECT_TRUE(QFileInfo(resultado->arquivoPainel).fileName().startsWith(QStringLiteral("balanceiro_painel_")));
    EXPECT_TRUE(
        QFileInfo(resultado->arquivoPlataforma).fileName().startsWith(QStringLiteral("balanceiro_plataforma_")));
    QFile painel(resultado->arquivoPainel);
    ASSERT_TRUE(painel.open(QIODevice::ReadOnly));
    // Channel 3 is profile b's panel and answered with p; the platform file below must hold the q
    // of channel 4. Swapped channels would fail both comparisons.
    EXPECT_EQ(painel.readAll(), quadro('p'));
    QFile plataforma(resultado->arquivoPlataforma);
    ASSERT_TRUE(plataforma.open(QIODevice::ReadOnly));
    EXPECT_EQ(plataforma.readAll(), quadro('q'));
    // Confirming also makes the chosen profile the active one of the session.
    EXPECT_EQ(BalancaDvrOperacaoSessao::perfilAtivoId(), QStringLiteral("b"));
    EXPECT_TRUE(m_captura->pedidos.isEmpty());
}

// What one capture gave back, or nothing when the picker did not finish.
std::optional<BalanceiroDvrPerfilCapturaResult> resultadoDe(const QSignalSpy &concluido) {
    // Anything but exactly one emission counts as unfinished. A single emission carrying an empty
    // optional also comes back as nothing.
    if (concluido.size() != 1) {
        return std::nullopt;
    }
    return concluido.at(0).at(0).value<std::optional<BalanceiroDvrPerfilCapturaResult>>();
}

TEST_F(BalanceiroPickerTest, CapturesAreOwnerOnlyFilesOfUnguessableNamesAndAPlantedLinkIsNeverFollowed) {
    DvrStreamSnapshotRegistry::registrar(3, [] { return []() -> QCoro::Task<std::optional<QByteArray>> {
        co_return quadro('p');
    }(); });
    DvrStreamSnapshotRegistry::registrar(4, [] { return []() -> QCoro::Task<std::optional<QByteArray>> {
        co_return quadro('q');
    }(); });
    // Another user's links under every name of the form "<kind>_<epoch ms>.jpg"
    // of the coming 20 seconds, in the shared temporary folder, aimed at a file of ours.
    const QDir temporaria(QDir::tempPath());
    const QString alvo = temporaria.filePath(QStringLiteral("alvo.txt"));
    {
        // The inner block closes the file, so its text is on disk before any link points at it.
        QFile arquivo(alvo);
        ASSERT_TRUE(arquivo.open(QIODevice::WriteOnly));
        arquivo.write("intocado");
    }
    const qint64 agora = QDateTime::currentMSecsSinceEpoch();
    // Two kinds over 20,000 milliseconds make up to 40,000 links. The names count from the real
    // system time, not from the fixture's fake clock.
    for (qint64 ms = agora; ms < agora + 20000; ++ms) {
        for (const char *tipo : {"balanceiro_painel", "balanceiro_plataforma"}) {
            QFile::link(alvo, temporaria.filePath(QStringLiteral("%1_%2.jpg").arg(QLatin1StringView(tipo)).arg(ms)));
        }
    }

    QStringList nomes;
    // Two full captures, so names must differ between runs as well as between the two photos of
    // one run.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        auto body = abrir();
        QSignalSpy concluido(body.get(), &BalanceiroDvrPerfilCapturaPickerBody::concluido);
        body->selecionarPerfil(QStringLiteral("b"));
        confirmar(*body);
        const auto resultado = resultadoDe(concluido);
        ASSERT_TRUE(resultado);
        for (const QString &caminho : {resultado->arquivoPainel, resultado->arquivoPlataforma}) {
            const QFileInfo foto(caminho);
            EXPECT_FALSE(foto.isSymLink()) << caminho.toStdString();
            EXPECT_EQ(foto.absolutePath(), QFileInfo(BalanceiroDvrPerfilCapturaPickerBody::pastaCapturas()).absoluteFilePath());
            // Qt reports the current user's rights beside the owner's, so the user bits are masked
            // out. What remains must be exactly owner read and write; a group or other bit would
            // make the comparison fail.
            EXPECT_EQ(foto.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                      QFile::ReadOwner | QFile::WriteOwner);
            // The folder needs the execute bit too, as entering a directory requires it.
            EXPECT_EQ(QFileInfo(foto.absolutePath()).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            nomes.append(foto.fileName());
        }
        QFile painel(resultado->arquivoPainel);
        ASSERT_TRUE(painel.open(QIODevice::ReadOnly));
        EXPECT_EQ(painel.readAll(), quadro('p'));
    }
    // Two runs of two files give four names; a repeated one would shrink the set.
    EXPECT_EQ(QSet<QString>(nomes.begin(), nomes.end()).size(), 4) << nomes.join(u',').toStdString();
    QFile arquivo(alvo);
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
    // A write through one of the links would have replaced this text.
    EXPECT_EQ(arquivo.readAll(), QByteArray("intocado"));
}

TEST_F(BalanceiroPickerTest, AChannelWithoutAPhotoInFourRoundsLeavesThePickerOpenWithNoFiles) {
    // Only channel 3 gets a frame, while profile b also needs channel 4.
    DvrStreamSnapshotRegistry::registrar(3, [] { return []() -> QCoro::Task<std::optional<QByteArray>> {
        co_return quadro('p');
    }(); });
    auto body = abrir();
    QSignalSpy concluido(body.get(), &BalanceiroDvrPerfilCapturaPickerBody::concluido);
    body->selecionarPerfil(QStringLiteral("b"));
    confirmar(*body);

    EXPECT_TRUE(concluido.isEmpty());
    // Channel 4 is requested once in each of the four rounds. Channel 3 is absent because the
    // registry answered for it.
    EXPECT_EQ(m_captura->pedidos, (QList<int>{4, 4, 4, 4}));
    ASSERT_TRUE(test::lastFeedback());
    EXPECT_EQ(test::lastFeedback()->message, BalanceiroDvrPerfilCapturaPickerBody::kFalhaFotos);
    EXPECT_FALSE(body->capturando());
    // The selection stays and the button is enabled again, so the operator can retry without
    // choosing anew.
    EXPECT_EQ(body->perfilSelecionadoId(), QStringLiteral("b"));
    EXPECT_TRUE(test::findButton(body.get(), BalanceiroDvrPerfilCapturaPickerBody::kAdicionar)->isEnabled());
    // Channel 3 did give a picture, yet a half-finished capture must leave no file of it behind.
    EXPECT_TRUE(fotosTemporarias().isEmpty());
}

TEST_F(BalanceiroPickerTest, WithoutAPasswordThereIsOnlyTheNoDvrTextAndClose) {
    // SetUp stored a password, so it has to go before the body is opened and loads its settings.
    test::runTask(DvrPreferences::removerSenha(QStringLiteral("dvr-1")));
    auto body = abrir();
    EXPECT_NE(test::findLabel(body.get(), BalanceiroDvrPerfilCapturaPickerBody::kSemDvr), nullptr);
    EXPECT_EQ(body->stream(QStringLiteral("bal-pick-a-painel")), nullptr);
    QSignalSpy concluido(body.get(), &BalanceiroDvrPerfilCapturaPickerBody::concluido);
    test::click(test::findButton(body.get(), QStringLiteral("Fechar")));
    ASSERT_EQ(concluido.size(), 1);
    // Closing emits once with an empty optional, which a listener can tell from no signal at all.
    EXPECT_FALSE(concluido.at(0).at(0).value<std::optional<BalanceiroDvrPerfilCapturaResult>>());
}

// A plain test without the fixture, whose SetUp would store two profiles.
TEST(BalanceiroPickerSemPerfisTest, WithoutProfilesTheOperatorIsToldAndNoDialogOpens) {
    QWidget janela;
    janela.show();
    // The task must finish by itself here: no dialog is open that someone could close to end the
    // wait.
    const std::optional<BalanceiroDvrPerfilCapturaResult> resultado =
        test::runTask(showBalanceiroDvrPerfilCapturaPicker(&janela));
    EXPECT_FALSE(resultado);
    ASSERT_TRUE(test::lastFeedback());
    EXPECT_EQ(test::lastFeedback()->message, QStringLiteral("Nenhum perfil DVR cadastrado. Configure em Configurações."));
    EXPECT_EQ(test::activeDialog(), nullptr);
}

}  // namespace
}  // namespace qv
