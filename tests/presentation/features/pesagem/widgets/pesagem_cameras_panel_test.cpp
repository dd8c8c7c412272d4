/*
 * Drives the camera panel inside a real window and checks how it reads a stored DVR, builds four
 * live views after a pause, replaces them after a save or a new scheduling, and lets them go when
 * the window closes. Tests that start with a DVR store it through the preferences, run
 * carregarDvr() and then wait for the views. Lifetimes are followed with QPointer, where null
 * proves that a view or player was destroyed. Playback is checked against the RTSP test server;
 * the other tests point at an address where nothing listens, since they need the views to exist
 * but not to play.
 */
#include "presentation/features/pesagem/widgets/pesagem_cameras_panel.h"

#include "async_helpers.h"
#include "loopback_address.h"
#include "quarv_dialog_test_helpers.h"
#include "test_environment.h"
#include "widget_helpers.h"

#include "core/async/spawn.h"
#include "presentation/features/pesagem/state/pesagem_identificacao_rules.h"
#include "presentation/features/pesagem/widgets/dvr_cadastro_dialog.h"
#include "presentation/features/pesagem/widgets/pesagem_camera_ampliada_dialog.h"
#include "presentation/features/pesagem/widgets/pesagem_camera_miniatura.h"
#include "presentation/widgets/dvr/dvr_rtsp_test_server.h"
#include "presentation/widgets/form_text_field.h"
#include "presentation/widgets/dvr/dvr_stream_view.h"
#include "presentation/widgets/dvr/dvr_video_player.h"
#include "services/dvr/dvr_stream_snapshot_registry.h"
#include "services/dvr/intelbras_dvr_service.h"
#include "utils/preferences/dvr_preferences.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// The RTSP stand-in of these tests listens on .171 of this program's own
// loopback block; nothing listens on .172.
const QString kPainelIpStandIn = ownLoopbackIp(171);
const QString kPainelIpFechado = ownLoopbackIp(172);
const QString kPainelSenha = u"Pv#Camera-7731"_s;

// Replaces the host's own address list with loopback alone, so the results do not depend on the
// network cards of the machine running the tests.
class PainelCamerasAddresses final : public LocalIpv4AddressSource {
public:
    QStringList listarEnderecosIpv4() override { return {u"127.0.0.1"_s}; }
};

// Sets only channels 5 and 6. The other two thumbnails are expected on 3 and 4, which come from
// the panel's side and not from this DVR.
DvrConfig painelDvrEm(const QString &ip) {
    DvrConfig dvr;
    dvr.id = u"dvr-1"_s;
    dvr.nome = u"Pátio"_s;
    dvr.ip = ip;
    dvr.usuario = u"admin"_s;
    dvr.canalTara = 5;
    dvr.canalBruto = 6;
    return dvr;
}

// Each save is run to its end, so a carregarDvr() called afterwards finds list, active id and
// password together. An empty password is not written at all, which the panel must report as no
// password.
void painelRegistrarDvr(const DvrConfig &dvr, const QString &senha) {
    runTask(DvrPreferences::salvarLista({dvr}));
    runTask(DvrPreferences::salvarIdAtivo(dvr.id));
    if (!senha.isEmpty()) {
        runTask(DvrPreferences::salvarSenha(dvr.id, senha));
    }
}

// Every player of a live view in the process that has not been released.
int painelPlayersVivos() {
    int vivos = 0;
    // allWidgets() also reaches hidden and parentless widgets, so a view taken out of the panel
    // but not yet destroyed still counts if it holds a player.
    for (QWidget *widget : QApplication::allWidgets()) {
        if (auto *view = qobject_cast<DvrStreamView *>(widget)) {
            if (view->player() && !view->player()->isDisposed()) {
                ++vivos;
            }
        }
    }
    return vivos;
}

// The most players alive at once while it runs.
class PainelContadorPlayers {
public:
    PainelContadorPlayers() {
        // The connection has no context object; it ends with m_timer, a member of the captured
        // object, so the lambda cannot run after the counter is gone. The timer ticks only while
        // events are processed, as during the waits of a test.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { m_maximo = qMax(m_maximo, painelPlayersVivos()); });
        m_timer.start(5);
    }
    // Counts once more at the moment of asking, to include what changed since the last tick.
    int maximo() const { return qMax(m_maximo, painelPlayersVivos()); }

private:
    QTimer m_timer;
    int m_maximo = 0;
};

// A tap on a thumbnail away from its centre, where a failed view shows
// "Tentar novamente", sent to the window as a person's click.
void painelTocarMiniatura(PesagemCameraMiniatura *miniatura) {
    // The click goes to the window handle, so the point has to be mapped from the thumbnail to the
    // window. Qt then picks the widget lying there, as it would for a person.
    QWidget *janela = miniatura->window();
    QTest::mouseClick(janela->windowHandle(), Qt::LeftButton, Qt::NoModifier, miniatura->mapTo(janela, QPoint(24, 18)));
}

// Holds one panel in a shown 1200 by 800 window and collects its messages. The window owns the
// panel as its Qt child, so the raw panel pointer dangles as soon as janela is reset; a test that
// closes the window must not touch panel afterwards.
class PesagemCamerasPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        putInScope<LocalIpv4AddressSource, PainelCamerasAddresses>();
        registrarSenhaSecretaDeTeste(kPainelSenha);
        // The registry is static and outlives a test. A frame left by an earlier one could make a
        // channel look available before this test has played it.
        DvrStreamSnapshotRegistry::limparParaTestes();
        janela = std::make_unique<QWidget>();
        janela->resize(1200, 800);
        auto *coluna = new QVBoxLayout(janela.get());
        panel = new PesagemCamerasPanel(janela.get());
        panel->setMensageiro([this](const QString &texto) { mensagens.append(texto); });
        coluna->addWidget(panel);
        coluna->addStretch();
        janela->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(janela.get()));
    }
    void TearDown() override {
        // Closes the dialogs a test left open, for instance when an ASSERT ended it early, while
        // the window still exists.
        for (QuarvDialogRoute *route : visibleRoutes()) {
            route->closeWith(std::nullopt);
        }
        // Does nothing when the test has already closed the window, or when a skipped SetUp never
        // created one.
        janela.reset();
        pumpEvents(50ms);
        DvrStreamSnapshotRegistry::limparParaTestes();
    }

    // Raw pointers would dangle after a rebuild. These turn null with their views, and comparing
    // two such lists tells whether the very same objects are still in place, not just as many.
    QList<QPointer<DvrStreamView>> viewsGuardadas() const {
        QList<QPointer<DvrStreamView>> views;
        for (DvrStreamView *view : panel->viewsAtivas()) {
            views.append(view);
        }
        return views;
    }

    // The limit must stay above kEsperaStreams, the pause the panel keeps before it builds its
    // views.
    bool esperarQuatroViews() {
        return waitUntil([&] { return panel->streamsProntos() && panel->viewsAtivas().size() == 4; }, 3s);
    }

    std::unique_ptr<QWidget> janela;
    PesagemCamerasPanel *panel = nullptr;
    QStringList mensagens;
};

class PesagemCamerasPanelRtspTest : public PesagemCamerasPanelTest {
protected:
    // A skip returns before the base SetUp has run, so janela and panel stay null. googletest then
    // leaves out the test body but still calls TearDown.
    void SetUp() override {
        if (const std::optional<QString> motivo = DvrRtspTestServer::indisponivel()) {
            GTEST_SKIP() << motivo->toStdString();
        }
        PesagemCamerasPanelTest::SetUp();
    }
};

TEST_F(PesagemCamerasPanelRtspTest, FourViewsPlayAndSavingTheDvrAgainReplacesThemWithinFivePlayers) {
    DvrRtspTestServer servidor;
    ASSERT_TRUE(servidor.iniciar(kPainelIpStandIn, 320, 180, u"admin"_s, kPainelSenha))
        << servidor.falha().toStdString();
    painelRegistrarDvr(painelDvrEm(kPainelIpStandIn), kPainelSenha);
    // Created before the first load, so that its peak covers the first four views, the enlargement
    // and the replacement.
    PainelContadorPlayers contador;

    runTask(panel->carregarDvr());
    // Not before the pause after the scheduling.
    EXPECT_FALSE(panel->streamsProntos());
    EXPECT_TRUE(panel->viewsAtivas().isEmpty());
    ASSERT_TRUE(esperarQuatroViews());
    QList<int> canais;
    for (DvrStreamView *view : panel->viewsAtivas()) {
        canais.append(view->params().canal);
        EXPECT_EQ(view->params().senha, kPainelSenha);
    }
    // 5 and 6 are canalTara and canalBruto of the stored DVR. The order of the list is part of the
    // check.
    EXPECT_EQ(canais, (QList<int>{5, 6, 3, 4}));
    // The key joins the DVR id, the channel, the camera and the value of reinicio(). After one
    // save the last part goes from 0 to 1, so the same camera of the same DVR gets a new key.
    EXPECT_EQ(panel->miniatura(PesagemCameraOperacional::lateralPatio)->chave(), u"dvr-1-3-lateral_patio-0"_s);
    // A view exists before its stream runs, so playing is waited for separately and with a far
    // longer limit.
    ASSERT_TRUE(waitUntil(
        [&] {
            const QList<DvrStreamView *> views = panel->viewsAtivas();
            return std::all_of(views.cbegin(), views.cend(), [](DvrStreamView *v) { return v->reproduzindo(); });
        },
        30s));
    EXPECT_EQ(painelPlayersVivos(), 4);

    // An enlarged camera is a fifth player of its own; the thumbnails play on
    // and closing it releases only its own.
    const QList<QPointer<DvrStreamView>> primeiras = viewsGuardadas();
    painelTocarMiniatura(panel->miniatura(PesagemCameraOperacional::saidaTraseira));
    PesagemCameraAmpliadaDialog *ampliada = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QuarvDialogRoute *route : visibleRoutes()) {
            ampliada = route->findChild<PesagemCameraAmpliadaDialog *>();
        }
        return ampliada != nullptr;
    }));
    EXPECT_EQ(ampliada->view()->params().canal, 6);
    ASSERT_TRUE(waitUntil([&] { return ampliada->view()->reproduzindo(); }, 30s));
    EXPECT_EQ(painelPlayersVivos(), 5);
    // The click below destroys the dialog with its view, so ampliada must not be used after it;
    // this pointer can still be asked.
    const QPointer<DvrStreamView> daAmpliada = ampliada->view();
    click(ampliada->botaoFechar());
    ASSERT_TRUE(waitUntil([&] { return daAmpliada.isNull(); }));
    EXPECT_EQ(painelPlayersVivos(), 4);
    EXPECT_EQ(viewsGuardadas(), primeiras);

    // Saving the same DVR again through the shortcut: four new views.
    spawn(panel->abrirCadastroDvr());
    QuarvDialogRoute *cadastro = waitForRoute(DvrCadastroDialog::kSalvarEUsar);
    ASSERT_TRUE(cadastro);
    auto *dialogo = cadastro->findChild<DvrCadastroDialog *>();
    // The form reads the stored DVR asynchronously. Saving waits for that, and here sends the
    // values back unchanged.
    ASSERT_TRUE(waitUntil([&] { return dialogo->isLoaded(); }));
    click(findButton(cadastro, DvrCadastroDialog::kSalvarEUsar));
    // The counter rises even though the saved DVR is the same.
    ASSERT_TRUE(waitUntil([&] { return panel->reinicio() == 1; }));
    EXPECT_EQ(mensagens.value(0), PesagemCamerasTexts::dvrConfigurado(u"Pátio"_s));
    ASSERT_TRUE(esperarQuatroViews());
    for (const QPointer<DvrStreamView> &antiga : primeiras) {
        EXPECT_TRUE(antiga.isNull());
    }
    EXPECT_EQ(panel->miniatura(PesagemCameraOperacional::lateralPatio)->chave(), u"dvr-1-3-lateral_patio-1"_s);
    ASSERT_TRUE(waitUntil(
        [&] {
            const QList<DvrStreamView *> views = panel->viewsAtivas();
            return std::all_of(views.cbegin(), views.cend(), [](DvrStreamView *v) { return v->reproduzindo(); });
        },
        30s));
    // Five is four thumbnails plus one enlargement. If the new four had started while the old four
    // still held their players, the peak could have reached eight.
    EXPECT_LE(contador.maximo(), 5);

    // Closing the screen releases every player and the channels' frames.
    QList<QPointer<DvrVideoPlayer>> players;
    // Collected before the window closes, because panel is gone after the reset.
    for (DvrStreamView *view : panel->viewsAtivas()) {
        players.append(view->player());
    }
    // Gives the check after closing its meaning: a channel that never had a frame would be
    // unavailable anyway.
    EXPECT_TRUE(DvrStreamSnapshotRegistry::canalDisponivel(5));
    janela.reset();
    pumpEvents(50ms);
    for (const QPointer<DvrVideoPlayer> &player : players) {
        EXPECT_TRUE(player.isNull());
    }
    EXPECT_EQ(painelPlayersVivos(), 0);
    EXPECT_FALSE(DvrStreamSnapshotRegistry::canalDisponivel(5));
    EXPECT_LE(contador.maximo(), 5);
}

TEST_F(PesagemCamerasPanelTest, WithoutADvrOnlyTheSetupButtonShowsAndAnEnlargementOpensTheSetup) {
    runTask(panel->carregarDvr());
    // Having loaded and found nothing is a state of its own: dvrCarregado() is true while dvr() is
    // empty.
    EXPECT_TRUE(panel->dvrCarregado());
    EXPECT_FALSE(panel->dvr());
    EXPECT_TRUE(panel->botaoConfigurarDvr()->isVisible());
    EXPECT_FALSE(panel->miniatura(PesagemCameraOperacional::entradaFrontal)->isVisible());

    // Spawned and not run to its end, since the task stays pending while the dialog is open and
    // waiting here would keep the test from closing it.
    spawn(panel->expandirCamera(PesagemCameraOperacional::ocrPlaca));
    QuarvDialogRoute *cadastro = waitForRoute(DvrCadastroDialog::kSalvarEUsar);
    ASSERT_TRUE(cadastro);
    cadastro->closeWith(std::nullopt);
    pumpEvents(50ms);
    // Cancelled: nothing changes.
    EXPECT_FALSE(panel->dvr());
    EXPECT_EQ(panel->reinicio(), 0);
    EXPECT_TRUE(mensagens.isEmpty());

    // "Configurar DVR" saves one: the grid replaces the button.
    clickThroughWindow(panel->botaoConfigurarDvr());
    cadastro = waitForRoute(DvrCadastroDialog::kSalvarEUsar);
    ASSERT_TRUE(cadastro);
    auto *dialogo = cadastro->findChild<DvrCadastroDialog *>();
    ASSERT_TRUE(waitUntil([&] { return dialogo->isLoaded(); }));
    // Filled in after loading has ended, so that the load cannot overwrite the new values.
    dialogo->findChild<FormTextField *>(u"nomeDvr"_s)->setText(u"Balança"_s);
    dialogo->findChild<FormTextField *>(u"ipDvr"_s)->setText(kPainelIpFechado);
    dialogo->findChild<FormTextField *>(u"senhaDvr"_s)->setText(kPainelSenha);
    click(findButton(cadastro, DvrCadastroDialog::kSalvarEUsar));
    ASSERT_TRUE(waitUntil([&] { return panel->dvr().has_value(); }));
    EXPECT_EQ(panel->dvr()->ip, kPainelIpFechado);
    EXPECT_EQ(panel->senha(), kPainelSenha);
    // The cancelled dialog left the counter at 0, so this one save makes it 1.
    EXPECT_EQ(panel->reinicio(), 1);
    EXPECT_EQ(mensagens, QStringList{PesagemCamerasTexts::dvrConfigurado(u"Balança"_s)});
    // The views appear although nothing answers at this address: a DVR with a password is enough
    // to build them.
    ASSERT_TRUE(esperarQuatroViews());
    EXPECT_FALSE(panel->botaoConfigurarDvr()->isVisible());
}

TEST_F(PesagemCamerasPanelTest, ADvrWithoutAPasswordLeavesTheThumbnailsWaiting) {
    painelRegistrarDvr(painelDvrEm(kPainelIpFechado), QString());
    runTask(panel->carregarDvr());
    ASSERT_TRUE(panel->dvr());
    EXPECT_FALSE(panel->senha());
    // Waits beyond the whole pause, so that finding no views is due to the absent password and not
    // to looking too early.
    pumpEvents(PesagemCamerasPanel::kEsperaStreams + 300ms);
    EXPECT_FALSE(panel->streamsProntos());
    EXPECT_TRUE(panel->viewsAtivas().isEmpty());
    EXPECT_TRUE(panel->miniatura(PesagemCameraOperacional::entradaFrontal)->isVisible());
}

TEST_F(PesagemCamerasPanelTest, TheMarkFollowsTheStepAndEverySchedulingStartsTheViewsAgain) {
    painelRegistrarDvr(painelDvrEm(kPainelIpFechado), kPainelSenha);
    runTask(panel->carregarDvr());
    ASSERT_TRUE(esperarQuatroViews());
    EXPECT_TRUE(panel->miniatura(PesagemCameraOperacional::entradaFrontal)->destacada());
    const QList<QPointer<DvrStreamView>> antes = viewsGuardadas();

    // Another step marks another camera and keeps the views.
    panel->setCameraDestacada(pesagemCameraDaEtapa(u"CONFIRMAR_DESCARGA"_s));
    // CONFIRMAR_DESCARGA maps to lateralPatio. The mark moves, so entradaFrontal, marked since
    // loading, has to lose it.
    EXPECT_TRUE(panel->miniatura(PesagemCameraOperacional::lateralPatio)->destacada());
    EXPECT_FALSE(panel->miniatura(PesagemCameraOperacional::entradaFrontal)->destacada());
    EXPECT_EQ(viewsGuardadas(), antes);

    // A scheduling drops the views behind progress indicators, then new ones.
    panel->agendarStreams();
    // Without this wait, esperarQuatroViews() could succeed at once on the old views, before the
    // scheduling took effect.
    ASSERT_TRUE(waitUntil([&] { return !panel->streamsProntos(); }));
    EXPECT_TRUE(panel->viewsAtivas().isEmpty());
    for (const QPointer<DvrStreamView> &view : antes) {
        EXPECT_TRUE(view.isNull());
    }
    ASSERT_TRUE(esperarQuatroViews());
}

TEST_F(PesagemCamerasPanelTest, AnEnlargedCameraCoversANarrowWindowAndSitsAt16By9InAWideOne) {
    painelRegistrarDvr(painelDvrEm(kPainelIpFechado), kPainelSenha);
    runTask(panel->carregarDvr());
    ASSERT_TRUE(esperarQuatroViews());

    struct Caso {
        int largura;
        bool telaCheia;
    };
    // The two widths lie on either side of the limit: 768 still fills the window, 769 no longer
    // does.
    for (const Caso caso : {Caso{768, true}, Caso{769, false}}) {
        SCOPED_TRACE(caso.largura);
        janela->resize(caso.largura, 700);
        // The new layout has to settle before the thumbnail's position is mapped for the click.
        pumpEvents();
        painelTocarMiniatura(panel->miniatura(PesagemCameraOperacional::ocrPlaca));
        QuarvDialogRoute *route = nullptr;
        PesagemCameraAmpliadaDialog *ampliada = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (QuarvDialogRoute *aberta : visibleRoutes()) {
                route = aberta;
                ampliada = aberta->findChild<PesagemCameraAmpliadaDialog *>();
            }
            return ampliada != nullptr;
        }));
        pumpEvents();
        EXPECT_EQ(ampliada->telaCheia(), caso.telaCheia);
        EXPECT_EQ(ampliada->view()->params().canal, 4);
        EXPECT_EQ(ampliada->view()->params().titulo, u"OCR / placa"_s);
        EXPECT_EQ(ampliada->view()->params().senha, kPainelSenha);
        const QRect area = route->contentGeometry();
        // Closing may hide the route or delete it. The guarded pointer lets the wait below accept
        // both without touching a deleted object.
        const QPointer<QuarvDialogRoute> aberta = route;
        if (caso.telaCheia) {
            EXPECT_EQ(area, QRect(QPoint(0, 0), route->size()));
            // A tap on the picture does not close it.
            QTest::mouseClick(route, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
            pumpEvents();
            ASSERT_TRUE(stillOpen(aberta));
            click(ampliada->botaoFechar());
        } else {
            // In a route 769 wide, left() of at least 16 and right() of at most 753 leave up to
            // 738 pixels, as QRect::right() is the last pixel inside. At 16:9 that is about 415
            // high.
            EXPECT_GE(area.left(), 16);
            EXPECT_GE(area.top(), 16);
            EXPECT_LE(area.right(), route->width() - 16);
            // Width and height are whole pixels, so the ratio can be off by a fraction; one pixel
            // is allowed.
            EXPECT_NEAR(area.width() * 9.0 / 16.0, area.height(), 1.0);
            // Here a tap outside the picture closes it, whereas the full screen form is left
            // through its button.
            tapBarrier(route);
        }
        ASSERT_TRUE(waitUntil([&] { return aberta.isNull() || !aberta->isVisible(); }));
        pumpEvents();
    }
    // The thumbnails' views played on.
    EXPECT_EQ(panel->viewsAtivas().size(), 4);

    // The screen closing with a camera enlarged takes that view along.
    painelTocarMiniatura(panel->miniatura(PesagemCameraOperacional::entradaFrontal));
    QPointer<DvrStreamView> ampliadaView;
    ASSERT_TRUE(waitUntil([&] {
        for (QuarvDialogRoute *aberta : visibleRoutes()) {
            if (auto *ampliada = aberta->findChild<PesagemCameraAmpliadaDialog *>()) {
                ampliadaView = ampliada->view();
            }
        }
        return !ampliadaView.isNull();
    }));
    janela.reset();
    // Checked with no events pumped after the reset: the view must be destroyed together with the
    // window, not by a later deferred deletion. The route itself may take longer, so the next
    // check waits.
    EXPECT_TRUE(ampliadaView.isNull());
    EXPECT_TRUE(waitUntil([] { return visibleRoutes().isEmpty(); }));
}

}  // namespace
