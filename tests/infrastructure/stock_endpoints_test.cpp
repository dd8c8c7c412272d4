/*
 * Runs the stock, inventory and production calls of SalesLocalDataSource against a fake HTTP
 * service. A test registers a reply for a method and path, runs the call to its end, then compares
 * both sides: the request the service recorded, and the value or exception the caller got.
 * Registering the same route again replaces its reply, which the case tables depend on. Many
 * failures come back as a neutral value plus a log line, so the log is captured around the failing
 * calls. Where a read has a second variant, its answered flag tells a failure from an empty
 * result.
 */
#include "core/state/app_scope.h"
#include "async_helpers.h"
#include "fake_catalogue.h"
#include "fake_service.h"
#include "service_client_probes.h"
#include "service_test_fixture.h"

#include "core/errors/user_facing_exception.h"
#include "core/http/http_client.h"
#include "core/write_confirmation/write_confirmation_gate.h"
#include "infrastructure/sales/sales_local_data_source_stock.h"
#include "services/telemetry/app_error_reporter.h"
#include "utils/preferences/auth_preferences.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

using namespace qv;
using namespace qv::test;
using namespace std::chrono_literals;

namespace {

// Gives each test a signed-in session, a prompt that declines and a data source built after both
// are in place. A test that wants to show that no confirmation was asked for checks that the
// prompt's counter is still 0.
class StockEndpointsTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(QStringLiteral("tok-s"), QStringLiteral("1007"), QStringLiteral("key-s"));
        // Every write here that may ask would be refused: the ones that must not
        // ask show it by reaching the service.
        AppScope::root().overrideInstance<WriteConfirmationPrompt>(prompt);
        // Built once the service's address is set.
        ds = SalesLocalDataSource();
    }

    // Returns the pairs as a list rather than a map, so a comparison also covers their order and
    // any repeated key. Values are fully decoded, so the expected ones are written as plain text.
    QList<QPair<QString, QString>> queryOf(const RecordedRequest &request) const {
        return request.query.queryItems(QUrl::FullyDecoded);
    }

    // The false makes the prompt decline. The fixture keeps its own pointer to it, so that tests
    // can read the asked counter after the same object has been handed to the app scope.
    std::shared_ptr<ScriptedWritePrompt> prompt = std::make_shared<ScriptedWritePrompt>(false);
    SalesLocalDataSource ds;
};

using Query = QList<QPair<QString, QString>>;

}  // namespace

// Seven entries give five items: the bare 5 is not an object and the row named with two spaces has
// no name once trimmed, so both are dropped without failing the read. The other rows mix English
// and Portuguese keys, numbers sent as text and missing fields, to fix which alias wins and what
// each field falls back to.
TEST_F(StockEndpointsTest, StockListReadsTheAliasesSkipsNamelessRowsAndSortsByName) {
    const QJsonArray rows{
        QJsonObject({{"codigo", "02"}, {"material", "zinco"}, {"unidade_medida", "KG"}, {"quantity", 0},
                  {"quantidade", 12}, {"preco", "3"}, {"preco_venda", 5}, {"custo_medio", 2},
                  {"entrada_hoje", 1.5}, {"material_id", "abc"}, {"id", 9}}),
        QJsonObject({{"code", " 01 "}, {"name", " Cobre "}, {"unit", "KG"}, {"quantity", 5}, {"quantidade", 12},
                  {"price", 10}, {"salePrice", 14}, {"averageCost", 9}, {"stock_gain_today", 2},
                  {"materialId", 7.9}}),
        QJsonObject({{"name", "Alumínio"}}),
        QJsonObject({{"code", ""}, {"name", "  "}, {"quantity", 4}}),
        5,
        QJsonObject({{"name", "alumínio lata"}, {"unidade", "UN"}, {"code", QJsonValue::Null}, {"codigo", "07"},
                  {"valor_venda", "1.500,50"}, {"ganho_estoque_hoje", 3}, {"id", 0}}),
        QJsonObject({{"name", "Ácido"}, {"id", " 31 "}, {"precoVenda", 2}, {"valor_medio", 4}}),
    };
    service.on(QStringLiteral("GET"), QStringLiteral("/api/materials"), FakeReply::json(rows));

    const QList<InventoryItem> items = runTask(ds.fetchInventoryItems());
    EXPECT_EQ(queryOf(service.requests().last()), (Query{{"limit", "500"}}));
    ASSERT_EQ(items.size(), 5);
    // Code unit by code unit: upper case first, accented letters after the alphabet.
    QStringList names;
    for (const InventoryItem &item : items) {
        names.append(item.name);
    }
    EXPECT_EQ(names, (QStringList{"Alumínio", "Cobre", "alumínio lata", "zinco", "Ácido"}));

    // A row with only a name is still listed, with every other field at the default of
    // InventoryItem.
    EXPECT_EQ(items.at(0), (InventoryItem{.name = "Alumínio"}));
    // Here quantity 5 wins over quantidade 12, the code and name lose their outer spaces, and the
    // id 7.9 is cut to 7, not rounded to 8.
    EXPECT_EQ(items.at(1), (InventoryItem{.code = "01", .name = "Cobre", .unit = "KG", .quantity = 5,
                                          .purchasePrice = 10, .salePrice = 14, .averageCost = 9,
                                          .stockGainToday = 2, .materialId = 7}));
    // A null code counts as absent, so codigo "07" is used. The price "1.500,50" is read in
    // Brazilian notation, with a dot for thousands and a comma for decimals, which gives 1500.5.
    // An id of 0 leaves materialId unset.
    EXPECT_EQ(items.at(2), (InventoryItem{.code = "07", .name = "alumínio lata", .unit = "UN", .salePrice = 1500.5,
                                          .stockGainToday = 3}));
    // A quantity of 0 gives way to the next alias, so quantidade 12 is the result. The material id
    // works differently: material_id "abc" cannot be read as a number, and the item ends without
    // an id instead of taking the 9 under id.
    EXPECT_EQ(items.at(3), (InventoryItem{.code = "02", .name = "zinco", .unit = "KG", .quantity = 12,
                                          .purchasePrice = 3, .salePrice = 5, .averageCost = 2,
                                          .stockGainToday = 1.5}));
    EXPECT_EQ(items.at(4), (InventoryItem{.name = "Ácido", .salePrice = 2, .averageCost = 4, .materialId = 31}));

    // A limit given by the caller replaces the default of 500 in the query.
    runTask(ds.fetchInventoryItems(2000));
    EXPECT_EQ(queryOf(service.requests().last()), (Query{{"limit", "2000"}}));
}

// Three ways to fail: an error status, a 200 whose body is an object instead of a list, and a
// well-formed list under 201. The last shows that this read accepts 200 only, even when the body
// could be used. The caller sees the same empty list each time, so the log line is the only trace
// of the failure.
TEST_F(StockEndpointsTest, StockListFailuresAnswerAnEmptyListAndAreLogged) {
    const QList<FakeReply> answers = {FakeReply::json(QJsonObject{{"error", "x"}}, 500),
                                      FakeReply::json(QJsonObject{{"items", QJsonArray{}}}),
                                      FakeReply::json(QJsonArray{QJsonObject{{"name", "Cobre"}}}, 201)};
    for (const FakeReply &answer : answers) {
        service.on(QStringLiteral("GET"), QStringLiteral("/api/materials"), answer);
        CapturedLogLines log;
        EXPECT_TRUE(runTask(ds.fetchInventoryItems()).isEmpty()) << answer.status;
        EXPECT_TRUE(log.anyStartsWith("SalesLocalDataSource: fetchInventoryItems failed: ")) << log.joined().toStdString();
    }
}

// An answer with as many rows as the limit may have been cut short, so the read asks again with
// four times the limit: 1000, then 4000, then 16000. With 600 rows the first answer is short of
// its limit and settles it. With exactly 1000 a second request is needed to learn that nothing was
// left out. If 16000 is filled too, the read stops and returns what it has with complete set to
// false.
TEST_F(StockEndpointsTest, TheWholeStockReadRaisesItsLimitWhileAnAnswerFillsIt) {
    const struct {
        int stock;  // below 0: an answer fills every limit
        QList<int> asked;
        int listed;
        bool complete;
    } cases[] = {
        {600, {1000}, 600, true},
        {1000, {1000, 4000}, 1000, true},
        {-1, {1000, 4000, 16000}, 16000, false},
    };
    for (const auto &c : cases) {
        // Empties the recorded requests, so the limits gathered below belong to this case alone.
        service.clearLog();
        service.on(QStringLiteral("GET"), QStringLiteral("/api/materials"), fakeMaterialCatalogue(c.stock));
        // The last case carries 21000 rows over its three requests (1000, 4000 and 16000), hence
        // the longer time allowed.
        const SalesLocalDataSource::InventoryStock stock = runTask(ds.fetchInventoryStock(), 60s);
        QList<int> asked;
        for (const RecordedRequest &request : service.requestsTo("/api/materials")) {
            asked.append(request.query.queryItemValue("limit").toInt());
        }
        // Compares the whole sequence of limits, so one request too many fails the case just as
        // one too few does.
        EXPECT_EQ(asked, c.asked) << c.stock;
        EXPECT_TRUE(stock.answered) << c.stock;
        EXPECT_EQ(stock.complete, c.complete) << c.stock;
        ASSERT_EQ(stock.items.size(), c.listed) << c.stock;
        // Every material once, by name.
        QSet<QString> names;
        for (const InventoryItem &item : stock.items) {
            names.insert(item.name);
        }
        // A larger read has to replace the rows of the smaller one. Were they appended, the case
        // with 1000 materials would list 2000 rows under 1000 different names.
        EXPECT_EQ(names.size(), c.listed) << c.stock;
        EXPECT_TRUE(std::is_sorted(stock.items.begin(), stock.items.end(),
                                   [](const InventoryItem &a, const InventoryItem &b) { return a.name < b.name; }));
    }
}

// All four replies give an empty item list, so items alone cannot tell a caller whether the stock
// is empty or unknown. Only the empty list sets answered; the other three leave it false and write
// a log line.
TEST_F(StockEndpointsTest, TheWholeStockReadTellsAFailedReadFromAnEmptyStock) {
    const struct {
        const char *name;
        FakeReply reply;
        bool answered;
    } cases[] = {
        {"an empty list", FakeReply::json(QJsonArray{}), true},
        {"a 500", FakeReply::json(QJsonObject{{"error", "x"}}, 500), false},
        {"not a list", FakeReply::json(QJsonObject{{"items", QJsonArray{}}}), false},
        {"a dropped connection", FakeReply{.dropConnection = true}, false},
    };
    for (const auto &c : cases) {
        service.on(QStringLiteral("GET"), QStringLiteral("/api/materials"), c.reply);
        CapturedLogLines log;
        const SalesLocalDataSource::InventoryStock stock = runTask(ds.fetchInventoryStock());
        EXPECT_TRUE(stock.items.isEmpty()) << c.name;
        EXPECT_EQ(stock.answered, c.answered) << c.name;
        // With no rows to cut off, complete goes the same way as answered: true for a real empty
        // list, false for a failed read.
        EXPECT_EQ(stock.complete, c.answered) << c.name;
        EXPECT_EQ(log.anyStartsWith("SalesLocalDataSource: fetchInventoryStock failed: "), !c.answered)
            << c.name << log.joined().toStdString();
    }
}

// Both calls send a PUT to the same route and differ in their bodies. The key "ab 1/x" holds a
// space and a slash, which must travel as %20 and %2F; a bare slash would split the key into two
// path segments and address another resource.
TEST_F(StockEndpointsTest, BalanceWritesSendTheirBodyToTheMaterialAsOneSegmentWithoutAsking) {
    struct Case {
        const char *name;
        // A function rather than a ready task, because each case runs its call three times: for
        // the 200, the 204 and the 409.
        std::function<QCoro::Task<bool>()> call;
        QJsonObject body;
        QString failedLine;
    };
    const QList<Case> cases = {
        {"set quantity",
         [this] {
             // The new quantity goes out under two keys, quantity and quantidade, with the same
             // value. The balance the caller last saw goes as saldo_esperado, and the service may
             // answer that it no longer matches.
             return ds.updateMaterialQuantity({.action = "adjust", .key = "ab 1/x", .password = "pw-1",
                                               .reason = "contagem", .user = "ana", .expectedBalance = 40,
                                               .newQuantity = 37.5});
         },
         QJsonObject{{"quantity", 37.5}, {"quantidade", 37.5}, {"usuario", "ana"}, {"senha", "pw-1"},
                     {"motivo", "contagem"}, {"acao", "adjust"}, {"saldo_esperado", 40},
                     {"confirmacao_codigo", true}},
         "SalesLocalDataSource: updateMaterialQuantity failed: "},
        {"movement",
         [this] {
             // The amount stays positive for a removal: 3 is sent as delta_quantity, and "saida"
             // in movement_type gives the direction.
             return ds.updateMaterialStockMovement({.action = "manual_remove", .key = "ab 1/x",
                                                    .movementType = "saida", .password = "pw-2",
                                                    .reason = "quebra", .expectedBalance = 40, .quantity = 3,
                                                    .user = "ana"});
         },
         QJsonObject{{"delta_quantity", 3}, {"movement_type", "saida"}, {"usuario", "ana"}, {"senha", "pw-2"},
                     {"motivo", "quebra"}, {"acao", "manual_remove"}, {"saldo_esperado", 40},
                     {"confirmacao_codigo", true}},
         "SalesLocalDataSource: falha ao registrar movimento manual de estoque: "},
    };
    // Routes are registered by their decoded path, while the check on rawPath below looks at the
    // encoded form that was really sent.
    const QString path = QStringLiteral("/api/materials/ab 1/x/quantity");
    for (const Case &c : cases) {
        for (const int status : {200, 204}) {
            service.on(QStringLiteral("PUT"), path, FakeReply::json(QJsonObject{{"ok", true}}, status));
            EXPECT_TRUE(runTask(c.call())) << c.name << " " << status;
            const RecordedRequest sent = service.requests().last();
            EXPECT_EQ(sent.method, QStringLiteral("PUT"));
            EXPECT_EQ(sent.rawPath, QStringLiteral("/api/materials/ab%201%2Fx/quantity")) << c.name;
            EXPECT_EQ(sent.json().toObject(), c.body) << c.name;
            // These PUT requests carry no idempotency key, unlike the transfer and production
            // POSTs tested further down.
            EXPECT_FALSE(sent.hasHeader("Idempotency-Key"));
        }
        // A refusal over a changed balance comes back as plain false, with the details only in the
        // log, so a caller of these two methods cannot tell it from other failures.
        service.on(QStringLiteral("PUT"), path, FakeReply::json(QJsonObject{{"error", "saldo_divergente"}}, 409));
        CapturedLogLines log;
        EXPECT_FALSE(runTask(c.call())) << c.name;
        EXPECT_TRUE(log.anyStartsWith(c.failedLine)) << log.joined().toStdString();
    }
    EXPECT_EQ(prompt->asked, 0);
}

// The password of a stock write goes to the service and nowhere else: not to a
// log line, not to the error reporter.
TEST_F(StockEndpointsTest, ThePasswordOfAStockWriteIsNeverLoggedNorReported) {
    // With the reporter installed, failures are also posted to the service, which gives the
    // password a second way out besides the log. The route for those reports is registered before
    // the first failing write so that they can be counted.
    AppErrorReporter::install();
    service.on(QStringLiteral("POST"), QStringLiteral("/api/app/erros"), FakeReply::json(QJsonObject{{"ok", true}}));
    const QString password = QStringLiteral("Segr3do-do-Estoque");
    CapturedLogLines log;

    service.on(QStringLiteral("PUT"), QStringLiteral("/api/materials/01/quantity"),
               FakeReply::json(QJsonObject{{"error", "senha_invalida"}}, 500));
    // Four writes fail in different ways: an error status, a dropped connection, a failure thrown
    // as an exception, and a reply that quotes the password back. Each one takes the password
    // through its own error path.
    EXPECT_FALSE(runTask(ds.updateMaterialQuantity(
        {.action = "zero", .key = "01", .password = password, .reason = "r", .user = "ana"})));
    service.on(QStringLiteral("PUT"), QStringLiteral("/api/materials/02/quantity"),
               FakeReply{.dropConnection = true});
    EXPECT_FALSE(runTask(ds.updateMaterialStockMovement({.action = "manual_add", .key = "02",
                                                          .movementType = "entrada", .password = password,
                                                          .reason = "r", .quantity = 1, .user = "ana"})));
    service.on(QStringLiteral("POST"), QStringLiteral("/api/materials/transfer"),
               FakeReply::json(QJsonObject{{"detail", "erro interno"}}, 500));
    EXPECT_THROW(runTask(ds.transferMaterial(
                     {.password = password, .sourceCode = "01", .targetCode = "02", .user = "ana", .quantity = 1})),
                 UserFacingException);
    // A service that repeats the password in its words: the log line masks it.
    service.on(QStringLiteral("PUT"), QStringLiteral("/api/materials/03/quantity"),
               FakeReply::text(("recusado para " + password).toUtf8(), 400));
    EXPECT_FALSE(runTask(ds.updateMaterialQuantity(
        {.action = "zero", .key = "03", .password = password, .reason = "r", .user = "ana"})));

    // What the service received is what the service expects.
    EXPECT_EQ(service.lastRequest("PUT", "/api/materials/01/quantity").json()["senha"].toString(), password);
    EXPECT_EQ(service.lastRequest("POST", "/api/materials/transfer").json()["senha"].toString(), password);

    // Reports arrive after the failing call has returned, so the test waits for one per failed
    // write and then lets pending events run before it looks at the bodies.
    ASSERT_TRUE(waitUntil([&] { return service.count("POST", "/api/app/erros") >= 4; }));
    pumpEvents();
    // Guards the checks below: with an empty log, a search for the password would find nothing and
    // pass without proving anything.
    EXPECT_GE(log.lines.size(), 4);
    EXPECT_FALSE(log.joined().contains(password)) << log.joined().toStdString();
    // Looks for the key name together with its closing quote, which would mean that a request body
    // had been printed. The error code senha_invalida does not match, since no quote follows senha
    // there.
    EXPECT_FALSE(log.joined().contains(QStringLiteral("senha\""))) << log.joined().toStdString();
    for (const RecordedRequest &report : service.requestsTo(QStringLiteral("/api/app/erros"))) {
        EXPECT_FALSE(report.body.contains(password.toUtf8())) << report.body.constData();
        EXPECT_FALSE(report.body.contains("\"senha\"")) << report.body.constData();
    }
}

// Unlike the balance writes, a transfer reports failure by throwing, and the message of the
// exception is text meant for the user. On success the caller gets the service's map unchanged:
// the balance sent as the text "12" is still text.
TEST_F(StockEndpointsTest, TransferAnswersTheServiceMapOrFailsWithTheServiceWords) {
    const SalesLocalDataSource::MaterialTransfer transfer{
        .password = "pw", .sourceCode = "01", .targetCode = "09 A", .user = "ana", .quantity = 2.5};
    const QJsonObject answer{{"source", QJsonObject{{"saldo", 7.5}}}, {"target", QJsonObject{{"saldo", "12"}}}};
    service.on(QStringLiteral("POST"), QStringLiteral("/api/materials/transfer"), FakeReply::json(answer, 201));

    // The key given by the caller has to arrive as it is. Repeating a transfer under the same key
    // is how a service can recognise a retry, so replacing it would defeat its use.
    EXPECT_EQ(runTask(ds.transferMaterial(transfer, QStringLiteral("transfer-key-1"))), answer);
    const RecordedRequest sent = service.requests().last();
    EXPECT_EQ(sent.json().toObject(), (QJsonObject{{"source_code", "01"}, {"target_code", "09 A"}, {"quantity", 2.5},
                                                   {"usuario", "ana"}, {"senha", "pw"}}));
    EXPECT_EQ(sent.header("Idempotency-Key"), QByteArray("transfer-key-1"));
    // Without a caller's key the pipeline makes one.
    runTask(ds.transferMaterial(transfer));
    EXPECT_FALSE(service.requests().last().header("Idempotency-Key").isEmpty());
    EXPECT_NE(service.requests().last().header("Idempotency-Key"), QByteArray("transfer-key-1"));
    EXPECT_EQ(prompt->asked, 0);

    struct Case {
        FakeReply reply;
        QString message;
    };
    // The three messages come from three sources. A readable sentence from the service is passed
    // on, the code estoque_insuficiente is turned into a sentence, and a 200 whose body is not a
    // map gets the method's general message.
    const QList<Case> failures = {
        {FakeReply::json(QJsonObject{{"error", "Saldo insuficiente na origem"}}, 422), "Saldo insuficiente na origem"},
        {FakeReply::json(QJsonObject{{"error", "estoque_insuficiente"}}, 409),
         "Estoque insuficiente para esta operacao."},
        {FakeReply::json(QJsonArray{1}, 200), "Falha ao transferir material."},
    };
    for (const Case &c : failures) {
        service.on(QStringLiteral("POST"), QStringLiteral("/api/materials/transfer"), c.reply);
        CapturedLogLines log;
        try {
            runTask(ds.transferMaterial(transfer));
            // Without this line a transfer that returned normally would skip the catch block and
            // the case would lose its message check unnoticed.
            ADD_FAILURE() << "no failure for " << c.reply.status;
        } catch (const UserFacingException &e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_TRUE(log.anyStartsWith("SalesLocalDataSource: transferMaterial failed: ")) << log.joined().toStdString();
    }
    // No connection: the client's own words, never an empty message.
    service.on(QStringLiteral("POST"), QStringLiteral("/api/materials/transfer"), FakeReply{.dropConnection = true});
    try {
        runTask(ds.transferMaterial(transfer));
        ADD_FAILURE() << "no failure for a dropped connection";
    } catch (const UserFacingException &e) {
        EXPECT_FALSE(e.message().trimmed().isEmpty());
    }
}

// Follows an inventory session through its calls: list, read, open, count, apply and close. The
// reads and the writes treat status codes differently, so each group has its own success and
// failure replies.
TEST_F(StockEndpointsTest, InventorySessionMembersSendTheirRequestsAndReadTheirAnswers) {
    // Listing and reading sessions: only 200 counts.
    service.on(QStringLiteral("GET"), QStringLiteral("/api/inventory/sessions"),
               FakeReply::json(QJsonObject{{"sessions", QJsonArray{QJsonObject{{"id", 1}}, 3}}}));
    // The 3 in the sessions array is not an object and is left out, while the valid entry beside
    // it is kept.
    EXPECT_EQ(runTask(ds.fetchInventorySessions()), (QList<QJsonObject>{QJsonObject{{"id", 1}}}));
    EXPECT_EQ(queryOf(service.requests().last()), (Query{{"limit", "200"}}));
    // The 201 carries a valid list and is still refused; the second reply has the right status but
    // an object where the list should be.
    for (const FakeReply &reply : {FakeReply::json(QJsonObject{{"sessions", QJsonArray{QJsonObject{{"id", 1}}}}}, 201),
                                   FakeReply::json(QJsonObject{{"sessions", QJsonObject{}}}),
                                   FakeReply::json(QJsonObject{}, 503)}) {
        service.on(QStringLiteral("GET"), QStringLiteral("/api/inventory/sessions"), reply);
        CapturedLogLines log;
        EXPECT_TRUE(runTask(ds.fetchInventorySessions()).isEmpty()) << reply.status;
        EXPECT_TRUE(log.anyStartsWith("SalesLocalDataSource: fetchInventorySessions failed: "));
    }
    // The list that tells a failed read from no sessions.
    const struct {
        const char *name;
        FakeReply reply;
        bool answered;
        QList<QJsonObject> sessions;
    } listCases[] = {
        {"two sessions", FakeReply::json(QJsonObject{{"sessions", QJsonArray{QJsonObject{{"id", 2}}, QJsonObject{{"id", "1"}}}}}),
         true, {QJsonObject{{"id", 2}}, QJsonObject{{"id", "1"}}}},
        {"none", FakeReply::json(QJsonObject{{"sessions", QJsonArray{}}}), true, {}},
        {"a 500", FakeReply::json(QJsonObject{{"error", "x"}}, 500), false, {}},
        {"no list", FakeReply::json(QJsonObject{{"sessions", QJsonObject{}}}), false, {}},
    };
    for (const auto &c : listCases) {
        service.on(QStringLiteral("GET"), QStringLiteral("/api/inventory/sessions"), c.reply);
        CapturedLogLines log;
        const SalesLocalDataSource::InventorySessionList list = runTask(ds.fetchInventorySessionList());
        EXPECT_EQ(queryOf(service.requests().last()), (Query{{"limit", "200"}})) << c.name;
        EXPECT_EQ(list.answered, c.answered) << c.name;
        EXPECT_EQ(list.sessions, c.sessions) << c.name;
        // The log line must be there exactly when answered is false. A session list that is merely
        // empty must not be logged as a failure.
        EXPECT_EQ(log.anyStartsWith("SalesLocalDataSource: fetchInventorySessionList failed: "), !c.answered)
            << c.name;
    }

    service.on(QStringLiteral("GET"), QStringLiteral("/api/inventory/5"), FakeReply::json(QJsonObject{{"id", 5}}));
    EXPECT_EQ(runTask(ds.fetchInventorySessionDetail(5)), (QJsonObject{{"id", 5}}));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/inventory/6"), FakeReply::json(QJsonObject{}, 404));
    {
        CapturedLogLines log;
        EXPECT_FALSE(runTask(ds.fetchInventorySessionDetail(6)).has_value());
        EXPECT_TRUE(log.anyStartsWith("SalesLocalDataSource: fetchInventorySessionDetail failed: "));
    }

    // Opening a session: optional keys, and the id in its several forms.
    struct OpenCase {
        // The first three fields are what the caller passes or the service answers; body and id
        // are what must come out on each side.
        QStringList codes;
        QString note;
        FakeReply reply;
        QJsonObject body;
        std::optional<qint64> id;
    };
    // The note is trimmed, and a blank note or an empty code list leaves its key out of the body
    // altogether. The id may come as the number 12 or the text "34". A missing id, the text "x" or
    // a 500 that carries id 8 all give an empty optional, so a caller never gets an id it could
    // not use.
    const QList<OpenCase> opens = {
        {{"01", "02"}, "  recontagem  ", FakeReply::json(QJsonObject{{"id", 12}}, 201),
         QJsonObject{{"usuario", "ana"}, {"observacao", "recontagem"}, {"material_codes", QJsonArray{"01", "02"}}}, 12},
        {{}, "   ", FakeReply::json(QJsonObject{{"id", "34"}}), QJsonObject{{"usuario", "ana"}}, 34},
        {{"01"}, "", FakeReply::json(QJsonObject{{"ok", true}}),
         QJsonObject{{"usuario", "ana"}, {"material_codes", QJsonArray{"01"}}}, std::nullopt},
        {{}, "", FakeReply::json(QJsonObject{{"id", "x"}}), QJsonObject{{"usuario", "ana"}}, std::nullopt},
        {{}, "", FakeReply::json(QJsonObject{{"id", 8}}, 500), QJsonObject{{"usuario", "ana"}}, std::nullopt},
    };
    for (const OpenCase &c : opens) {
        service.on(QStringLiteral("POST"), QStringLiteral("/api/inventory/create"), c.reply);
        EXPECT_EQ(runTask(ds.startInventoryAudit(c.codes, c.note, QStringLiteral("ana"))), c.id) << c.reply.status;
        EXPECT_EQ(service.requests().last().json().toObject(), c.body);
    }

    // Counting, applying and closing never ask for the typed code.
    service.on(QStringLiteral("PUT"), QStringLiteral("/api/inventory/5/item"), FakeReply::json(QJsonObject{}));
    EXPECT_TRUE(runTask(ds.addInventoryAuditItem(5, QStringLiteral("01"), 7.25)));
    EXPECT_EQ(service.requests().last().json().toObject(),
              (QJsonObject{{"material_code", "01"}, {"estoque_real", 7.25}}));
    service.on(QStringLiteral("POST"), QStringLiteral("/api/inventory/5/apply"),
               FakeReply::json(QJsonObject{{"ajustados", 3}}));
    EXPECT_EQ(runTask(ds.applyInventoryAuditAdjustments(5, QStringLiteral("ana"))), (QJsonObject{{"ajustados", 3}}));
    EXPECT_EQ(service.requests().last().json().toObject(), (QJsonObject{{"usuario", "ana"}}));
    // A 204 without a body counts as closed, so success here rests on the status and not on any
    // content.
    service.on(QStringLiteral("POST"), QStringLiteral("/api/inventory/5/close"), FakeReply::empty(204));
    EXPECT_TRUE(runTask(ds.closeInventoryAudit(5)));
    // Closing has nothing to send, yet the body is an empty JSON object and not zero bytes.
    EXPECT_EQ(service.requests().last().body, QByteArray("{}"));
    EXPECT_EQ(prompt->asked, 0);

    // The apply reply fails on its shape, not its status: it is a 200, but a list where a map is
    // needed. The other two fail on their status.
    service.on(QStringLiteral("PUT"), QStringLiteral("/api/inventory/5/item"), FakeReply::json(QJsonObject{}, 500));
    service.on(QStringLiteral("POST"), QStringLiteral("/api/inventory/5/apply"), FakeReply::json(QJsonArray{}));
    service.on(QStringLiteral("POST"), QStringLiteral("/api/inventory/5/close"), FakeReply::json(QJsonObject{}, 409));
    // One capture spans the three failing calls, and the loop below then looks for the line of
    // each, so their order in the log does not matter.
    CapturedLogLines log;
    EXPECT_FALSE(runTask(ds.addInventoryAuditItem(5, QStringLiteral("01"), 1)));
    EXPECT_FALSE(runTask(ds.applyInventoryAuditAdjustments(5, QStringLiteral("ana"))).has_value());
    EXPECT_FALSE(runTask(ds.closeInventoryAudit(5)));
    for (const char *line : {"SalesLocalDataSource: addInventoryAuditItem failed: ",
                             "SalesLocalDataSource: applyInventoryAuditAdjustments failed: ",
                             "SalesLocalDataSource: closeInventoryAudit failed: "}) {
        EXPECT_TRUE(log.anyStartsWith(QString::fromUtf8(line))) << line;
    }
}

// The query is compared as an ordered list, which fixes the sequence limit, start, end,
// material_id, include_movements, movements_limit. Failures give a stand-alone empty report that
// the caller can show without checking for missing parts.
TEST_F(StockEndpointsTest, AuditQueryKeepsItsOrderAndAFailureIsAReadOnlyEmptyReport) {
    using Options = SalesLocalDataSource::FetchInventoryAuditOptions;
    struct Case {
        Options options;
        Query query;
    };
    const QDateTime start(QDate(2026, 3, 1), QTime(0, 0, 0));
    const QDateTime end(QDate(2026, 3, 31), QTime(23, 59, 59));
    // The default limit of 5000 is always sent. The movement limit goes only along with
    // include_movements: 2000 by default, 1500 when given, and left out when it is 0. Dates are
    // written with a space between day and time, and an end without a start is allowed.
    const QList<Case> cases = {
        {Options{}, {{"limit", "5000"}}},
        {Options{.includeMovements = true}, {{"limit", "5000"}, {"include_movements", "true"},
                                             {"movements_limit", "2000"}}},
        {Options{.start = start, .end = end, .includeMovements = true, .limit = 2000, .materialId = 7,
                 .movementsLimit = 1500},
         {{"limit", "2000"}, {"start", "2026-03-01 00:00:00"}, {"end", "2026-03-31 23:59:59"}, {"material_id", "7"},
          {"include_movements", "true"}, {"movements_limit", "1500"}}},
        {Options{.end = end, .includeMovements = true, .movementsLimit = 0},
         {{"limit", "5000"}, {"end", "2026-03-31 23:59:59"}, {"include_movements", "true"}}},
    };
    const QJsonObject report{{"resumo", QJsonObject{{"total", 2}}}, {"materiais", QJsonArray{QJsonObject{}}},
                             {"movimentacoes", QJsonArray{}}};
    service.on(QStringLiteral("GET"), QStringLiteral("/api/inventory/audit"), FakeReply::json(report));
    for (const Case &c : cases) {
        EXPECT_EQ(runTask(ds.fetchInventoryAudit(c.options)), report);
        EXPECT_EQ(queryOf(service.requests().last()), c.query);
    }

    // The neutral report holds every section, empty, and sets somenteLeitura to true, which the
    // answered reports in this test do not carry.
    const QJsonObject neutral{{"resumo", QJsonObject{}}, {"materiais", QJsonArray{}}, {"movimentacoes", QJsonArray{}},
                              {"somenteLeitura", true}};
    // Two of these replies hold a complete report and are refused for their status alone, 500 and
    // 202; the third wraps it in a list. None of the report's data may leak into the neutral
    // result.
    for (const FakeReply &reply : {FakeReply::json(report, 500), FakeReply::json(QJsonArray{report}),
                                   FakeReply::json(report, 202)}) {
        service.on(QStringLiteral("GET"), QStringLiteral("/api/inventory/audit"), reply);
        CapturedLogLines log;
        EXPECT_EQ(runTask(ds.fetchInventoryAudit(Options{})), neutral) << reply.status;
        EXPECT_TRUE(log.anyStartsWith("SalesLocalDataSource: fetchInventoryAudit failed: "));
        const SalesLocalDataSource::InventoryAuditReport failed = runTask(ds.fetchInventoryAuditReport(Options{}));
        EXPECT_FALSE(failed.answered) << reply.status;
        EXPECT_EQ(failed.report, neutral);
    }

    // A report without materials is an answer, not a failure.
    const QJsonObject empty{{"resumo", QJsonObject{}}, {"materiais", QJsonArray{}}};
    service.on(QStringLiteral("GET"), QStringLiteral("/api/inventory/audit"), FakeReply::json(empty));
    const SalesLocalDataSource::InventoryAuditReport answered = runTask(ds.fetchInventoryAuditReport(Options{}));
    EXPECT_TRUE(answered.answered);
    // The answer is returned as it came: movimentacoes is not filled in when the service leaves it
    // out, so a reader of the report has to allow for its absence.
    EXPECT_EQ(answered.report, empty);
}

// Both search keys are optional. The code is trimmed first, so " 01 " is sent as 01 and two spaces
// send nothing, and an id of 0 is left out like a missing one. When both are present, material_id
// comes before code.
TEST_F(StockEndpointsTest, TraceSendsOnlyTheGivenKeysAndAFailureFlagsTheError) {
    const QJsonObject trace{{"origens", QJsonArray{QJsonObject{{"pedido", 3}}}}};
    service.on(QStringLiteral("GET"), QStringLiteral("/api/inventory/trace-origin"), FakeReply::json(trace));
    struct Case {
        QString code;
        std::optional<qint64> id;
        Query query;
    };
    for (const Case &c : QList<Case>{{" 01 ", 7, {{"material_id", "7"}, {"code", "01"}}},
                                     {"  ", 0, {}},
                                     {"A/1", std::nullopt, {{"code", "A/1"}}}}) {
        EXPECT_EQ(runTask(ds.fetchInventoryTraceOrigin(c.code, c.id)), trace);
        EXPECT_EQ(queryOf(service.requests().last()), c.query) << c.code.toStdString();
    }
    service.on(QStringLiteral("GET"), QStringLiteral("/api/inventory/trace-origin"), FakeReply::json(trace, 500));
    CapturedLogLines log;
    // The 500 carries a usable trace, which is dropped. The erroApi flag is what tells this empty
    // result from a trace that found no origins.
    EXPECT_EQ(runTask(ds.fetchInventoryTraceOrigin(QStringLiteral("01"))),
              (QJsonObject{{"origens", QJsonArray{}}, {"erroApi", true}}));
    EXPECT_TRUE(log.anyStartsWith("SalesLocalDataSource: fetchInventoryTraceOrigin failed: "));
}

// The runs may arrive under history, ordens or items. The first of these that is present and not
// null is taken, and the choice is final even when its content turns out to be wrong.
TEST_F(StockEndpointsTest, ProductionHistoryTakesTheFirstPresentListOfRuns) {
    struct Case {
        FakeReply reply;
        QList<QJsonObject> runs;
        bool logged;  // a failed read, which the list read tells apart
    };
    const QJsonObject run{{"producao_id", 4}};
    // With history null, ordens is used. With history an object, the read fails although items
    // holds a good run. A map with none of the keys is an empty history and not a failure. Entries
    // that are not objects, such as the 2, are skipped.
    const QList<Case> cases = {
        {FakeReply::json(QJsonObject{{"history", QJsonArray{run, 2}}, {"ordens", QJsonArray{QJsonObject{}}}}), {run},
         false},
        {FakeReply::json(QJsonObject{{"history", QJsonValue::Null}, {"ordens", QJsonArray{run}}}), {run}, false},
        {FakeReply::json(QJsonObject{{"items", QJsonArray{run}}}), {run}, false},
        {FakeReply::json(QJsonObject{{"total", 0}}), {}, false},
        {FakeReply::json(QJsonObject{{"history", QJsonObject{}}, {"items", QJsonArray{run}}}), {}, true},
        {FakeReply::json(QJsonObject{{"history", QJsonArray{run}}}, 201), {}, true},
        {FakeReply::json(QJsonArray{run}), {}, true},
        {FakeReply::json(QJsonObject{{"history", QJsonArray{run}}}, 500), {}, true},
    };
    for (const Case &c : cases) {
        service.on(QStringLiteral("GET"), QStringLiteral("/api/materials/production/history"), c.reply);
        CapturedLogLines log;
        EXPECT_EQ(runTask(ds.fetchProductionHistory()), c.runs);
        EXPECT_EQ(log.anyStartsWith("SalesLocalDataSource: fetchProductionHistory failed: "), c.logged)
            << log.joined().toStdString();
        // Repeats the read through the second variant with the same reply. Both must find the same
        // runs, and answered has to be the opposite of the failure logged by the first.
        const SalesLocalDataSource::ProductionHistory list = runTask(ds.fetchProductionHistoryList());
        EXPECT_EQ(list.runs, c.runs);
        EXPECT_EQ(list.answered, !c.logged) << c.reply.status;
    }
}

// Fixes who is named as the user of a production run and the exact bytes sent. The stored login
// wins over the name in the run, trimmed, and the stored user id is added at the end of the body.
TEST_F(StockEndpointsTest, ProductionBodyGoesInItsOrderWithTheStoredLoginAndAnEmptyPassword) {
    AuthPreferences::saveUserId(42);
    AuthPreferences::saveUserLogin(QStringLiteral(" operador.login "));
    // Remembered credentials are put in place as bait: neither this login nor this password may
    // reach the body, whose senha stays empty.
    AuthPreferences::saveCredentials(QStringLiteral("lembrado"), QStringLiteral("nao-vai"));
    // The quantities balance: 60 and 35.5 go to the targets and 4.5 is lost, which makes up the
    // 100 taken from the source.
    SalesLocalDataSource::ProductionRun run{
        .kind = "DESMANCHE",
        .source = {.code = "01", .quantity = 100},
        .targets = {{.code = "09", .quantity = 60}, {.code = "10", .quantity = 35.5}},
        .user = "sistema",
        .description = "motor",
        .additionalCosts = {{.tipo = "energia", .descricao = "prensa", .valor = 12.5}},
        .loss = {.quantidade = 4.5, .destino = "VENDIDA", .valorRecuperado = 3}};
    const QJsonObject answer{{"ok", true}, {"producao_id", 81}};
    service.on(QStringLiteral("POST"), QStringLiteral("/api/materials/production"), FakeReply::json(answer, 201));

    EXPECT_EQ(runTask(ds.createProduction(run, QStringLiteral("prod-key-9"))), answer);
    const RecordedRequest sent = service.requests().last();
    // Compared as bytes because QJsonObject keeps its keys sorted, so a comparison of parsed
    // objects would not notice a change in the order of the keys.
    EXPECT_EQ(sent.body,
              QByteArray(R"({"tipo_producao":"DESMANCHE","source":{"code":"01","quantity":100},)"
                         R"("targets":[{"code":"09","quantity":60},{"code":"10","quantity":35.5}],)"
                         R"("usuario":"operador.login","senha":"","descricao":"motor",)"
                         R"("custos_adicionais":[{"tipo":"energia","descricao":"prensa","valor":12.5}],)"
                         R"("perda":{"quantidade":4.5,"destino":"VENDIDA","valor_recuperado":3},"usuario_id":42})"));
    EXPECT_TRUE(sent.header("Content-Type").startsWith("application/json"));
    EXPECT_EQ(sent.header("Idempotency-Key"), QByteArray("prod-key-9"));
    EXPECT_FALSE(sent.body.contains("nao-vai"));
    EXPECT_EQ(prompt->asked, 0);

    // Without a signed-in user the caller's name goes as it is.
    AuthPreferences::saveUserId(std::nullopt);
    AuthPreferences::saveUserLogin(std::nullopt);
    // With both lists emptied, their keys must still be sent with empty arrays. This differs from
    // usuario_id, which disappears when no id is stored.
    run.targets.clear();
    run.additionalCosts.clear();
    runTask(ds.createProduction(run));
    const QJsonObject plain = service.requests().last().json().toObject();
    EXPECT_EQ(plain["usuario"], "sistema");
    EXPECT_FALSE(plain.contains("usuario_id"));
    EXPECT_EQ(plain["targets"], QJsonArray{});
    EXPECT_EQ(plain["custos_adicionais"], QJsonArray{});
}

// createProduction does not throw when the service refuses or the connection drops. It returns a
// map in both cases, so a caller that only checks whether the optional has a value would take a
// failure for a success; it has to look at the keys.
TEST_F(StockEndpointsTest, ProductionAnswersItsErrorAsAMap) {
    const SalesLocalDataSource::ProductionRun run{.kind = "PRENSA", .source = {.code = "01", .quantity = 10}};
    struct Case {
        FakeReply reply;
        std::function<void(const std::optional<QJsonObject> &)> check;
        bool logged;
    };
    // A JSON error body is returned as it is, here with its detail key. When there is no body to
    // return, after an empty 500 or a lost connection, the method builds a map with a non-blank
    // text under error. A 200 with a list gives an empty optional and, unlike the others, no
    // failure line in the log.
    const QList<Case> cases = {
        {FakeReply::json(QJsonObject{{"detail", "Estoque insuficiente"}}, 422),
         [](const auto &answer) { EXPECT_EQ(answer, (QJsonObject{{"detail", "Estoque insuficiente"}})); }, true},
        {FakeReply::empty(500),
         [](const auto &answer) {
             // An ASSERT here leaves only the lambda, which is enough to keep the lines below from
             // reading an empty optional.
             ASSERT_TRUE(answer);
             EXPECT_EQ(answer->keys(), QStringList{"error"});
             EXPECT_FALSE(answer->value("error").toString().trimmed().isEmpty());
         },
         true},
        {FakeReply{.dropConnection = true},
         [](const auto &answer) {
             ASSERT_TRUE(answer);
             EXPECT_FALSE(answer->value("error").toString().trimmed().isEmpty());
         },
         true},
        {FakeReply::json(QJsonArray{1}, 200), [](const auto &answer) { EXPECT_FALSE(answer.has_value()); }, false},
    };
    for (const Case &c : cases) {
        service.on(QStringLiteral("POST"), QStringLiteral("/api/materials/production"), c.reply);
        CapturedLogLines log;
        c.check(runTask(ds.createProduction(run)));
        EXPECT_EQ(log.anyStartsWith("SalesLocalDataSource: createProduction failed: "), c.logged) << c.reply.status;
    }
}
