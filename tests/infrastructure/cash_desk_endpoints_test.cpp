/*
 * Runs the cash desk calls of SalesLocalDataSource against a fake HTTP service and checks both
 * ends: the request that arrives and the record, failure value or exception that comes back. A
 * test scripts the service first, with a reply for one route or a fallback, then drives the
 * coroutine to its end with runTask. The service and its request log are shared by all steps of a
 * test, so the log is cleared before requests are counted. Reads turn failures into a marked
 * default, session writes and manual movements throw, and the reversal turns its failures into a
 * value.
 */
#include "async_helpers.h"
#include "endpoint_test_fixture.h"
#include "fake_service.h"
#include "idempotency_checks.h"

#include "core/errors/user_facing_exception.h"
#include "core/state/app_scope.h"
#include "core/http/api_failure.h"
#include "core/utils/idempotency_key.h"
#include "infrastructure/sales/sales_local_data_source_cash.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using namespace qv::test;

namespace {

using Sales = SalesLocalDataSource;

// Raw text lets a test choose the exact JSON types that matter here, such as 10 against "12,5", or
// null against a key left out. Text that does not parse, or whose root is a list, gives an empty
// object and no error; list replies therefore go through fromJson and array() directly.
QJsonObject cashObject(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

// The two ends differ, so a swapped start and end would show in the expected queries. Their
// one-digit months and days also show the zero padding, as in 2026-03-01.
const QDate kCashFrom(2026, 3, 1);
const QDate kCashTo(2026, 3, 5);

// Adds a data source and two helpers that turn a thrown failure into a plain value, so that
// EXPECT_EQ can compare it.
class CashDeskEndpointsTest : public EndpointTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(EndpointTestFixture::SetUp());
        // The member was already constructed together with the fixture object, before the base set
        // anything up. This assignment replaces it with an instance made once the base is ready.
        ds = Sales();
    }

    // How a write ended: "" when it completed, else the HTTP status of its failure.
    std::optional<int> writeFailure(QCoro::Task<> task) {
        // A completed task gives nullopt. The status can itself be 0 when no HTTP answer arrived,
        // so the result has to be an optional: a plain int could not tell a refused connection
        // from a success. Exceptions unrelated to ApiFailure are not caught and fail the test.
        try {
            runTask(std::move(task));
            return std::nullopt;
        } catch (const ApiFailure &failure) {
            return failure.statusCode();
        }
    }

    // Returns the text of the UserFacingException that the call throws. A call that returns
    // normally gives a marker text instead, so a missing exception shows up as a readable mismatch
    // against the expected message.
    QString thrownMessage(const std::function<void()> &call) {
        try {
            call();
        } catch (const UserFacingException &e) {
            return e.message();
        }
        return QStringLiteral("<nothing thrown>");
    }

    Sales ds;
};

}  // namespace

TEST_F(CashDeskEndpointsTest, EachMemberSendsItsPathQueryAndBody) {
    // The reversal asks for confirmation before it sends anything. Without a yes here, its row
    // would record no request.
    installWritePrompt(true);
    // One reply serves all rows because only the requests are checked. The list reads cannot use
    // an object as their answer, but they return their unavailable default instead of throwing, so
    // they can run in the same table.
    service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{{"status", "ok"}}); });
    struct Case {
        const char *name;
        std::function<void(Sales &)> call;
        const char *request;  // "METHOD /path?query"
        const char *body;
    };
    // The rows fix where text is trimmed: opening a session trims the user name, while a manual
    // movement sends it with its spaces. A blank name or note leaves its key out of the body, but
    // the note edit sends an empty text, because there a blank input is how a note is cleared. The
    // movements call takes no limit from its caller here and sends 2000.
    const QList<Case> cases = {
        {"status of a user", [](Sales &s) { runTask(s.fetchCashSessionStatus(7)); },
         "GET /api/caixa/session/status?usuario_id=7", ""},
        {"status without a user has no query at all", [](Sales &s) { runTask(s.fetchCashSessionStatus({})); },
         "GET /api/caixa/session/status", ""},
        {"open with a name", [](Sales &s) { runTask(s.openCashSession(7, " Ana ", 150.5)); },
         "POST /api/caixa/session/open", R"({"usuario_id":7,"usuario":"Ana","saldo_inicial":150.5})"},
        {"open with a blank name", [](Sales &s) { runTask(s.openCashSession(7, "  ", 0)); },
         "POST /api/caixa/session/open", R"({"usuario_id":7,"saldo_inicial":0})"},
        {"close", [](Sales &s) { runTask(s.closeCashSession(3, 99.9)); }, "POST /api/caixa/session/close",
         R"({"sessao_id":3,"saldo_final":99.9})"},
        {"history", [](Sales &s) { runTask(s.fetchCashSessionHistory(kCashFrom, kCashTo, 300)); },
         "GET /api/caixa/session/history?limit=300&start_date=2026-03-01&end_date=2026-03-05", ""},
        {"movements", [](Sales &s) { runTask(s.fetchCashMovements(kCashFrom, kCashTo)); },
         "GET /api/caixa/movements?limit=2000&start_date=2026-03-01&end_date=2026-03-05", ""},
        {"summary", [](Sales &s) { runTask(s.fetchCashSummary(kCashFrom, kCashTo)); },
         "GET /api/caixa/summary?start_date=2026-03-01&end_date=2026-03-05", ""},
        {"manual movement with a note",
         [](Sales &s) { runTask(s.registerCashMovement("saida_pix", 12.5, " Ana ", QString(" troco "), {})); },
         "POST /api/caixa/movements",
         R"({"tipo_movimentacao":"saida_pix","valor":12.5,"usuario":" Ana ","observacao":"troco"})"},
        {"manual movement with a blank note",
         [](Sales &s) { runTask(s.registerCashMovement("entrada_dinheiro", 3, "Ana", QString("  "), {})); },
         "POST /api/caixa/movements", R"({"tipo_movimentacao":"entrada_dinheiro","valor":3,"usuario":"Ana"})"},
        {"reversal", [](Sales &s) { runTask(s.estornarCashMovement(9, " lançado em dobro ")); },
         "POST /api/caixa/movements/9/estornar", R"({"motivo":"lançado em dobro"})"},
        {"note edit", [](Sales &s) { runTask(s.updateCashMovementObservacao(9, " conferido ")); },
         "PATCH /api/caixa/movements/9/observacao", R"({"observacao":"conferido"})"},
        {"note cleared", [](Sales &s) { runTask(s.updateCashMovementObservacao(9, "   ")); },
         "PATCH /api/caixa/movements/9/observacao", R"({"observacao":""})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starting each row with an empty log makes the checks below see this row's request alone.
        service.clearLog();
        c.call(ds);
        // Comparing with a one-element list checks the method, path and query order, and also that
        // exactly one request went out. It is an ASSERT because first() below needs an entry.
        ASSERT_EQ(sent(), QStringList{QString::fromUtf8(c.request)});
        const RecordedRequest &request = service.requests().first();
        // An empty text marks a row without a body check. Parsed documents compare without regard
        // to key order, so the second comparison is on bytes. QJsonObject keeps its keys sorted,
        // so a body serialized straight from one would begin with saldo_inicial instead of
        // usuario_id and fail it.
        if (*c.body) {
            EXPECT_EQ(QJsonDocument::fromJson(request.body), QJsonDocument::fromJson(QByteArray(c.body)));
            EXPECT_EQ(request.body, QByteArray(c.body)) << "keys in the service's order";
        }
        // Reads must carry the session token just as writes do.
        EXPECT_TRUE(request.hasHeader("X-Session-Token"));
    }
}

TEST_F(CashDeskEndpointsTest, ReadsBuildTheirRecordsFromTheAnswer) {
    // Amounts may come as numbers or as text with a decimal comma: "1.500,50" loses its thousands
    // dot and becomes 1500.5. A null balance reads as 0, and the status loses its outer spaces.
    service.on("GET", "/api/caixa/session/status",
               FakeReply::json(cashObject(R"({"hasOpenSession": true, "id": 31, "status": " aberto ",
                   "operatorName": "Ana", "openedAt": "2026-03-05 08:00:00", "initialBalance": "1.500,50",
                   "finalBalance": null})")));
    const CashSessionStatus status = runTask(ds.fetchCashSessionStatus(7));
    EXPECT_TRUE(status.hasOpenSession);
    EXPECT_EQ(status.id, QJsonValue(31));
    EXPECT_EQ(status.status, "aberto");
    EXPECT_EQ(status.openedAt, "2026-03-05 08:00:00");
    EXPECT_DOUBLE_EQ(status.initialBalance, 1500.5);
    EXPECT_DOUBLE_EQ(status.finalBalance, 0);
    EXPECT_FALSE(status.unavailable);

    // A text "true" is no flag.
    service.on("GET", "/api/caixa/session/status", FakeReply::json(cashObject(R"({"hasOpenSession": "true"})")));
    EXPECT_FALSE(runTask(ds.fetchCashSessionStatus(7)).hasOpenSession);

    // Elements that are not objects are skipped; the service's order stays.
    service.on("GET", "/api/caixa/session/history",
               FakeReply::json(QJsonDocument::fromJson(R"([3, {"id": 2, "userId": "7", "initialBalance": 10,
                   "finalBalance": "12,5", "status": "fechado", "closedAt": "x"}, {"id": 1}])").array()));
    const CashSessionHistory history = runTask(ds.fetchCashSessionHistory(kCashFrom, kCashTo, 200));
    // Three elements were sent and two remain. The test has to stop here on a different size,
    // since the indexing below would run out of range.
    ASSERT_EQ(history.sessions.size(), 2);
    EXPECT_FALSE(history.unavailable);
    EXPECT_EQ(history.sessions[0].id, QJsonValue(2));
    // Ids keep the JSON type the service used: 2 stays a number and "7" stays a text. An absent
    // user id becomes JSON null, not 0 or an empty text.
    EXPECT_EQ(history.sessions[0].userId, QJsonValue("7"));
    EXPECT_DOUBLE_EQ(history.sessions[0].finalBalance, 12.5);
    EXPECT_EQ(history.sessions[0].closedAt, "x");
    EXPECT_EQ(history.sessions[1].id, QJsonValue(1));
    EXPECT_EQ(history.sessions[1].userId, QJsonValue(QJsonValue::Null));

    // A field can arrive under several keys, and the first one that is not null supplies it. In
    // the second record dateTime is null, so timestamp gives "t"; value and valor are both
    // present, and value wins with 3 over 9. The first record has no value key, so its amount
    // comes from valor, where "12,5" reads as 12.5.
    service.on("GET", "/api/caixa/movements", FakeReply::json(QJsonDocument::fromJson(R"([
        {"id": 5, "dateTime": "", "data_hora": "2026-03-05 09:00", "tipo_movimentacao": "entrada_pix",
         "valor": "12,5", "operador": "Ana", "numero_pedido": 88, "nomeCliente": "Bia", "tipo_pedido": "venda",
         "status": "", "motivo_estorno": "   ", "id_lancamento_origem": 4, "observation": "nota",
         "podeEstornar": false, "pode_estornar": true, "pode_editar_observacao": "true"},
        {"id": 6, "dateTime": null, "timestamp": "t", "type": "saida_dinheiro", "value": 3, "valor": 9,
         "user": "Caio", "status": "ESTORNADO", "motivoEstorno": "erro", "podeEditarObservacao": true}
    ])").array()));
    const CashMovementList list = runTask(ds.fetchCashMovements(kCashFrom, kCashTo));
    ASSERT_EQ(list.movements.size(), 2);
    EXPECT_FALSE(list.unavailable);
    const CashMovement &first = list.movements[0];
    EXPECT_EQ(first.dateTime, "") << "an empty text does not move on to the next key";
    EXPECT_EQ(first.type, "entrada_pix");
    EXPECT_DOUBLE_EQ(first.value, 12.5);
    EXPECT_EQ(first.user, "Ana");
    // The order number is always compared as text, so the JSON number 88 is converted, unlike the
    // ids.
    EXPECT_EQ(first.orderNumber, "88");
    EXPECT_EQ(first.clientName, "Bia");
    EXPECT_EQ(first.orderKind, "venda");
    // An empty status is filled in as ATIVO, so code that uses the record meets no empty state
    // here.
    EXPECT_EQ(first.status, "ATIVO");
    // A reason made of spaces counts as no reason, and nullopt says so.
    EXPECT_EQ(first.motivoEstorno, std::nullopt);
    EXPECT_EQ(first.idLancamentoOrigem, QJsonValue(4));
    EXPECT_EQ(first.observacao, "nota");
    // The permission flags do not follow the first-key rule: podeEstornar is false and
    // pode_estornar is true, and one true is enough. It has to be the JSON value true, so the text
    // "true" in the next flag grants nothing.
    EXPECT_TRUE(first.podeEstornar);
    EXPECT_FALSE(first.podeEditarObservacao);
    const CashMovement &second = list.movements[1];
    EXPECT_EQ(second.dateTime, "t") << "null moves on";
    EXPECT_DOUBLE_EQ(second.value, 3);
    EXPECT_EQ(second.status, "ESTORNADO");
    EXPECT_EQ(second.motivoEstorno, std::optional<QString>("erro"));
    EXPECT_EQ(second.idLancamentoOrigem, QJsonValue(QJsonValue::Null));
    EXPECT_FALSE(second.podeEstornar);
    EXPECT_TRUE(second.podeEditarObservacao);

    // Without session keys: exactly the five totals.
    service.on("GET", "/api/caixa/summary",
               FakeReply::json(cashObject(R"({"totalEntradas": 100, "totalSaidas": "20,5", "saldoAtual": 79.5})")));
    CashSummary summary = runTask(ds.fetchCashSummary(kCashFrom, kCashTo));
    // Comparing the whole object also catches extra keys. The two cash totals that were not sent
    // appear as 0, whereas unset session fields and an unset unavailable mark are left out.
    EXPECT_EQ(summary.toJson(), cashObject(R"({"totalEntradas": 100, "totalSaidas": 20.5, "saldoAtual": 79.5,
        "totalEntradasDinheiro": 0, "totalSaidasDinheiro": 0})"));
    // A key sent as null is set, to 0 or an empty text.
    service.on("GET", "/api/caixa/summary",
               FakeReply::json(cashObject(R"({"saldoDisponivel": null, "sessionIdAberta": 31,
                   "sessionOpenedAt": null, "startDate": "2026-03-01", "totalSaidasDinheiroSessao": "7"})")));
    summary = runTask(ds.fetchCashSummary(kCashFrom, kCashTo));
    EXPECT_EQ(summary.saldoDisponivel, std::optional<double>(0.0));
    EXPECT_EQ(summary.sessionIdAberta, std::optional<QJsonValue>(QJsonValue(31)));
    EXPECT_EQ(summary.sessionOpenedAt, std::optional<QString>(""));
    EXPECT_EQ(summary.startDate, std::optional<QString>("2026-03-01"));
    EXPECT_EQ(summary.totalSaidasDinheiroSessao, std::optional<double>(7.0));
    // Keys that were not sent stay nullopt. That keeps them apart from saldoDisponivel above,
    // which was sent as null and became 0.
    EXPECT_EQ(summary.endDate, std::nullopt);
    EXPECT_EQ(summary.totalEntradasSessao, std::nullopt);
    EXPECT_FALSE(summary.unavailable);
}

TEST_F(CashDeskEndpointsTest, ReadsWithoutAReadableAnswerGiveTheirDefaultsMarkedUnavailable) {
    FakeReply dropped;
    dropped.dropConnection = true;
    struct Case {
        const char *name;
        FakeReply reply;
    };
    // The 201 row has a body that would read as an open session, so its default result shows that
    // the status alone rules the answer out. The text row is the reverse: its status is fine but
    // its body is not JSON.
    const QList<Case> cases = {
        {"no content", FakeReply::empty(204)},
        {"a service error", FakeReply::json(QJsonObject{{"error", "falha"}}, 500)},
        {"a created status", FakeReply::json(QJsonObject{{"hasOpenSession", true}}, 201)},
        {"a text body", FakeReply::text("ok")},
        {"a lost connection", dropped},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The service keeps this handler after the loop has moved on, so the lambda holds its own
        // copy of the reply.
        service.setFallback([reply = c.reply](const RecordedRequest &) { return reply; });
        const CashSessionStatus status = runTask(ds.fetchCashSessionStatus(7));
        EXPECT_EQ(status, CashSessionStatus::unavailableDefault());
        // The default describes a closed session, so code that looks only at the status or the
        // flag does not take a failed read for an open one.
        EXPECT_EQ(status.status, "fechado");
        EXPECT_FALSE(status.hasOpenSession);
        EXPECT_EQ(runTask(ds.fetchCashSessionHistory(kCashFrom, kCashTo, 200)),
                  (CashSessionHistory{.sessions = {}, .unavailable = true}));
        EXPECT_EQ(runTask(ds.fetchCashMovements(kCashFrom, kCashTo)),
                  (CashMovementList{.movements = {}, .unavailable = true}));
        const CashSummary summary = runTask(ds.fetchCashSummary(kCashFrom, kCashTo));
        EXPECT_EQ(summary, CashSummary::unavailableDefault());
        // The mark is written only when set: six keys here, against five for a summary the service
        // answered.
        EXPECT_EQ(summary.toJson().size(), 6) << "the five totals and the mark";
    }

    // A list answered as an object is no answer; an object answered as a list neither.
    service.setFallback([](const RecordedRequest &request) {
        // Both replies are well-formed JSON, so the shape is the only thing wrong. Status and
        // summary expect an object and get a list; history and movements expect a list and get an
        // object.
        return request.path.endsWith("status") || request.path.endsWith("summary")
                   ? FakeReply::json(QJsonArray{QJsonObject{}})
                   : FakeReply::json(QJsonObject{{"items", QJsonArray{}}});
    });
    EXPECT_TRUE(runTask(ds.fetchCashSessionStatus(7)).unavailable);
    EXPECT_TRUE(runTask(ds.fetchCashSessionHistory(kCashFrom, kCashTo, 200)).unavailable);
    EXPECT_TRUE(runTask(ds.fetchCashMovements(kCashFrom, kCashTo)).unavailable);
    EXPECT_TRUE(runTask(ds.fetchCashSummary(kCashFrom, kCashTo)).unavailable);

    // An empty period that the service did answer is not unavailable.
    service.setFallback([](const RecordedRequest &request) {
        // The same split as before, now with the right shape for each route and nothing inside it.
        return request.path.endsWith("status") || request.path.endsWith("summary")
                   ? FakeReply::json(QJsonObject{})
                   : FakeReply::json(QJsonArray{});
    });
    EXPECT_FALSE(runTask(ds.fetchCashSessionStatus(7)).unavailable);
    // Equality with a default-built record checks the empty list and the cleared mark together.
    EXPECT_EQ(runTask(ds.fetchCashMovements(kCashFrom, kCashTo)), CashMovementList{});
    EXPECT_EQ(runTask(ds.fetchCashSessionHistory(kCashFrom, kCashTo, 200)), CashSessionHistory{});
    EXPECT_FALSE(runTask(ds.fetchCashSummary(kCashFrom, kCashTo)).unavailable);
}

TEST_F(CashDeskEndpointsTest, SessionWritesAndManualMovementsPassTheServiceFailureOn) {
    // Opening a session needs a success status and no body, so an empty 201 completes it.
    service.on("POST", "/api/caixa/session/open", FakeReply::empty(201));
    service.on("POST", "/api/caixa/session/close", FakeReply::json(QJsonObject{{"error", "caixa_fechado"}}, 409));
    service.on("POST", "/api/caixa/movements", FakeReply::json(QJsonObject{{"message", "Sem sessão"}}, 422));
    EXPECT_EQ(writeFailure(ds.openCashSession(7, "Ana", 10)), std::nullopt);
    EXPECT_EQ(writeFailure(ds.closeCashSession(3, 10)), 409);
    EXPECT_EQ(writeFailure(ds.registerCashMovement("saida_pix", 1, "Ana", std::nullopt, std::nullopt)), 422);
    // Stopping the service has to come last, since no later call could be answered. The route for
    // opening is still set to 201, yet the result is 0 because no HTTP status was received.
    service.stop();
    EXPECT_EQ(writeFailure(ds.openCashSession(7, "Ana", 10)), 0) << "a refused connection";
}

TEST_F(CashDeskEndpointsTest, ReversalAnswersTheServicesWordAndNeverFails) {
    // The handle is kept so that the answer can be switched to a refusal further down.
    auto prompt = installWritePrompt(true);
    FakeReply dropped;
    dropped.dropConnection = true;
    struct Case {
        const char *name;
        FakeReply reply;
        std::optional<QJsonObject> expected;
    };
    // A JSON object is handed on whatever the status, so the 200 and the 409 both give their map
    // and the caller has to read its keys to tell them apart. Without an object the result is
    // nullopt, even for a completed 204; nullopt therefore does not prove that the reversal was
    // not made.
    const QList<Case> cases = {
        {"done", FakeReply::json(QJsonObject{{"status", "ok"}, {"id", 10}}), QJsonObject{{"status", "ok"}, {"id", 10}}},
        {"done without a body", FakeReply::empty(204), std::nullopt},
        {"refused", FakeReply::json(QJsonObject{{"error", "ja_estornado"}}, 409), QJsonObject{{"error", "ja_estornado"}}},
        {"refused without a body", FakeReply::text("conflict", 409), std::nullopt},
        {"a lost connection", dropped, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.on("POST", "/api/caixa/movements/9/estornar", c.reply);
        EXPECT_EQ(runTask(ds.estornarCashMovement(9, "erro")), c.expected);
    }

    // Nothing is sent without a movement or a reason.
    service.clearLog();
    EXPECT_EQ(runTask(ds.estornarCashMovement(9, "   ")), std::nullopt);
    EXPECT_EQ(runTask(ds.estornarCashMovement(0, "erro")), std::nullopt);
    EXPECT_TRUE(service.requests().isEmpty());

    // A declined confirmation sends nothing and answers none.
    AppScope::root().endSession();  // forgets the grant
    prompt->answer = false;
    EXPECT_EQ(runTask(ds.estornarCashMovement(9, "erro")), std::nullopt);
    EXPECT_TRUE(service.requests().isEmpty());
    EXPECT_GE(prompt->asked, 1);
}

TEST_F(CashDeskEndpointsTest, NoteEditAnswersTheMovementOrTheServicesMessage) {
    installWritePrompt(true);
    const QString path = QStringLiteral("/api/caixa/movements/9/observacao");
    // When data holds an object, that object alone is returned and the ok wrapper is dropped.
    service.on("PATCH", path, FakeReply::json(cashObject(R"({"ok": true, "data": {"id": 9, "observacao": "a"}})")));
    EXPECT_EQ(runTask(ds.updateCashMovementObservacao(9, "a")), cashObject(R"({"id": 9, "observacao": "a"})"));
    // Here data is the number 3 and cannot be the movement, so the whole answer is returned.
    service.on("PATCH", path, FakeReply::json(cashObject(R"({"id": 9, "data": 3})")));
    EXPECT_EQ(runTask(ds.updateCashMovementObservacao(9, "a")), cashObject(R"({"id": 9, "data": 3})"));
    // A 201 is not taken as a finished edit, although its body is a map; it gives nullopt without
    // an exception.
    service.on("PATCH", path, FakeReply::json(QJsonObject{{"id", 9}}, 201));
    EXPECT_EQ(runTask(ds.updateCashMovementObservacao(9, "a")), std::nullopt);

    struct Case {
        const char *name;
        FakeReply reply;
        const char *message;
    };
    // The message is looked for in steps: message first, then error when message is null, then a
    // fixed text when the body has neither.
    const QList<Case> cases = {
        {"the service's message", FakeReply::json(cashObject(R"({"message": "Sessão fechada", "error": "x"})"), 400),
         "Sessão fechada"},
        {"its error code", FakeReply::json(cashObject(R"({"message": null, "error": "caixa_fechado"})"), 409),
         "caixa_fechado"},
        {"an empty body", FakeReply::json(QJsonObject{}, 400), "Erro ao atualizar observação"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service.on("PATCH", path, c.reply);
        EXPECT_EQ(thrownMessage([&] { runTask(ds.updateCashMovementObservacao(9, "a")); }), c.message);
    }
    // A body that is not JSON offers no message to show, so the HTTP failure itself is passed on
    // and the caller has to handle ApiFailure as well.
    service.on("PATCH", path, FakeReply::text("bad gateway", 502));
    EXPECT_THROW(runTask(ds.updateCashMovementObservacao(9, "a")), ApiFailure);

    service.clearLog();
    EXPECT_EQ(runTask(ds.updateCashMovementObservacao(0, "a")), std::nullopt);
    EXPECT_TRUE(service.requests().isEmpty());
}

TEST_F(CashDeskEndpointsTest, ManualMovementCarriesOneKeyPerUserAction) {
    // The first attempt fails; the user tries the same movement again.
    int posts = 0;
    service.on("POST", "/api/caixa/movements", [&posts](const RecordedRequest &) {
        // The increment comes before the comparison, so the first post sees 1 and fails with 503,
        // and the later ones get 201.
        return ++posts == 1 ? FakeReply::json(QJsonObject{{"error", "indisponivel"}}, 503) : FakeReply::empty(201);
    });
    // The key is made outside the call because it belongs to the user's action, not to one
    // attempt. That lets the second call below repeat it, so that the service can recognise the
    // retry.
    const QString action = IdempotencyKey::create();
    EXPECT_THROW(runTask(ds.registerCashMovement("saida_pix", 5, "Ana", std::nullopt, action)), ApiFailure);
    runTask(ds.registerCashMovement("saida_pix", 5, "Ana", std::nullopt, action));  // the retry
    runTask(ds.registerCashMovement("saida_pix", 5, "Ana", std::nullopt, IdempotencyKey::create()));  // the next
    runTask(ds.registerCashMovement("saida_pix", 5, "Ana", std::nullopt, std::nullopt));  // a caller without a key

    // All four posts are passed on in the order they were sent, the failed one included, together
    // with the key of the first action.
    expectOneKeyPerAction(service.requestsTo("POST", "/api/caixa/movements"), action);

    // Reversals and session writes carry none.
    installWritePrompt(true);
    // These two routes have no reply of their own in this test, so the fallback answers them. The
    // handler for manual movements stays in place.
    service.setFallback([](const RecordedRequest &) { return FakeReply::json(QJsonObject{{"status", "ok"}}); });
    runTask(ds.estornarCashMovement(9, "erro"));
    runTask(ds.openCashSession(7, "Ana", 1));
    EXPECT_FALSE(service.lastRequest("POST", "/api/caixa/movements/9/estornar").hasHeader("Idempotency-Key"));
    EXPECT_FALSE(service.lastRequest("POST", "/api/caixa/session/open").hasHeader("Idempotency-Key"));
}
