// The confidence score's run against the loopback fake service: what it reads,
// in which order, when it stops, and what it keeps of the run.
#include "async_helpers.h"
#include "pinned_time_zone.h"
#include "service_test_fixture.h"

#include "core/clock/clock.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "presentation/features/clients/controller/client_confidence_score_calculator.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <optional>

using namespace qv;
using namespace qv::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Runs the whole score computation against a fake service, with the clock fixed at 10 March 2026,
// 10:00, and checks the request log as well as the result. The service's handlers read the
// fixture's fields when a request arrives, so a test sets fields instead of registering replies
// and may change them between two runs. The calculator also keeps the lists of its last run behind
// static accessors. Those must match a run that succeeded and must not keep an earlier client's
// data after a run that found no orders or failed.
const QString kOrders = u"/api/orders"_s;
const QString kItemsBatch = u"/api/orders/items-batch"_s;
const QString kMaterials = u"/api/materials"_s;

// An empty clientId leaves the key out instead of sending an empty one. The client's name is the
// same in every row.
QJsonObject purchase(const QString &number, const QString &when, double total, const QString &clientId = u"7"_s) {
    QJsonObject order{{"numero_pedido", number}, {"timestamp", when}, {"total", total}, {"nome_cliente", "Ana Souza"}};
    if (!clientId.isEmpty()) {
        order.insert("cliente_id", clientId);
    }
    return order;
}

// Without a positive sale price the row has no valor_venda key at all, so a zero never reaches the
// calculator as a price.
QJsonObject item(const QString &material, double quantity, double paid, double sale = 0) {
    QJsonObject row{{"material", material}, {"quantidade", quantity}, {"valor", paid}};
    if (sale > 0) {
        row.insert("valor_venda", sale);
    }
    return row;
}

class ClientScoreRunTest : public ServiceTestFixture {
protected:
    void SetUp() override {
        // The zone is pinned before the service is set up and any run starts, because the day
        // windows of the score depend on local dates. TearDown lets it go again.
        m_zone.emplace();
        ASSERT_NO_FATAL_FAILURE(ServiceTestFixture::SetUp());
        saveTestSession(u"tok"_s, u"12"_s);
        client.nome = u"Ana Souza"_s;
        client.id = u"7"_s;
        service.on(u"GET"_s, u"/api/clients/7"_s,
                   FakeReply::json(QJsonObject{{"id", 7}, {"nome", "Ana Souza"}, {"cliente_desde", "01/01/2020"}}));
        // Captures the fixture and not its values, so the status and rows in force at the moment
        // of the request count, also for a second run in the same test.
        service.on(u"GET"_s, kOrders, [this](const RecordedRequest &request) {
            if (ordersStatus != 200) {
                return FakeReply::json(QJsonObject{{"error", "x"}}, ordersStatus);
            }
            // A request without an offset yields an empty text, which converts to 0 and means the
            // first page.
            const int offset = request.query.queryItemValue(u"offset"_s).toInt();
            // The presence of q decides which list answers, so a test can let the name query fail
            // to find anything and still control the query without it.
            const bool byName = request.query.hasQueryItem(u"q"_s);
            const QJsonArray rows = byName ? ordersByName : ordersWithoutName;
            QJsonArray page;
            // Cuts out one page of at most 300 rows: with 350 rows, offset 300 gives rows 300 to
            // 349. An offset past the end gives an empty page.
            for (int i = offset; i < rows.size() && i < offset + 300; ++i) {
                page.append(rows.at(i));
            }
            return FakeReply::json(page);
        });
        service.on(u"GET"_s, u"/api/clients/7/credito/perfil"_s, [this](const RecordedRequest &) {
            // An empty profile stands for a client the service has none for, and that is the
            // default of the fixture.
            return profile.isEmpty() ? FakeReply::json(QJsonObject{{"error", "x"}}, 404) : FakeReply::json(profile);
        });
        service.on(u"POST"_s, kItemsBatch, [this](const RecordedRequest &) { return FakeReply::json(itemsBatch); });
        service.on(u"GET"_s, kMaterials, [this](const RecordedRequest &) { return FakeReply::json(materials); });
        // The body is complete whatever the status, so on a 500 it is the status alone that tells
        // the calculator to reject the statement.
        service.on(u"GET"_s, u"/api/clients/7/account-current"_s, [this](const RecordedRequest &) {
            return FakeReply::json(QJsonObject{{"cliente_id", 7}, {"nome", "Ana Souza"}, {"saldo_conta_corrente", saldo},
                                               {"movimentos", movimentos}},
                                   statementStatus);
        });
    }

    void TearDown() override {
        m_zone.reset();
    }

    // An empty result means that no score could be given. A run is carried to its end here, so the
    // static lists can be read right after it.
    std::optional<ClientConfidenceScoreRun> compute() {
        return runTask(ClientConfidenceScoreCalculator::compute(client, AppScope::root()));
    }

    // The requests' paths in the order the service got them.
    QStringList readPaths() const {
        QStringList paths;
        for (const RecordedRequest &request : service.requests()) {
            paths << request.method + u" "_s + request.path;
        }
        return paths;
    }

    FakeClock clock{QDateTime(QDate(2026, 3, 10), QTime(10, 0))};
    // Declared after the clock it points to: members are destroyed in reverse order, so it goes
    // first and never refers to a dead clock.
    ScopedClock scopedClock{&clock};
    ContactSummary client;
    QJsonArray ordersByName;
    QJsonArray ordersWithoutName;
    int ordersStatus = 200;
    QJsonObject profile;
    QJsonObject itemsBatch;
    QJsonArray materials;
    QJsonArray movimentos;
    double saldo = 0;
    int statementStatus = 200;

private:
    std::optional<qv::test::PinnedTimeZone> m_zone;
};

TEST_F(ClientScoreRunTest, ReadsDetailOrdersProfileItemsCatalogueAndStatementOneAfterAnother) {
    // Ninety days back from 10 March 2026 is 10 December 2025, so orders 102 and 101 fall inside
    // that window and order 100 outside.
    ordersByName = QJsonArray{purchase(u"102"_s, u"2026-03-09T09:00:00"_s, 300),
                              purchase(u"101"_s, u"2026-02-01T09:00:00"_s, 200),
                              purchase(u"100"_s, u"2025-01-10T09:00:00"_s, 100)};
    // Order 101 comes back empty from the batch, which makes exactly one single-order read follow.
    itemsBatch = QJsonObject{{"102", QJsonArray{item(u"Cobre"_s, 10, 20)}}, {"101", QJsonArray{}}};
    service.on(u"GET"_s, u"/api/orders/101/details"_s, FakeReply::json(QJsonArray{item(u"Latão"_s, 5, 10)}));
    materials = QJsonArray{QJsonObject{{"id", "1"}, {"nome", "Cobre"}, {"preco", 20}, {"preco_venda", 30}}};
    movimentos = QJsonArray{QJsonObject{{"id", 1}, {"tipo_movimento", "ADIANTAMENTO"}, {"valor", -100},
                                        {"data_movimento", "2026-02-01T10:00:00"}, {"saldo_apos", -100}}};
    saldo = -100;

    // Each reply waits until the test lets it go: a read that does not wait
    // for the one before shows as a second held request.
    service.hold(u"/api/*"_s);
    // Two layers: the outer one tells whether the run has ended, the inner one whether it gave a
    // score.
    std::optional<std::optional<ClientConfidenceScoreRun>> outcome;
    // The closure is a temporary that is gone after this statement, so the coroutine gets
    // everything as parameters, which live in its own frame. The outcome is passed by reference
    // and has to outlive the task, and the task itself is kept in a variable while it runs.
    auto running = [](std::optional<std::optional<ClientConfidenceScoreRun>> &out, ContactSummary who) -> QCoro::Task<> {
        auto computing = ClientConfidenceScoreCalculator::compute(std::move(who), AppScope::root());
        out = co_await std::move(computing);
    }(outcome, client);
    int released = 0;
    while (!outcome) {
        // The run can also end here without a further request, so both outcomes end the wait.
        ASSERT_TRUE(waitUntil([&] { return outcome || service.heldCount(u"/api/*"_s) > 0; }));
        if (outcome) {
            break;
        }
        // Gives a read started in parallel time to arrive. Counting at once could miss it and find
        // a single held request by luck.
        pumpEvents(std::chrono::milliseconds(30));
        ASSERT_EQ(service.heldCount(u"/api/*"_s), 1) << "one read at a time, at read " << released;
        // Lets one reply go while the hold stays in force, so the next request is caught again.
        ASSERT_TRUE(service.releaseOne(u"/api/*"_s));
        ++released;
    }
    service.release(u"/api/*"_s);

    // The items are asked for in one batch first, and only order 101, left empty there, is read
    // alone. Order 100 is too old for either.
    EXPECT_EQ(readPaths(), (QStringList{u"GET /api/clients/7"_s, u"GET /api/orders"_s,
                                        u"GET /api/clients/7/credito/perfil"_s, u"POST /api/orders/items-batch"_s,
                                        u"GET /api/orders/101/details"_s, u"GET /api/materials"_s,
                                        u"GET /api/clients/7/account-current"_s}));
    const RecordedRequest page = service.lastRequest(u"GET"_s, kOrders);
    EXPECT_EQ(page.query.queryItemValue(u"status"_s), u"purchase"_s);
    EXPECT_EQ(page.query.queryItemValue(u"cliente_id"_s), u"7"_s);
    EXPECT_EQ(page.query.queryItemValue(u"q"_s), u"Ana Souza"_s);
    EXPECT_EQ(page.query.queryItemValue(u"start"_s), u"2011-03-10"_s) << "fifteen years back";
    EXPECT_EQ(page.query.queryItemValue(u"end"_s), u"2026-03-10"_s);
    EXPECT_EQ(page.query.queryItemValue(u"limit"_s), u"300"_s);
    EXPECT_EQ(service.lastRequest(u"POST"_s, kItemsBatch).json().toObject().value("order_numbers").toArray(),
              (QJsonArray{"102", "101"}))
        << "only the orders of the last 90 days";
    EXPECT_EQ(service.lastRequest(u"GET"_s, kMaterials).query.queryItemValue(u"limit"_s), u"2000"_s);
    EXPECT_EQ(service.lastRequest(u"GET"_s, u"/api/clients/7/account-current"_s).query.queryItemValue(u"limit"_s),
              u"500"_s);

    // Both layers are checked before the double dereference below.
    ASSERT_TRUE(outcome && *outcome);
    const ClientConfidenceScoreRun &run = **outcome;
    // The 90 days limit only the item reads; the old order 100 still belongs to the run.
    EXPECT_EQ(run.orders.size(), 3);
    ASSERT_EQ(run.movements.size(), 1);
    EXPECT_EQ(run.movements.first().valor, -100);
    // The accessors must give what the returned run holds.
    EXPECT_EQ(ClientConfidenceScoreCalculator::lastPurchaseOrders(), run.orders);
    EXPECT_EQ(ClientConfidenceScoreCalculator::lastMovimentos(), run.movements);
    EXPECT_EQ(ClientConfidenceScoreCalculator::lastWeightedCycles(), run.weightedCycles);
}

TEST_F(ClientScoreRunTest, AClientWithoutOrdersReadsNoItemsCatalogueOrStatement) {
    // The last run of another client left its lists behind.
    ordersByName = QJsonArray{purchase(u"102"_s, u"2026-03-09T09:00:00"_s, 300)};
    movimentos = QJsonArray{QJsonObject{{"id", 1}, {"tipo_movimento", "ADIANTAMENTO"}, {"valor", -100},
                                        {"data_movimento", "2026-02-01T10:00:00"}, {"saldo_apos", -100}}};
    // A full run first, so that there is something in the static lists that the second run has to
    // clear.
    ASSERT_TRUE(compute());
    ASSERT_FALSE(ClientConfidenceScoreCalculator::lastMovimentos().isEmpty());
    service.clearLog();
    // The list for the query without a name is empty by default, so now both queries find nothing.
    ordersByName = QJsonArray{};

    const std::optional<ClientConfidenceScoreRun> run = compute();

    EXPECT_EQ(readPaths(), (QStringList{u"GET /api/clients/7"_s, u"GET /api/orders"_s, u"GET /api/orders"_s,
                                        u"GET /api/clients/7/credito/perfil"_s}))
        << "the name query found nothing, so the orders are asked again without it";
    EXPECT_FALSE(service.requestsTo(u"GET"_s, kOrders).last().query.hasQueryItem(u"q"_s));
    ASSERT_TRUE(run);
    EXPECT_TRUE(run->orders.isEmpty());
    // The short way out, without items or statement, must still replace the lists kept from the
    // earlier run.
    EXPECT_TRUE(ClientConfidenceScoreCalculator::lastPurchaseOrders().isEmpty());
    EXPECT_TRUE(ClientConfidenceScoreCalculator::lastMovimentos().isEmpty());
    EXPECT_TRUE(ClientConfidenceScoreCalculator::lastWeightedCycles().isEmpty());
}

TEST_F(ClientScoreRunTest, AFailedOrderPageOrAMissingStatementGivesNoScore) {
    // Each case breaks one read by its status and names the last reads expected before the run
    // gives up.
    struct Case {
        const char *name;
        int ordersStatus;
        int statementStatus;
        QStringList lastReads;
    };
    // A failing order page ends the run after two reads, without a second query. The statement is
    // the last read, so there only the tail of the log is listed.
    const QList<Case> cases{
        {"order page 500", 500, 200, {u"GET /api/clients/7"_s, u"GET /api/orders"_s}},
        {"statement 500", 200, 500, {u"GET /api/materials"_s, u"GET /api/clients/7/account-current"_s}},
    };
    for (const Case &c : cases) {
        service.clearLog();
        ordersByName = QJsonArray{purchase(u"102"_s, u"2026-03-09T09:00:00"_s, 300)};
        itemsBatch = QJsonObject{{"102", QJsonArray{item(u"Cobre"_s, 10, 20)}}};
        movimentos = QJsonArray{QJsonObject{{"id", 1}, {"tipo_movimento", "ADIANTAMENTO"}, {"valor", -100},
                                            {"data_movimento", "2026-02-01T10:00:00"}, {"saldo_apos", -100}}};
        // The case before left a failing status behind, and the first run of each case must
        // succeed to fill the lists.
        ordersStatus = 200;
        statementStatus = 200;
        ASSERT_TRUE(compute()) << c.name;
        service.clearLog();
        ordersStatus = c.ordersStatus;
        statementStatus = c.statementStatus;

        EXPECT_FALSE(compute()) << c.name << ": no score on part of the client's history";
        // Compares the tail of the log only: in the statement case six paths were read, so mid(6 -
        // 2) leaves the last two.
        EXPECT_EQ(readPaths().mid(readPaths().size() - c.lastReads.size()), c.lastReads) << c.name;
        EXPECT_TRUE(ClientConfidenceScoreCalculator::lastMovimentos().isEmpty())
            << c.name << ": nothing of the earlier run is left to chart";
    }
}

// A client who sold every few days until 31 days ago, with one settled
// advance: the desktop lends nothing to someone gone a month.
TEST_F(ClientScoreRunTest, TheServicesLimitIsInUseWhenItHasAProfileAndTheLineShowsBoth) {
    const QDateTime lastSale(QDate(2026, 2, 7), QTime(9, 0));  // 31 days before 10 March
    // Twelve sales three days apart, numbered 200 down to 189, from 7 February back to 5 January.
    for (int i = 0; i < 12; ++i) {
        ordersByName.append(purchase(QString::number(200 - i), lastSale.addDays(-3 * i).toString(Qt::ISODate), 800));
    }
    itemsBatch = QJsonObject{{"200", QJsonArray{item(u"Cobre"_s, 100, 20, 30)}}};
    // Newest first, as a statement: the advance of 10 January brings the balance to -500 and the
    // payment of 20 January back to 0. The 500 shows up in the log line as maiorQuitado.
    movimentos = QJsonArray{
        QJsonObject{{"id", 2}, {"tipo_movimento", "ABATIMENTO_DIVIDA"}, {"valor", 500},
                    {"data_movimento", "2026-01-20T10:00:00"}, {"saldo_apos", 0}},
        QJsonObject{{"id", 1}, {"tipo_movimento", "ADIANTAMENTO"}, {"valor", -500},
                    {"data_movimento", "2026-01-10T10:00:00"}, {"saldo_apos", -500}}};
    saldo = 0;
    QStringList lines;
    // The sink sees other debug lines as well, so only those with the score's prefix are kept, one
    // for each run.
    const int sink = addDebugPrintSink([&](const QString &line) {
        if (line.startsWith(u"[ScoreCliente]"_s)) {
            lines << line;
        }
    });

    // No profile is set yet and the service answers 404, so this run has only the desktop's own
    // limit.
    const std::optional<ClientConfidenceScoreRun> local = compute();
    profile = QJsonObject{{"limites", QJsonObject{{"calculadoV2", 1500}, {"calculadoLegado", 900}}}};
    const std::optional<ClientConfidenceScoreRun> served = compute();
    // Removed before the assertions: a fatal one would leave the test while the sink still refers
    // to the local list.
    removeDebugPrintSink(sink);

    ASSERT_TRUE(local && served);
    ASSERT_EQ(local->result.criteria.size(), 12);
    EXPECT_FALSE(local->result.serverLimitInUse);
    EXPECT_EQ(local->result.executiveSummary.limit, 0);
    EXPECT_TRUE(served->result.serverLimitInUse);
    ASSERT_TRUE(served->result.creditoPerfil);
    EXPECT_EQ(served->result.executiveSummary.limit, 1500) << "the service's limit, though the desktop's is 0";
    ASSERT_EQ(lines.size(), 2);
    // The first line gives the reason for the zero limit, 31 days without a sale.
    EXPECT_TRUE(lines.at(0).contains(u"limite=0.00 limiteAnterior=0.00 limiteEmUso=false"_s)) << lines.at(0);
    EXPECT_TRUE(lines.at(0).contains(u"inativo há 31 dia(s) desde a última venda"_s)) << lines.at(0);
    EXPECT_TRUE(lines.at(1).contains(u" id=7 "_s)) << lines.at(1);
    // With a profile, 1500.00 is the limit in use, taken from calculadoV2 and not from
    // calculadoLegado.
    EXPECT_TRUE(lines.at(1).contains(u"limite=1500.00 limiteAnterior=0.00 limiteEmUso=true maiorQuitado=500.00"_s))
        << lines.at(1);
    EXPECT_TRUE(lines.at(1).endsWith(
        u"limiteDetalhe=Limite calculado a partir do extrato de crédito e do desempenho comercial."_s))
        << lines.at(1);
}

TEST_F(ClientScoreRunTest, AClientWithoutOrdersGetsOneCriterionAndTheProvisionalNote) {
    // The profile is there although no order is, so the service's limit can be told apart from
    // what the missing history yields.
    profile = QJsonObject{{"limites", QJsonObject{{"calculadoV2", 800}}},
                          {"indicadores", QJsonObject{{"maiorCreditoQuitado", 300}}}};
    const std::optional<ClientConfidenceScoreRun> run = compute();

    ASSERT_TRUE(run);
    const ClientConfidenceScoreResult &result = run->result;
    // A single criterion stands in for the twelve that a client with sales gets.
    ASSERT_EQ(result.criteria.size(), 1);
    EXPECT_EQ(result.criteria.first(),
              (ClientScoreCriterion{u"Sem histórico de compras"_s, 50, 50,
                                    u"Nenhum pedido de compra registrado. Nao ha como avaliar frequencia, lucro ou "
                                    "volume. Limite sugerido: R$ 0,00."_s,
                                    u"Cliente novo"_s}));
    EXPECT_EQ(result.score, 18);
    EXPECT_TRUE(result.antiInflation.provisional);
    EXPECT_EQ(result.antiInflation.classification, u"Nota provisória"_s);
    EXPECT_FALSE(result.commercialRelationshipIndex);
    // The service's 800 is taken over even though the criterion's text suggests R$ 0,00 and the
    // headline below advises against credit.
    EXPECT_EQ(result.executiveSummary.limit, 800);
    EXPECT_TRUE(result.serverLimitInUse);
    EXPECT_EQ(result.recommendation.headline, u"Melhor não liberar crédito agora"_s);
    EXPECT_TRUE(result.evolutionSeries.isEmpty());
}

}  // namespace
