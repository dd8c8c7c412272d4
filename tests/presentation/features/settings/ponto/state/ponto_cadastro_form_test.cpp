/*
 * Checks the functions behind the ponto device form, without a window or a device.
 * camposIniciaisCadastroPonto turns an optional saved device into editable fields,
 * aplicarDescobertoCadastroPonto copies a found device into them, and montarConfigCadastroPonto
 * checks and trims them into either a config or an error text. An edit passes the saved device
 * twice, first to fill the fields and then to build the config, because some values are not in the
 * form and must come from the saved device.
 */
#include "presentation/features/settings/ponto/state/ponto_cadastro_form.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// A new device's fields lack only the IP, so filling it in gives a set that passes every check.
// Tests then change just the fields they are about.
PontoCadastroCampos camposValidos() {
    PontoCadastroCampos campos = camposIniciaisCadastroPonto(std::nullopt);
    campos.ip = u"192.168.0.94"_s;
    return campos;
}

// The port, the default mark and the note differ from what a new record gets, so an edit that fell
// back to new-record values would not compare equal.
PontoDispositivoConfig dispositivoSalvo() {
    PontoDispositivoConfig config;
    config.id = u"5f0c6a1e-8d4b-4c1e-9a77-0b3f1d2c4e5a"_s;
    config.apiId = 41;
    config.nome = u"Portaria"_s;
    config.host = u"192.168.0.20"_s;
    config.porta = 3001;
    config.numeroSerie = u"00014003750012345"_s;
    config.usuarioLogin = u"admin"_s;
    config.senhaLogin = u"123456"_s;
    config.usuarioWeb = u"rep"_s;
    config.senhaWeb = u"segredo"_s;
    config.padrao = true;
    config.ativo = true;
    config.observacao = u"Entrada dos caminhões"_s;
    // The config stores the mode as text while the form holds a PontoModoRegistroRep value; the
    // edit test checks that this text becomes facialSenha.
    config.modoRegistroRep = u"facial_senha"_s;
    config.importarRegistrosDesde = QDate(2025, 3, 5);
    return config;
}

}  // namespace

TEST(PontoCadastroFormTest, ANewDeviceStartsWithTheFactoryValues) {
    const PontoCadastroCampos campos = camposIniciaisCadastroPonto(std::nullopt);
    EXPECT_EQ(campos.nome, u"Ponto Evo"_s);
    EXPECT_EQ(campos.porta, u"3000"_s);
    EXPECT_EQ(campos.usuarioLogin, u"epoazwcw"_s);
    EXPECT_EQ(campos.senhaLogin, u"587069"_s);
    EXPECT_TRUE(campos.ip.isEmpty());
    EXPECT_TRUE(campos.usuarioWeb.isEmpty());
    EXPECT_TRUE(campos.senhaWeb.isEmpty());
    EXPECT_EQ(campos.modo, PontoModoRegistroRep::facial);
    // No import day is preset, and rotuloImportarDesdeCadastroPonto has its own text for that
    // state.
    EXPECT_EQ(campos.importarDesde, std::nullopt);
}

TEST(PontoCadastroFormTest, TheChecksRunNameThenIpThenPort) {
    struct Case {
        const char *nome;
        const char *ip;
        const char *porta;
        // An empty text means that the row must be accepted.
        QString erro;
    };
    // The first row breaks all three fields and reports only the name; the second has a good name
    // and reports the IP although port 0 is also bad. The other rows test the port alone: whole
    // numbers from 1 to 65535 pass, so 65535 is accepted and 65536 refused, and " 1 " passes
    // because spaces are trimmed.
    const Case cases[] = {
        {"  ", "", "x", u"Informe o nome do dispositivo."_s},
        {"Portaria", "  ", "0", u"Informe o IP do dispositivo."_s},
        {"Portaria", "10.0.0.5", "0", u"Porta inválida."_s},
        {"Portaria", "10.0.0.5", "65536", u"Porta inválida."_s},
        {"Portaria", "10.0.0.5", "30a", u"Porta inválida."_s},
        {"Portaria", "10.0.0.5", "-1", u"Porta inválida."_s},
        {"Portaria", "10.0.0.5", "", u"Porta inválida."_s},
        {"Portaria", "10.0.0.5", "3000.5", u"Porta inválida."_s},
        {"Portaria", "10.0.0.5", "65535", QString()},
        {"Portaria", "10.0.0.5", " 1 ", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.nome) + "|" + c.ip + "|" + c.porta);
        PontoCadastroCampos campos = camposValidos();
        campos.nome = QString::fromUtf8(c.nome);
        campos.ip = QString::fromUtf8(c.ip);
        campos.porta = QString::fromUtf8(c.porta);
        const PontoConfigMontada montada = montarConfigCadastroPonto(campos, std::nullopt, true);
        EXPECT_EQ(montada.erro, c.erro);
        // The result holds either an error or a config, never both and never neither.
        EXPECT_EQ(montada.config.has_value(), c.erro.isEmpty());
    }
}

TEST(PontoCadastroFormTest, ANewRecordIsTrimmedWithTheFactoryLoginForBlanksAndNoWebLogin) {
    PontoCadastroCampos campos = camposValidos();
    campos.nome = u"  Refeitório "_s;
    campos.ip = u" 192.168.0.94 "_s;
    campos.porta = u" 3005"_s;
    campos.numeroSerie = u" 123 "_s;
    // Blank device login fields fall back to the factory values, whereas the blank web login below
    // stays empty. Spaces alone count as blank in both cases.
    campos.usuarioLogin = u"  "_s;
    campos.senhaLogin = QString();
    campos.usuarioWeb = u"  "_s;
    campos.senhaWeb = QString();
    campos.modo = PontoModoRegistroRep::senha;
    campos.importarDesde = QDate(2025, 3, 5);

    // The last argument asks for a temporary config, which gets the fixed id "tmp" when there is
    // no saved device.
    const PontoConfigMontada temporaria = montarConfigCadastroPonto(campos, std::nullopt, true);
    ASSERT_TRUE(temporaria.config);
    const PontoDispositivoConfig &config = *temporaria.config;
    EXPECT_EQ(config.id, u"tmp"_s);
    EXPECT_EQ(config.nome, u"Refeitório"_s);
    EXPECT_EQ(config.host, u"192.168.0.94"_s);
    EXPECT_EQ(config.porta, 3005);
    EXPECT_EQ(config.protocolo, PontoProtocolo::henryEvo);
    EXPECT_EQ(config.numeroSerie, u"123"_s);
    EXPECT_EQ(config.usuarioLogin, u"epoazwcw"_s);
    EXPECT_EQ(config.senhaLogin, u"587069"_s);
    EXPECT_TRUE(config.usuarioWeb.isEmpty());
    EXPECT_TRUE(config.senhaWeb.isEmpty());
    EXPECT_FALSE(config.padrao);
    EXPECT_TRUE(config.ativo);
    EXPECT_TRUE(config.observacao.isEmpty());
    EXPECT_EQ(config.modoRegistroRep, std::optional<QString>(u"senha"_s));
    EXPECT_EQ(config.apiId, std::nullopt);
    EXPECT_EQ(config.importarRegistrosDesde, std::optional<QDate>(QDate(2025, 3, 5)));

    // Saved for real, a new record gets a random UUID of its own each time.
    const PontoConfigMontada primeira = montarConfigCadastroPonto(campos, std::nullopt, false);
    // Built from the same fields as the first, so a different id can only come from a newly
    // generated UUID.
    const PontoConfigMontada segunda = montarConfigCadastroPonto(campos, std::nullopt, false);
    ASSERT_TRUE(primeira.config && segunda.config);
    const QUuid uuid(primeira.config->id);
    EXPECT_FALSE(uuid.isNull());
    EXPECT_EQ(uuid.version(), QUuid::Random);
    EXPECT_NE(primeira.config->id, segunda.config->id);
}

// Editing the company's default clock (its address, say) must leave it the
// default, in use and with its note: those are not in the form.
TEST(PontoCadastroFormTest, AnEditKeepsTheIdsTheDefaultMarkTheInUseFlagAndTheNote) {
    const PontoDispositivoConfig salvo = dispositivoSalvo();
    PontoCadastroCampos campos = camposIniciaisCadastroPonto(salvo);
    EXPECT_EQ(campos.porta, u"3001"_s);
    EXPECT_EQ(campos.modo, PontoModoRegistroRep::facialSenha);
    EXPECT_EQ(campos.importarDesde, salvo.importarRegistrosDesde);
    // The IP is the only field changed, so everything else in the result must equal the saved
    // device.
    campos.ip = u"192.168.0.21"_s;

    // Both values must give the same result: a saved device keeps its own id, even for a temporary
    // config, and does not become "tmp".
    for (const bool temporario : {true, false}) {
        SCOPED_TRACE(temporario);
        const PontoConfigMontada montada = montarConfigCadastroPonto(campos, salvo, temporario);
        ASSERT_TRUE(montada.config);
        PontoDispositivoConfig esperado = salvo;
        esperado.host = u"192.168.0.21"_s;
        // Comparing the whole config also covers apiId, the default mark and the note, which the
        // form does not carry.
        EXPECT_EQ(*montada.config, esperado);
    }

    PontoDispositivoConfig inativo = salvo;
    inativo.padrao = false;
    // This is the telling value: a new record starts with ativo true, so false can survive only if
    // it is taken from the saved device.
    inativo.ativo = false;
    inativo.observacao.clear();
    const PontoConfigMontada montada = montarConfigCadastroPonto(camposIniciaisCadastroPonto(inativo), inativo, false);
    ASSERT_TRUE(montada.config);
    EXPECT_FALSE(montada.config->padrao);
    EXPECT_FALSE(montada.config->ativo);
}

TEST(PontoCadastroFormTest, UsingAFoundDeviceTakesItsAddressAndPort3000AndRenamesOnlyTheDefaultName) {
    struct Case {
        QString nome;
        QString serie;
        QString nomeEsperado;
        QString serieEsperada;
        QString status;
    };
    const Case cases[] = {
        {u"Ponto Evo"_s, u"00014003750012345"_s, u"Ponto Evo 10.1.1.7"_s, u"00014003750012345"_s,
         u"Identificado: série 00014003750012345"_s},
        {u"   "_s, QString(), u"Ponto Evo 10.1.1.7"_s, u"antiga"_s, u"Porta aberta em 10.1.1.7:3000"_s},
        // Only the exact default name gives way.
        {u"Ponto Evo 2"_s, QString(), u"Ponto Evo 2"_s, u"antiga"_s, u"Porta aberta em 10.1.1.7:3000"_s},
        {u"Portaria"_s, u"777"_s, u"Portaria"_s, u"777"_s, u"Identificado: série 777"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nome.toStdString());
        PontoCadastroCampos campos = camposValidos();
        campos.nome = c.nome;
        // Neither this port nor the old serial matches the found device, so the checks can tell a
        // copied value from one left alone.
        campos.porta = u"4370"_s;
        campos.numeroSerie = u"antiga"_s;
        const PontoDescobertoAplicado aplicado = aplicarDescobertoCadastroPonto(
            campos, PontoDispositivoDescoberto{.host = u"10.1.1.7"_s, .porta = 3000, .numeroSerie = c.serie});
        // The updated fields are read from the returned value, which carries them together with
        // the status text.
        EXPECT_EQ(aplicado.campos.ip, u"10.1.1.7"_s);
        EXPECT_EQ(aplicado.campos.porta, u"3000"_s);
        EXPECT_EQ(aplicado.campos.nome, c.nomeEsperado);
        EXPECT_EQ(aplicado.campos.numeroSerie, c.serieEsperada);
        EXPECT_EQ(aplicado.status, c.status);
    }
}

TEST(PontoCadastroFormTest, TheConnectionStatusAndTheImportDayTexts) {
    // When the device is online, the text is built from the serial and the message is ignored:
    // "Online" does not appear. Without a serial only "Conectado" remains, and when offline the
    // message is shown unchanged.
    EXPECT_EQ(statusTesteCadastroPonto({.online = true, .numeroSerie = u"123"_s, .mensagem = u"Online"_s}),
              u"Conectado · série 123"_s);
    EXPECT_EQ(statusTesteCadastroPonto({.online = true, .numeroSerie = {}, .mensagem = u"x"_s}), u"Conectado"_s);
    EXPECT_EQ(statusTesteCadastroPonto({.online = false, .numeroSerie = {}, .mensagem = u"Sem resposta do equipamento."_s}),
              u"Sem resposta do equipamento."_s);
    // Day 5 and month 3 are different numbers, so the expected text fixes the day-first order as
    // well as the leading zeros.
    EXPECT_EQ(rotuloImportarDesdeCadastroPonto(QDate(2025, 3, 5)), u"05/03/2025"_s);
    EXPECT_EQ(rotuloImportarDesdeCadastroPonto(std::nullopt), u"Nao definido (perguntara na importacao)"_s);
}
