// A client's confidence score against the fake service on loopback: a client
// without an id whose name query finds nothing, so the orders are read again
// without it, 120 pages of 300 rows of which 5,000 are the client's, 2,000
// items in the last 90 days, a catalogue and 500 movements. The figure is the
// run's own share: the best whole run minus the best of the same requests
// made bare (the data source's reads alone), both timed in the same run. The
// best of each, not the mean difference: a request's wait on a loaded
// machine is the size of the share itself, and only the best run of each is
// free of it.
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"

#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "domain/entities/client_account_entry.h"
#include "domain/entities/order_page.h"
#include "infrastructure/sales/orders_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_client_account.h"
#include "infrastructure/sales/sales_local_data_source_materials.h"
#include "presentation/features/clients/controller/client_confidence_score_calculator.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kPages = 120;
constexpr int kPageRows = 300;
constexpr int kClientOrders = 5000;
constexpr int kRecentOrders = 500;  // inside the last 90 days
constexpr int kItemsPerRecentOrder = 4;
constexpr int kMaterials = 400;
constexpr int kMovements = 500;

const QString kClientName = u"Ferro Velho Silva"_s;

QByteArray bytesOf(const QJsonValue &value) {
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

// The text carries no zone offset and so stands for local time, the same basis as the midnight the
// dates are counted from.
QString isoLocal(const QDateTime &at) { return at.toString(u"yyyy-MM-ddTHH:mm:ss"_s); }

// The service's answers, made once.
struct ScoreYard {
    ScoreYard() {
        const QDateTime now = QDateTime::currentDateTime();
        const QDateTime today = now.date().startOfDay();
        // Every seventh-or-so row is the client's, newest first as the service
        // sends them; the client's first 500 fall in the last 90 days.
        const int rows = kPages * kPageRows;
        int clientSeen = 0;
        QJsonArray batch;
        QJsonObject items;
        QList<QJsonArray> pageRows(kPages);
        for (int row = 0; row < rows; ++row) {
            // The client gets rows 3, 10, 17 and so on up to 34,996. Once the quota is used up,
            // the remaining 1,003 rows go to other clients even where the remainder is 3, so the
            // client's total stays exactly 5,000.
            const bool theClients = clientSeen < kClientOrders && row % 7 == 3;
            const int number = 900000 - row;
            QDateTime when;
            QJsonObject order{{"numero_pedido", QString::number(number)}, {"total", 150.0 + row % 40}};
            if (theClients) {
                // Order 0 is at 09:00 today and order 3 twelve hours earlier, at 21:00 yesterday.
                // From order 500 on, integer division puts four orders on each day: orders 500 to
                // 503 lie 95 days back, and order 4,999 lies 95 + 4499 / 4 = 1,219 days back.
                when = clientSeen < kRecentOrders ? today.addSecs(9 * 3600 - qint64(clientSeen) * 4 * 3600)
                                                  : today.addDays(-95 - (clientSeen - kRecentOrders) / 4);
                order.insert("nome_cliente", kClientName);
                order.insert("lucro", 12.5);
                // Older orders get no lines at all. The batch answer is one object keyed by order
                // number, and the service sends it whole, whatever numbers the request names.
                if (clientSeen < kRecentOrders) {
                    QJsonArray lines;
                    for (int k = 0; k < kItemsPerRecentOrder; ++k) {
                        const int material = (clientSeen * kItemsPerRecentOrder + k) % kMaterials;
                        lines.append(QJsonObject{{"material", u"Material %1"_s.arg(material)},
                                                 {"materialId", QString::number(material + 1)},
                                                 {"quantidade", 25.0 + k},
                                                 {"valor", 2.5}});
                    }
                    items.insert(QString::number(number), lines);
                }
                // Counted up last, because the date and the lines above use the old value as this
                // order's index from 0.
                ++clientSeen;
            } else {
                when = today.addSecs(-qint64(row) * 1800);
                order.insert("nome_cliente", u"Outro Cliente %1"_s.arg(row % 997));
                order.insert("cliente_id", QString::number(1000 + row % 997));
            }
            order.insert("timestamp", isoLocal(when));
            pageRows[row / kPageRows].append(order);
        }
        for (const QJsonArray &page : pageRows) {
            pages.append(bytesOf(page));
        }
        itemsBatch = bytesOf(items);

        QJsonArray catalogue;
        for (int m = 0; m < kMaterials; ++m) {
            // The id is the index plus one and the name uses the index itself, as in the order
            // lines. The code is the id padded to three digits, so index 14 gives 015; with 1,000
            // materials or more the codes would no longer be of one width.
            catalogue.append(QJsonObject{{"id", QString::number(m + 1)}, {"codigo", u"%1"_s.arg(m + 1, 3, 10, QLatin1Char('0'))},
                                         {"nome", u"Material %1"_s.arg(m)}, {"preco", 2.5}, {"preco_venda", 3.25}});
        }
        materials = bytesOf(catalogue);

        // Credits and their repayments, newest first, the balance after each.
        QJsonArray movimentos;
        double balance = 0;
        QList<QJsonObject> ascending;
        const QDateTime first = today.addDays(-kMovements);
        for (int i = 0; i < kMovements; ++i) {
            // Each credit of 400 is paid back by the four movements of 100 on the next four days,
            // well inside the 20 days it is given. The balance returns to 0 after every fifth
            // movement and so closes at 0.
            const bool credit = i % 5 == 0;
            const double valor = credit ? -400.0 : 100.0;
            balance += valor;
            QJsonObject m{{"id", i + 1},
                          {"tipo_movimento", credit ? u"ADIANTAMENTO"_s : u"ABATIMENTO_DIVIDA"_s},
                          {"valor", valor},
                          {"data_movimento", isoLocal(first.addDays(i).addSecs(10 * 3600))},
                          {"saldo_apos", balance}};
            if (credit) {
                m.insert("prazo_dias", 20);
            }
            ascending.append(m);
        }
        // The running balance needs the oldest movement first and the statement the newest first,
        // hence the turn after the sums are done.
        std::reverse(ascending.begin(), ascending.end());
        for (const QJsonObject &m : ascending) {
            movimentos.append(m);
        }
        statement = bytesOf(QJsonObject{{"cliente_id", 0}, {"nome", kClientName}, {"saldo_conta_corrente", balance},
                                        {"movimentos", movimentos}});
        detail = bytesOf(QJsonObject{{"nome", kClientName}, {"cliente_desde", "01/01/2019"}});
        profile = bytesOf(QJsonObject{{"limites", QJsonObject{{"calculadoV2", 1500}, {"calculadoLegado", 1200}}}});
    }

    QList<QByteArray> pages;
    QByteArray itemsBatch;
    QByteArray materials;
    QByteArray statement;
    QByteArray detail;
    QByteArray profile;
};

// Builds the answers, starts the service and registers the routes in one constructor, so a
// benchmark needs only one local of this type. The yard is declared before the service: it is
// complete when the routes are set, and it is destroyed after the service that reads from it.
struct ScoreService {
    ScoreService() {
        // A state of its own: no service client of an earlier benchmark's service.
        qv::AppScope::resetRoot();
        // Each answer as soon as it is written: the figure is the client's time.
        service.answerWithoutDelay();
        service.start();
        qv::setApiBaseUrlOverride(service.baseUrl());
        qv::test::saveTestSession(u"tok-bench"_s, u"12"_s);
        using qv::test::FakeReply;
        const auto json = [](const QByteArray &bytes) { return FakeReply::text(bytes, 200, "application/json"); };
        // The handler keeps this pointer and reads the pages through it at each request, so the
        // fixture must stay where it was built and not be copied or moved.
        service.on(u"GET"_s, u"/api/orders"_s, [this, json](const qv::test::RecordedRequest &request) {
            if (request.query.hasQueryItem(u"q"_s)) {
                return json("[]");
            }
            const int page = request.query.queryItemValue(u"offset"_s).toInt() / kPageRows;
            return json(page < yard.pages.size() ? yard.pages.at(page) : QByteArray("[]"));
        });
        service.on(u"POST"_s, u"/api/orders/items-batch"_s, json(yard.itemsBatch));
        service.on(u"GET"_s, u"/api/materials"_s, json(yard.materials));
        service.on(u"GET"_s, u"/api/clients/"_s + kClientName, json(yard.detail));
        service.on(u"GET"_s, u"/api/clients/"_s + kClientName + u"/credito/perfil"_s, json(yard.profile));
        service.on(u"GET"_s, u"/api/clients/"_s + kClientName + u"/account-current"_s, json(yard.statement));
        client.nome = kClientName;
    }

    ScoreYard yard;
    qv::test::FakeService service;
    qv::ContactSummary client;
};

// The same requests as the run, without anything made of their answers.
QCoro::Task<int> bareRequests(qv::SalesLocalDataSource dataSource, QStringList recentNumbers) {
    // Both parameters are taken by value, so they live in the coroutine's frame and stay valid
    // across each suspension, whatever the caller does with its own.
    int rows = 0;
    (void)co_await dataSource.fetchClientDetail(kClientName);
    const QDate today = QDate::currentDate();
    // Going through the first of the month keeps the date valid on 29 February: from 2028-02-29 it
    // gives 2013-02-01 plus 28 days, 2013-03-01, where a direct QDate(2013, 2, 29) would be
    // invalid.
    const QDate start = QDate(today.year() - 15, today.month(), 1).addDays(today.day() - 1);
    // Page -1 stands for the name query that finds nothing; pages 0 to 119 then go without a name,
    // by offset. That makes 121 page reads, each awaited before the next is sent.
    for (int page = -1; page < kPages; ++page) {
        qv::OrderPageQuery query;
        query.status = u"purchase"_s;
        if (page < 0) {
            query.q = kClientName;
        } else {
            query.offset = page * kPageRows;
        }
        const qv::OrderPage answer = co_await dataSource.fetchRecentOrdersPage(kPageRows, start, today, query);
        rows += static_cast<int>(answer.orders.size());
    }
    (void)co_await dataSource.fetchCreditoPerfilCliente(kClientName);
    (void)co_await dataSource.fetchOrderItemsBatch(recentNumbers);
    qv::SalesLocalDataSource::FetchMaterialsOptions catalogue;
    // The limits here and on the statement only shape the request: the fake service answers with
    // its full body whatever they say.
    catalogue.limit = 2000;
    (void)co_await dataSource.fetchMaterials(catalogue);
    qv::SalesLocalDataSource::ClientAccountQuery statement;
    statement.limit = 500;
    (void)co_await dataSource.fetchClientAccountCurrent(kClientName, statement);
    co_return rows;
}

// Times the bare requests and the whole run one after the other in each iteration, so both meet
// much the same machine load, and reports what the run adds to its requests. The counts of
// requests are reported too, because the difference means little if the two sides do not ask for
// the same things.
void BM_ScoreRunLocalShare(benchmark::State &state) {
    ScoreService fixture;
    qv::SalesLocalDataSource dataSource = qv::ordersLocalDataSourceProvider(qv::AppScope::root());
    QStringList recentNumbers;
    {
        // The order numbers are read back from the service's own batch answer, so the bare request
        // names exactly the 500 orders that have lines.
        const QJsonObject items = QJsonDocument::fromJson(fixture.yard.itemsBatch).object();
        for (auto it = items.constBegin(); it != items.constEnd(); ++it) {
            recentNumbers << it.key();
        }
    }
    // One warm-up of each, so connections and caches start alike.
    (void)qv::test::runTask(bareRequests(dataSource, recentNumbers), std::chrono::minutes(2));
    (void)qv::test::runTask(qv::ClientConfidenceScoreCalculator::compute(fixture.client, qv::AppScope::root()),
                            std::chrono::minutes(2));

    double runMs = 0;
    double bareMs = 0;
    double bestRunMs = 1e12;
    double bestBareMs = 1e12;
    qsizetype runRequests = 0;
    qsizetype bareRequestCount = 0;
    // Starts at 0, so if the bare side is slower in each iteration the figure stays 0 and does not
    // turn negative.
    double worstLocalMs = 0;
    int orders = 0;
    int score = 0;
    bool failed = false;
    for (auto _ : state) {
        // The log is cleared before each side, outside its timing, so each count covers one side
        // of one iteration. The bare count must be read before the next clearing.
        fixture.service.clearLog();
        QElapsedTimer timer;
        timer.start();
        const int rows = qv::test::runTask(bareRequests(dataSource, recentNumbers), std::chrono::minutes(2));
        const double bare = timer.nsecsElapsed() / 1e6;
        benchmark::DoNotOptimize(rows);

        bareRequestCount = fixture.service.requests().size();
        fixture.service.clearLog();
        timer.restart();
        const std::optional<qv::ClientConfidenceScoreRun> run = qv::test::runTask(
            qv::ClientConfidenceScoreCalculator::compute(fixture.client, qv::AppScope::root()), std::chrono::minutes(2));
        const double whole = timer.nsecsElapsed() / 1e6;
        runRequests = fixture.service.requests().size();
        // One run without a result marks the whole benchmark as failed; later good runs do not
        // undo it.
        failed = failed || !run;
        if (run) {
            orders = static_cast<int>(run->orders.size());
            score = run->result.score;
        }
        runMs += whole;
        bareMs += bare;
        worstLocalMs = std::max(worstLocalMs, whole - bare);
        bestRunMs = std::min(bestRunMs, whole);
        bestBareMs = std::min(bestBareMs, bare);
        // The library takes seconds, hence the division. Only the whole run is handed over, so the
        // reported time leaves out the bare requests made in the same iteration.
        state.SetIterationTime(whole / 1e3);
    }
    // Checked after the loop so that all iterations run through; returning here keeps the counters
    // of a failed benchmark out of the report.
    if (failed) {
        state.SkipWithError("the score run gave no result");
        return;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["orders"] = orders;
    state.counters["score"] = score;
    state.counters["run_ms"] = runMs / n;
    state.counters["bare_requests_ms"] = bareMs / n;
    // The two best times may come from different iterations. With bare times of 400 and 420 and
    // run times of 560 and 530, this gives 530 - 400 = 130, while the mean is 545 - 410 = 135 and
    // the worst 560 - 400 = 160.
    state.counters["local_ms"] = bestRunMs - bestBareMs;
    state.counters["local_ms_max"] = 300;
    state.counters["mean_local_ms"] = (runMs - bareMs) / n;
    state.counters["worst_local_ms"] = worstLocalMs;
    // Both counts are those of the last iteration, as are the orders and the score when that run
    // gave a result.
    state.counters["requests_run"] = static_cast<double>(runRequests);
    state.counters["requests_bare"] = static_cast<double>(bareRequestCount);
}
// Manual time makes the library use the value set in each iteration, so the loop must set it every
// time round. The count is fixed at 10, so each best is always picked from the same number of
// tries.
BENCHMARK(BM_ScoreRunLocalShare)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
