/*
 * Drives the preview widget through stored preferences: a test writes a DVR, its password and the
 * capture channels, then builds the widget, which loads them asynchronously. The checks read the
 * resulting view keys, stream parameters and widget size, so no picture has to arrive. The active
 * profile is held outside the widget, which lets a test switch it while a preview is alive and see
 * which views survive.
 */
#include "presentation/features/pesagem/widgets/balanca_dvr_live_preview.h"

#include "presentation/widgets/dvr/dvr_stream_view.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "support/async_helpers.h"
#include "support/loopback_address.h"
#include "utils/preferences/balanca_dvr_canais_preferences.h"
#include "utils/preferences/balanca_dvr_perfis_preferences.h"
#include "utils/preferences/dvr_preferences.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace qv {
namespace {

using namespace std::chrono_literals;

// Nothing listens on this address: the views fail, which is enough here.
DvrConfig dvrSemTaraNemBruto() {
    DvrConfig config;
    config.id = QStringLiteral("dvr-1");
    config.nome = QStringLiteral("Pátio");
    config.ip = test::ownLoopbackIp(55);
    // Zero for both, so the channels seen in the tests come from the panel preference or the
    // selected profile.
    config.canalTara = 0;
    config.canalBruto = 0;
    return config;
}

// An empty senha skips the password write; it does not remove one stored earlier under the same
// id.
void registrarDvr(const DvrConfig &config, const QString &senha) {
    test::runTask(DvrPreferences::salvarLista({config}));
    test::runTask(DvrPreferences::salvarIdAtivo(config.id));
    if (!senha.isEmpty()) {
        test::runTask(DvrPreferences::salvarSenha(config.id, senha));
    }
}

TEST(BalancaDvrLivePreviewTest, HoldsOneHiddenViewPerCaptureChannel) {
    registrarDvr(dvrSemTaraNemBruto(), QStringLiteral("senha-preview"));
    test::runTask(BalancaDvrCanaisPreferences::salvarCanalPainel(3));

    BalancaDvrLivePreview preview;
    // The constructor returns before the views exist. The fatal assertion also guards first()
    // below, which needs a non-empty list.
    ASSERT_TRUE(test::waitUntil([&] { return !preview.views().isEmpty(); }, 3s));
    // The key joins the role, the DVR id and the channel: balanca-painel, dvr-1, 3.
    EXPECT_EQ(preview.chaves(), QStringList{QStringLiteral("balanca-painel-dvr-1-3")});
    EXPECT_EQ(preview.size(), QSize(640, 180));
    DvrStreamView *view = preview.views().first();
    EXPECT_EQ(view->params().canal, 3);
    EXPECT_EQ(view->params().senha, QStringLiteral("senha-preview"));
    EXPECT_FALSE(view->params().mostrarOverlay);
    EXPECT_FALSE(view->params().titulo);
    EXPECT_TRUE(preview.testAttribute(Qt::WA_DontShowOnScreen));
}

TEST(BalancaDvrLivePreviewTest, NoPasswordNoView) {
    registrarDvr(dvrSemTaraNemBruto(), QString());
    test::runTask(BalancaDvrCanaisPreferences::salvarCanalPainel(3));

    BalancaDvrLivePreview preview;
    // Awaiting the load gives a definite end; waiting for a view that must not appear could only
    // time out.
    test::runTask(preview.carregar());
    EXPECT_TRUE(preview.views().isEmpty());
    EXPECT_EQ(preview.size(), QSize(0, 0));
}

TEST(BalancaDvrLivePreviewTest, AnotherProfileRestartsOnlyTheViewsWhoseChannelChanged) {
    registrarDvr(dvrSemTaraNemBruto(), QStringLiteral("senha-preview"));
    // The result is falsy when the profile was stored. Both profiles use panel channel 3 and
    // differ only in the platform channel, 4 against 5.
    ASSERT_FALSE(test::runTask(BalancaDvrPerfisPreferences::salvarPerfil(QStringLiteral("p"), QStringLiteral("P"), 3, 4)));
    ASSERT_FALSE(test::runTask(BalancaDvrPerfisPreferences::salvarPerfil(QStringLiteral("q"), QStringLiteral("Q"), 3, 5)));
    BalancaDvrOperacaoSessao::selecionarPerfil(QStringLiteral("p"));

    BalancaDvrLivePreview preview;
    ASSERT_TRUE(test::waitUntil([&] { return preview.views().size() == 2; }, 3s));
    EXPECT_EQ(preview.chaves(), (QStringList{QStringLiteral("balanca-painel-dvr-1-3"),
                                              QStringLiteral("balanca-plat-dvr-1-4")}));
    // Two views of 180 stacked with a gap of 8 give a height of 368.
    EXPECT_EQ(preview.size(), QSize(640, 180 * 2 + 8));
    // A QPointer turns null when its object is destroyed, so the checks below can tell a kept view
    // from a replaced one.
    const QPointer<DvrStreamView> painel = preview.views().at(0);
    const QPointer<DvrStreamView> plataforma = preview.views().at(1);

    BalancaDvrOperacaoSessao::selecionarPerfil(QStringLiteral("q"));
    // value(1) gives an empty string when the list is shorter, so the condition can be polled
    // while views are being swapped.
    ASSERT_TRUE(test::waitUntil(
        [&] { return preview.chaves().value(1) == QStringLiteral("balanca-plat-dvr-1-5"); }, 3s));
    EXPECT_EQ(preview.views().at(0), painel.data());
    EXPECT_TRUE(plataforma.isNull());
    EXPECT_EQ(preview.views().at(1)->params().canal, 5);
}

}  // namespace
}  // namespace qv
