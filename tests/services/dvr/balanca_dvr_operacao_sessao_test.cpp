#include "async_helpers.h"
#include "test_environment.h"

#include "core/storage/key_value_preferences.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "services/dvr/sales_operations_weighing.h"
#include "utils/preferences/balanca_dvr_canais_preferences.h"
#include "utils/preferences/balanca_dvr_perfis_preferences.h"
#include "utils/preferences/dvr_preferences.h"
#include "utils/preferences/sales_mobile_special_preferences.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using OperacaoSessao = BalancaDvrOperacaoSessao;

void sessaoStorePerfis(const char *json) {
    KeyValuePreferences::instance().setString(BalancaDvrPerfisPreferences::kPerfisKey, QString::fromUtf8(json));
}

const char *const kSessaoTwoProfiles = R"([{"id":"a","nome":"Entrada","canal1":1,"canal2":2},
                                     {"id":"b","nome":"Saida","canal1":3,"canal2":4}])";

TEST(BalancaDvrOperacaoSessao, WithoutProfilesTheSettingsChannelsAreUsed) {
    runTask(DvrPreferences::salvarLista({DvrConfig{.id = QStringLiteral("d"), .canalTara = 5, .canalBruto = 6}}));
    OperacaoSessao::selecionarPerfil(QStringLiteral("gone"));
    runTask(OperacaoSessao::prepararParaOperacao());
    EXPECT_EQ(OperacaoSessao::perfilAtivoId(), std::nullopt);
    EXPECT_EQ(OperacaoSessao::perfilAtivoNotifier().state(), std::nullopt);
    EXPECT_EQ(runTask(OperacaoSessao::resolverCanaisCaptura()), (BalancaDvrCanaisResolvido{5, 6}));
    EXPECT_TRUE(runTask(OperacaoSessao::temCanaisParaCaptura()));

    runTask(BalancaDvrCanaisPreferences::salvarCanalPainel(std::nullopt));
    runTask(BalancaDvrCanaisPreferences::salvarCanalPlataforma(std::nullopt));
    EXPECT_FALSE(runTask(OperacaoSessao::temCanaisParaCaptura()));
}

TEST(BalancaDvrOperacaoSessao, ActiveProfileFollowsSelectionAndFallsBackToTheFirst) {
    sessaoStorePerfis(kSessaoTwoProfiles);
    runTask(OperacaoSessao::prepararParaOperacao());
    EXPECT_EQ(OperacaoSessao::perfilAtivoId(), QStringLiteral("a"));

    int announced = 0;
    QObject::connect(&OperacaoSessao::perfilAtivoNotifier(), &NotifierBase::changed, [&] { ++announced; });
    OperacaoSessao::selecionarPerfil(QStringLiteral("  b  "));
    EXPECT_EQ(announced, 1);
    ASSERT_TRUE(OperacaoSessao::perfilAtivoNotifier().state().has_value());
    EXPECT_EQ(OperacaoSessao::perfilAtivoNotifier().state()->nome, QStringLiteral("Saida"));
    EXPECT_EQ(runTask(OperacaoSessao::resolverCanaisCaptura()), (BalancaDvrCanaisResolvido{3, 4}));
    EXPECT_TRUE(runTask(OperacaoSessao::temCanaisParaCaptura()));

    // The active profile is deleted in the settings: the next preparation makes
    // the first one active and announces it.
    runTask(BalancaDvrPerfisPreferences::removerPerfil(QStringLiteral("b")));
    EXPECT_EQ(runTask(OperacaoSessao::resolverCanaisCaptura()), (BalancaDvrCanaisResolvido{1, 2}));
    EXPECT_EQ(OperacaoSessao::perfilAtivo()->id, QStringLiteral("a"));
    EXPECT_EQ(announced, 2);
}

TEST(SalesOperationsWeighing, DvrPhotosNeedAScaleModeAndAChannel) {
    sessaoStorePerfis(kSessaoTwoProfiles);
    runTask(SalesMobileSpecialPreferences::ensureLoaded());
    EXPECT_FALSE(SalesOperationsWeighing::operacoesUsamBalanca());
    EXPECT_FALSE(SalesOperationsWeighing::operacoesExibemPreviewDvr());
    EXPECT_FALSE(runTask(SalesOperationsWeighing::deveCapturarImagensDvr()));
    // Manual mode never looks at the cameras.
    EXPECT_FALSE(BalancaDvrPerfisPreferences::isLoaded());

    runTask(SalesMobileSpecialPreferences::setQuantityInputMode(SalesQuantityInputMode::scaleOnly));
    EXPECT_TRUE(SalesOperationsWeighing::operacoesUsamBalanca());
    EXPECT_TRUE(runTask(SalesOperationsWeighing::deveCapturarImagensDvr()));
}

TEST(SalesOperationsWeighing, ScaleModeWithoutAnyCameraTakesNoPhotos) {
    runTask(SalesMobileSpecialPreferences::setQuantityInputMode(SalesQuantityInputMode::manualAndScale));
    EXPECT_EQ(SalesOperationsWeighing::effectiveQuantityInputMode(), SalesQuantityInputMode::manualAndScale);
    EXPECT_FALSE(runTask(SalesOperationsWeighing::deveCapturarImagensDvr()));
}

}  // namespace
