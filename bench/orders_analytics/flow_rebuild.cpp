// The flow dashboard over 5,000 orders of February 2028 (10 pages of 500 from
// the fake service, 4,900 of them purchases), on "Mês".
//
// BM_FlowRebuild: the tab's rebuild over the loaded month, as a filter chip
// runs it (the grouping by weekday, the figures, the cards and the chart's
// points), then the chart's paint of the month. Bound: 16 ms.
//
// BM_FlowLastPageToPaintedChart: a whole reload of the month whose answers
// alternate between the month and the month one day later (so the figures,
// the cards and the chart change every turn), timed from the moment the
// service lets the last page go to the painted chart: the read of that page,
// the purchases kept, the rebuild and the frame. No bound; it tells what a
// real rebuild adds to the one above.
#include "orders_analytics_bench_data.h"

#include "core/async/spawn.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/view/orders_flow_dashboard_tab.h"
#include "presentation/features/orders/widgets/orders_flow_chart.h"
#include "presentation/widgets/gradient_figure_card.h"

#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kFlowBenchLastOffset = qv::bench::kOaFlowPurchases - qv::bench::kOaFlowPageSize;

// A tab shown with the month loaded; null when the month did not load whole.
std::unique_ptr<qv::OrdersFlowDashboardTab> flowBenchLoadedTab(qv::OrdersController &controller) {
    auto tab = std::make_unique<qv::OrdersFlowDashboardTab>(controller, QList<qv::OrderSummary>{});
    tab->resize(1280, 800);
    tab->show();
    if (!QTest::qWaitForWindowExposed(tab.get()) ||
        !qv::bench::oaWaitUntil([&] { return !tab->state().loading; })) {
        return nullptr;
    }
    tab->setQuickFilter(qv::OrdersFilter::month);
    qv::spawn(tab->reload());
    if (!qv::bench::oaWaitUntil([&] { return !tab->state().loading; }) || !tab->state().showsLoad ||
        tab->state().partial || tab->state().shownPeriod.filter != qv::OrdersFilter::month) {
        return nullptr;
    }
    return tab;
}

void BM_FlowRebuild(benchmark::State &state) {
    qv::bench::oaBenchService();
    qv::OrdersController controller{qv::SalesLocalDataSource()};
    auto tab = flowBenchLoadedTab(controller);
    if (!tab || tab->computation().total < qv::bench::kOaFlowPurchases * 9 / 10) {
        state.SkipWithError("the month's purchases were not loaded");
        return;
    }
    qv::OrdersFlowChart *chart = tab->chart();
    QApplication::processEvents();

    double rebuildMs = 0;
    double paintMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        tab->setQuickFilter(qv::OrdersFilter::month);
        rebuildMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        chart->repaint();
        paintMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
    }
    const qv::OrdersFlowComputation &c = tab->computation();
    if (c.kind != qv::OrdersFlowBucketKind::weekday || c.points.size() != 7) {
        state.SkipWithError("the month was not grouped by weekday");
        return;
    }
    state.counters["rebuild_and_paint_ms"] =
        benchmark::Counter(rebuildMs + paintMs, benchmark::Counter::kAvgIterations);
    state.counters["rebuild_and_paint_ms_max"] = 16;
    state.counters["rebuild_ms"] = benchmark::Counter(rebuildMs, benchmark::Counter::kAvgIterations);
    state.counters["chart_paint_ms"] = benchmark::Counter(paintMs, benchmark::Counter::kAvgIterations);
    state.counters["purchases"] = c.total;
}
BENCHMARK(BM_FlowRebuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(100);

void BM_FlowLastPageToPaintedChart(benchmark::State &state) {
    qv::test::FakeService *service = qv::bench::oaBenchService();
    qv::OrdersController controller{qv::SalesLocalDataSource()};
    auto tab = flowBenchLoadedTab(controller);
    if (!tab) {
        state.SkipWithError("the month's purchases were not loaded");
        return;
    }
    // The month and the month a day later, page by page.
    const QList<QByteArray> month = qv::bench::oaFlowPages();
    QList<QByteArray> later;
    {
        QJsonArray rows = qv::bench::oaFlowRows();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QJsonObject row = rows.at(i).toObject();
            const QDateTime at = QDateTime::fromString(row.value("timestamp").toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            row.insert("timestamp", at.addDays(1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
            rows.replace(i, row);
        }
        for (qsizetype offset = 0; offset < rows.size(); offset += qv::bench::kOaFlowPageSize) {
            QJsonArray page;
            for (qsizetype i = offset; i < qMin(rows.size(), offset + qv::bench::kOaFlowPageSize); ++i) {
                page.append(rows.at(i));
            }
            const bool more = offset + qv::bench::kOaFlowPageSize < rows.size();
            later.append(QJsonDocument(QJsonObject{{"data", page}, {"meta", QJsonObject{{"has_more", more}}}})
                             .toJson(QJsonDocument::Compact));
        }
    }
    bool useLater = false;
    service->on(QStringLiteral("GET"), qv::bench::kOaOrdersPath, [&](const qv::test::RecordedRequest &r) {
        const int offset = r.query.queryItemValue(QStringLiteral("offset")).toInt();
        qv::test::FakeReply reply;
        reply.body = (useLater ? later : month).value(offset / qv::bench::kOaFlowPageSize);
        return reply;
    });

    qv::bench::OaPaintCounter paints(tab->chart());
    double totalMs = 0;
    qint64 failures = 0;
    int lastTotal = tab->computation().total;
    qint64 changed = 0;
    QString failureText;
    for (auto _ : state) {
        useLater = !useLater;
        service->hold(qv::bench::kOaOrdersPath);
        qv::spawn(tab->reload());
        // Every page but the last goes at once.
        bool last = false;
        while (!last) {
            if (!qv::bench::oaWaitUntil([&] { return service->heldCount(qv::bench::kOaOrdersPath) > 0; })) {
                break;
            }
            const int offset =
                service->held(qv::bench::kOaOrdersPath).first().query.queryItemValue(QStringLiteral("offset")).toInt();
            last = offset >= kFlowBenchLastOffset;
            if (!last) {
                service->releaseOne(qv::bench::kOaOrdersPath);
            }
        }
        if (!last) {
            failureText = QStringLiteral("the last page was not asked for");
            ++failures;
            service->release(qv::bench::kOaOrdersPath);
            break;
        }
        const int before = paints.paints();
        QElapsedTimer timer;
        timer.start();
        service->release(qv::bench::kOaOrdersPath);
        const qint64 paintedAt =
            qv::bench::oaSettleFrame(paints, before, timer, [&] { return !tab->state().loading; });
        if (paintedAt < 0 || !tab->state().showsLoad || tab->state().partial) {
            failureText = QStringLiteral("painted at %1, shows the load %2, partial %3")
                              .arg(paintedAt)
                              .arg(tab->state().showsLoad)
                              .arg(tab->state().partial);
            ++failures;
            break;
        }
        totalMs += static_cast<double>(paintedAt) / 1e6;
        changed += tab->computation().total != lastTotal ? 1 : 0;
        lastTotal = tab->computation().total;
    }
    // The service's own route of the month again, for what runs after.
    service->on(QStringLiteral("GET"), qv::bench::kOaOrdersPath, [month](const qv::test::RecordedRequest &r) {
        qv::test::FakeReply reply;
        reply.body = month.value(r.query.queryItemValue(QStringLiteral("offset")).toInt() / qv::bench::kOaFlowPageSize);
        return reply;
    });
    if (failures > 0) {
        state.SkipWithError(failureText.toStdString().c_str());
        return;
    }
    if (changed < state.iterations()) {
        state.SkipWithError("a reload did not change the figures");
        return;
    }
    state.counters["last_page_to_paint_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
    state.counters["purchases"] = tab->computation().total;
}
BENCHMARK(BM_FlowLastPageToPaintedChart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace
