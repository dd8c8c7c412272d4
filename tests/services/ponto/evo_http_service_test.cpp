#include "async_helpers.h"
#include "loopback_address.h"
#include "service_test_fixture.h"
#include "stand_in_time_clock_web.h"
#include "test_environment.h"

#include "domain/entities/ponto_dispositivo_config.h"
#include "services/ponto/evo_http_service.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace qv {

struct EvoHttpServiceTestAccess {
    static void esquecerBrowserId() { EvoHttpService::esquecerBrowserId(); }
};

}  // namespace qv

namespace {

const QString kEvoTestPassword = QStringLiteral("Evo#Segredo-77");

class EvoHttpServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        machineId = std::make_unique<ScopedMachineId>(QStringLiteral("MAQ-42"));
        EvoHttpServiceTestAccess::esquecerBrowserId();
        registrarSenhaSecretaDeTeste(kEvoTestPassword);
        ASSERT_TRUE(clock.listen(QHostAddress(ownLoopbackIp(81)))) << clock.errorString().toStdString();
        host = clock.host();
    }

    EvoHttpResult config(const QString &usuario = QStringLiteral("rep"), const QString &senha = kEvoTestPassword) {
        return runTask(EvoHttpService::obterConfigRep(host, senha, usuario));
    }
    EvoHttpResult employee(const QString &cpf = QStringLiteral("529.982.247-25"),
                           const QString &referencia = QStringLiteral("77"), bool verifyBio = false) {
        return runTask(EvoHttpService::salvarColaborador(cpf, host, referencia, QStringLiteral("  Ana Souza "),
                                                         kEvoTestPassword, QStringLiteral("rep"), verifyBio));
    }

    std::unique_ptr<ScopedMachineId> machineId;
    StandInTimeClockWeb clock;
    QString host;
};

QStringList evoLines(std::initializer_list<const char *> lines) {
    QStringList out;
    for (const char *line : lines) {
        out.append(QString::fromLatin1(line));
    }
    return out;
}

}  // namespace

TEST_F(EvoHttpServiceTest, AfdDownloadRunsItsOwnSessionWithTheTokenAndTheBrowserId) {
    const EvoHttpImportResult result =
        runTask(EvoHttpService::importarRegistros(host, QStringLiteral(" rep "), kEvoTestPassword));

    EXPECT_FALSE(result.sucesso());
    EXPECT_EQ(result.mensagem, QStringLiteral("Nenhuma batida encontrada no AFD exportado pelo Evo."));
    EXPECT_EQ(clock.lines(), evoLines({"POST /api/logout", "POST /api/login", "GET /download_eventos",
                                       "POST /api/logout"}));
    const auto &log = clock.requests();
    ASSERT_EQ(log.size(), 4);
    EXPECT_TRUE(log[0].authorization.isEmpty());
    EXPECT_TRUE(log[0].body.isEmpty());
    EXPECT_EQ(log[1].body, QByteArray(R"({"username":"rep","password":"Evo#Segredo-77","browser_id":"quarvex_MAQ-42"})"));
    EXPECT_EQ(log[2].authorization, QByteArray("Bearer T"));
    EXPECT_EQ(log[2].cookie, QByteArray("jwt=T"));
    EXPECT_EQ(log[2].accept, QByteArray("text/plain, application/json, */*"));
    EXPECT_TRUE(log[3].authorization.isEmpty());
}

TEST_F(EvoHttpServiceTest, AfdDownloadGivesThePunchesOfTheFileInOrder) {
    // A Latin-1 file, as the clocks write it, with CRLF line ends.
    const QByteArray afd = QByteArray("0000000011111111111111\r\n") +
                           "0000000025" "2024-05-10T07:55:00-0300" "I" "52998224725 " +
                           QString::fromUtf8("Jo\u00e3o Concei\u00e7\u00e3o").toLatin1() +
                           "                    1\r\n"
                           "0000000033" "2024-05-10T08:01:00-0300" "52998224725 AB12\r\n"
                           "0000000043" "2024-05-10T12:00:00-0300" "52998224725 CD34\r\n"
                           "9999999999\r\n";
    clock.answer(QStringLiteral("GET"), QStringLiteral("/download_eventos"), StandInTimeClockWeb::text(afd));

    const EvoHttpImportResult result =
        runTask(EvoHttpService::importarRegistros(host, QStringLiteral("rep"), kEvoTestPassword));

    ASSERT_TRUE(result.sucesso()) << result.mensagem.toStdString();
    EXPECT_TRUE(result.mensagem.isEmpty());
    ASSERT_EQ(result.registros.size(), 2);
    EXPECT_EQ(result.registros[0].paraJson().value("nsr").toInt(), 3);
    EXPECT_EQ(result.registros[1].paraJson().value("nsr").toInt(), 4);
    EXPECT_EQ(result.registros[0].paraJson().value("cpf_ponto").toString(), QStringLiteral("52998224725"));
    EXPECT_EQ(result.registros[0].paraJson().value("nome_funcionario").toString(), QString::fromUtf8("Jo\u00e3o Concei\u00e7\u00e3o"));
    EXPECT_EQ(clock.lines().last(), QStringLiteral("POST /api/logout"));
}

TEST_F(EvoHttpServiceTest, LoginRepliesDecideTheSessionForEveryOperation) {
    struct Case {
        const char *name;
        StandInTimeClockWeb::Answer login;
        bool loggedIn;
        QString token;
        QString message;
    };
    const QString panelTaken = QStringLiteral("Painel em uso Feche o painel web do Evo (http) e tente de novo.");
    const Case cases[] = {
        {"jwt only", StandInTimeClockWeb::json({{"jwt", "J-1"}}), true, QStringLiteral("J-1"), {}},
        {"access_token", StandInTimeClockWeb::json({{"access_token", "A-2"}, {"jwt", "ignored"}}), true,
         QStringLiteral("A-2"), {}},
        {"empty token", StandInTimeClockWeb::json({{"token", ""}}), false, {},
         QStringLiteral("Login web do Evo nao retornou token.")},
        {"no token at all", StandInTimeClockWeb::json({{"ok", true}}), false, {},
         QStringLiteral("Login web do Evo nao retornou token.")},
        {"panel in use", StandInTimeClockWeb::json({{"message", "Painel em uso"}}, 401), false, {}, panelTaken},
        {"other browser", StandInTimeClockWeb::json({{"error", "Sessao aberta em outro NAVEGADOR"}}, 403), false, {},
         QStringLiteral("Sessao aberta em outro NAVEGADOR Feche o painel web do Evo (http) e tente de novo.")},
        {"wrong password", StandInTimeClockWeb::json({{"message", "Usuario ou senha invalidos"}}, 401), false, {},
         QStringLiteral("Senha web recusada pelo relógio: confira o usuário e a senha web do dispositivo (HTTP 401: "
                        "Usuario ou senha invalidos).")},
        {"wrong password without words", StandInTimeClockWeb::empty(403), false, {},
         QStringLiteral("Senha web recusada pelo relógio: confira o usuário e a senha web do dispositivo (HTTP 403).")},
        {"404 without body", StandInTimeClockWeb::empty(404), false, {},
         QStringLiteral("HTTP 404 ao comunicar com o Evo.")},
        {"200 with text", StandInTimeClockWeb::text(" senha incorreta \n"), false, {},
         QStringLiteral("senha incorreta")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clock.answer(QStringLiteral("POST"), QStringLiteral("/api/login"), c.login);
        clock.answer(QStringLiteral("GET"), QStringLiteral("/api/config"), StandInTimeClockWeb::json({{"a", 1}}));

        clock.clearLog();
        const EvoHttpResult read = config();
        EXPECT_EQ(read.sucesso, c.loggedIn);
        EXPECT_EQ(read.mensagem, c.message);
        if (c.loggedIn) {
            ASSERT_EQ(clock.lines(),
                      evoLines({"POST /api/logout", "POST /api/login", "GET /api/config", "POST /api/logout"}));
            EXPECT_EQ(clock.requests()[2].authorization, "Bearer " + c.token.toLatin1());
            EXPECT_EQ(clock.requests()[2].cookie, "jwt=" + c.token.toLatin1());
            EXPECT_EQ(clock.requests()[2].accept, QByteArray("application/json, */*"));
        } else {
            // Nothing after a refused login, not even the release.
            EXPECT_EQ(clock.lines(), evoLines({"POST /api/logout", "POST /api/login"}));
        }

        clock.clearLog();
        const EvoHttpImportResult download =
            runTask(EvoHttpService::importarRegistros(host, QStringLiteral("rep"), kEvoTestPassword));
        EXPECT_TRUE(download.registros.isEmpty());
        if (c.loggedIn) {
            EXPECT_EQ(clock.count(QStringLiteral("GET"), QStringLiteral("/download_eventos")), 1);
        } else {
            EXPECT_EQ(download.mensagem, c.message);
            EXPECT_EQ(clock.lines(), evoLines({"POST /api/logout", "POST /api/login"}));
        }
    }
}

TEST_F(EvoHttpServiceTest, NothingIsSentWithoutCredentialsOrAValidCpf) {
    const EvoHttpResult blank = config(QStringLiteral("rep"), QStringLiteral("   "));
    EXPECT_FALSE(blank.sucesso);
    EXPECT_EQ(blank.mensagem, QStringLiteral("Informe usuario e senha web do Evo."));
    const EvoHttpImportResult blankDownload =
        runTask(EvoHttpService::importarRegistros(host, QString(), kEvoTestPassword));
    EXPECT_EQ(blankDownload.mensagem, QStringLiteral("Informe usuario e senha web do Evo."));

    for (const QString &cpf : {QStringLiteral("52998224725 1"), QStringLiteral("529.982.247-2"), QString()}) {
        SCOPED_TRACE(cpf.toStdString());
        const EvoHttpResult refused = employee(cpf);
        EXPECT_FALSE(refused.sucesso);
        EXPECT_EQ(refused.mensagem, QStringLiteral("CPF invalido para o REP."));
    }
    // An address that is more than a host never carries the login anywhere.
    for (const QString &address : {QString(), host + QStringLiteral("/x"), QStringLiteral("u@") + host,
                                   host + QStringLiteral("?a=1"), QStringLiteral("h h")}) {
        SCOPED_TRACE(address.toStdString());
        const QString invalid = QStringLiteral("Endereco do Evo invalido. Informe so o IP ou o nome do equipamento.");
        EXPECT_EQ(runTask(EvoHttpService::obterConfigRep(address, kEvoTestPassword, QStringLiteral("rep"))).mensagem,
                  invalid);
        EXPECT_EQ(runTask(EvoHttpService::importarRegistros(address, QStringLiteral("rep"), kEvoTestPassword)).mensagem,
                  invalid);
    }
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_EQ(clock.connections(), 0);
}

TEST_F(EvoHttpServiceTest, EmployeeWriteWaitsForTheYardsKeypadPassword) {
    clock.answer(QStringLiteral("POST"), QStringLiteral("/api/employees/save"),
                 StandInTimeClockWeb::json({{"status", "ok"}}));
    const EvoHttpResult semSenha = employee(QStringLiteral("52998224725"), QStringLiteral("7"), true);
    EXPECT_FALSE(semSenha.sucesso);
    EXPECT_EQ(semSenha.mensagem, QStringLiteral("Defina a senha do teclado do relógio em Dispositivos."));
    EXPECT_TRUE(clock.requests().isEmpty());
}

TEST_F(EvoHttpServiceTest, EmployeeBodyKeepsItsOrderAndFallsBackToTheCpfAsReference) {
    clock.answer(QStringLiteral("POST"), QStringLiteral("/api/employees/save"),
                 StandInTimeClockWeb::json({{"status", "ok"}}));
    PontoCredenciaisPadrao::definirSenhaTeclado(QStringLiteral("246813"));

    ASSERT_TRUE(employee(QStringLiteral("529.982.247-25"), QStringLiteral("MAT-0077"), true).sucesso);
    EXPECT_EQ(clock.requests().at(2).body,
              QByteArray(R"({"username":"Ana Souza","cpf":"52998224725","firstReference":"0077",)"
                         R"("secondReference":"","verifyBio":true,"password":"246813"})"));

    // A reference without digits gives way to the CPF; the keypad password is a setting.
    PontoCredenciaisPadrao::definirSenhaTeclado(QStringLiteral("135790"));
    clock.clearLog();
    ASSERT_TRUE(employee(QStringLiteral("52998224725"), QStringLiteral("sem"), false).sucesso);
    const QJsonObject sent = clock.requests().at(2).json();
    EXPECT_EQ(sent.value("firstReference").toString(), QStringLiteral("52998224725"));
    EXPECT_EQ(sent.value("verifyBio"), QJsonValue(false));
    EXPECT_EQ(sent.value("password").toString(), QStringLiteral("135790"));
}

TEST_F(EvoHttpServiceTest, WriteRepliesAreReadByTheDeviceRules) {
    PontoCredenciaisPadrao::definirSenhaTeclado(QStringLiteral("246813"));
    struct Case {
        const char *name;
        StandInTimeClockWeb::Answer reply;
        bool ok;
        QString message;
        bool withData;
    };
    const Case cases[] = {
        {"code 23 wins over an error status", StandInTimeClockWeb::json({{"status", "error"}, {"code", 23}}), true,
         {}, true},
        {"code 23 as text", StandInTimeClockWeb::json({{"code", "23"}, {"message", "ja existe"}}), true, {}, true},
        {"error with a bare code", StandInTimeClockWeb::json({{"status", "error"}, {"code", 12}}), false,
         QStringLiteral("Erro no Evo. (codigo Evo: 12)"), false},
        {"code 34 explained", StandInTimeClockWeb::json({{"status", "FAIL"}, {"code", "34"}, {"message", " CPF recusado "}}),
         false,
         QStringLiteral("CPF recusado O REP exige CPF real e valido (nao aceita numeros inventados, mesmo com 11 "
                        "digitos corretos)."),
         false},
        {"error without code", StandInTimeClockWeb::json({{"status", "erro"}, {"error", "Memoria cheia"}}), false,
         QStringLiteral("Memoria cheia"), false},
        {"success flag", StandInTimeClockWeb::json({{"success", true}, {"message", "gravado"}}), true, {}, true},
        {"message alone fails", StandInTimeClockWeb::json({{"message", "Campo faltando"}}), false,
         QStringLiteral("Campo faltando"), false},
        {"empty object", StandInTimeClockWeb::json({}), true, {}, false},
        {"plain text", StandInTimeClockWeb::text("gravado"), true, {}, false},
        {"client error", StandInTimeClockWeb::json({{"error", "bad"}}, 400), false, QStringLiteral("bad"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        clock.answer(QStringLiteral("POST"), QStringLiteral("/api/employees/save"), c.reply);
        clock.clearLog();
        const EvoHttpResult result = employee();
        EXPECT_EQ(result.sucesso, c.ok);
        EXPECT_EQ(result.mensagem, c.message);
        EXPECT_EQ(result.dados.has_value(), c.withData);
        if (c.withData) {
            EXPECT_EQ(QJsonDocument(*result.dados).toJson(QJsonDocument::Compact), c.reply.body);
        }
        // The session is released after every answer the device gave.
        EXPECT_EQ(clock.lines().last(), QStringLiteral("POST /api/logout"));
    }
}

TEST_F(EvoHttpServiceTest, CompanyBodyIsNormalisedAndReadBack) {
    clock.answer(QStringLiteral("POST"), QStringLiteral("/api/enterprise"), StandInTimeClockWeb::text(""));
    const QJsonObject bare{{"social_reason", " Sucata Boa Ltda "}, {"doc_number", "12.345.678/0001-90"}};
    ASSERT_TRUE(runTask(EvoHttpService::salvarEmpresa(bare, host, kEvoTestPassword, QStringLiteral("rep"))).sucesso);
    EXPECT_EQ(clock.requests().at(2).body,
              QByteArray(R"({"social_reason":"Sucata Boa Ltda","place":"","doc_type":"cnpj",)"
                         R"("doc_number":"12345678000190","extra_type":"cno","extra_number":"              "})"));

    clock.clearLog();
    const QJsonObject full{{"place", "Rua A"}, {"doc_type", "cpf"}, {"extra_type", "cei"}, {"numero_extra", "998"}};
    ASSERT_TRUE(runTask(EvoHttpService::salvarEmpresa(full, host, kEvoTestPassword, QStringLiteral("rep"))).sucesso);
    const QJsonObject sent = clock.requests().at(2).json();
    EXPECT_EQ(sent.value("doc_type").toString(), QStringLiteral("cpf"));
    EXPECT_EQ(sent.value("extra_type").toString(), QStringLiteral("cei"));
    EXPECT_EQ(sent.value("extra_number").toString(), QStringLiteral("998"));
    EXPECT_EQ(sent.value("doc_number").toString(), QString());

    const QJsonObject stored{{"social_reason", "Sucata Boa"}, {"doc_number", "12345678000190"}};
    clock.answer(QStringLiteral("GET"), QStringLiteral("/api/enterprise"), StandInTimeClockWeb::json(stored));
    const EvoHttpResult read = runTask(EvoHttpService::obterEmpresa(host, kEvoTestPassword, QStringLiteral("rep")));
    ASSERT_TRUE(read.sucesso);
    EXPECT_EQ(read.dados, stored);

    clock.answer(QStringLiteral("GET"), QStringLiteral("/api/enterprise"), StandInTimeClockWeb::json({}, 403));
    const EvoHttpResult forbidden =
        runTask(EvoHttpService::obterEmpresa(host, kEvoTestPassword, QStringLiteral("rep")));
    EXPECT_FALSE(forbidden.sucesso);
    EXPECT_EQ(forbidden.mensagem, QStringLiteral("HTTP 403 ao comunicar com o Evo."));
}

TEST_F(EvoHttpServiceTest, NetworkFailuresBecomeTheirTexts) {
    // The firmware drops the connection on a company write.
    clock.answer(QStringLiteral("POST"), QStringLiteral("/api/enterprise"), StandInTimeClockWeb::resetConnection());
    const EvoHttpResult company =
        runTask(EvoHttpService::salvarEmpresa(QJsonObject{}, host, kEvoTestPassword, QStringLiteral("rep")));
    EXPECT_FALSE(company.sucesso);
    EXPECT_EQ(company.mensagem,
              QStringLiteral("Este Evo reinicia a conexao ao gravar empresa pela API HTTP (limitacao do firmware). "
                             "Cadastre em http://") +
                  host + QStringLiteral("/ no menu Empresa (usuario rep), ou direto no teclado do REP."));
    // No release after a failure of the connection.
    EXPECT_EQ(clock.lines().last(), QStringLiteral("POST /api/enterprise"));

    clock.answer(QStringLiteral("POST"), QStringLiteral("/api/settings"), StandInTimeClockWeb::resetConnection());
    const EvoHttpResult settings = runTask(EvoHttpService::aplicarModoRegistroRep(
        host, PontoModoRegistroRep::senha, kEvoTestPassword, QStringLiteral("rep")));
    EXPECT_EQ(settings.mensagem, QStringLiteral("Conexao encerrada pelo Evo (") + host +
                                     QStringLiteral("). Feche o painel web aberto em outro navegador e tente "
                                                    "novamente."));

    clock.answer(QStringLiteral("GET"), QStringLiteral("/api/config"), StandInTimeClockWeb::empty(503));
    EXPECT_EQ(config().mensagem, QStringLiteral("Falha HTTP no Evo: HTTP 503"));

    // The download keeps one text for every failure and still releases.
    clock.answer(QStringLiteral("GET"), QStringLiteral("/download_eventos"), StandInTimeClockWeb::resetConnection());
    clock.clearLog();
    const EvoHttpImportResult download =
        runTask(EvoHttpService::importarRegistros(host, QStringLiteral("rep"), kEvoTestPassword));
    EXPECT_EQ(download.mensagem, QStringLiteral("Falha HTTP no Evo: O equipamento em ") + host +
                                     QStringLiteral(":80 encerrou a conexão."));
    EXPECT_EQ(clock.lines().last(), QStringLiteral("POST /api/logout"));

    const EvoHttpResult refused =
        runTask(EvoHttpService::obterConfigRep(ownRefusingIp(), kEvoTestPassword, QStringLiteral("rep")));
    EXPECT_FALSE(refused.sucesso);
    // Socket errors read as everywhere in the link, never in Qt's English.
    EXPECT_EQ(refused.mensagem, QStringLiteral("Falha HTTP no Evo: Conexão recusada em ") + ownRefusingIp() +
                                    QStringLiteral(":80."));
}

TEST_F(EvoHttpServiceTest, RegistrationModeIsAppliedAndReadBack) {
    clock.answer(QStringLiteral("POST"), QStringLiteral("/api/settings"), StandInTimeClockWeb::json({{"status", "ok"}}));
    for (const PontoModoRegistroRep modo : pontoModosRegistroRep()) {
        SCOPED_TRACE(pontoModoRegistroRepId(modo).toStdString());
        clock.clearLog();
        ASSERT_TRUE(runTask(EvoHttpService::aplicarModoRegistroRep(host, modo, kEvoTestPassword,
                                                                   QStringLiteral("rep")))
                        .sucesso);
        const QByteArray expected = modo == PontoModoRegistroRep::facialSenha
                                        ? QByteArray(R"({"type":"general","checkbox_verif_bio":true})")
                                        : QByteArray(R"({"type":"general","checkbox_verif_bio":false})");
        EXPECT_EQ(clock.requests().at(2).body, expected);
    }

    clock.answer(QStringLiteral("GET"), QStringLiteral("/api/config"),
                 StandInTimeClockWeb::json({{"checkbox_verif_bio", "1"}, {"volume", 3}}));
    const EvoHttpResult read = config();
    ASSERT_TRUE(read.sucesso);
    ASSERT_TRUE(read.dados.has_value());
    const PontoModoRegistroRep modo = EvoHttpService::interpretarModoRegistroRep(*read.dados);
    EXPECT_EQ(modo, PontoModoRegistroRep::facialSenha);
    EXPECT_EQ(pontoModoRegistroRepLabel(modo), QStringLiteral("Facial + senha"));
}

TEST(EvoHttpServiceRulesTest, ConfigurationReadsAsTwoModes) {
    struct Case {
        QJsonObject config;
        PontoModoRegistroRep modo;
    };
    const Case cases[] = {
        {{{"checkbox_verif_bio", true}}, PontoModoRegistroRep::facialSenha},
        {{{"checkbox_verif_bio", 1}}, PontoModoRegistroRep::facialSenha},
        {{{"checkbox_verif_bio", "1"}}, PontoModoRegistroRep::facialSenha},
        {{{"checkbox_verif_bio", "true"}}, PontoModoRegistroRep::facialSenha},
        {{{"checkbox_verif_bio", 0}}, PontoModoRegistroRep::facial},
        {{{"checkbox_verif_bio", false}}, PontoModoRegistroRep::facial},
        {{{"checkbox_verif_bio", "sim"}}, PontoModoRegistroRep::facial},
        {{{"checkbox_verif_bio", 2}}, PontoModoRegistroRep::facial},
        {{}, PontoModoRegistroRep::facial},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QJsonDocument(c.config).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_EQ(EvoHttpService::interpretarModoRegistroRep(c.config), c.modo);
    }
}

TEST(EvoHttpServiceRulesTest, ModesKeepTheirIdsLabelsAndOrder) {
    const QList<PontoModoRegistroRep> modos = pontoModosRegistroRep();
    ASSERT_EQ(modos.size(), 4);
    const QStringList ids{"facial", "facial_senha", "facial_ou_senha", "senha"};
    const QStringList labels{"Somente facial", "Facial + senha", "Facial ou senha", "Somente senha (teclado)"};
    for (qsizetype i = 0; i < modos.size(); ++i) {
        EXPECT_EQ(pontoModoRegistroRepId(modos[i]), ids[i]);
        EXPECT_EQ(pontoModoRegistroRepLabel(modos[i]), labels[i]);
        EXPECT_EQ(pontoModoRegistroRepFromId(ids[i]), modos[i]);
    }
    for (const QString &unknown : {QString(), QStringLiteral("SENHA"), QStringLiteral(" senha"), QStringLiteral("x")}) {
        EXPECT_EQ(pontoModoRegistroRepFromId(unknown), PontoModoRegistroRep::facial) << unknown.toStdString();
    }
}

TEST_F(EvoHttpServiceTest, AMissingHalfOfTheWebLoginGivesTheFactoryPair) {
    using Pair = QPair<QString, QString>;
    EXPECT_EQ(EvoHttpService::credenciaisWebDispositivo(QStringLiteral(" s3 "), QStringLiteral(" gerente ")),
              Pair(QStringLiteral("gerente"), QStringLiteral("s3")));
    EXPECT_EQ(EvoHttpService::credenciaisWebDispositivo(QString(), QStringLiteral("gerente")),
              Pair(QStringLiteral("rep"), QStringLiteral("804917")));
    EXPECT_EQ(EvoHttpService::credenciaisWebDispositivo(QStringLiteral("s3"), QStringLiteral("  ")),
              Pair(QStringLiteral("rep"), QStringLiteral("804917")));

    // The factory login is a setting of this computer.
    PontoCredenciaisPadrao::definirUsuarioWeb(QStringLiteral("adm"));
    PontoCredenciaisPadrao::definirSenhaWeb(kEvoTestPassword);
    EXPECT_EQ(EvoHttpService::credenciaisWebDispositivo(QString(), QStringLiteral("gerente")),
              Pair(QStringLiteral("adm"), kEvoTestPassword));

    const auto [usuario, senha] = EvoHttpService::credenciaisWebDispositivo(QString(), QStringLiteral("gerente"));
    EXPECT_EQ(runTask(EvoHttpService::obterConfigRep(host, senha, usuario)).mensagem, QStringLiteral("Not Found"));
    EXPECT_EQ(clock.requests().at(1).json().value("username").toString(), QStringLiteral("adm"));
}

TEST_F(EvoHttpServiceTest, TwoOperationsOnOneHostRunOneAfterTheOther) {
    clock.answer(QStringLiteral("GET"), QStringLiteral("/api/config"), StandInTimeClockWeb::json({{"a", 1}}));
    clock.answer(QStringLiteral("GET"), QStringLiteral("/api/enterprise"), StandInTimeClockWeb::json({{"b", 2}}));
    clock.hold(QStringLiteral("GET"), QStringLiteral("/api/config"));

    std::optional<EvoHttpResult> first;
    std::optional<EvoHttpResult> second;
    auto runFirst = [](QString host, std::optional<EvoHttpResult> &out) -> QCoro::Task<> {
        auto reading = EvoHttpService::obterConfigRep(host, kEvoTestPassword, QStringLiteral("rep"));
        out = co_await reading;
    };
    auto runSecond = [](QString host, std::optional<EvoHttpResult> &out) -> QCoro::Task<> {
        auto reading = EvoHttpService::obterEmpresa(host, kEvoTestPassword, QStringLiteral("rep"));
        out = co_await reading;
    };
    auto a = runFirst(host, first);
    auto b = runSecond(host, second);

    ASSERT_TRUE(waitUntil([&] { return clock.heldCount() == 1; }));
    EXPECT_TRUE(waitForPostedEvents());
    // The second waits: it has not logged the first out.
    EXPECT_EQ(clock.lines(), evoLines({"POST /api/logout", "POST /api/login", "GET /api/config"}));
    EXPECT_FALSE(second.has_value());

    clock.release(QStringLiteral("GET"), QStringLiteral("/api/config"));
    ASSERT_TRUE(waitUntil([&] { return first.has_value() && second.has_value(); }));
    EXPECT_TRUE(first->sucesso);
    EXPECT_TRUE(second->sucesso);
    EXPECT_EQ(clock.lines(), evoLines({"POST /api/logout", "POST /api/login", "GET /api/config", "POST /api/logout",
                                       "POST /api/logout", "POST /api/login", "GET /api/enterprise",
                                       "POST /api/logout"}));
}

TEST_F(EvoHttpServiceTest, AnotherHostDoesNotWait) {
    StandInTimeClockWeb other;
    ASSERT_TRUE(other.listen(QHostAddress(ownLoopbackIp(82)))) << other.errorString().toStdString();
    clock.hold(QStringLiteral("GET"), QStringLiteral("/api/config"));

    std::optional<EvoHttpResult> held;
    auto runHeld = [](QString host, std::optional<EvoHttpResult> &out) -> QCoro::Task<> {
        auto reading = EvoHttpService::obterConfigRep(host, kEvoTestPassword, QStringLiteral("rep"));
        out = co_await reading;
    };
    auto waiting = runHeld(host, held);
    ASSERT_TRUE(waitUntil([&] { return clock.heldCount() == 1; }));

    const EvoHttpResult free = runTask(EvoHttpService::obterEmpresa(other.host(), kEvoTestPassword, QStringLiteral("rep")));
    EXPECT_EQ(free.mensagem, QStringLiteral("Not Found"));
    EXPECT_FALSE(held.has_value());

    clock.release(QStringLiteral("GET"), QStringLiteral("/api/config"));
    ASSERT_TRUE(waitUntil([&] { return held.has_value(); }));
}
