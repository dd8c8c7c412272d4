// The time-clock tab's punch list over the same month: choosing an employee
// through to the list's rows (the derivations, then every row's texts, badges
// and actions made for the model), and one paint of the visible list, each
// iteration showing another employee's punches or everybody's, so no row
// layout is left from the iteration before. Bounds: 16 ms each.
#include "controle_ponto_bench_data.h"

#include "domain/entities/ponto_escala_config.h"
#include "presentation/features/employees/state/controle_ponto_tab_rules.h"
#include "presentation/features/employees/widgets/ponto_registro_row.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

qv::PontoRegistroLinhaContexto benchListContext(const qv::ControlePontoTabState &s,
                                                const qv::ControlePontoDerivados &d) {
    qv::PontoRegistroLinhaContexto contexto;
    contexto.classificacao = d.classificacao;
    contexto.metadados = d.metadados;
    contexto.desvios = d.desvios;
    contexto.nomesPorRef = s.nomesPorRef;
    contexto.gestorRh = true;
    return contexto;
}

void BM_ChooseEmployeeAndPaintList(benchmark::State &state) {
    qv::bench::controlePontoBenchService();
    qv::ControlePontoController controller(qv::SalesLocalDataSource(), qv::bench::controlePontoBenchHooks());
    if (!qv::bench::controlePontoBenchLoad(controller)) {
        state.SkipWithError("the month was not loaded whole");
        return;
    }
    const qv::ControlePontoTabState loaded = controller.state();
    const QDateTime agora = qv::Clock::current().now();

    auto window = std::make_unique<QWidget>();
    window->resize(1280, 800);
    auto *view = new qv::PontoRegistrosListView(window.get());
    view->setGeometry(0, 0, 1280, 800);
    window->show();
    QApplication::processEvents();

    double chooseMs = 0;
    double paintMs = 0;
    int turn = 0;
    qsizetype rows = 0;
    for (auto _ : state) {
        qv::ControlePontoTabState s = loaded;
        // Every third turn everybody's punches (the longest list), else one employee's.
        const qsizetype choice = turn++ % (s.opcoes.size() + s.opcoes.size() / 2);
        QElapsedTimer timer;
        timer.start();
        if (choice < s.opcoes.size()) {
            const qv::PontoColaboradorOpcao &opcao = s.opcoes.at(choice);
            s.chaveSelecionada = opcao.chaveSeletor();
            s.escala = qv::PontoEscalaConfig::padraoSemanal(opcao.codigo.value_or(0), s.jornada);
        }
        const qv::ControlePontoDerivados d = qv::derivarControlePonto(s, agora);
        view->setRegistros(d.exibidos, benchListContext(s, d));
        chooseMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        view->viewport()->repaint();
        paintMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        rows = std::max(rows, d.exibidos.size());
    }
    if (rows != loaded.registros.size()) {
        state.SkipWithError("everybody's list was not painted");
        return;
    }
    state.counters["choose_to_rows_ms"] = benchmark::Counter(chooseMs, benchmark::Counter::kAvgIterations);
    state.counters["choose_to_rows_ms_max"] = 16;
    state.counters["paint_ms"] = benchmark::Counter(paintMs, benchmark::Counter::kAvgIterations);
    state.counters["paint_ms_max"] = 16;
    state.counters["rows_listed"] = static_cast<double>(rows);
}
BENCHMARK(BM_ChooseEmployeeAndPaintList)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);

}  // namespace
