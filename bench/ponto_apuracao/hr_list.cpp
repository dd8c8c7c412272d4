// The HR time-clock list of 500 punch records of 20 employees, as each redraw
// recomputes it: the classification, tolerance and metadata maps of the whole
// list and one employee's period (target: under 16 ms together).
#include "ponto_bench_data.h"

#include "services/ponto/ponto_apuracao_service.h"
#include "services/ponto/ponto_batida_classifier.h"
#include "services/ponto/ponto_data_hora.h"
#include "services/ponto/ponto_registro_metadados_service.h"
#include "services/ponto/ponto_relatorio_service.h"
#include "services/ponto/ponto_tolerancia_service.h"

#include "domain/entities/ponto_registro.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

// Times what one redraw of the time-clock list computes: three maps over all the records, then one
// employee's period. The records and settings are prepared once, outside the loop. Inside it the
// classification must come first, because the tolerance map takes its result. The loop keeps its
// own clock besides the library's, so that the mean can stand beside its 16 ms target as a
// counter.
constexpr int kListEmployees = 20;
constexpr int kListPunches = 500;
const QDate kListFirst(2024, 5, 13);
const QDate kListLast(2024, 5, 19);

// The generator orders records by employee, then day, then punch, 28 for each employee. Of the 560
// made, the cut to 500 keeps employees 0 to 16 whole and six days of employee 17; 18 and 19 remain
// as options without punches.
void BM_HrListOf500Punches(benchmark::State &state) {
    // Seven days of four punches for 20 employees, cut to the first 500.
    const QList<QJsonObject> registros =
        qv::bench::pontoBenchRegistros(kListEmployees, kListFirst, kListFirst.daysTo(kListLast) + 1)
            .mid(0, kListPunches);
    QList<qv::PontoColaboradorOpcao> opcoes;
    for (int e = 0; e < kListEmployees; ++e) {
        opcoes.append(qv::bench::pontoBenchOpcao(e));
    }
    const qv::PontoJornadaConfig jornada = qv::PontoJornadaConfig::padraoSemanal();
    // A reference into opcoes, which must not change from here on. The first employee has ids 1 to
    // 28, and the first invalidated id is 37, so none of the 28 punches is filtered out as
    // invalidated.
    const qv::PontoColaboradorOpcao &escolhido = opcoes.first();
    const qv::PontoEscalaConfig escala = qv::PontoEscalaConfig::padraoSemanal(*escolhido.codigo, jornada);

    double totalMs = 0;
    qsizetype entries = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const auto classificadas = qv::PontoBatidaClassifier::mapaPorRegistroId(registros, jornada);
        const auto desvios = qv::PontoToleranciaService::mapaPorRegistroId(classificadas, std::nullopt, jornada, registros);
        const auto metadados = qv::PontoRegistroMetadadosService::mapaPorRegistroId(registros);
        QList<QDateTime> batidas;
        for (const QJsonObject &registro :
             qv::PontoRelatorioService::filtrarRegistrosAtivosColaborador(registros, escolhido, opcoes)) {
            // A record whose date and time cannot be parsed is left out of the period without an
            // error.
            if (const auto quando = qv::PontoDataHora::parseRegistro(qv::PontoRegistro::dataHora(registro))) {
                batidas.append(*quando);
            }
        }
        const qv::PontoApuracaoPeriodo periodo = qv::PontoApuracaoService::apurar(
            batidas, kListFirst, kListLast, escala, jornada, escolhido.periodicidade);
        totalMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        entries = classificadas.size() + desvios.size() + metadados.size() + periodo.dias.size();
        benchmark::DoNotOptimize(entries);
    }
    // Adds up the four result sizes of the last iteration, so a run that computed nothing ends in
    // an error instead of reporting a very good time.
    if (entries < kListPunches) {
        state.SkipWithError("the maps were not the ones timed");
        return;
    }
    // kAvgIterations divides the sum by the iteration count: 600 ms over 50 iterations shows as
    // 12. The maximum below is only shown beside it; going over it does not fail the run.
    state.counters["list_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
    state.counters["list_ms_max"] = 16;
    state.counters["punches"] = static_cast<double>(registros.size());
}
BENCHMARK(BM_HrListOf500Punches)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

}  // namespace
