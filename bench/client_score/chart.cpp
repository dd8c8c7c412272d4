// The score tab's history chart when its period changes: the tab loaded
// against the fake service with a long history (a client without an id whose
// name query finds nothing, so 120 pages of 300 rows are read, 5,000 of them
// the client's, 2,000 items in the last 90 days and 500 movements), then each
// period chip pressed in turn. The figure is the worst time from the press to
// the chart painted with the new series.
#include "async_helpers.h"
#include "fake_service.h"
#include "service_test_fixture.h"

#include "core/config/service_endpoints.h"
#include "core/state/app_scope.h"
#include "presentation/features/clients/controller/client_confidence_score_calculator.h"
#include "presentation/features/clients/state/client_score_evolution_chart_rules.h"
#include "presentation/features/clients/view/client_confidence_score_tab.h"
#include "presentation/features/clients/widgets/client_confidence_score_dashboard.h"
#include "presentation/features/clients/widgets/client_score_evolution_chart.h"
#include "utils/access/permission_service.h"
#include "presentation/features/auth/controller/auth_controller.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kChartPages = 120;
constexpr int kChartPageRows = 300;
// With one client row in every seven, the last of these falls on row 3 + 7 * 4999 = 34,996, which
// is page index 116 of 120. Fewer pages or shorter ones would leave part of the 5,000 out of the
// answers, and nothing in the yard would report it.
constexpr int kChartClientOrders = 5000;
// The newest 500 orders stand four hours apart, so the last of them lies 1,996 hours, about 83
// days, before 09:00 today, and the next older one lies 95 days back. The gap keeps the client's
// orders away from the 90-day edge, so the recent lines stay at 500 * 4 = 2,000.
constexpr int kChartRecentOrders = 500;
constexpr int kChartItemsPerRecent = 4;
constexpr int kChartMovements = 500;

const QString kChartClient = u"Sucataria Bom Preço"_s;

// A value that is neither an array nor an object goes through toObject() and comes out as an empty
// object, so pass only those two kinds.
QByteArray compactJson(const QJsonValue &value) {
    return value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

QString localIso(const QDateTime &at) { return at.toString(u"yyyy-MM-ddTHH:mm:ss"_s); }

// All bodies are serialised in the constructor, before the tab is opened, so the handlers only
// hand out ready bytes. Dates are counted from today's midnight: the bodies change from day to
// day, their spacing does not.
struct ChartYard {
    ChartYard() {
        const QDateTime today = QDateTime::currentDateTime().date().startOfDay();
        QList<QJsonArray> rows(kChartPages);
        QJsonObject items;
        int clientSeen = 0;
        for (int row = 0; row < kChartPages * kChartPageRows; ++row) {
            const bool theClients = clientSeen < kChartClientOrders && row % 7 == 3;
            // The falling number is unique to its row and is also the key of the order's lines in
            // the batch: row 3 gives 699997 in both places.
            const int number = 700000 - row;
            QJsonObject order{{"numero_pedido", QString::number(number)}, {"total", 120.0 + row % 50}};
            QDateTime when;
            if (theClients) {
                // The client's orders spread over about three years, newest first.
                when = clientSeen < kChartRecentOrders ? today.addSecs(9 * 3600 - qint64(clientSeen) * 4 * 3600)
                                                       : today.addDays(-95 - (clientSeen - kChartRecentOrders) / 4);
                order.insert("nome_cliente", kChartClient);
                order.insert("lucro", 14.0);
                if (clientSeen < kChartRecentOrders) {
                    QJsonArray lines;
                    for (int k = 0; k < kChartItemsPerRecent; ++k) {
                        lines.append(QJsonObject{{"material", u"Material %1"_s.arg(k)},
                                                 {"quantidade", 30.0 + k},
                                                 {"valor", 2.0}});
                    }
                    items.insert(QString::number(number), lines);
                }
                ++clientSeen;
            } else {
                when = today.addSecs(-qint64(row) * 1800);
                // Name and id both come from row % 911, so one name keeps one id. The client's own
                // rows get a name and no id.
                order.insert("nome_cliente", u"Outro %1"_s.arg(row % 911));
                order.insert("cliente_id", QString::number(2000 + row % 911));
            }
            order.insert("timestamp", localIso(when));
            // Integer division fills the pages in row order: rows 0 to 299 make page 0 and row 300
            // opens page 1. The orders handler divides the offset by the same constant.
            rows[row / kChartPageRows].append(order);
        }
        for (const QJsonArray &page : rows) {
            pages.append(compactJson(page));
        }
        itemsBatch = compactJson(items);
        QList<QJsonObject> ascending;
        double balance = 0;
        const QDateTime first = today.addDays(-kChartMovements);
        for (int i = 0; i < kChartMovements; ++i) {
            const bool credit = i % 5 == 0;
            // A credit of 500 and four repayments of 125 take the balance through -500, -375,
            // -250, -125 and 0. As 500 movements are a whole number of such fives, the statement
            // closes at 0.
            const double valor = credit ? -500.0 : 125.0;
            balance += valor;
            ascending.append(QJsonObject{{"id", i + 1},
                                         {"tipo_movimento", credit ? u"ADIANTAMENTO"_s : u"ABATIMENTO_DIVIDA"_s},
                                         {"valor", valor},
                                         {"data_movimento", localIso(first.addDays(i).addSecs(10 * 3600))},
                                         {"saldo_apos", balance}});
        }
        // The balance after each movement can only be summed oldest first, so the list is built
        // ascending and then turned round. Its first entry becomes id 500, dated yesterday at
        // 10:00.
        std::reverse(ascending.begin(), ascending.end());
        QJsonArray movimentos;
        for (const QJsonObject &m : ascending) {
            movimentos.append(m);
        }
        statement = compactJson(QJsonObject{{"saldo_conta_corrente", balance}, {"movimentos", movimentos}});
    }

    QList<QByteArray> pages;
    QByteArray itemsBatch;
    QByteArray statement;
};

void BM_ScoreChartPeriodChange(benchmark::State &state) {
    // A state of its own: no service client of an earlier benchmark's service.
    qv::AppScope::resetRoot();
    // Declared before the service because the orders handler holds a reference to it: locals go in
    // reverse order, so the pages outlive the service.
    ChartYard yard;
    qv::test::FakeService service;
    service.answerWithoutDelay();
    service.start();
    qv::setApiBaseUrlOverride(service.baseUrl());
    qv::test::saveTestSession(u"tok-chart"_s, u"12"_s);
    using qv::test::FakeReply;
    const auto json = [](const QByteArray &bytes) { return FakeReply::text(bytes, 200, "application/json"); };
    service.setFallback([](const qv::test::RecordedRequest &) { return FakeReply::json(QJsonObject{}, 404); });
    service.on(u"GET"_s, u"/api/orders"_s, [&yard, json](const qv::test::RecordedRequest &request) {
        if (request.query.hasQueryItem(u"q"_s)) {
            return json("[]");
        }
        // A missing offset reads as 0 and gives the first page, offset 600 gives page index 2, and
        // from 36,000 on the answer is an empty list.
        const int page = request.query.queryItemValue(u"offset"_s).toInt() / kChartPageRows;
        return json(page < yard.pages.size() ? yard.pages.at(page) : QByteArray("[]"));
    });
    service.on(u"POST"_s, u"/api/orders/items-batch"_s, json(yard.itemsBatch));
    service.on(u"GET"_s, u"/api/clients/"_s + kChartClient, json(compactJson(QJsonObject{{"nome", kChartClient}})));
    service.on(u"GET"_s, u"/api/clients/"_s + kChartClient + u"/account-current"_s, json(yard.statement));

    qv::permissionServiceProvider().setFromLogin(false, {u"clientes.score"_s}, true, u"gerente"_s);
    qv::UserAccount user;
    user.userId = 7;
    user.usuarioLogin = u"gerente"_s;
    user.privilegio = u"gerente"_s;
    qv::AuthState signedIn;
    signedIn.status = qv::AuthStatus::authenticated;
    signedIn.user = user;
    qv::AppScope::root().get<qv::AuthController>().setState(signedIn);

    qv::ContactSummary client;
    client.nome = kChartClient;
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    // The window owns the tab and is declared after the service, so the tab is destroyed while the
    // service still exists.
    auto *tab = new qv::ClientConfidenceScoreTab(qv::AppScope::root(), client, &window);
    column->addWidget(tab);
    window.resize(900, 800);
    window.show();
    // A load that ends without a chart counts as a failure too, which guards the chart pointer
    // used below. This wait is outside the measured times.
    if (!qv::test::waitUntil([&] { return !tab->isLoading(); }, std::chrono::minutes(3)) || !tab->chart()) {
        state.SkipWithError("the score tab did not load");
        return;
    }
    qv::ClientScoreCollapsibleBlock *history = tab->block(qv::ClientConfidenceScoreTabTexts::kHistorico);
    history->setExpanded(true);
    // The events raised by the expansion are handled here, so the first timed press does not pay
    // for them.
    qv::test::pumpEvents();
    qv::ClientScoreEvolutionChart *chart = tab->chart();

    double worstMs = 0;
    double totalMs = 0;
    int changes = 0;
    int periods = 0;
    for (auto _ : state) {
        for (qv::ClientEvolutionFilter filter : qv::clientEvolutionFilters()) {
            QElapsedTimer timer;
            timer.start();
            chart->chip(filter)->click();
            // repaint() paints at once, where update() would only queue the painting and let the
            // timer stop before it. It does nothing for a hidden widget, which is why the window
            // is shown and the block expanded beforehand.
            chart->canvas()->repaint();
            const double ms = timer.nsecsElapsed() / 1e6;
            worstMs = std::max(worstMs, ms);
            totalMs += ms;
            ++changes;
            periods = std::max(periods, static_cast<int>(chart->series().size()));
        }
    }
    // The share of the series itself, rebuilt from the tab's lists without drawing.
    double seriesWorstMs = 0;
    // Each filter is built once more after the benchmark loop, so this adds nothing to the
    // library's time. Set beside period_change_ms, it tells how much of a slow press is
    // calculation.
    for (qv::ClientEvolutionFilter filter : qv::clientEvolutionFilters()) {
        QElapsedTimer timer;
        timer.start();
        const QList<qv::ClientEvolutionPeriod> series = qv::ClientConfidenceScoreAnalytics::buildEvolutionSeries(
            tab->weightedCycles(), filter, tab->movimentos(), QDateTime::currentDateTime(),
            &qv::ClientConfidenceScoreCalculator::readOrderProfitEstimate, tab->purchaseOrders());
        benchmark::DoNotOptimize(series.size());
        seriesWorstMs = std::max(seriesWorstMs, timer.nsecsElapsed() / 1e6);
    }
    state.counters["series_build_worst_ms"] = seriesWorstMs;
    state.counters["orders"] = static_cast<double>(tab->purchaseOrders().size());
    state.counters["most_periods"] = periods;
    state.counters["mean_change_ms"] = changes ? totalMs / changes : 0;
    // This is the slowest single press, while the library's own time covers a pass over all the
    // filters, so the two figures are not comparable.
    state.counters["period_change_ms"] = worstMs;
    state.counters["period_change_ms_max"] = 16;
    // The root scope outlives this function, so the signed-in user is taken out of it again.
    qv::AppScope::root().get<qv::AuthController>().setState(qv::AuthState{});
}
BENCHMARK(BM_ScoreChartPeriodChange)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
