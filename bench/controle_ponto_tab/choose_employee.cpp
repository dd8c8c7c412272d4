// Choosing an employee in the HR time-clock tab over a month of 500 punches
// of 20 employees answered by the fake service: the options rebuilt, the
// employee's punches filtered, the classification, metadata and deviation
// maps, the duplicate suggestions, the period computation and the summary,
// as one build of the screen derives them (bound: under 16 ms).
#include "controle_ponto_bench_data.h"

#include "domain/entities/ponto_escala_config.h"
#include "presentation/features/employees/state/controle_ponto_tab_rules.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

void BM_ChooseEmployee(benchmark::State &state) {
    // The service first: a client takes the service's address when it is made.
    qv::bench::controlePontoBenchService();
    qv::ControlePontoController controller(qv::SalesLocalDataSource(), qv::bench::controlePontoBenchHooks());
    if (!qv::bench::controlePontoBenchLoad(controller)) {
        state.SkipWithError("the month was not loaded whole");
        return;
    }
    const qv::ControlePontoTabState loaded = controller.state();
    const QDateTime agora = qv::Clock::current().now();

    double totalMs = 0;
    qsizetype shown = 0;
    qsizetype days = 0;
    int turn = 0;
    for (auto _ : state) {
        qv::ControlePontoTabState s = loaded;
        const qv::PontoColaboradorOpcao &opcao = s.opcoes.at(turn++ % s.opcoes.size());
        QElapsedTimer timer;
        timer.start();
        qv::atualizarOpcoesColaboradores(s);
        s.chaveSelecionada = opcao.chaveSeletor();
        s.escala = qv::PontoEscalaConfig::padraoSemanal(opcao.codigo.value_or(0), s.jornada);
        const qv::ControlePontoDerivados d = qv::derivarControlePonto(s, agora);
        totalMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        shown = d.exibidos.size();
        days = d.apuracao ? d.apuracao->dias.size() : 0;
        benchmark::DoNotOptimize(d);
    }
    if (shown < 1 || days != qv::bench::kControlePontoBenchDays) {
        state.SkipWithError("the employee's period was not the one timed");
        return;
    }
    state.counters["choose_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
    state.counters["choose_ms_max"] = 16;
    state.counters["punches"] = static_cast<double>(loaded.registros.size());
    state.counters["shown"] = static_cast<double>(shown);
}
BENCHMARK(BM_ChooseEmployee)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

}  // namespace
