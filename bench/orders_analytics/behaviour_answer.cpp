// The supplier behaviour tab over an answer of 2,000 rows: from the moment
// the fake service lets the held answer's bytes go to the painted table (the
// client's read of the body, refreshLista bringing every row to today,
// resumoOf, the row views and their status texts, the filter of the search
// typed earlier and the frame). Bound: 50 ms. Beside it, the same steps on
// the same bytes in this thread, each timed alone, to tell where the time
// goes (no bound).
#include "orders_analytics_bench_data.h"

#include "core/async/spawn.h"
#include "domain/services/fornecedor_comportamento_calculator.h"
#include "presentation/features/orders/state/orders_fornecedor_comportamento_rules.h"
#include "presentation/features/orders/view/orders_fornecedor_comportamento_tab.h"
#include "presentation/widgets/draggable_list_sheet.h"
#include "presentation/widgets/text_controller.h"

#include <QListView>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_BehaviourAnswerToPaintedTable(benchmark::State &state) {
    qv::test::FakeService *service = qv::bench::oaBenchService();
    auto tab = std::make_unique<qv::OrdersFornecedorComportamentoTab>(qv::AppScope::root());
    tab->resize(1280, 800);
    tab->show();
    if (!QTest::qWaitForWindowExposed(tab.get()) ||
        !qv::bench::oaWaitUntil([&] { return !tab->isLoading() && !tab->rows().isEmpty(); }) ||
        tab->rows().size() != qv::bench::kOaBehaviourRows || tab->isCompact()) {
        state.SkipWithError("the 2,000 rows were not loaded on the desktop form");
        return;
    }
    // A search left in the field: every answer is filtered by it.
    tab->searchController()->setText(QStringLiteral("souza"));
    qv::bench::OaPaintCounter paints(tab->tableView()->viewport());
    {
        QElapsedTimer settle;
        settle.start();
        qv::bench::oaSettleFrame(paints, -1, settle);
    }

    bool finished = false;
    QObject::connect(tab.get(), &qv::OrdersFornecedorComportamentoTab::loadFinished, tab.get(),
                     [&finished] { finished = true; });
    double totalMs = 0;
    qint64 failures = 0;
    for (auto _ : state) {
        service->hold(qv::bench::kOaBehaviourPath);
        finished = false;
        qv::spawn(tab->reload());
        if (!qv::bench::oaWaitUntil([&] { return service->heldCount(qv::bench::kOaBehaviourPath) == 1; })) {
            ++failures;
            service->release(qv::bench::kOaBehaviourPath);
            break;
        }
        const int before = paints.paints();
        QElapsedTimer timer;
        timer.start();
        service->release(qv::bench::kOaBehaviourPath);
        const qint64 paintedAt = qv::bench::oaSettleFrame(paints, before, timer, [&finished] { return finished; });
        if (!finished || paintedAt < 0 || tab->errorText()) {
            ++failures;
            break;
        }
        totalMs += static_cast<double>(paintedAt) / 1e6;
    }
    if (failures > 0 || tab->rows().size() != qv::bench::kOaBehaviourRows || tab->filteredCount() < 1 ||
        tab->filteredCount() >= qv::bench::kOaBehaviourRows) {
        state.SkipWithError("an answer did not reach a filtered, painted table");
        return;
    }
    const auto &counts = tab->counts();
    state.counters["answer_to_paint_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
    state.counters["answer_to_paint_ms_max"] = 50;
    state.counters["rows"] = static_cast<double>(tab->rows().size());
    state.counters["shown"] = tab->filteredCount();
    state.counters["risco"] = counts.risco;
    state.counters["sem_historico"] = counts.semHistorico;
}
BENCHMARK(BM_BehaviourAnswerToPaintedTable)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

// The steps of the answer alone, on the bytes the service writes.
void BM_BehaviourAnswerSteps(benchmark::State &state) {
    const QByteArray bytes = qv::bench::oaBehaviourAnswer();
    qv::bench::oaInstallClock();
    double parseMs = 0;
    double refreshMs = 0;
    double resumoMs = 0;
    double viewsMs = 0;
    double filterMs = 0;
    qsizetype shown = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QJsonObject answer = QJsonDocument::fromJson(bytes).object();
        parseMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        const QList<QJsonObject> refreshed =
            qv::fornecedor_comportamento::refreshedRows(qv::fornecedor_comportamento::listaOf(answer));
        refreshMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        const qv::FornecedorComportamentoResumo resumo = qv::FornecedorComportamentoCalculator::resumoOf(refreshed);
        resumoMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        const QList<qv::fornecedor_comportamento::RowView> views = qv::fornecedor_comportamento::rowViewsOf(refreshed);
        viewsMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        const QList<int> kept = qv::fornecedor_comportamento::filterRows(views, QString(), QStringLiteral("souza"));
        filterMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        shown = kept.size();
        benchmark::DoNotOptimize(resumo);
    }
    state.counters["parse_ms"] = benchmark::Counter(parseMs, benchmark::Counter::kAvgIterations);
    state.counters["refresh_lista_ms"] = benchmark::Counter(refreshMs, benchmark::Counter::kAvgIterations);
    state.counters["resumo_of_ms"] = benchmark::Counter(resumoMs, benchmark::Counter::kAvgIterations);
    state.counters["row_views_ms"] = benchmark::Counter(viewsMs, benchmark::Counter::kAvgIterations);
    state.counters["filter_ms"] = benchmark::Counter(filterMs, benchmark::Counter::kAvgIterations);
    state.counters["shown"] = static_cast<double>(shown);
}
BENCHMARK(BM_BehaviourAnswerSteps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(30);

}  // namespace
