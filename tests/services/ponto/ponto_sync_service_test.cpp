#include "async_helpers.h"
#include "loopback_address.h"
#include "pinned_time_zone.h"
#include "service_test_fixture.h"
#include "stand_in_time_clock.h"
#include "stand_in_time_clock_web.h"
#include "test_environment.h"

#include "core/clock/clock.h"
#include "domain/entities/ponto_dispositivo_config.h"
#include "services/ponto/ponto_device_conversation.h"
#include "services/ponto/ponto_sync_service.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

const QString kSyncWebPassword = QStringLiteral("Painel#Web-31");

// One punch line of a time-record file: sequence number, type 3, the time
// stamp and the twelve-position CPF field.
QString syncMarcacao(int nsr, const char *dataHora) {
    // The number is padded to nine digits, so 3 gives 000000003 and then the type digit. The time
    // stamp must be in the 24-character form with its offset, such as 2024-05-10T08:01:00-0300,
    // because the fields after it are found by position. The CPF's eleven digits are followed by
    // one blank to fill its twelve positions.
    return QString::number(nsr).rightJustified(9, QLatin1Char('0')) + QLatin1Char('3') +
           QString::fromLatin1(dataHora) + QStringLiteral("52998224725 A1B2");
}

// Lines are separated by CR LF and the last one is closed by it too. The text goes out as Latin-1,
// one byte per character, which keeps the positions intact.
QByteArray syncAfd(const QStringList &linhas) { return (linhas.join(QStringLiteral("\r\n")) + "\r\n").toLatin1(); }

// The body of the last request with that line ("POST /api/login").
QJsonObject syncLastBody(const StandInTimeClockWeb &web, const QString &line) {
    // The whole log is read and each match replaces the one before. Without a match the object
    // stays empty, so a caller's field checks compare against empty values instead of failing on
    // access.
    QJsonObject body;
    for (const StandInTimeClockWeb::Request &request : web.requests()) {
        if (request.line() == line) {
            body = request.json();
        }
    }
    return body;
}

// Gives each test a fresh panel, clock and device record. The panel listens from the start; the
// TCP port stays closed until a test calls watchTcpPort() or startClock(), which bind the same
// address and port and so exclude each other.
class PontoSyncServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        machineId = std::make_unique<ScopedMachineId>(QStringLiteral("MAQ-SYNC"));
        registrarSenhaSecretaDeTeste(kSyncWebPassword);
        // The yard has set its keypad password on the devices screen.
        PontoCredenciaisPadrao::definirSenhaTeclado(QStringLiteral("318642"));
        // The panel must be listening before the device record is filled, since the record takes
        // its host from it. A fatal failure here also keeps the test body from running.
        ASSERT_TRUE(web.listen(QHostAddress(ownLoopbackIp(91)))) << web.errorString().toStdString();
        device.id = QStringLiteral("c0a80114-0000-4000-8000-000000000001");
        device.nome = QStringLiteral("Ponto Portaria");
        device.host = web.host();
        device.porta = 3000;
        device.usuarioWeb = QStringLiteral("admin");
        device.senhaWeb = kSyncWebPassword;
    }

    // A listener on the clock's TCP port that only counts who connects.
    void watchTcpPort() {
        // A fatal assertion leaves just this helper, not the test that called it. Callers
        // therefore wrap the call in ASSERT_NO_FATAL_FAILURE to stop there as well.
        ASSERT_TRUE(tcp.listen(QHostAddress(device.host), static_cast<quint16>(device.porta)))
            << tcp.errorString().toStdString();
        QObject::connect(&tcp, &QTcpServer::newConnection, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied each
            // time.
            while (QTcpSocket *socket = tcp.nextPendingConnection()) {
                ++tcpConnections;
                socket->deleteLater();
            }
        });
    }

    // The clock's TCP side on the same address as its web panel.
    void startClock() {
        // Uses the port in the device record at the time of the call. A test that changes
        // device.porta afterwards points the service away from this listener.
        ASSERT_TRUE(clock.listen(QHostAddress(device.host), static_cast<quint16>(device.porta)))
            << clock.errorString().toStdString();
    }

    // Held by pointer because the value is set in SetUp; it is released when the fixture is
    // destroyed.
    std::unique_ptr<ScopedMachineId> machineId;
    PinnedTimeZone zone;
    StandInTimeClockWeb web;
    StandInTimeClock clock;
    QTcpServer tcp;
    // Raised from the event loop, so a test lets posted events run before it reads a zero here as
    // proof that nobody connected.
    int tcpConnections = 0;
    PontoDispositivoConfig device;
};

}  // namespace

TEST(PontoSyncServiceRulesTest, StatusCodesReadAsTheirTexts) {
    struct Case {
        const char *codigo;
        const char *dados;
        const char *mensagem;
    };
    // Code 009 keeps its fixed text even when data comes with it. A code without a text of its own
    // shows the number and the data, and drops the colon when the data is empty.
    const Case cases[] = {
        {"009", "", "Comando recusado (009). Verifique integracao/API no equipamento."},
        {"009", "qualquer", "Comando recusado (009). Verifique integracao/API no equipamento."},
        {"015", "", "Sessao criptografada recusada (015). Ative modo integracao TCP no Evo ou atualize firmware."},
        {"123", "X", "Status 123: X"},
        {"123", "", "Status 123"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PontoSyncService::mensagemStatus(QString::fromLatin1(c.codigo), QString::fromLatin1(c.dados)),
                  QString::fromLatin1(c.mensagem))
            << c.codigo << " " << c.dados;
    }
}

TEST(PontoSyncServiceRulesTest, CountReplyDecidesHowManyRecordsAreAskedFor) {
    struct Case {
        const char *dados;
        int pedidos;
    };
    // The result stays between 1 and 100. A leading "R]" is skipped, so "R]57" asks for 57. An
    // empty or zero count says nothing useful and asks for the full 100, and 250 is cut to 100.
    // The sign in "-5" is ignored, which leaves 5.
    const Case cases[] = {
        {"R]57", 57}, {"57", 57},   {"1", 1},     {"99", 99},  {"", 100},
        {"R]", 100},  {"0", 100},   {"100", 100}, {"250", 100}, {"-5", 5},
        // More digits than any integer holds still asks for the most.
        {"99999999999999999999999", 100},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PontoSyncService::quantidadeSolicitada(QString::fromLatin1(c.dados)), c.pedidos) << c.dados;
    }
}

TEST(PontoSyncServiceRulesTest, BiometricCaptureAnswersAtOnceWithTheDeviceLimit) {
    // The call takes no device, so the answer cannot depend on any clock being reachable.
    const PontoOperacaoResultado result = runTask(PontoSyncService::capturarBiometria());
    EXPECT_FALSE(result.sucesso);
    EXPECT_EQ(result.codigo, QStringLiteral("015"));
    EXPECT_EQ(result.mensagem,
              QStringLiteral("A biometria facial deve ser cadastrada no proprio REP (menu do equipamento). A "
                             "integracao TCP deste Evo retorna erro 015."));
}

TEST_F(PontoSyncServiceTest, PunchesFromTheWebPanelEndTheImportWithoutTcp) {
    ASSERT_NO_FATAL_FAILURE(watchTcpPort());
    // Blank web login on the record: the factory pair, never empty ones.
    device.usuarioWeb = QStringLiteral("admin");
    // A password of blanks counts as missing, and then the pair is replaced as a whole: the login
    // checked below does not use the user name set here either.
    device.senhaWeb = QStringLiteral("   ");
    // Without this answer the panel's file holds no punches, and the import would go on to TCP.
    web.answer(QStringLiteral("GET"), QStringLiteral("/download_eventos"),
               StandInTimeClockWeb::text(syncAfd({syncMarcacao(3, "2024-05-10T08:01:00-0300"),
                                                  syncMarcacao(4, "2024-05-10T12:00:00-0300")})));
    const PontoImportResultado result = runTask(PontoSyncService::importarRegistros(device));
    EXPECT_TRUE(result.sucesso);
    EXPECT_EQ(result.mensagem, QStringLiteral("2 registro(s) coletado(s) via HTTP (AFD)."));
    ASSERT_EQ(result.registros.size(), 2);
    // The stamp's -0300 offset is gone and the local time of day remains, in the form with a blank
    // between date and time.
    EXPECT_EQ(result.registros[0].paraJson().value(QStringLiteral("data_hora")).toString(), QStringLiteral("2024-05-10 08:01:00"));
    const QJsonObject login = syncLastBody(web, QStringLiteral("POST /api/login"));
    EXPECT_EQ(login.value(QStringLiteral("username")).toString(), QStringLiteral("rep"));
    EXPECT_EQ(login.value(QStringLiteral("password")).toString(), QStringLiteral("804917"));
    // A connection made by the import would reach the counter through the event loop. Letting the
    // loop run first makes the zero below meaningful.
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_EQ(tcpConnections, 0);
}

TEST_F(PontoSyncServiceTest, AWebPanelInUseStopsTheImportBeforeTcp) {
    ASSERT_NO_FATAL_FAILURE(watchTcpPort());
    // The wording decides here, not the status: the last test in this file answers 401 with a
    // wrong-password message, and that import does go on to TCP.
    web.answer(QStringLiteral("POST"), QStringLiteral("/api/login"),
               StandInTimeClockWeb::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Painel em uso")}},
                                         401));
    const PontoImportResultado result = runTask(PontoSyncService::importarRegistros(device));
    EXPECT_FALSE(result.sucesso);
    EXPECT_TRUE(result.registros.isEmpty());
    // The panel's own message comes first, followed by the advice to close it.
    EXPECT_EQ(result.mensagem,
              QStringLiteral("Painel em uso Feche o painel web do Evo (http) e tente de novo."));
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_EQ(tcpConnections, 0);
    // Without a login the punch file is not requested.
    EXPECT_EQ(web.count(QStringLiteral("GET"), QStringLiteral("/download_eventos")), 0);
}

TEST_F(PontoSyncServiceTest, EmployeeIsSentWithItsCpfDigitsAndTheModeFlag) {
    device.modoRegistroRep = QStringLiteral("facial_senha");
    web.answer(QStringLiteral("POST"), QStringLiteral("/api/employees/save"),
               StandInTimeClockWeb::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}}));
    // The CPF is passed with its punctuation; the body checked below must carry the bare digits.
    const PontoOperacaoResultado sent = runTask(PontoSyncService::sincronizarColaborador(
        QStringLiteral("987.654.321-00"), device, QStringLiteral("Maria Lima"), std::nullopt));
    EXPECT_TRUE(sent.sucesso);
    EXPECT_EQ(sent.codigo, QStringLiteral("000"));
    EXPECT_EQ(sent.mensagem, QStringLiteral("Colaborador enviado ao REP via HTTP. Cadastre a biometria no equipamento."));
    // An ASSERT, because the checks on the body mean nothing if no request, or more than one, was
    // sent.
    ASSERT_EQ(web.count(QStringLiteral("POST"), QStringLiteral("/api/employees/save")), 1);
    const QJsonObject body = syncLastBody(web, QStringLiteral("POST /api/employees/save"));
    const QJsonObject login = syncLastBody(web, QStringLiteral("POST /api/login"));
    EXPECT_EQ(body.value(QStringLiteral("cpf")).toString(), QStringLiteral("98765432100"));
    // Without a registration number the employee is registered under the CPF.
    EXPECT_EQ(body.value(QStringLiteral("firstReference")).toString(), QStringLiteral("98765432100"));
    EXPECT_EQ(body.value(QStringLiteral("verifyBio")), QJsonValue(true));
    // Both web fields are filled in this time, so the record's own user name is used and not the
    // factory one.
    EXPECT_EQ(login.value(QStringLiteral("username")).toString(), QStringLiteral("admin"));
}

TEST_F(PontoSyncServiceTest, EmployeeAnswersDecideTheMessage) {
    // Each case pairs a mode and a registration number with one panel answer, and states both what
    // the caller gets and what the request body must hold.
    struct Case {
        const char *name;
        std::optional<QString> modo;
        std::optional<QString> matricula;
        StandInTimeClockWeb::Answer answer;
        bool sucesso;
        QString mensagem;
        QString codigo;
        QString referencia;
        bool verifyBio;
    };
    const QString enviado = QStringLiteral("Colaborador enviado ao REP via HTTP. Cadastre a biometria no equipamento.");
    // Code 23 means the employee already exists and counts as success, as a number or as text,
    // even beside an error status; the caller then sees 000, not 23. A registration number is
    // reduced to its digits with the zeros kept, so "M-0042" goes out as "0042". The flag is true
    // for "senha" here, and false for "facial", "facial_ou_senha" and no mode.
    const QList<Case> cases = {
        {"code 23 as a number", QStringLiteral("senha"), QStringLiteral("M-0042"),
         StandInTimeClockWeb::json(QJsonObject{{QStringLiteral("code"), 23}, {QStringLiteral("status"), QStringLiteral("error")}}),
         true, QStringLiteral("Colaborador ja cadastrado no REP. Cadastre a biometria no equipamento."),
         QStringLiteral("000"), QStringLiteral("0042"), true},
        {"code 23 as a text", QStringLiteral("facial_ou_senha"), std::nullopt,
         StandInTimeClockWeb::json(QJsonObject{{QStringLiteral("code"), QStringLiteral("23")}}), true,
         QStringLiteral("Colaborador ja cadastrado no REP. Cadastre a biometria no equipamento."),
         QStringLiteral("000"), QStringLiteral("98765432100"), false},
        {"plain text answer", std::nullopt, QStringLiteral("15"), StandInTimeClockWeb::text("ok"), true, enviado,
         QStringLiteral("000"), QStringLiteral("15"), false},
        {"device refusal", QStringLiteral("facial"), std::nullopt,
         StandInTimeClockWeb::json(QJsonObject{{QStringLiteral("status"), QStringLiteral("error")},
                                               {QStringLiteral("code"), 12}}),
         false, QStringLiteral("Erro no Evo. (codigo Evo: 12)"), QString(), QStringLiteral("98765432100"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The log must start empty in each case, or syncLastBody() could return the body of an
        // earlier one when no request was sent.
        web.clearLog();
        web.answer(QStringLiteral("POST"), QStringLiteral("/api/employees/save"), c.answer);
        device.modoRegistroRep = c.modo;
        const PontoOperacaoResultado result = runTask(PontoSyncService::sincronizarColaborador(
            QStringLiteral("98765432100"), device, QStringLiteral("Maria Lima"), c.matricula));
        EXPECT_EQ(result.sucesso, c.sucesso);
        EXPECT_EQ(result.mensagem, c.mensagem);
        // A refusal leaves the code empty and puts the device's number in the message instead.
        // QString compares null and empty as equal, so either form passes.
        EXPECT_EQ(result.codigo, c.codigo);
        const QJsonObject body = syncLastBody(web, QStringLiteral("POST /api/employees/save"));
        EXPECT_EQ(body.value(QStringLiteral("firstReference")).toString(), c.referencia);
        EXPECT_EQ(body.value(QStringLiteral("verifyBio")), QJsonValue(c.verifyBio));
    }
}

TEST_F(PontoSyncServiceTest, ACpfWithoutElevenDigitsSendsNothing) {
    // Ten digits once the punctuation is gone, an empty text, twelve digits, and no value at all.
    // A number that is too long is rejected, not cut to eleven.
    for (const std::optional<QString> &cpf :
         {std::optional<QString>(QStringLiteral("987.654.321-0")), std::optional<QString>(QStringLiteral("")),
          std::optional<QString>(QStringLiteral("987654321001")), std::optional<QString>()}) {
        const PontoOperacaoResultado result =
            runTask(PontoSyncService::sincronizarColaborador(cpf, device, QStringLiteral("Maria"), std::nullopt));
        EXPECT_FALSE(result.sucesso);
        EXPECT_EQ(result.mensagem, QStringLiteral("Informe o CPF do colaborador (11 digitos) para enviar ao REP."));
        EXPECT_TRUE(result.codigo.isEmpty());
    }
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_TRUE(web.requests().isEmpty());
    // Stricter than the empty request log: not even a connection was opened, so the CPF is checked
    // before the web login.
    EXPECT_EQ(web.connections(), 0);
}

TEST_F(PontoSyncServiceTest, AnEmptyWebFileFallsBackToTheEncryptedSession) {
    ASSERT_NO_FATAL_FAILURE(startClock());
    // The fields are separated by "]". The second is the registration number, and the date is
    // written day first, so 05/03/2024 must come out as 2024-03-05.
    clock.setPunches({QStringLiteral("123]512]05/03/2024 08:01:02]1"), QStringLiteral("124]77]05/03/2024 12:00:00]1")});
    const PontoImportResultado result = runTask(PontoSyncService::importarRegistros(device));
    EXPECT_TRUE(result.sucesso);
    EXPECT_EQ(result.mensagem, QStringLiteral("2 registro(s) coletado(s) via TCP."));
    ASSERT_EQ(result.registros.size(), 2);
    EXPECT_EQ(result.registros[0].paraJson().value(QStringLiteral("matricula_ponto")).toString(), QStringLiteral("512"));
    EXPECT_EQ(result.registros[1].paraJson().value(QStringLiteral("data_hora")).toString(), QStringLiteral("2024-03-05 12:00:00"));
    // Login, count and records all pass through a single connection.
    EXPECT_EQ(clock.connectionCount(), 1);
    // The clock reports how many punches it holds, two here, and the service asks for exactly that
    // many.
    EXPECT_EQ(clock.requestedCounts(), QList<int>{2});
    // The panel was asked before TCP and not again, since the session delivered the punches.
    EXPECT_EQ(web.count(QStringLiteral("GET"), QStringLiteral("/download_eventos")), 1);
}

TEST_F(PontoSyncServiceTest, TheCountReplyDecidesHowManyRecordsTheSessionAsksFor) {
    ASSERT_NO_FATAL_FAILURE(startClock());
    clock.setPunches({QStringLiteral("1]512]05/03/2024 08:01:02]1")});
    // These are full replies, with the status 000 before the count. The count field appears both
    // with and without the "R]" prefix, and a zero or missing count asks for 100.
    const std::pair<const char *, int> cases[] = {{"01+RQ+000+R]57", 57}, {"01+RQ+000+]250]", 100},
                                                  {"01+RQ+000+]0]", 100}, {"01+RQ+000+R]", 100}};
    for (const auto &[reply, asked] : cases) {
        SCOPED_TRACE(reply);
        StandInTimeClock::Script script;
        // Overrides the reply to the count command alone. The clock still holds one punch, so the
        // number asked for can differ from the number delivered.
        script.commands.insert(QStringLiteral("01+RQ+00+R"), StandInTimeClock::Reply::of(QString::fromLatin1(reply)));
        clock.queueScript(script);
        // The clock's log grows over the cases, so each one checks that exactly one entry was
        // added to what was there.
        const int before = static_cast<int>(clock.requestedCounts().size());
        const PontoImportResultado result = runTask(PontoSyncService::importarRegistros(device));
        // Asking for 57 or 100 when the clock has one punch is no failure: the import reports what
        // arrived.
        EXPECT_EQ(result.mensagem, QStringLiteral("1 registro(s) coletado(s) via TCP."));
        ASSERT_EQ(clock.requestedCounts().size(), before + 1);
        EXPECT_EQ(clock.requestedCounts().last(), asked);
    }
}

TEST_F(PontoSyncServiceTest, ARefusedCountMakesASecondWebAttempt) {
    ASSERT_NO_FATAL_FAILURE(startClock());
    StandInTimeClock::Script refuses;
    // The status 015 sits where a good reply has 000, and no count follows.
    refuses.commands.insert(QStringLiteral("01+RQ+00+R"), StandInTimeClock::Reply::plainOf(QStringLiteral("01+RQ+015")));
    clock.setScript(refuses);

    // Both web attempts find an empty file: the second one's text stands.
    const PontoImportResultado empty = runTask(PontoSyncService::importarRegistros(device));
    EXPECT_FALSE(empty.sucesso);
    EXPECT_TRUE(empty.registros.isEmpty());
    // Both causes are joined, TCP first. The text for 015 is the one mensagemStatus() gives,
    // without its final full stop because the sentence goes on.
    EXPECT_EQ(empty.mensagem,
              QStringLiteral("TCP: Sessao criptografada recusada (015). Ative modo integracao TCP no Evo ou atualize "
                             "firmware; HTTP: Nenhuma batida encontrada no AFD exportado pelo Evo."));
    EXPECT_EQ(web.count(QStringLiteral("GET"), QStringLiteral("/download_eventos")), 2);
    // The refusal ends the session before any records are asked for.
    EXPECT_EQ(clock.requestedCounts(), QList<int>{});

    // The second attempt finds the punches the first missed.
    web.clearLog();
    web.answer(QStringLiteral("GET"), QStringLiteral("/download_eventos"),
               StandInTimeClockWeb::text(syncAfd({syncMarcacao(9, "2024-05-10T08:01:00-0300")})));
    // The single answer is used up by the first request; the next one gets the standing answer set
    // above. That makes the first attempt empty and the second one full within a single import.
    web.answerOnce(QStringLiteral("GET"), QStringLiteral("/download_eventos"), StandInTimeClockWeb::text(""));
    const PontoImportResultado later = runTask(PontoSyncService::importarRegistros(device));
    EXPECT_TRUE(later.sucesso);
    EXPECT_EQ(later.registros.size(), 1);
    // The import succeeds, but the message keeps the TCP cause in brackets so that the user still
    // learns that the session was refused.
    EXPECT_EQ(later.mensagem,
              QStringLiteral("1 registro(s) via HTTP (TCP: Sessao criptografada recusada (015). Ative modo integracao "
                             "TCP no Evo ou atualize firmware.)."));
    EXPECT_EQ(web.count(QStringLiteral("GET"), QStringLiteral("/download_eventos")), 2);
}

TEST_F(PontoSyncServiceTest, AFailedSessionRetriesTheWebPanel) {
    // Nothing listens on the TCP port: the connection is refused.
    device.porta = 3999;
    const PontoImportResultado failed = runTask(PontoSyncService::importarRegistros(device));
    EXPECT_FALSE(failed.sucesso);
    EXPECT_EQ(failed.mensagem, QStringLiteral("TCP: Conexão recusada em ") + device.host +
                                   QStringLiteral(":3999; HTTP: Nenhuma batida encontrada no AFD exportado pelo Evo."));
    // One request before the TCP attempt and one after it.
    EXPECT_EQ(web.count(QStringLiteral("GET"), QStringLiteral("/download_eventos")), 2);

    web.clearLog();
    web.answer(QStringLiteral("GET"), QStringLiteral("/download_eventos"),
               StandInTimeClockWeb::text(syncAfd({syncMarcacao(9, "2024-05-10T08:01:00-0300")})));
    web.answerOnce(QStringLiteral("GET"), QStringLiteral("/download_eventos"), StandInTimeClockWeb::text(""));
    const PontoImportResultado later = runTask(PontoSyncService::importarRegistros(device));
    EXPECT_TRUE(later.sucesso);
    // Unlike the refused count above, a connection that failed leaves no TCP cause in the success
    // message.
    EXPECT_EQ(later.mensagem, QStringLiteral("1 registro(s) via HTTP."));
}

TEST_F(PontoSyncServiceTest, AClockSilentAfterTheLoginEndsAfterItsTimeOutWithTheNoRecordMessage) {
    ASSERT_NO_FATAL_FAILURE(startClock());
    StandInTimeClock::Script silent;
    // The login still succeeds, so the wait under test is the one for the reply to the count
    // command.
    silent.silentAfterLogin = true;
    clock.setScript(silent);
    // The import must start after the fake clock is in place, so that its time-out follows the
    // time the test sets and no real seconds pass. The clock is declared before the guard that
    // uses it and therefore outlives it.
    FakeClock fake(QDateTime(QDate(2024, 5, 10), QTime(9, 0)));
    ScopedClock scoped(&fake);

    std::optional<PontoImportResultado> result;
    // The lambda captures nothing and takes all it needs as parameters. The closure is gone after
    // this statement while the coroutine is still suspended, so captures would dangle. The
    // configuration is copied into the coroutine, and the slot refers to a local declared before
    // it. A QCoro task starts at once, so the import is already under way when this returns.
    auto running = [](PontoDispositivoConfig d, std::optional<PontoImportResultado> &slot) -> QCoro::Task<> {
        auto import = PontoSyncService::importarRegistros(std::move(d));
        slot = co_await import;
    }(device, result);
    // Time may move only once the count command has reached the clock. Advancing earlier could act
    // on an earlier step instead of on the wait for this reply.
    ASSERT_TRUE(waitUntil([&] { return clock.receivedTexts().contains(QStringLiteral("01+RQ+00+R")); }));
    // One millisecond short of the six seconds: the import must still be waiting. The single
    // millisecond further down then completes the time-out, which pins the limit exactly.
    fake.advance(std::chrono::milliseconds(5999));
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_FALSE(result.has_value());
    fake.advance(std::chrono::milliseconds(1));
    // Ends the test if the import does not finish, since the lines below read the optional's
    // value.
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->sucesso);
    // The silence is said as such, with the web panel's own cause.
    EXPECT_EQ(result->mensagem, QStringLiteral("TCP: O relógio em ") + device.host +
                                    QStringLiteral(":3000 parou de responder (nada em 6 s); HTTP: Nenhuma batida "
                                                   "encontrada no AFD exportado pelo Evo."));
    // No reply is no refusal: the web panel is not asked again.
    EXPECT_EQ(web.count(QStringLiteral("GET"), QStringLiteral("/download_eventos")), 1);
}

TEST_F(PontoSyncServiceTest, TheLoginTestReportsTheHandshake) {
    ASSERT_NO_FATAL_FAILURE(startClock());
    device.usuarioLogin = QStringLiteral("epoazwcw");
    device.senhaLogin = QStringLiteral("587069");
    const PontoOperacaoResultado ok = runTask(PontoSyncService::testarAutenticacao(device));
    EXPECT_TRUE(ok.sucesso);
    EXPECT_EQ(ok.mensagem, QStringLiteral("Autenticacao OK"));
    EXPECT_EQ(ok.codigo, QStringLiteral("000"));
    // The packet opens with "0", the user and the password, separated by "]": 1 + 1 + 8 + 1 + 6
    // characters make the 17 compared. Whatever follows in the packet is not checked.
    EXPECT_EQ(clock.lastLoginPacket().left(17), QStringLiteral("0]epoazwcw]587069"));

    // Changes the password on the clock while the device record stays as it was, so the same call
    // is now refused.
    clock.setCredentials(QStringLiteral("epoazwcw"), QStringLiteral("outra"));
    const PontoOperacaoResultado refused = runTask(PontoSyncService::testarAutenticacao(device));
    EXPECT_FALSE(refused.sucesso);
    EXPECT_EQ(refused.mensagem, QStringLiteral("Usuário ou senha de integração recusados pelo relógio: confira a "
                                               "senha de integração do dispositivo (Falha EA: 010)."));
    EXPECT_TRUE(refused.codigo.isEmpty());

    // No listener is on this port. The test asks just for some message and an empty code, and
    // leaves the wording of the cause open.
    device.porta = 3999;
    const PontoOperacaoResultado unreachable = runTask(PontoSyncService::testarAutenticacao(device));
    EXPECT_FALSE(unreachable.sucesso);
    EXPECT_FALSE(unreachable.mensagem.isEmpty());
    EXPECT_TRUE(unreachable.codigo.isEmpty());
    // The web panel is never involved.
    EXPECT_TRUE(web.requests().isEmpty());
}

TEST_F(PontoSyncServiceTest, TheSessionWaitsForTheHostsTurn) {
    ASSERT_NO_FATAL_FAILURE(startClock());
    PontoDeviceConversation::Vez vez;
    // Takes the host's turn as another conversation would. The host is passed by value and moved
    // on, and the slot refers to vez, which stays in scope until the end of the test.
    auto taking = [](QString host, PontoDeviceConversation::Vez &slot) -> QCoro::Task<> {
        auto waiting = PontoDeviceConversation::aguardarVez(std::move(host));
        slot = co_await waiting;
    }(device.host, vez);
    // Nobody else holds the host, so the turn is granted without the event loop having to run.
    ASSERT_TRUE(vez.ativa());

    std::optional<PontoOperacaoResultado> result;
    auto testing = [](PontoDispositivoConfig d, std::optional<PontoOperacaoResultado> &slot) -> QCoro::Task<> {
        auto login = PontoSyncService::testarAutenticacao(std::move(d));
        slot = co_await login;
    }(device, result);
    // Gives the login every chance to start. It must still have opened no connection, because the
    // turn is held by vez.
    EXPECT_TRUE(waitForPostedEvents());
    EXPECT_EQ(clock.connectionCount(), 0);
    // Counts those in the queue: the login is waiting, and the holder of the turn is not included.
    EXPECT_EQ(PontoDeviceConversation::aguardando(device.host), 1);

    // Passes the turn to the waiting login, which can now connect and finish.
    vez.liberar();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->sucesso);
    EXPECT_EQ(clock.connectionCount(), 1);
    // The login gives the turn back when it ends; otherwise the next conversation with this host
    // would wait for it.
    EXPECT_FALSE(PontoDeviceConversation::ocupado(device.host));
}

// Each cause is named, for both roads, in Portuguese: a wrong password on
// either, a clock that cuts the connection in the middle of its answer.
TEST_F(PontoSyncServiceTest, FailuresOfBothRoadsNameTheirCauses) {
    ASSERT_NO_FATAL_FAILURE(startClock());
    device.usuarioLogin = QStringLiteral("operador");
    device.senhaLogin = QStringLiteral("Tcp#Certa-2");
    // The clock now expects another password than the one in the device record, so the TCP login
    // is refused.
    clock.setCredentials(device.usuarioLogin, QStringLiteral("Outra#Senha-1"));
    web.answer(QStringLiteral("POST"), QStringLiteral("/api/login"),
               StandInTimeClockWeb::json(QJsonObject{{QStringLiteral("message"), QStringLiteral("Usuario ou senha invalidos")}},
                                         401));
    // A wrong web password does not stop the import as a panel in use does: TCP is still tried,
    // and the message names both causes, TCP first.
    const PontoImportResultado senha = runTask(PontoSyncService::importarRegistros(device));
    EXPECT_FALSE(senha.sucesso);
    EXPECT_EQ(senha.mensagem,
              QStringLiteral("TCP: Usuário ou senha de integração recusados pelo relógio: confira a senha de integração "
                             "do dispositivo (Falha EA: 010); HTTP: Senha web recusada pelo relógio: confira o usuário "
                             "e a senha web do dispositivo (HTTP 401: Usuario ou senha invalidos)."));

    // Both logins are put right before the second part, so that the cut connection is the one
    // fault left on the TCP side. The panel's file is still without punches, which is what sends
    // the import to TCP.
    clock.setCredentials(device.usuarioLogin, device.senhaLogin);
    web.answer(QStringLiteral("POST"), QStringLiteral("/api/login"),
               StandInTimeClockWeb::json(QJsonObject{{QStringLiteral("token"), QStringLiteral("T")}}));
    StandInTimeClock::Script corta;
    // The reply announces five records, but the connection is closed while it is being delivered.
    // The message must tell this apart from silence and from a refusal.
    corta.commands.insert(QStringLiteral("01+RQ+00+R"),
                          StandInTimeClock::Reply::of(QStringLiteral("01+RQ+000+]5]"),
                                                      StandInTimeClock::Delivery::CutMidway));
    clock.setScript(corta);
    const PontoImportResultado cortado = runTask(PontoSyncService::importarRegistros(device));
    EXPECT_FALSE(cortado.sucesso);
    EXPECT_EQ(cortado.mensagem, QStringLiteral("TCP: O relógio em ") + device.host +
                                    QStringLiteral(":3000 encerrou a conexão no meio da transferência; HTTP: Nenhuma "
                                                   "batida encontrada no AFD exportado pelo Evo."));

    for (const QString &texto : {senha.mensagem, cortado.mensagem}) {
        // Fragments of English error texts that could slip in from the network layer, compared
        // without regard to case. The Portuguese "erro" does not contain "error", so a message
        // that uses it would still pass.
        for (const char *ingles : {"Bad state", "Connection", "refused", "closed", "Unknown", "error"}) {
            EXPECT_FALSE(texto.contains(QLatin1String(ingles), Qt::CaseInsensitive)) << texto.toStdString();
        }
    }
}
