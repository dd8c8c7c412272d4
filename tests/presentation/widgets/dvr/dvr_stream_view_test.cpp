/*
 * Drives the live view of a DVR channel from its parameters to a playing picture or an error text,
 * and checks what it leaves in the snapshot registry. The playing tests use a real RTSP server and
 * real time; the time-out and error tests use a mute TCP server and a fake clock, so they need not
 * sit through the connection time. The registry is shared by the whole process, so the fixtures
 * clear it around each test. Errors must reach the user without the password, plain or
 * percent-encoded.
 */
#include "presentation/widgets/dvr/dvr_stream_view.h"

#include "core/clock/clock.h"
#include "presentation/widgets/dvr/dvr_mpv_library.h"
#include "presentation/widgets/dvr/dvr_video_player.h"
#include "services/dvr/dvr_stream_snapshot_registry.h"
#include "support/async_helpers.h"
#include "support/loopback_address.h"
#include "support/test_environment.h"
#include "support/widget_helpers.h"
#include "utils/preferences/dvr_preferences.h"
#include "presentation/widgets/dvr/dvr_rtsp_test_server.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <memory>

namespace qv {
namespace {

using namespace std::chrono_literals;

// The RTSP stand-ins of these tests take .40 to .69 of this program's own
// loopback block (on the DVR's port, 554); nothing listens on .45 and .46.
QString streamViewIp(int last) { return test::ownLoopbackIp(last); }

// The space, the @ and the colon cannot stand as they are in the user part of an RTSP address, so
// this password also exercises the encoding: its @ becomes %40.
const QString kSenha = QStringLiteral("s3nh@ x:ç");

DvrConfig dvrEm(const QString &ip) {
    DvrConfig config;
    config.id = QStringLiteral("dvr-1");
    config.nome = QStringLiteral("DVR pátio");
    config.ip = ip;
    config.usuario = QStringLiteral("admin");
    return config;
}

// Leaving senha out gives the right password; passing std::nullopt means that the caller has none,
// and the view then looks for the stored one.
DvrStreamViewParams parametros(const QString &ip, int canal, std::optional<QString> senha = kSenha) {
    DvrStreamViewParams params;
    params.config = dvrEm(ip);
    params.canal = canal;
    params.senha = std::move(senha);
    params.mostrarOverlay = false;
    return params;
}

// The view has no parent, so the returned pointer is its only owner: resetting it is how the tests
// close a view.
std::unique_ptr<DvrStreamView> mostrar(DvrStreamViewParams params) {
    auto view = std::make_unique<DvrStreamView>(std::move(params));
    view->resize(320, 180);
    view->show();
    return view;
}

class DvrStreamViewTest : public ::testing::Test {
protected:
    // Views register themselves by channel number and the tests reuse channels, so an entry left
    // behind would answer for the wrong view.
    void SetUp() override {
        DvrStreamSnapshotRegistry::limparParaTestes();
        test::registrarSenhaSecretaDeTeste(kSenha);
    }
    void TearDown() override {
        DvrStreamSnapshotRegistry::limparParaTestes();
        // Views local to a test body are already destroyed here; this lets the events they left
        // queued run before the next test.
        test::pumpEvents(50ms);
    }
};

class DvrStreamViewRtspTest : public DvrStreamViewTest {
protected:
    void SetUp() override {
        DvrStreamViewTest::SetUp();
        if (const std::optional<QString> motivo = test::DvrRtspTestServer::indisponivel()) {
            // A skip in SetUp() keeps the test body from running, but TearDown() still runs.
            GTEST_SKIP() << motivo->toStdString();
        }
    }
};

bool ehJpeg(const std::optional<QByteArray> &bytes) {
    // FF D8 opens every JPEG file, but a truncated or broken image can begin with it too, so the
    // bytes must also decode. No bytes at all count as no JPEG.
    return bytes && bytes->startsWith("\xFF\xD8") && !QImage::fromData(*bytes, "JPEG").isNull();
}

TEST_F(DvrStreamViewRtspTest, PlaysTheStreamAndLendsItsFrameToTheRegistryWhileItPlays) {
    test::DvrRtspTestServer servidor;
    ASSERT_TRUE(servidor.iniciar(streamViewIp(40), 640, 360, QStringLiteral("admin"), kSenha))
        << servidor.falha().toStdString();

    auto primeira = mostrar(parametros(streamViewIp(40), 3));
    // Showing the view is not enough: the channel is offered only once the stream plays.
    EXPECT_FALSE(DvrStreamSnapshotRegistry::canalDisponivel(3));
    ASSERT_TRUE(test::waitUntil([&] { return primeira->reproduzindo(); }, 20s)) << primeira->erro().value_or("");
    EXPECT_FALSE(primeira->erro());
    EXPECT_TRUE(DvrStreamSnapshotRegistry::canalDisponivel(3));

    const std::optional<QByteArray> quadro = test::runTask(DvrStreamSnapshotRegistry::capturarCanal(3));
    ASSERT_TRUE(ehJpeg(quadro));
    const QImage imagem = QImage::fromData(*quadro, "JPEG");
    // The size is that of the stream, 640x360, not of the 320x180 view: the frame comes from the
    // video and not from the widget on screen.
    EXPECT_EQ(imagem.width(), 640);
    EXPECT_EQ(imagem.height(), 360);

    // A landscape video is not turned.
    test::pumpEvents(DvrStreamView::kEsperaRotacao + 300ms);
    // Read only after the rotation delay has passed, with 300 ms to spare; any earlier, a 0 would
    // prove nothing.
    EXPECT_EQ(primeira->player()->propertyText(QStringLiteral("video-rotate")), QStringLiteral("0"));

    // A second view of the channel takes the entry; releasing the first
    // leaves the second's in place.
    auto segunda = mostrar(parametros(streamViewIp(40), 3));
    ASSERT_TRUE(test::waitUntil([&] { return segunda->reproduzindo(); }, 20s)) << segunda->erro().value_or("");
    primeira.reset();
    EXPECT_TRUE(DvrStreamSnapshotRegistry::canalDisponivel(3));
    EXPECT_TRUE(ehJpeg(test::runTask(DvrStreamSnapshotRegistry::capturarCanal(3))));

    // The second view owns the entry now, so closing it empties the channel, and a capture returns
    // no bytes instead of an old frame.
    segunda.reset();
    EXPECT_FALSE(DvrStreamSnapshotRegistry::canalDisponivel(3));
    EXPECT_FALSE(test::runTask(DvrStreamSnapshotRegistry::capturarCanal(3)));
}

TEST_F(DvrStreamViewRtspTest, APortraitVideoIsTurnedOnItsSideHalfASecondAfterItPlays) {
    test::DvrRtspTestServer servidor;
    ASSERT_TRUE(servidor.iniciar(streamViewIp(41), 480, 640, QStringLiteral("admin"), kSenha))
        << servidor.falha().toStdString();

    auto view = mostrar(parametros(streamViewIp(41), 1));
    ASSERT_TRUE(test::waitUntil([&] { return view->reproduzindo(); }, 20s)) << view->erro().value_or("");
    // At 480x640 the picture is taller than wide, which is what calls for the quarter turn.
    EXPECT_TRUE(test::waitUntil([&] { return view->player()->rotacaoVideo() == 90; }, 3s));
}

TEST_F(DvrStreamViewRtspTest, AWrongPasswordShowsThePlayersErrorWithoutThePassword) {
    test::DvrRtspTestServer servidor;
    ASSERT_TRUE(servidor.iniciar(streamViewIp(42), 320, 240, QStringLiteral("admin"), kSenha))
        << servidor.falha().toStdString();

    // Made only of characters that percent-encoding leaves alone, so one contains() finds it both
    // as typed and inside an address.
    const QString errada = QStringLiteral("errada-9f3k");
    test::registrarSenhaSecretaDeTeste(errada);
    auto view = mostrar(parametros(streamViewIp(42), 2, errada));
    ASSERT_TRUE(test::waitUntil([&] { return view->erro().has_value(); }, 20s));
    EXPECT_FALSE(view->reproduzindo());
    EXPECT_FALSE(view->erro()->contains(errada));
    EXPECT_FALSE(DvrStreamSnapshotRegistry::canalDisponivel(2));
    EXPECT_TRUE(test::findButton(view.get(), DvrStreamView::kTentarNovamente)->isVisible());
}

TEST_F(DvrStreamViewTest, AMissingAddressOrPasswordIsShownWithoutAPlayer) {
    struct Caso {
        QString ip;
        std::optional<QString> senha;
        QString erro;
    };
    // The blank values hold spaces instead of being empty, so the view has to trim them before it
    // decides that something is missing.
    const QList<Caso> casos = {
        {QStringLiteral("  "), kSenha, DvrStreamView::kSemIp},
        {streamViewIp(45), QStringLiteral("   "), DvrStreamView::kSemSenha},
        // Nothing stored for the DVR.
        {streamViewIp(45), std::nullopt, DvrStreamView::kSemSenha},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.erro.toStdString());
        auto view = mostrar(parametros(caso.ip, 1, caso.senha));
        // A short wait is enough, since these errors are found before anything is sent over the
        // network.
        ASSERT_TRUE(test::waitUntil([&] { return view->erro().has_value(); }, 3s));
        EXPECT_EQ(*view->erro(), caso.erro);
        EXPECT_FALSE(view->carregando());
        EXPECT_EQ(view->player(), nullptr);
        EXPECT_TRUE(test::findLabel(view.get(), caso.erro)->isVisible());
        EXPECT_TRUE(test::findButton(view.get(), DvrStreamView::kTentarNovamente)->isVisible());
    }
}

// A machine without libmpv runs everything but the live view, which says so;
// the player refuses to start with the same words.
TEST_F(DvrStreamViewTest, WithoutThePlayerLibraryTheViewSaysSo) {
    MpvLibrary::setMissingForTests(true);
    struct Restore {
        // A destructor, so that the library is back even when an ASSERT leaves the test early. The
        // view is declared later and so destroyed first, while the library still counts as
        // missing.
        ~Restore() { MpvLibrary::setMissingForTests(false); }
    } restore;
    auto view = mostrar(parametros(streamViewIp(47), 1));
    ASSERT_TRUE(test::waitUntil([&] { return view->erro().has_value(); }, 3s));
    EXPECT_EQ(*view->erro(), MpvLibrary::kIndisponivel);
    EXPECT_EQ(view->player(), nullptr);
    EXPECT_TRUE(test::findLabel(view.get(), MpvLibrary::kIndisponivel)->isVisible());
    try {
        DvrVideoPlayer player(DvrStreamView::kTituloPlayer);
        // Reached only if the constructor did not throw.
        ADD_FAILURE() << "a player started without libmpv";
    } catch (const DvrVideoPlayerError &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), MpvLibrary::kIndisponivel);
    }
}

TEST_F(DvrStreamViewTest, TheStoredPasswordIsReadWhenTheViewIsGivenNone) {
    // The key is the id that dvrEm() gives its DVR; under another id the view would not find the
    // password.
    test::runTask(DvrPreferences::salvarSenha(QStringLiteral("dvr-1"), kSenha));
    // A closed port: the stream fails, but it got as far as the player.
    auto view = mostrar(parametros(streamViewIp(46), 1, std::nullopt));
    // Stops at whichever comes first, player or error, so that a missing password shows up at once
    // in the next check.
    ASSERT_TRUE(test::waitUntil([&] { return view->player() != nullptr || view->erro().has_value(); }, 3s));
    // An empty optional differs from any text, so this also passes while there is no error yet.
    EXPECT_NE(view->erro(), DvrStreamView::kSemSenha);
    ASSERT_TRUE(test::waitUntil([&] { return view->erro().has_value(); }, 20s));
    EXPECT_FALSE(view->erro()->contains(kSenha));
    // The password as it would look inside the stream's address; looking for the plain form alone
    // would miss it.
    EXPECT_FALSE(view->erro()->contains(QStringLiteral("s3nh%40")));
}

// A DVR that accepts the connection and never answers.
class DvrStreamViewSilentDvrTest : public DvrStreamViewTest {
protected:
    void SetUp() override {
        DvrStreamViewTest::SetUp();
        ASSERT_TRUE(m_mudo.listen(QHostAddress(streamViewIp(47)), 554));
        // Accepted sockets are kept open under the server and nothing is written to them: the
        // player sees a connection, then silence. Closing them would give it an error to report
        // before the time-out.
        QObject::connect(&m_mudo, &QTcpServer::newConnection, &m_mudo, [this] {
            while (QTcpSocket *socket = m_mudo.nextPendingConnection()) {
                socket->setParent(&m_mudo);
            }
        });
    }

    // m_installed takes the address of m_clock, so the clock must be declared first; it is then
    // also destroyed last. As members of the fixture, both outlive the views of the test body.
    FakeClock m_clock;
    ScopedClock m_installed{&m_clock};
    QTcpServer m_mudo;
};

TEST_F(DvrStreamViewSilentDvrTest, TheConnectionTimesOutAfterEightSeconds) {
    auto view = mostrar(parametros(streamViewIp(47), 4));
    // The entry is opened: the spinner gives way to the (black) video.
    ASSERT_TRUE(test::waitUntil([&] { return !view->carregando(); }, 3s));
    EXPECT_FALSE(view->erro());
    EXPECT_TRUE(view->videoSurface()->isVisible());

    // Stepping to 1 ms before the limit and then onto it pins the exact moment; a single advance
    // would also accept a shorter time-out.
    m_clock.advance(DvrStreamView::kTempoConexao - 1ms);
    EXPECT_FALSE(view->erro());
    m_clock.advance(1ms);
    ASSERT_TRUE(view->erro());
    EXPECT_EQ(*view->erro(), DvrStreamView::textoTempoEsgotado(4));
    // The literal repeats the helper's text on purpose: comparing with textoTempoEsgotado() alone
    // would not notice a change of the words.
    EXPECT_EQ(*view->erro(),
              QStringLiteral("Tempo esgotado ao conectar no canal 4. Verifique usuario, senha e numero do canal."));
    EXPECT_FALSE(view->videoSurface()->isVisible());
}

TEST_F(DvrStreamViewSilentDvrTest, SeekabilityNoticesAreIgnoredAndOtherErrorsShownMasked) {
    auto view = mostrar(parametros(streamViewIp(47), 1));
    ASSERT_TRUE(test::waitUntil([&] { return !view->carregando(); }, 3s));
    // Blank text, "not seekable" in any case, and the hint that names force-seekable are passed
    // over, since they do not mean that the stream failed.
    const QStringList ignoradas = {QStringLiteral("   "), QStringLiteral("Stream is not seekable"),
                                   QStringLiteral("stream NOT Seekable, cache off"),
                                   QStringLiteral("use force-seekable=yes")};
    for (const QString &mensagem : ignoradas) {
        Q_EMIT view->player()->errorMessage(mensagem);
        EXPECT_FALSE(view->erro()) << mensagem.toStdString();
    }
    // The message carries only the beginning of the encoded password, so masking cannot depend on
    // finding it whole. The spaces at both ends are there to be trimmed, or the startsWith() below
    // would fail.
    Q_EMIT view->player()->errorMessage(
        QStringLiteral("  Failed to open rtsp://admin:%1@127.0.0.47:554/cam/realmonitor?channel=1  ")
            .arg(QStringLiteral("s3nh%40%20x")));
    ASSERT_TRUE(view->erro());
    EXPECT_FALSE(view->erro()->contains(QStringLiteral("s3nh")));
    EXPECT_TRUE(view->erro()->startsWith(QStringLiteral("Failed to open rtsp://")));
    // An error after the time-out message keeps the player's text.
    m_clock.advance(DvrStreamView::kTempoConexao);
    // The whole connection time has passed since the error, yet the time-out text did not replace
    // it.
    EXPECT_TRUE(view->erro()->startsWith(QStringLiteral("Failed to open rtsp://")));
}

TEST_F(DvrStreamViewSilentDvrTest, RaisingGeracaoRestartsTheStreamAndTheCaptionOnlyRedraws) {
    DvrStreamViewParams params = parametros(streamViewIp(47), 1);
    auto view = mostrar(params);
    ASSERT_TRUE(test::waitUntil([&] { return view->player() != nullptr; }, 3s));
    // A QPointer turns null when the player is deleted, which is how the end of this test learns
    // that the old one is gone.
    QPointer<DvrVideoPlayer> primeiro = view->player();

    params.titulo = QStringLiteral("Painel");
    params.mostrarOverlay = true;
    // Title and overlay change while geracao stays the same, so the player must survive: a restart
    // here would interrupt the picture for a mere caption.
    view->setParams(params);
    EXPECT_EQ(view->player(), primeiro.data());
    EXPECT_TRUE(view->selo()->isVisible());
    EXPECT_TRUE(view->selo()->text().contains(QStringLiteral("Painel • AO VIVO")));

    params.geracao = 1;
    view->setParams(params);
    // If the old player is already deleted, primeiro.data() is null; the check for a non-null
    // player keeps the view's gap between players from passing as a new one.
    ASSERT_TRUE(test::waitUntil([&] { return view->player() != nullptr && view->player() != primeiro.data(); }, 3s));
    EXPECT_TRUE(test::waitUntil([&] { return primeiro.isNull(); }, 3s));
}

}  // namespace
}  // namespace qv
