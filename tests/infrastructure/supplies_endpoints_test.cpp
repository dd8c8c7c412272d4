/*
 * Runs SalesLocalDataSource against a scripted service and checks both ends of its supplies calls:
 * the request that went out and the value that came back. A test registers its reply with
 * service.on before the call, runs the returned coroutine to its end with runTask, then looks at
 * the last recorded request. Most tests loop over a table of cases, so the service's replies, the
 * prompt and the session carry over from one case to the next and are reset where a check depends
 * on them. Reads turn a failure into an empty or zero result and writes turn it into false, which
 * is why some tests also read the captured log.
 */
#include "core/state/app_scope.h"
#include "async_helpers.h"
#include "fake_service.h"
#include "service_client_probes.h"
#include "service_test_fixture.h"

#include "core/write_confirmation/write_confirmation_gate.h"
#include "infrastructure/sales/sales_local_data_source_supplies.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using namespace qv::test;

namespace {

// Joins the three things a test scripts: the service behind the data source, the prompt behind the
// write gate, and the signed-in session. The members are built before SetUp runs, so the prompt
// already exists when it is handed to the scope, while ds has to be built a second time.
class SuppliesEndpointsTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base set-up only returns from the base function. The wrapper
        // makes this one return as well, so nothing below runs on a half-built fixture.
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(QStringLiteral("tok-u"), QStringLiteral("1008"), QStringLiteral("key-u"));
        // The scope and the fixture share one prompt object, so a test can change its answer and
        // read its counter while the data source's writes are using it.
        AppScope::root().overrideInstance<WriteConfirmationPrompt>(prompt);
        // Built once the service's address is set.
        ds = SalesLocalDataSource();
    }

    // Gives the pairs in the order they were sent, with percent-encoding undone. Comparing the
    // result with a Query therefore checks order and repeated keys too, not just the set of
    // parameters.
    QList<QPair<QString, QString>> queryOf(const RecordedRequest &request) const {
        return request.query.queryItems(QUrl::FullyDecoded);
    }
    int countOf(const QString &method, const QString &path) const { return service.count(method, path); }

    std::shared_ptr<ScriptedWritePrompt> prompt = std::make_shared<ScriptedWritePrompt>(true);
    SalesLocalDataSource ds;
};

using Query = QList<QPair<QString, QString>>;
// Serves both as the service's answer and as the expected row, so a match shows that the row came
// through unchanged.
const QJsonObject kSupplyRow{{"id", 3}, {"nome", "Luva"}};

}  // namespace

// Each read runs four times: once with its proper answer, then with a right body under status 201,
// a wrong shape, and a 500. These reads take only the expected success status; 201 counts as a
// failure here, unlike for the writes.
TEST_F(SuppliesEndpointsTest, ListReadsSendTheirQueriesAndKeepOnlyObjects) {
    struct Case {
        const char *name;
        // A function and not a ready task, because a task is used up when it runs and the loop
        // needs a fresh one for every reply.
        std::function<QCoro::Task<QList<QJsonObject>>()> call;
        QString path;
        Query query;
        QJsonValue answer;
        QList<QJsonObject> rows;
    };
    // Most lists drop entries that are not objects: [row, "x"] gives one row. Movements keep them
    // as empty maps, so [row, 5, null] gives three rows. The expenses case sends date_to even
    // though it is empty, while a call without a category sends no query at all.
    const QList<Case> cases = {
        {"items of a category", [this] { return ds.fetchSupplyItems(4); }, "/api/supplies/items",
         {{"categoria_id", "4"}}, QJsonArray{kSupplyRow, "x"}, {kSupplyRow}},
        {"all items", [this] { return ds.fetchSupplyItems(); }, "/api/supplies/items", {}, QJsonArray{kSupplyRow},
         {kSupplyRow}},
        {"variations", [this] { return ds.fetchItemVariations(3); }, "/api/supplies/items/3/variations", {},
         QJsonArray{QJsonObject{{"id", 1}}, 2}, {QJsonObject{{"id", 1}}}},
        {"movements keep the list's length", [this] { return ds.fetchStockMovements(); },
         "/api/supplies/stock/movements", {}, QJsonArray{kSupplyRow, 5, QJsonValue::Null},
         {kSupplyRow, QJsonObject{}, QJsonObject{}}},
        {"expenses", [this] { return ds.fetchExpenses(QStringLiteral("2026-03-01"), QStringLiteral("")); },
         "/api/supplies/expenses", {{"date_from", "2026-03-01"}, {"date_to", ""}},
         QJsonObject{{"items", QJsonArray{kSupplyRow, 1}}}, {kSupplyRow}},
    };
    for (const Case &c : cases) {
        service.on(QStringLiteral("GET"), c.path, FakeReply::json(c.answer));
        EXPECT_EQ(runTask(c.call()), c.rows) << c.name;
        const RecordedRequest sent = service.requests().last();
        EXPECT_EQ(sent.path, c.path) << c.name;
        EXPECT_EQ(queryOf(sent), c.query) << c.name;
        // A bare "?" at the end of the address would also parse as an empty query, so the raw path
        // is checked as well.
        if (c.query.isEmpty()) {
            EXPECT_FALSE(sent.rawPath.contains(QLatin1Char('?'))) << c.name;
        }

        // Another status, another shape or an error: an empty list, logged.
        const QJsonValue otherShape = c.answer.isArray() ? QJsonValue(QJsonObject{{"items", c.answer}})
                                                         : QJsonValue(QJsonObject{{"items", QJsonObject{}}});
        // The shape is wrong in a different way per case: a plain list gets wrapped under items,
        // and for expenses items becomes a map instead of a list.
        for (const FakeReply &reply : {FakeReply::json(c.answer, 201), FakeReply::json(otherShape),
                                       FakeReply::json(QJsonObject{}, 500)}) {
            service.on(QStringLiteral("GET"), c.path, reply);
            // Built anew for each reply and before the call, so the count of one line belongs to
            // this run alone.
            CapturedLogLines log;
            EXPECT_TRUE(runTask(c.call()).isEmpty()) << c.name << " " << reply.status;
            EXPECT_EQ(log.lines.size(), 1) << c.name << " " << log.joined().toStdString();
            EXPECT_TRUE(log.anyStartsWith("SalesLocalDataSource: fetch")) << log.joined().toStdString();
        }
    }
}

TEST_F(SuppliesEndpointsTest, CategoriesAreReadFromEveryShapeOfTheAnswer) {
    // Two of the five entries survive: the one with id 1 and the one with id "c-2". A blank id, a
    // missing id and a bare text are dropped.
    const QJsonArray list{QJsonObject{{"id", 1}, {"nome", "EPI"}}, QJsonObject{{"id", "  "}}, QJsonObject{},
                          "solta", QJsonObject{{"id", "c-2"}}};
    // The order of the answer is kept, and each id keeps its JSON type: 1 stays a number and "c-2"
    // a text.
    const QList<QJsonObject> kept{QJsonObject{{"id", 1}, {"nome", "EPI"}}, QJsonObject{{"id", "c-2"}}};
    // The same list as text, used below as a raw body, inside a JSON string and under a key of a
    // map. All three must lead to the same two categories.
    const QByteArray listText = QJsonDocument(list).toJson(QJsonDocument::Compact);
    struct Case {
        const char *name;
        FakeReply reply;
        QList<QJsonObject> categories;
    };
    // The list may sit under one of several keys. A null under categories is passed over and
    // categorias is read, but a present value that is no list ends the search: with categorias set
    // to 3, the good list under data is not used and the result is empty.
    const QList<Case> cases = {
        {"a list", FakeReply::json(list), kept},
        {"under categories", FakeReply::json(QJsonObject{{"categories", list}, {"data", QJsonArray{}}}), kept},
        {"under categorias", FakeReply::json(QJsonObject{{"categories", QJsonValue::Null}, {"categorias", list}}),
         kept},
        {"under data", FakeReply::json(QJsonObject{{"data", list}}), kept},
        {"under items", FakeReply::json(QJsonObject{{"items", list}}), kept},
        {"first key not a list", FakeReply::json(QJsonObject{{"categorias", 3}, {"data", list}}), {}},
        {"JSON text of a list", FakeReply::text(listText), kept},
        {"JSON text inside a JSON string", FakeReply::json(QJsonValue(QString::fromUtf8(listText))), kept},
        {"JSON text of a map", FakeReply::text(R"({"data":)" + listText + "}"), kept},
        {"blank text", FakeReply::text("   "), {}},
        {"not JSON", FakeReply::text("<html>"), {}},
        {"a number", FakeReply::json(QJsonValue(5)), {}},
    };
    for (const Case &c : cases) {
        service.on(QStringLiteral("GET"), QStringLiteral("/api/supplies/categories"), c.reply);
        EXPECT_EQ(runTask(ds.fetchSupplyCategories()), c.categories) << c.name;
    }
    // The body is the good list again, so only the 201 can empty the result.
    service.on(QStringLiteral("GET"), QStringLiteral("/api/supplies/categories"), FakeReply::json(list, 201));
    CapturedLogLines log;
    EXPECT_TRUE(runTask(ds.fetchSupplyCategories()).isEmpty());
    EXPECT_TRUE(log.anyStartsWith("SalesLocalDataSource: fetchSupplyCategories failed: "));
}

// Each write must succeed with both 200 and 201 and give false with one log line on a 400. Those
// that go through the gate are then run once more with the prompt refusing.
TEST_F(SuppliesEndpointsTest, WritesSendTheirBodiesAndOnlyEditsAskForTheCode) {
    struct Case {
        const char *name;
        std::function<QCoro::Task<bool>()> call;
        QString method;
        QString path;
        QJsonObject body;
        // True where the prompt must be asked exactly once per run; false where it must not be
        // asked at all.
        bool asks;
    };
    const QJsonObject movement{{"item_id", 3}, {"tipo", "SAIDA"}, {"quantidade", 2}, {"codigo_funcionario", "F7"}};
    const QJsonObject expense{{"despesa_id", 9}, {"valor_total", 120.5}, {"itens", QJsonArray{}}};
    // Movement and expense maps are sent as they are given, and the id of a movement goes into the
    // path, as in .../movements/77. New and edited expenses share one method and path, yet only
    // the map with despesa_id 9 asks. The lambdas hold movement and expense by reference, so the
    // table must not outlive them.
    const QList<Case> cases = {
        {"item upsert keeps five keys",
         [this] {
             // The body is built from a fixed set of keys: id and extra are left out, the number
             // 12 becomes the text "12", and the two missing flags get their defaults, false for
             // controla_estoque and true for ativo.
             return ds.upsertSupplyItem(QJsonObject{{"id", 8}, {"nome", 12}, {"categoria_id", "4"},
                                                    {"unidade", "PAR"}, {"extra", true}});
         },
         "POST", "/api/supplies/items/upsert",
         QJsonObject{{"nome", "12"}, {"categoria_id", "4"}, {"unidade", "PAR"}, {"controla_estoque", false},
                     {"ativo", true}},
         false},
        {"item upsert of an empty map",
         [this] { return ds.upsertSupplyItem(QJsonObject{{"controla_estoque", true}, {"ativo", false}}); }, "POST",
         "/api/supplies/items/upsert",
         QJsonObject{{"nome", QJsonValue::Null}, {"categoria_id", QJsonValue::Null}, {"unidade", QJsonValue::Null},
                     {"controla_estoque", true}, {"ativo", false}},
         false},
        {"category upsert",
         [this] { return ds.upsertSupplyCategory(QJsonObject{{"id", 2}, {"nome", "EPI"}, {"ativo", QJsonValue::Null}}); },
         "POST", "/api/supplies/categories/upsert",
         QJsonObject{{"nome", "EPI"}, {"descricao", QJsonValue::Null}, {"ativo", true}}, false},
        {"new movement", [&, this] { return ds.createStockMovement(movement); }, "POST",
         "/api/supplies/stock/movements", movement, false},
        {"movement edit", [&, this] { return ds.updateStockMovement(movement, 77); }, "PUT",
         "/api/supplies/stock/movements/77", movement, true},
        {"movement deletion", [this] { return ds.deleteStockMovement(77); }, "DELETE",
         "/api/supplies/stock/movements/77", QJsonObject{}, true},
        {"new expense", [this] { return ds.createExpense(QJsonObject{{"fornecedor", "Loja"}}); }, "POST",
         "/api/supplies/expenses/upsert", QJsonObject{{"fornecedor", "Loja"}}, false},
        {"expense edit", [&, this] { return ds.createExpense(expense); }, "POST", "/api/supplies/expenses/upsert",
         expense, true},
    };
    for (const Case &c : cases) {
        for (const int status : {200, 201}) {
            service.on(c.method, c.path, FakeReply::json(QJsonObject{{"ok", true}}, status));
            // The counter, the answer and the session are all reset for each status. A grant left
            // from the 200 run would let the 201 run through without a question, and asked would
            // stay at 0.
            prompt->asked = 0;
            prompt->answer = true;
            AppScope::root().endSession();  // forgets the grant of the previous case
            EXPECT_TRUE(runTask(c.call())) << c.name;
            EXPECT_EQ(prompt->asked, c.asks ? 1 : 0) << c.name;
            const RecordedRequest sent = service.requests().last();
            EXPECT_EQ(sent.method, c.method) << c.name;
            EXPECT_EQ(sent.path, c.path) << c.name;
            // A deletion has no body to parse, so the empty map in its case is not compared with
            // anything.
            if (c.method == QLatin1String("DELETE")) {
                EXPECT_TRUE(sent.body.isEmpty()) << c.name;
            } else {
                EXPECT_EQ(sent.json().toObject(), c.body) << c.name;
            }
        }
        // The prompt still answers true at this point, so the false below comes from the 400 and
        // not from the gate.
        service.on(c.method, c.path, FakeReply::json(QJsonObject{{"error", "x"}}, 400));
        {
            CapturedLogLines log;
            EXPECT_FALSE(runTask(c.call())) << c.name;
            EXPECT_EQ(log.lines.size(), 1) << c.name;
        }
        if (c.asks) {
            // A refusal at the gate: nothing is sent and the write answers false.
            AppScope::root().endSession();  // forgets the grant of the previous case
            prompt->answer = false;
            // Earlier runs already sent this method to this path, so the refusal is measured
            // against the count just before it and not against zero.
            const int before = countOf(c.method, c.path);
            EXPECT_FALSE(runTask(c.call())) << c.name;
            EXPECT_EQ(countOf(c.method, c.path), before) << c.name;
        }
    }
}

// The key travels in the Idempotency-Key header and leaves the body alone. The same test pins the
// byte order of the body, which the other write checks cannot see because they compare parsed
// maps.
TEST_F(SuppliesEndpointsTest, NewMovementCarriesTheCallersIdempotencyKey) {
    service.on(QStringLiteral("POST"), QStringLiteral("/api/supplies/stock/movements"),
               FakeReply::json(QJsonObject{{"id", 1}}, 201));
    const QJsonObject movement{{"item_id", 3}, {"tipo", "EPI"}};
    EXPECT_TRUE(runTask(ds.createStockMovement(movement, QStringLiteral("mov-key-1"))));
    EXPECT_EQ(service.requests().last().header("Idempotency-Key"), QByteArray("mov-key-1"));
    // The keys go in the documented order, not sorted; unknown keys follow.
    const QJsonObject full{{"observacao", "x"}, {"usuario_login", "ana"}, {"origem", "AJUSTE"}, {"extra", 1},
                           {"quantidade", 2.5}, {"tipo", "SAIDA"}, {"item_id", 3}, {"codigo_funcionario", 7},
                           {"variacao_id", QJsonValue::Null}, {"epi_anterior_devolvido", false}};
    EXPECT_TRUE(runTask(ds.createStockMovement(full, QStringLiteral("mov-key-2"))));
    // Compares raw bytes, since a QJsonObject keeps its keys sorted and parsing would hide the
    // order that was sent; written straight from the map, codigo_funcionario would come first. The
    // null variacao_id and the false flag are sent, not dropped.
    EXPECT_EQ(service.requests().last().body,
              QByteArray(R"({"item_id":3,"variacao_id":null,"tipo":"SAIDA","quantidade":2.5,"origem":"AJUSTE",)"
                         R"("codigo_funcionario":7,"usuario_login":"ana","observacao":"x",)"
                         R"("epi_anterior_devolvido":false,"extra":1})"));
    EXPECT_EQ(service.requests().last().header("Content-Type"), QByteArray("application/json"));
    EXPECT_TRUE(runTask(ds.createStockMovement(movement, QStringLiteral("mov-key-1"))));
    // A retry of the same action reuses the key; another action gets its own.
    EXPECT_TRUE(runTask(ds.createStockMovement(movement, QStringLiteral("mov-key-1"))));
    EXPECT_EQ(service.requests().last().header("Idempotency-Key"), QByteArray("mov-key-1"));
    // Without a key from the caller the data source makes one itself, so the header is never left
    // out for a new movement.
    EXPECT_TRUE(runTask(ds.createStockMovement(movement)));
    const QByteArray made = service.requests().last().header("Idempotency-Key");
    EXPECT_FALSE(made.isEmpty());
    EXPECT_NE(made, QByteArray("mov-key-1"));
}

// The balance may come as a number or as text with a decimal point, with spaces around it allowed.
// "3,5" gives 0.0, not 3.5 or 3, and true is not read as 1. A missing key, a 201 and a 500 give
// 0.0 as well.
TEST_F(SuppliesEndpointsTest, BalanceOfOneItemReadsNumbersAndPointDecimalsOnly) {
    struct Case {
        FakeReply reply;
        double saldo;
    };
    const QList<Case> cases = {
        {FakeReply::json(QJsonObject{{"saldo", 12}}), 12.0},
        {FakeReply::json(QJsonObject{{"saldo", "3.5"}}), 3.5},
        {FakeReply::json(QJsonObject{{"saldo", " 4.25 "}}), 4.25},
        {FakeReply::json(QJsonObject{{"saldo", "3,5"}}), 0.0},
        {FakeReply::json(QJsonObject{{"saldo", QJsonValue::Null}}), 0.0},
        {FakeReply::json(QJsonObject{{"saldo", true}}), 0.0},
        {FakeReply::json(QJsonObject{{"balance", 9}}), 0.0},
        {FakeReply::json(QJsonObject{{"saldo", 9}}, 201), 0.0},
        {FakeReply::json(QJsonObject{}, 500), 0.0},
    };
    for (const Case &c : cases) {
        service.on(QStringLiteral("GET"), QStringLiteral("/api/supplies/stock/saldo"), c.reply);
        // The cases have no names, so the reply's body labels a mismatch.
        EXPECT_DOUBLE_EQ(runTask(ds.fetchStockSaldo(5)), c.saldo) << c.reply.body.constData();
    }
    // The 500 of the last case still answers here. Only the query matters now: variacao_id is sent
    // when a variation is given and left out otherwise.
    runTask(ds.fetchStockSaldo(5, 2));
    EXPECT_EQ(queryOf(service.requests().last()), (Query{{"item_id", "5"}, {"variacao_id", "2"}}));
    runTask(ds.fetchStockSaldo(5));
    EXPECT_EQ(queryOf(service.requests().last()), (Query{{"item_id", "5"}}));
}

TEST_F(SuppliesEndpointsTest, BatchOfBalancesAsksOnceAndFallsBackOneItemAfterTheOther) {
    // Nothing to ask: no request.
    EXPECT_TRUE(runTask(ds.fetchStockSaldosBatch({0, -2})).isEmpty());
    // Zero and negative ids are filtered out first, and an empty remainder sends neither the batch
    // nor the single requests.
    EXPECT_TRUE(service.requests().isEmpty());

    service.on(QStringLiteral("POST"), QStringLiteral("/api/supplies/stock/saldos"),
               FakeReply::json(QJsonObject{{"saldos", QJsonObject{{"5", "2.5"}, {"x", 1}, {"8", QJsonValue::Null},
                                                                    {"9", 4}}}}));
    // The ids 5, 5, 0, 7 are sent as 5, 7. In the answer the text "2.5" is read as a number, the
    // key "x" and the null under "8" are skipped, 9 is kept although it was not asked for, and 7,
    // asked for but not answered, is filled in with 0.0.
    const QMap<qint64, double> saldos = runTask(ds.fetchStockSaldosBatch({5, 5, 0, 7}));
    EXPECT_EQ(service.requests().last().json().toObject(), (QJsonObject{{"item_ids", QJsonArray{5, 7}}}));
    EXPECT_EQ(saldos, (QMap<qint64, double>{{5, 2.5}, {7, 0.0}, {9, 4.0}}));
    // An id missing from a good batch answer does not start the fallback.
    EXPECT_EQ(service.count("GET", "/api/supplies/stock/saldo"), 0);

    // The batch fails: one balance request per distinct id, one after the other.
    service.on(QStringLiteral("GET"), QStringLiteral("/api/supplies/stock/saldo"), [](const RecordedRequest &r) {
        // Only item 5 gets a balance. Item 7 fails, which must give 0.0 for that item without
        // ending the round.
        return r.query.queryItemValue("item_id") == "5" ? FakeReply::json(QJsonObject{{"saldo", 1.5}})
                                                        : FakeReply::json(QJsonObject{}, 500);
    });
    // Three ways for the batch to count as failed: an error status, a saldos value that is no map,
    // and a well-shaped answer under 201.
    for (const FakeReply &reply : {FakeReply::json(QJsonObject{}, 404), FakeReply::json(QJsonObject{{"saldos", 1}}),
                                   FakeReply::json(QJsonObject{{"saldos", QJsonObject{}}}, 201)}) {
        // Forgets the requests of the round before, so the exact count of two below covers this
        // reply only.
        service.clearLog();
        service.on(QStringLiteral("POST"), QStringLiteral("/api/supplies/stock/saldos"), reply);
        EXPECT_EQ(runTask(ds.fetchStockSaldosBatch({7, 5, 7})), (QMap<qint64, double>{{5, 1.5}, {7, 0.0}}));
        const auto asked = service.requestsTo(QStringLiteral("/api/supplies/stock/saldo"));
        // Fatal, because the next lines index the list. The ids 7, 5, 7 are asked as 7 then 5, in
        // order of first appearance; the result map sorts its keys, so only the requests can show
        // this.
        ASSERT_EQ(asked.size(), 2);
        EXPECT_EQ(queryOf(asked.at(0)), (Query{{"item_id", "7"}}));
        EXPECT_EQ(queryOf(asked.at(1)), (Query{{"item_id", "5"}}));
    }
}

TEST_F(SuppliesEndpointsTest, BatchFallbackNeverSendsTwoBalanceRequestsAtOnce) {
    service.on(QStringLiteral("POST"), QStringLiteral("/api/supplies/stock/saldos"), FakeReply::json(QJsonObject{}, 500));
    service.on(QStringLiteral("GET"), QStringLiteral("/api/supplies/stock/saldo"),
               FakeReply::json(QJsonObject{{"saldo", 1}}));
    // Held requests stay unanswered until released one by one, which makes any overlap between
    // them visible.
    service.hold(QStringLiteral("/api/supplies/stock/saldo"));
    auto batch = ds.fetchStockSaldosBatch({1, 2, 3});
    QMap<qint64, double> result;
    bool done = false;
    // A coroutine lambda must not rely on captures: they live in the lambda object, which is gone
    // after this statement while the coroutine is still suspended. The task is therefore passed by
    // value into the coroutine's frame, and the two references point to locals that outlive it.
    auto running = [](QCoro::Task<QMap<qint64, double>> t, QMap<qint64, double> &out, bool &d) -> QCoro::Task<> {
        out = co_await std::move(t);
        // Set after the result is stored, so done being true means that result is ready to read.
        d = true;
    }(std::move(batch), result, done);
    for (int answered = 0; answered < 3; ++answered) {
        ASSERT_TRUE(waitUntil([&] { return service.heldCount("/api/supplies/stock/saldo") == 1; }));
        // The wait above ends as soon as one request is held. Pumping the events gives a second
        // one, if it was sent too early, the time to arrive and break the check for exactly one.
        pumpEvents();
        EXPECT_EQ(service.heldCount("/api/supplies/stock/saldo"), 1);
        ASSERT_TRUE(service.releaseOne(QStringLiteral("/api/supplies/stock/saldo")));
    }
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_EQ(result, (QMap<qint64, double>{{1, 1.0}, {2, 1.0}, {3, 1.0}}));
}

// The reading carries an answered flag beside its rows, since no rows alone could mean an empty
// list or a failed request.
TEST_F(SuppliesEndpointsTest, MovementRowsTellAFailedReadFromAnEmptyOne) {
    const QByteArray list = R"([{"id": 8, "tipo": "SAIDA", "item_nome": "Luva", "quantidade": "2,5"}, 5])";
    struct Case {
        const char *name;
        FakeReply reply;
        bool answered;
        qsizetype rows;
    };
    // The failure cases with a usable row inside, under 500 and 201, must still give none, and a
    // list cut short must not yield the entries before the cut.
    const QList<Case> cases = {
        {"a list, a non-object entry kept as an empty row", FakeReply::text(list, 200, "application/json"), true, 2},
        {"an empty list", FakeReply::json(QJsonArray{}), true, 0},
        {"a map", FakeReply::json(QJsonObject{{"data", QJsonArray{}}}), false, 0},
        {"not JSON", FakeReply::text("<html>"), false, 0},
        {"cut short", FakeReply::text(R"([{"id": 8)", 200, "application/json"), false, 0},
        {"a failure status", FakeReply::json(QJsonArray{QJsonObject{{"id", 1}}}, 500), false, 0},
        {"another success status", FakeReply::json(QJsonArray{QJsonObject{{"id", 1}}}, 201), false, 0},
    };
    for (const Case &c : cases) {
        service.on(QStringLiteral("GET"), QStringLiteral("/api/supplies/stock/movements"), c.reply);
        const SalesLocalDataSource::LeituraMovimentosEstoque read = runTask(ds.fetchStockMovementRowsReading());
        EXPECT_EQ(read.answered, c.answered) << c.name;
        EXPECT_EQ(read.rows.size(), c.rows) << c.name;
        EXPECT_EQ(service.requests().last().path, QStringLiteral("/api/supplies/stock/movements")) << c.name;
    }
    // The last case left a 201 in place, so the good list has to be registered again before the
    // fields are read.
    service.on(QStringLiteral("GET"), QStringLiteral("/api/supplies/stock/movements"),
               FakeReply::text(list, 200, "application/json"));
    const SalesLocalDataSource::LeituraMovimentosEstoque read = runTask(ds.fetchStockMovementRowsReading());
    ASSERT_EQ(read.rows.size(), 2);
    EXPECT_EQ(read.rows.at(0).id, 8);
    EXPECT_EQ(read.rows.at(0).itemNome, QStringLiteral("Luva"));
    // The quantity stays the text that was sent, comma included; it is not turned into a number
    // here.
    EXPECT_EQ(read.rows.at(0).quantidade, QStringLiteral("2,5"));
    EXPECT_EQ(read.rows.at(0).objeto().value("id").toInt(), 8);
    // The entry 5 is no object, so its row gives back an empty map.
    EXPECT_EQ(read.rows.at(1).objeto(), QJsonObject{});
}
