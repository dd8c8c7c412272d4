#include "domain/entities/ponto_dispositivo_config.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;

namespace {

QJsonObject objDispositivo(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

}  // namespace

TEST(PontoDispositivoConfigTest, AnEmptyObjectReadsAsTheFactoryDevice) {
    const PontoDispositivoConfig c = PontoDispositivoConfig::fromJson({});
    EXPECT_TRUE(c.id.isEmpty());
    EXPECT_TRUE(c.nome.isEmpty());
    EXPECT_EQ(c.host, "192.168.0.1");
    EXPECT_EQ(c.porta, 3000);
    EXPECT_EQ(c.protocolo, PontoProtocolo::henryEvo);
    EXPECT_TRUE(c.numeroSerie.isEmpty());
    EXPECT_EQ(c.usuarioLogin, "epoazwcw");
    EXPECT_EQ(c.senhaLogin, "587069");
    EXPECT_TRUE(c.usuarioWeb.isEmpty());
    EXPECT_TRUE(c.senhaWeb.isEmpty());
    EXPECT_FALSE(c.padrao);
    EXPECT_TRUE(c.ativo);
    EXPECT_TRUE(c.observacao.isEmpty());
    EXPECT_FALSE(c.modoRegistroRep);
    EXPECT_FALSE(c.apiId);
    EXPECT_FALSE(c.importarRegistrosDesde);
    EXPECT_TRUE(c.naoSalvo());
}

TEST(PontoDispositivoConfigTest, MissingCredentialsTakeTheConfiguredDefaultsButEmptyOnesStayEmpty) {
    PontoCredenciaisPadrao::definirUsuarioLogin(QStringLiteral("operador"));
    PontoCredenciaisPadrao::definirSenhaLogin(QStringLiteral("Rep#Segredo-44"));
    const PontoDispositivoConfig configured = PontoDispositivoConfig::fromJson({});
    EXPECT_EQ(configured.usuarioLogin, "operador");
    EXPECT_EQ(configured.senhaLogin, "Rep#Segredo-44");
    // Null counts as missing; an empty text is kept.
    const PontoDispositivoConfig given =
        PontoDispositivoConfig::fromJson(objDispositivo(R"({"usuario_login": "", "senhaLogin": null, "host": ""})"));
    EXPECT_EQ(given.usuarioLogin, "");
    EXPECT_EQ(given.senhaLogin, "Rep#Segredo-44");
    EXPECT_EQ(given.host, "");

    // A blank setting puts the factory value back.
    PontoCredenciaisPadrao::definirSenhaLogin(QStringLiteral(" "));
    EXPECT_EQ(PontoCredenciaisPadrao::senhaLogin(), "587069");
    EXPECT_EQ(PontoCredenciaisPadrao::usuarioWeb(), "rep");
    EXPECT_EQ(PontoCredenciaisPadrao::senhaWeb(), "804917");
    // The keypad password has no factory value: unset until the yard sets it.
    EXPECT_EQ(PontoCredenciaisPadrao::senhaTeclado(), "");
    PontoCredenciaisPadrao::definirSenhaTeclado(QStringLiteral("4711"));
    EXPECT_EQ(PontoCredenciaisPadrao::senhaTeclado(), "4711");
    PontoCredenciaisPadrao::definirSenhaTeclado(QStringLiteral(" "));
    EXPECT_EQ(PontoCredenciaisPadrao::senhaTeclado(), "");

    // A device on a factory login is told apart.
    EXPECT_TRUE(PontoCredenciaisPadrao::usaSenhaDeFabrica(QStringLiteral("587069"), QStringLiteral("Web#1")));
    EXPECT_TRUE(PontoCredenciaisPadrao::usaSenhaDeFabrica(QStringLiteral("Tcp#1"), QStringLiteral("804917")));
    EXPECT_TRUE(PontoCredenciaisPadrao::usaSenhaDeFabrica(QStringLiteral("Tcp#1"), QString()));
    EXPECT_FALSE(PontoCredenciaisPadrao::usaSenhaDeFabrica(QStringLiteral("Tcp#1"), QStringLiteral("Web#1")));
}

TEST(PontoDispositivoConfigTest, FlagsAcceptOnlyBooleansAndTheNumbersOneAndZero) {
    struct Case {
        const char *json;
        bool padrao;
        bool ativo;
    };
    const Case cases[] = {
        {R"({"padrao": true, "ativo": false})", true, false},
        {R"({"padrao": "true", "ativo": "false"})", false, true},
        {R"({"padrao": 1, "ativo": 0})", true, false},
        {R"({"padrao": "1", "ativo": "0"})", false, true},
        {R"({"padrao": 2, "ativo": 2})", false, true},
        {R"({"padrao": null, "ativo": null})", false, true},
    };
    for (const Case &c : cases) {
        const PontoDispositivoConfig config = PontoDispositivoConfig::fromJson(objDispositivo(c.json));
        EXPECT_EQ(config.padrao, c.padrao) << c.json;
        EXPECT_EQ(config.ativo, c.ativo) << c.json;
    }
}

TEST(PontoDispositivoConfigTest, IdsPortsAndTextsReadFromLooseValues) {
    const PontoDispositivoConfig onlyId = PontoDispositivoConfig::fromJson(objDispositivo(R"({"id": 7})"));
    EXPECT_EQ(onlyId.apiId, 7);
    EXPECT_EQ(onlyId.id, "7");

    const PontoDispositivoConfig both =
        PontoDispositivoConfig::fromJson(objDispositivo(R"({"id": "7", "local_id": "abc"})"));
    EXPECT_EQ(both.apiId, 7);
    EXPECT_EQ(both.id, "abc");

    // An empty local id falls back to the server id; a camel-case twin is read too.
    EXPECT_EQ(PontoDispositivoConfig::fromJson(objDispositivo(R"({"id": 9, "local_id": ""})")).id, "9");
    EXPECT_EQ(PontoDispositivoConfig::fromJson(objDispositivo(R"({"localId": "x-1"})")).id, "x-1");
    // An id that is not an integer counts as absent.
    const PontoDispositivoConfig badId = PontoDispositivoConfig::fromJson(objDispositivo(R"({"id": "7a"})"));
    EXPECT_FALSE(badId.apiId);
    EXPECT_TRUE(badId.id.isEmpty());

    struct PortCase {
        const char *json;
        int porta;
    };
    const PortCase ports[] = {
        {R"({"porta": 3001})", 3001}, {R"({"porta": " 3002 "})", 3002}, {R"({"porta": "30a"})", 3000},
        {R"({"porta": 3.5})", 3000},  {R"({"porta": true})", 3000},     {R"({"porta": null})", 3000},
    };
    for (const PortCase &p : ports) {
        EXPECT_EQ(PontoDispositivoConfig::fromJson(objDispositivo(p.json)).porta, p.porta) << p.json;
    }

    const PontoDispositivoConfig texts = PontoDispositivoConfig::fromJson(
        objDispositivo(R"({"nome": 123, "numeroSerie": 456, "protocolo": "outro", "modoRegistroRep": "facial"})"));
    EXPECT_EQ(texts.nome, "123");
    EXPECT_EQ(texts.numeroSerie, "456");
    EXPECT_EQ(texts.protocolo, PontoProtocolo::henryEvo);
    EXPECT_EQ(texts.modoRegistroRep, "facial");
}

TEST(PontoDispositivoConfigTest, TheImportDayKeepsOnlyTheCalendarDate) {
    struct Case {
        const char *json;
        std::optional<QDate> date;
    };
    const Case cases[] = {
        {R"({"importar_registros_desde": "2024-03-05T18:30:00"})", QDate(2024, 3, 5)},
        {R"({"importar_registros_desde": " 2024-03-05 "})", QDate(2024, 3, 5)},
        {R"({"importarRegistrosDesde": "2024-03-05T23:30:00-03:00"})", QDate(2024, 3, 5)},
        {R"({"importar_registros_desde": "05/03/2024"})", std::nullopt},
        {R"({"importar_registros_desde": "2024-02-30"})", std::nullopt},
        {R"({"importar_registros_desde": ""})", std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PontoDispositivoConfig::fromJson(objDispositivo(c.json)).importarRegistrosDesde, c.date) << c.json;
    }
    const PontoDispositivoConfig c = PontoDispositivoConfig::fromJson(
        objDispositivo(R"({"importar_registros_desde": "2024-03-05T18:30:00"})"));
    EXPECT_EQ(c.toJson().value("importar_registros_desde").toString(), "2024-03-05");
}

TEST(PontoDispositivoConfigTest, WritingLeavesOutWhatIsNotSetAndReadsBackTheSameRecord) {
    PontoDispositivoConfig local;
    local.id = QStringLiteral("u-1");
    local.nome = QStringLiteral("Portaria");
    local.usuarioLogin = QStringLiteral("epoazwcw");
    local.senhaLogin = QStringLiteral("587069");
    const QJsonObject json = local.toJson();
    for (const char *absent : {"id", "usuario_web", "senha_web", "modo_registro_rep", "importar_registros_desde"}) {
        EXPECT_FALSE(json.contains(QLatin1String(absent))) << absent;
    }
    EXPECT_EQ(json.value("local_id").toString(), "u-1");
    EXPECT_EQ(json.value("protocolo").toString(), "henry_evo");
    EXPECT_EQ(json.value("padrao"), QJsonValue(false));
    EXPECT_EQ(json.value("ativo"), QJsonValue(true));
    EXPECT_EQ(PontoDispositivoConfig::fromJson(json), local);

    PontoDispositivoConfig full = local;
    full.apiId = 12;
    full.usuarioWeb = QStringLiteral("rep");
    full.senhaWeb = QStringLiteral("804917");
    full.modoRegistroRep = QStringLiteral("facial_senha");
    full.importarRegistrosDesde = QDate(2024, 1, 2);
    full.padrao = true;
    full.observacao = QStringLiteral("Galpão 2");
    const QJsonObject fullJson = full.toJson();
    EXPECT_EQ(fullJson.value("id"), QJsonValue(12));
    EXPECT_EQ(fullJson.value("importar_registros_desde").toString(), "2024-01-02");
    EXPECT_EQ(PontoDispositivoConfig::fromJson(fullJson), full);
}

TEST(PontoDispositivoConfigTest, CopiesReplaceOnlyWhatIsGivenAndDerivedValuesFollowTheIds) {
    PontoDispositivoConfig base;
    base.id = QStringLiteral("u-1");
    base.host = QStringLiteral("192.168.0.20");
    base.numeroSerie = QStringLiteral("A1");
    base.padrao = true;
    base.importarRegistrosDesde = QDate(2024, 5, 1);
    EXPECT_EQ(base.rotuloConexao(), "192.168.0.20:3000");
    EXPECT_FALSE(base.dispositivoApiId());

    EXPECT_EQ(base.copyWith({}), base);
    const PontoDispositivoConfig copy = base.copyWith({.id = QStringLiteral("42"), .padrao = false});
    EXPECT_EQ(copy.id, "42");
    EXPECT_FALSE(copy.padrao);
    EXPECT_EQ(copy.numeroSerie, "A1");
    EXPECT_EQ(copy.importarRegistrosDesde, QDate(2024, 5, 1));
    EXPECT_EQ(copy.dispositivoApiId(), 42);
    EXPECT_EQ(copy.copyWith({.apiId = 9}).dispositivoApiId(), 9);

    PontoDispositivoConfig tmp;
    tmp.id = QStringLiteral("tmp");
    EXPECT_TRUE(tmp.naoSalvo());
}
