#include "async_helpers.h"
#include "test_environment.h"

#include "core/storage/key_value_preferences.h"
#include "utils/preferences/balanca_dvr_canais_preferences.h"
#include "utils/preferences/balanca_dvr_perfis_preferences.h"
#include "utils/preferences/dvr_preferences.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using PerfisPrefs = BalancaDvrPerfisPreferences;
using CanaisPrefs = BalancaDvrCanaisPreferences;

void perfisStore(const QByteArray &json) { KeyValuePreferences::instance().setString(PerfisPrefs::kPerfisKey, QString::fromUtf8(json)); }

QJsonArray perfisStored() {
    return QJsonDocument::fromJson(KeyValuePreferences::instance().getString(PerfisPrefs::kPerfisKey).value_or("").toUtf8())
        .array();
}

void perfisStoreDvr(int canalTara, int canalBruto) {
    runTask(DvrPreferences::salvarLista(
        {DvrConfig{.id = QStringLiteral("dvr-1"), .nome = QStringLiteral("Portaria"), .ip = QStringLiteral("127.0.0.1"),
                   .canalTara = canalTara, .canalBruto = canalBruto}}));
}

TEST(BalancaDvrPerfis, LoadingKeepsOnlyUsableProfilesAndReadsChannelsLoosely) {
    perfisStore(R"([{"id":"a","nome":"Entrada","canal1":"3","canal2":4},
                   {"id":"b","nome":"   ","canal1":1,"canal2":2},
                   {"id":"c","nome":"Sem canal","canal1":0,"canal2":2},
                   {"id":"d","nome":"Texto","canal1":"tres","canal2":2},
                   7, "x",
                   {"id":null,"nome":"Fundos","canal1":5.0,"canal2":6}])");
    int published = 0;
    QObject::connect(&PerfisPrefs::perfisNotifier(), &NotifierBase::changed, [&] { ++published; });
    runTask(PerfisPrefs::ensureLoaded());
    const QList<BalancaDvrPerfil> perfis = PerfisPrefs::perfis();
    ASSERT_EQ(perfis.size(), 2);
    EXPECT_EQ(perfis[0], (BalancaDvrPerfil{QStringLiteral("a"), QStringLiteral("Entrada"), 3, 4}));
    EXPECT_EQ(perfis[1], (BalancaDvrPerfil{QString(), QStringLiteral("Fundos"), 5, 6}));
    EXPECT_EQ(PerfisPrefs::perfisNotifier().state(), perfis);
    EXPECT_EQ(published, 1);
    EXPECT_EQ(PerfisPrefs::buscarPorId(QStringLiteral("  a ")).value_or(BalancaDvrPerfil{}).nome, QStringLiteral("Entrada"));
    EXPECT_FALSE(PerfisPrefs::buscarPorId(QStringLiteral("   ")).has_value());
}

TEST(BalancaDvrPerfis, BrokenStoredValuesGiveAnEmptyListReadOncePerRun) {
    for (const char *raw : {"{not json", R"({"id":"a"})", "42"}) {
        SCOPED_TRACE(raw);
        restartApplicationState();
        perfisStore(raw);
        runTask(PerfisPrefs::ensureLoaded());
        EXPECT_TRUE(PerfisPrefs::isLoaded());
        EXPECT_TRUE(PerfisPrefs::perfis().isEmpty());
        // A later fix of the stored value is not read again in this run.
        perfisStore(R"([{"id":"a","nome":"Entrada","canal1":1,"canal2":2}])");
        runTask(PerfisPrefs::ensureLoaded());
        EXPECT_TRUE(PerfisPrefs::perfis().isEmpty());
    }
}

TEST(BalancaDvrPerfis, ValidationMessagesInTheirOrder) {
    runTask(CanaisPrefs::salvarCanalPainel(3));
    ASSERT_EQ(runTask(PerfisPrefs::salvarPerfil(QString(), QStringLiteral("  Balança 1  "), 1, 2)), std::nullopt);
    const QString id = PerfisPrefs::perfis().at(0).id;
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(PerfisPrefs::perfis().at(0).nome, QStringLiteral("Balança 1"));

    struct Case {
        QString id;
        QString nome;
        int canal1;
        int canal2;
        std::optional<QString> message;
    };
    const Case cases[] = {
        {{}, QStringLiteral("  "), 0, 0, QStringLiteral("Informe o nome do perfil.")},
        {{}, QStringLiteral("Outra"), 0, 2, QStringLiteral("Selecione os dois canais do DVR.")},
        {{}, QStringLiteral("Outra"), 2, 2, QStringLiteral("Os dois canais do perfil devem ser diferentes.")},
        {{}, QStringLiteral("Outra"), 3, 5,
         QStringLiteral("O canal painel da balanca (3) nao pode ser usado nos perfis DVR. O canal plataforma pode.")},
        {{}, QStringLiteral("BALANÇA 1"), 4, 5, QStringLiteral("Ja existe um perfil com este nome.")},
        // The profile itself under its own id may change the case of its name.
        {id, QStringLiteral("BALANÇA 1"), 4, 5, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nome.toStdString());
        EXPECT_EQ(runTask(PerfisPrefs::salvarPerfil(c.id, c.nome, c.canal1, c.canal2)), c.message);
    }
    // Refusals stored nothing; the accepted edit replaced the profile in place.
    ASSERT_EQ(PerfisPrefs::perfis().size(), 1);
    EXPECT_EQ(PerfisPrefs::perfis().at(0), (BalancaDvrPerfil{id, QStringLiteral("BALANÇA 1"), 4, 5}));
}

TEST(BalancaDvrPerfis, SavesAndRemovalsWriteThroughAndPublish) {
    ASSERT_EQ(runTask(PerfisPrefs::salvarPerfil(QStringLiteral("p1"), QStringLiteral("Entrada"), 1, 2)), std::nullopt);
    ASSERT_EQ(runTask(PerfisPrefs::salvarPerfil(QStringLiteral("p2"), QStringLiteral("Saida"), 3, 4)), std::nullopt);
    ASSERT_EQ(runTask(PerfisPrefs::salvarPerfil(QStringLiteral("p1"), QStringLiteral("Entrada nova"), 5, 6)), std::nullopt);
    const QJsonArray stored = perfisStored();
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0].toObject(), (QJsonObject{{"id", "p1"}, {"nome", "Entrada nova"}, {"canal1", 5}, {"canal2", 6}}));
    EXPECT_EQ(stored[1].toObject().value("id").toString(), QStringLiteral("p2"));

    runTask(PerfisPrefs::removerPerfil(QStringLiteral("p1")));
    EXPECT_EQ(perfisStored().size(), 1);
    ASSERT_EQ(PerfisPrefs::perfisNotifier().state().size(), 1);
    EXPECT_EQ(PerfisPrefs::perfisNotifier().state().at(0).id, QStringLiteral("p2"));

    restartApplicationState();
    runTask(PerfisPrefs::ensureLoaded());
    ASSERT_EQ(PerfisPrefs::perfis().size(), 1);
    EXPECT_EQ(PerfisPrefs::perfis().at(0).nome, QStringLiteral("Saida"));
}

TEST(BalancaDvrCanais, ChannelChoicesAndTheirResolution) {
    // Without any DVR and without stored channels both are absent.
    EXPECT_EQ(runTask(CanaisPrefs::resolverCanais()), BalancaDvrCanaisResolvido{});

    perfisStoreDvr(7, 8);
    // Nothing chosen: the active DVR's tare and gross channels.
    EXPECT_EQ(runTask(CanaisPrefs::resolverCanais()), (BalancaDvrCanaisResolvido{7, 8}));

    runTask(CanaisPrefs::salvarCanalPainel(3));
    runTask(CanaisPrefs::salvarCanalPlataforma(0));  // "Desativado"
    EXPECT_EQ(runTask(CanaisPrefs::carregarCanalPainel()), 3);
    EXPECT_EQ(runTask(CanaisPrefs::carregarCanalPlataforma()), std::nullopt);
    EXPECT_EQ(runTask(CanaisPrefs::carregarEscolhaPlataforma()).tipo, BalancaDvrCanalEscolha::Tipo::desativado);
    // A disabled camera takes no photo, even with a DVR that has a gross channel.
    EXPECT_EQ(runTask(CanaisPrefs::resolverCanais()), (BalancaDvrCanaisResolvido{3, std::nullopt}));

    runTask(CanaisPrefs::salvarCanalPainel(std::nullopt));
    EXPECT_EQ(runTask(CanaisPrefs::resolverCanais()), BalancaDvrCanaisResolvido{});

    runTask(CanaisPrefs::limparCanalPainel());
    runTask(CanaisPrefs::limparCanalPlataforma());
    EXPECT_EQ(runTask(CanaisPrefs::carregarEscolhaPainel()).tipo, BalancaDvrCanalEscolha::Tipo::padraoDoDvr);
    EXPECT_EQ(runTask(CanaisPrefs::resolverCanais()), (BalancaDvrCanaisResolvido{7, 8}));

    // A DVR channel below 1 is no fallback.
    perfisStoreDvr(0, 2);
    EXPECT_EQ(runTask(CanaisPrefs::resolverCanais()), (BalancaDvrCanaisResolvido{std::nullopt, 2}));
}

TEST(DvrPreferences, ActiveDvrIsTheStoredIdElseTheFirstAndBrokenListsReadEmpty) {
    EXPECT_EQ(runTask(DvrPreferences::carregarAtivo()), std::nullopt);
    KeyValuePreferences &prefs = KeyValuePreferences::instance();
    prefs.setString(DvrPreferences::kListaKey,
                    QStringLiteral(R"([{"id":"a","canal_tara":"3","canal_bruto":2.5},{"id":"b","stream_leve":"true"},
                                       {"id":"","nome":"sem id"}])"));
    QList<DvrConfig> lista = runTask(DvrPreferences::carregarLista());
    ASSERT_EQ(lista.size(), 2);
    EXPECT_EQ(lista[0].canalTara, 3);
    EXPECT_EQ(lista[0].canalBruto, 2);
    EXPECT_EQ(lista[0].usuario, QStringLiteral("admin"));
    EXPECT_FALSE(lista[1].streamLeve);

    EXPECT_EQ(runTask(DvrPreferences::carregarAtivo())->id, QStringLiteral("a"));
    runTask(DvrPreferences::salvarIdAtivo(QStringLiteral(" b ")));
    EXPECT_EQ(runTask(DvrPreferences::carregarAtivo())->id, QStringLiteral("b"));
    runTask(DvrPreferences::salvarIdAtivo(QStringLiteral("zzz")));
    EXPECT_EQ(runTask(DvrPreferences::carregarAtivo())->id, QStringLiteral("a"));

    prefs.setString(DvrPreferences::kListaKey, QStringLiteral(R"([{"id":"a","prefixo_rede":192}])"));
    EXPECT_TRUE(runTask(DvrPreferences::carregarLista()).isEmpty());
    prefs.setString(DvrPreferences::kListaKey, QStringLiteral("{oops"));
    EXPECT_EQ(runTask(DvrPreferences::carregarAtivo()), std::nullopt);
}

}  // namespace
