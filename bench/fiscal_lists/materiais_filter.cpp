// The materials' screen over 5,000 rows answered on loopback: each change of
// the filter ("Todos", "Pendentes", "Configurados") with the list repainted
// (bound 16 ms each).
#include "fiscal_bench_data.h"

#include "presentation/features/fiscal/view/fiscal_materiais_screen.h"
#include "presentation/features/fiscal/widgets/fiscal_materiais_model.h"

#include <QListView>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Each iteration goes through three filter changes, timed one by one from setting the filter to
// the finished repaint.
void BM_MateriaisFilterChangeRepaint(benchmark::State &state) {
    // Called for its effects: the address and the session must be in place before the screen is
    // created and loads.
    fiscal_bench::service();
    auto screen = std::make_unique<qv::FiscalMateriaisScreen>();
    screen->resize(1280, 800);
    screen->show();
    // Asking for rows as well as for the end of loading keeps an empty list from passing as a
    // loaded one.
    if (!QTest::qWaitForWindowExposed(screen.get()) ||
        !fiscal_bench::waitUntil([&] { return !screen->isLoading() && screen->model()->rowCount() > 0; })) {
        state.SkipWithError("the materials were not listed");
        return;
    }
    if (screen->model()->rowCount() != fiscal_bench::kRows) {
        state.SkipWithError("not every material was listed");
        return;
    }
    qv::bench::BenchPaintCounter paints(screen->listView()->viewport());
    const qv::FiscalMateriaisFiltro filtros[] = {qv::FiscalMateriaisFiltro::pendente, qv::FiscalMateriaisFiltro::ok,
                                                 qv::FiscalMateriaisFiltro::todos};
    double totalMs = 0;
    double worstMs = 0;
    qint64 changes = 0;
    for (auto _ : state) {
        for (const qv::FiscalMateriaisFiltro filtro : filtros) {
            const int before = paints.paints();
            QElapsedTimer timer;
            timer.start();
            screen->setFiltro(filtro);
            // Work that the filter change posted is delivered inside the timed span, ahead of the
            // paint that should show it.
            QCoreApplication::sendPostedEvents();
            screen->listView()->viewport()->repaint();
            const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            totalMs += ms;
            worstMs = std::max(worstMs, ms);
            ++changes;
            // Without a paint event the time would cover the filter alone, so the run stops with
            // an error.
            if (paints.paints() == before) {
                state.SkipWithError("the list was not repainted");
                return;
            }
        }
    }
    // The mean is per change, not per iteration: 10 iterations make 30 changes, so the benchmark's
    // own time covers about three of them.
    state.counters["filter_change_ms"] = totalMs / static_cast<double>(changes);
    state.counters["filter_change_ms_max"] = 16;
    state.counters["filter_change_worst_ms"] = worstMs;
    state.counters["filter_change_worst_ms_max"] = 16;
    state.counters["rows"] = fiscal_bench::kRows;
}
BENCHMARK(BM_MateriaisFilterChangeRepaint)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
