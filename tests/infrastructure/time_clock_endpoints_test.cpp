/*
 * Drives the time clock methods of SalesLocalDataSource against the fixture's fake service and
 * checks both directions: what each call returns and what was sent for it. The tests register
 * replies on service, run the coroutines to their end with runTask, then look at the request log
 * and the printed lines. Both records grow from call to call, so they are read by position or
 * cleared between steps. SetUp stores a user id and login that the punch, status and confirmation
 * bodies must repeat at their end. One test walks the successful round trip, one varies the status
 * body, and one feeds odd shapes and failures.
 */
#include "async_helpers.h"
#include "fake_service.h"
#include "endpoint_test_fixture.h"

#include "infrastructure/sales/sales_local_data_source_time_clock.h"
#include "utils/preferences/auth_preferences.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using namespace qv::test;

namespace {

using Sales = SalesLocalDataSource;

// Malformed JSON does not fail here: fromJson returns a null document and object() then gives {}.
// A slip in a literal silently turns a reply or an expected value into an empty object.
QJsonObject objTimeClock(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

class TimeClockEndpointsTest : public EndpointTestFixture {
protected:
    // ASSERT_NO_FATAL_FAILURE returns from SetUp when the base setup fails, so the preferences are
    // written only after it succeeded. The id and login must stay equal to the ones spelled out in
    // kAuditTimeClock, or the exact body comparisons fail.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(EndpointTestFixture::SetUp());
        AuthPreferences::saveUserId(17);
        AuthPreferences::saveUserLogin(QStringLiteral("ana.souza"));
    }
};

// Month, day, hour, minute and second are all below ten, so lost zero padding shows up: the text
// sent must be 2026-03-05 07:04:09.
const QDateTime kPunchTimeClock(QDate(2026, 3, 5), QTime(7, 4, 9));
// The tail of a write's body, with the brace that ends the object but none that opens it. An
// expected body is an open prefix ending in a comma plus this text. The comparison is by bytes, so
// key order and spacing count.
const QByteArray kAuditTimeClock = R"("usuario_id":17,"usuario":"ana.souza"})";

}  // namespace

// Makes the calls first and checks the traffic afterwards, so the order of the calls, the list
// expected from sent() and the log positions must change together. A call inserted in the middle
// shifts each later position.
TEST_F(TimeClockEndpointsTest, EachMemberSendsItsRequestAndReadsItsAnswer) {
    // The text "x" between the two objects must be skipped when a list is read, which is why the
    // lists built from this reply have size 2 and not 3.
    const QJsonObject items = objTimeClock(R"({"items": [{"id": 1}, "x", {"id": 2}]})");
    // The saves of the journey and the schedule; the routes below win over it.
    service.on(QStringLiteral("POST"), QStringLiteral("/api/ponto/*"), FakeReply::json(QJsonObject{}, 201));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/ponto/registros"), FakeReply::json(items));
    // The count arrives as the text "12", and importPontoRegistros must return the number 12
    // although two rows are sent: the result comes from the answer, not from the length of the
    // list.
    service.on(QStringLiteral("POST"), QStringLiteral("/api/ponto/registros"),
               FakeReply::json(objTimeClock(R"({"inseridos": "12"})"), 201));
    service.on(QStringLiteral("POST"), QStringLiteral("/api/ponto/registros/manual"),
               FakeReply::json(objTimeClock(R"({"item": {"id": 90}})"), 201));
    service.on(QStringLiteral("PATCH"), QStringLiteral("/api/ponto/registros/77/status"),
               FakeReply::json(objTimeClock(R"({"item": {"id": 77, "status": "INVALIDADO"}})")));
    service.on(
        QStringLiteral("POST"), QStringLiteral("/api/ponto/registros/77/consistencia"),
        FakeReply::json(objTimeClock(R"({"inconsistente": true, "aviso": " O dia ficará sem batidas válidas. "})")));
    service.on(QStringLiteral("PATCH"), QStringLiteral("/api/ponto/registros/77/confirmar"),
               FakeReply::json(objTimeClock(R"({"id": 77, "justificativa_confirmada": true})")));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/ponto/registros/77/historico"),
               FakeReply::json(objTimeClock(R"({"items": [{"acao": "INVALIDADO"}]})"), 203));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/ponto/registros/resumo-invalidacoes"),
               FakeReply::json(objTimeClock(R"({"total": 2})")));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/ponto/jornada"),
               FakeReply::json(objTimeClock(R"({"item": {"entrada": "07:30", "tolerancia_minutos": 10}})")));
    // Two conversions hang on this reply: the employee code is text and must be read as 12, and
    // the days arrive as 2 then 1 while dias[0] must be day 1, so arrival order is not kept.
    service.on(QStringLiteral("GET"), QStringLiteral("/api/ponto/escala"),
               FakeReply::json(objTimeClock(R"({"item": {"id": 3, "codigo_funcionario": "12", "dias": [
                   {"dia_semana": 2, "trabalha": true}, {"dia_semana": 1, "trabalha": true}]}})")));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/ponto/dispositivos"), FakeReply::json(items));
    service.on(QStringLiteral("POST"), QStringLiteral("/api/ponto/dispositivos"),
               FakeReply::json(objTimeClock(R"({"ok": true, "item": {"id": 4, "nome": "REP"}})")));
    service.on(QStringLiteral("DELETE"), QStringLiteral("/api/ponto/dispositivos/4"), FakeReply::empty(204));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/ponto/vinculos"), FakeReply::json(items));
    service.on(QStringLiteral("POST"), QStringLiteral("/api/ponto/vinculos"),
               FakeReply::json(objTimeClock(R"({"item": {"id": 5}})")));
    // Every write under the time clock's paths passes the typed-code gate.
    const auto prompt = installWritePrompt(false);

    Sales ds;
    EXPECT_EQ(runTask(ds.fetchPontoRegistros(QStringLiteral("2026-03-01 00:00:00"),
                                             QStringLiteral("2026-03-31 23:59:59"), 500, 12))
                  .size(),
              2);
    // Empty dates and a missing employee code drop their parameters, so the query shrinks to
    // limit=100 instead of carrying empty values.
    EXPECT_EQ(runTask(ds.fetchPontoRegistros(QString(), QString(), 100)).size(), 2);
    EXPECT_EQ(runTask(ds.importPontoRegistros({objTimeClock(R"({"cpf": "1", "data_hora": "2026-03-05 07:04:09"})"),
                                               objTimeClock(R"({"cpf": "2"})")})),
              12);
    EXPECT_EQ(runTask(ds.registrarPontoManual(12, kPunchTimeClock, QStringLiteral("  esqueceu  "))),
              std::optional<QJsonObject>(objTimeClock(R"({"id": 90})")));
    // registroId goes into the path and not the body. With INVALIDADO the origin given here is
    // sent as it is, the reason is trimmed, and confirmarInconsistencia adds its key because it is
    // true.
    const auto invalidated =
        runTask(ds.alterarStatusPontoRegistro({.confirmarInconsistencia = true,
                                               .motivo = QStringLiteral(" Duplicata detectada automaticamente "),
                                               .registroId = 77,
                                               .status = QStringLiteral("INVALIDADO"),
                                               .categoria = QStringLiteral("DUPLICATA"),
                                               .origemInvalidacao = QStringLiteral("AUTOMATICA")}));
    EXPECT_EQ(invalidated->value("status"), QStringLiteral("INVALIDADO"));
    EXPECT_EQ(runTask(ds.consultarConsistenciaInvalidacao(77)), QStringLiteral("O dia ficará sem batidas válidas."));
    EXPECT_EQ(runTask(ds.confirmarInvalidacaoPontoRegistro(77, QStringLiteral(" ok RH "))),
              std::optional<QJsonObject>(objTimeClock(R"({"id": 77, "justificativa_confirmada": true})")))
        << "an answer without an item is the whole object";
    EXPECT_EQ(runTask(ds.fetchPontoRegistroHistorico(77)),
              std::optional<QJsonObject>(objTimeClock(R"({"items": [{"acao": "INVALIDADO"}]})")))
        << "the history takes any 2xx answer";
    EXPECT_EQ(runTask(ds.fetchResumoInvalidacoesPonto(12, QDateTime(QDate(2026, 3, 1), QTime(0, 0)),
                                                      QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)))),
              std::optional<QJsonObject>(objTimeClock(R"({"total": 2})")));
    const auto jornada = runTask(ds.fetchPontoJornada());
    ASSERT_TRUE(jornada);
    EXPECT_EQ(jornada->entrada, (PontoHora{7, 30}));
    EXPECT_EQ(jornada->toleranciaMinutos, 10);
    // No exact POST route exists for the journey, so the wildcard answers {} with 201, and the
    // save must report true although the answer holds no item.
    EXPECT_TRUE(runTask(ds.savePontoJornada(PontoJornadaConfig::padraoSemanal().toJson())));
    const auto escala = runTask(ds.fetchPontoEscala(12));
    ASSERT_TRUE(escala);
    EXPECT_EQ(escala->codigoFuncionario, 12);
    ASSERT_EQ(escala->dias.size(), 2);
    EXPECT_EQ(escala->dias[0].diaSemana, 1);
    EXPECT_TRUE(runTask(ds.savePontoEscala(escala->toJson())));
    EXPECT_EQ(runTask(ds.fetchPontoDispositivos()).size(), 2);
    EXPECT_EQ(runTask(ds.upsertPontoDispositivo(objTimeClock(R"({"id": 4, "nome": "REP", "porta": 3000})"))),
              std::optional<QJsonObject>(objTimeClock(R"({"id": 4, "nome": "REP"})")));
    EXPECT_TRUE(runTask(ds.deletePontoDispositivo(4)));
    EXPECT_EQ(runTask(ds.fetchPontoVinculos()).size(), 2);
    EXPECT_EQ(runTask(ds.fetchPontoVinculos(12)).size(), 2);
    EXPECT_EQ(
        runTask(ds.upsertPontoVinculo(objTimeClock(
            R"({"codigo_funcionario": 12, "ponto_dispositivo_id": 4, "matricula_ponto": "77", "status_sync": "ok"})"))),
        std::optional<QJsonObject>(objTimeClock(R"({"id": 5})")));

    EXPECT_EQ(sent(QUrl::FullyDecoded), (QStringList{
                          "GET /api/ponto/registros?limit=500&codigo_funcionario=12&data_inicio=2026-03-01 00:00:00"
                          "&data_fim=2026-03-31 23:59:59",
                          "GET /api/ponto/registros?limit=100",
                          "POST /api/ponto/registros",
                          "POST /api/ponto/registros/manual",
                          "PATCH /api/ponto/registros/77/status",
                          "POST /api/ponto/registros/77/consistencia",
                          "PATCH /api/ponto/registros/77/confirmar",
                          "GET /api/ponto/registros/77/historico",
                          "GET /api/ponto/registros/resumo-invalidacoes?codigo_funcionario=12"
                          "&data_inicio=2026-03-01 00:00:00&data_fim=2026-03-31 23:59:59",
                          "GET /api/ponto/jornada",
                          "POST /api/ponto/jornada",
                          "GET /api/ponto/escala?codigo_funcionario=12",
                          "POST /api/ponto/escala",
                          "GET /api/ponto/dispositivos",
                          "POST /api/ponto/dispositivos",
                          "DELETE /api/ponto/dispositivos/4",
                          "GET /api/ponto/vinculos",
                          "GET /api/ponto/vinculos?codigo_funcionario=12",
                          "POST /api/ponto/vinculos",
                      }));
    // Positions follow the list above, counted from 0: 2 is the upload, 3 the manual punch, 4 the
    // status change, 10 and 12 the journey and schedule saves, 14 the device. Comparisons through
    // json() ignore key order; those on body do not.
    const auto &log = service.requests();
    EXPECT_EQ(log.at(2).json(), QJsonValue(objTimeClock(R"({"registros": [
        {"cpf": "1", "data_hora": "2026-03-05 07:04:09"}, {"cpf": "2"}]})")));
    EXPECT_EQ(log.at(3).body,
              R"({"codigo_funcionario":12,"data_hora":"2026-03-05 07:04:09","motivo":"esqueceu",)" + kAuditTimeClock);
    EXPECT_EQ(log.at(4).body, R"({"status":"INVALIDADO","categoria":"DUPLICATA",)"
                              R"("motivo":"Duplicata detectada automaticamente","origem_invalidacao":"AUTOMATICA",)"
                              R"("confirmar_inconsistencia":true,)" +
                                  kAuditTimeClock);
    EXPECT_TRUE(log.at(5).body.isEmpty());
    EXPECT_EQ(log.at(6).body, R"({"observacao":"ok RH",)" + kAuditTimeClock);
    EXPECT_EQ(log.at(10).json(), QJsonValue(PontoJornadaConfig::padraoSemanal().toJson()));
    EXPECT_EQ(log.at(12).json(), QJsonValue(escala->toJson()));
    EXPECT_EQ(log.at(14).json(), QJsonValue(objTimeClock(R"({"id": 4, "nome": "REP", "porta": 3000})")));
    // The prompt was installed before the calls, so a confirmation requested by one of the writes
    // would have been counted here.
    EXPECT_EQ(prompt->asked, 0);
    EXPECT_TRUE(printed.isEmpty()) << printed.join(u'\n').toStdString();
}

TEST_F(TimeClockEndpointsTest, StatusChangeBodies) {
    service.on(QStringLiteral("PATCH"), QStringLiteral("/api/ponto/registros/77/status"),
               FakeReply::json(objTimeClock(R"({"id": 77})")));
    struct Case {
        const char *name;
        Sales::PontoStatusChange change;
        QByteArray body;
    };
    // The origin key goes with the exact status INVALIDADO: ATIVO drops a supplied AUTOMATICA, and
    // lower-case invalidado passes through unchanged without one. INVALIDADO with no origin set
    // gets MANUAL. A reason of spaces leaves its key out, while " teste " becomes "teste". An
    // unset confirmarInconsistencia sends no key. Each body here is an open prefix that the loop
    // completes with kAuditTimeClock.
    const Case cases[] = {
        {"reactivation sends no origin",
         {.confirmarInconsistencia = true,
          .registroId = 77,
          .status = QStringLiteral("ATIVO"),
          .origemInvalidacao = QStringLiteral("AUTOMATICA")},
         R"({"status":"ATIVO","confirmar_inconsistencia":true,)"},
        {"only the exact word invalidates",
         {.motivo = QStringLiteral("   "), .registroId = 77, .status = QStringLiteral("invalidado")},
         R"({"status":"invalidado",)"},
        {"manual invalidation by default",
         {.motivo = QStringLiteral(" teste "),
          .registroId = 77,
          .status = QStringLiteral("INVALIDADO"),
          .categoria = QStringLiteral("TESTE")},
         R"({"status":"INVALIDADO","categoria":"TESTE","motivo":"teste","origem_invalidacao":"MANUAL",)"},
    };
    for (const Case &c : cases) {
        Sales ds;
        EXPECT_EQ(runTask(ds.alterarStatusPontoRegistro(c.change)),
                  std::optional<QJsonObject>(objTimeClock(R"({"id": 77})")));
        // The log keeps the requests of the earlier cases, so last() is the one made in this pass.
        EXPECT_EQ(service.requests().last().body, c.body + kAuditTimeClock) << c.name;
    }
}

// One data source serves the whole test, and the blocks share the request log and printed. The
// check for an empty log must therefore stay ahead of the uploads, and the clears ahead of the
// sections that count lines.
TEST_F(TimeClockEndpointsTest, AnswersOfOtherShapesAndFailures) {
    Sales ds;
    // The upload: nothing to send, and the inserted count read from its text form.
    EXPECT_EQ(runTask(ds.importPontoRegistros({})), 0);
    EXPECT_TRUE(service.requests().isEmpty());
    // A missing count is 0, the number 7 stays 7, " 12 " is read as 12 even with status 202, and
    // "doze" is no number and gives 0. With status 500 the 3 is ignored and the result is 0, so
    // the status outranks the body.
    const std::pair<FakeReply, int> uploads[] = {
        {FakeReply::json(objTimeClock(R"({"ok": true})")), 0},
        {FakeReply::json(objTimeClock(R"({"inseridos": 7})")), 7},
        {FakeReply::json(objTimeClock(R"({"inseridos": " 12 "})"), 202), 12},
        {FakeReply::json(objTimeClock(R"({"inseridos": "doze"})")), 0},
        {FakeReply::json(objTimeClock(R"({"inseridos": 3})"), 500), 0},
    };
    for (const auto &[reply, inserted] : uploads) {
        service.on(QStringLiteral("POST"), QStringLiteral("/api/ponto/registros"), reply);
        EXPECT_EQ(runTask(ds.importPontoRegistros({QJsonObject{{"cpf", "1"}}})), inserted) << reply.body.toStdString();
    }

    // The consistency question.
    const std::pair<FakeReply, std::optional<QString>> questions[] = {
        {FakeReply::json(objTimeClock(R"({"inconsistente": true, "aviso": "  "})")),
         QStringLiteral("Esta operação deixará o dia inconsistente.")},
        {FakeReply::json(objTimeClock(R"({"inconsistente": true})")),
         QStringLiteral("Esta operação deixará o dia inconsistente.")},
        {FakeReply::json(objTimeClock(R"({"inconsistente": false, "aviso": "x"})")), std::nullopt},
        {FakeReply::json(objTimeClock(R"({"inconsistente": "true", "aviso": "x"})")), std::nullopt},
        {FakeReply::json(objTimeClock(R"({"inconsistente": true, "aviso": "x"})"), 201), std::nullopt},
        {FakeReply::empty(500), std::nullopt},
    };
    // A warning comes back for status 200 with inconsistente as the boolean true. The text "true"
    // and a 201 yield none even though aviso has words. A blank or missing aviso is replaced by
    // the fixed sentence, so an inconsistency is not reported as an empty warning.
    for (const auto &[reply, warning] : questions) {
        service.on(QStringLiteral("POST"), QStringLiteral("/api/ponto/registros/77/consistencia"), reply);
        EXPECT_EQ(runTask(ds.consultarConsistenciaInvalidacao(77)), warning) << reply.body.toStdString();
    }

    // A device or link save answered without an item is none; only 200 counts
    // for the journey and the schedule.
    service.on(QStringLiteral("POST"), QStringLiteral("/api/ponto/dispositivos"),
               FakeReply::json(objTimeClock(R"({"id": 4})")));
    service.on(QStringLiteral("POST"), QStringLiteral("/api/ponto/vinculos"),
               FakeReply::json(objTimeClock(R"({"ok": 1})")));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/ponto/jornada"),
               FakeReply::json(objTimeClock(R"({"item": {"entrada": "07:30"}})"), 201));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/ponto/escala"),
               FakeReply::json(objTimeClock(R"({"id": 3})")));
    // Drops whatever the blocks above logged, so the 4 expected below is one line for each of the
    // four calls that follow.
    printed.clear();
    EXPECT_EQ(runTask(ds.upsertPontoDispositivo(objTimeClock(R"({"id": 4})"))), std::nullopt);
    EXPECT_EQ(runTask(ds.upsertPontoVinculo(QJsonObject{})), std::nullopt);
    EXPECT_EQ(runTask(ds.fetchPontoJornada()), std::nullopt);
    // The status is fine here and the shape is not: id sits at the top level instead of inside
    // item.
    EXPECT_EQ(runTask(ds.fetchPontoEscala(12)), std::nullopt);
    EXPECT_EQ(printed.size(), 4);

    // Every member's neutral value on a failure, with a log line naming it.
    service.setFallback([](const RecordedRequest &) { return FakeReply::json(objTimeClock(R"({"item": {}})"), 500); });
    // The 500 carries an item object, so a member that read the body without checking the status
    // would return {} where none is expected.
    service.on(QStringLiteral("*"), QStringLiteral("/api/ponto/*"),
               [](const RecordedRequest &) { return FakeReply::json(objTimeClock(R"({"item": {}})"), 500); });
    // Each call below must add one line. The members list repeats their order by hand, so a call
    // added or moved here needs the same change there.
    printed.clear();
    EXPECT_TRUE(runTask(ds.fetchPontoRegistros(QString(), QString(), 10)).isEmpty());
    EXPECT_EQ(runTask(ds.registrarPontoManual(12, kPunchTimeClock, QString())), std::nullopt);
    EXPECT_EQ(runTask(ds.alterarStatusPontoRegistro({.registroId = 77, .status = QStringLiteral("ATIVO")})),
              std::nullopt);
    EXPECT_EQ(runTask(ds.confirmarInvalidacaoPontoRegistro(77, std::nullopt)), std::nullopt);
    EXPECT_EQ(runTask(ds.fetchPontoRegistroHistorico(77)), std::nullopt);
    EXPECT_EQ(runTask(ds.fetchResumoInvalidacoesPonto(std::nullopt, kPunchTimeClock, kPunchTimeClock)), std::nullopt);
    EXPECT_FALSE(runTask(ds.savePontoJornada(QJsonObject{})));
    EXPECT_FALSE(runTask(ds.savePontoEscala(QJsonObject{})));
    EXPECT_TRUE(runTask(ds.fetchPontoDispositivos()).isEmpty());
    EXPECT_FALSE(runTask(ds.deletePontoDispositivo(4)));
    EXPECT_TRUE(runTask(ds.fetchPontoVinculos()).isEmpty());
    const QStringList members{"fetchPontoRegistros",
                              "registrarPontoManual",
                              "alterarStatusPontoRegistro",
                              "confirmarInvalidacaoPontoRegistro",
                              "fetchPontoRegistroHistorico",
                              "fetchResumoInvalidacoesPonto",
                              "savePontoJornada",
                              "savePontoEscala",
                              "fetchPontoDispositivos",
                              "deletePontoDispositivo",
                              "fetchPontoVinculos"};
    // Fatal, because the loop indexes printed by the size of members and would run past the end if
    // a line were missing.
    ASSERT_EQ(printed.size(), members.size());
    for (qsizetype i = 0; i < members.size(); ++i) {
        EXPECT_TRUE(
            printed[i].startsWith(QStringLiteral("SalesLocalDataSource: ") + members[i] + QStringLiteral(" failed: ")))
            << printed[i].toStdString();
    }
    // A manual punch without a reason, and a confirmation without a note, send
    // neither key; the summary without an employee sends only the period.
    EXPECT_EQ(service.lastRequest("POST", "/api/ponto/registros/manual").body,
              R"({"codigo_funcionario":12,"data_hora":"2026-03-05 07:04:09",)" + kAuditTimeClock);
    EXPECT_EQ(service.lastRequest("PATCH", "/api/ponto/registros/77/confirmar").body, "{" + kAuditTimeClock);
    // Both ends are the same instant and both keys still appear. The request was logged although
    // it was answered with 500, so its query can be read here.
    EXPECT_EQ(service.lastRequest("GET", "/api/ponto/registros/resumo-invalidacoes").query.toString(QUrl::FullyDecoded),
              QStringLiteral("data_inicio=2026-03-05 07:04:09&data_fim=2026-03-05 07:04:09"));
}
