// The time report of a 31-day month for 20 employees with four punches a day:
// each employee's active punches picked from the whole list and the sections
// computed, then the A4 document built (target: both together under 1 s).
#include "ponto_bench_data.h"

#include "domain/entities/company_profile.h"
#include "services/ponto/ponto_relatorio_service.h"
#include "utils/pdf/ponto_relatorio_pdf.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

// Times a month's report in its two stages, the sections of each employee and then the PDF built
// from them. The 2,480 punches, the options and the company are made once and reused by each
// iteration. One timer runs through both stages and is read after each, so their times add up to
// the total. The size of the PDF and the number of days in the sections are checked at the end,
// before any counter is set.
constexpr int kReportEmployees = 20;
// Both ends count, so the generator gets 30 + 1 = 31 days. The day check after the loop and the
// period text handed to the PDF repeat this month by hand, and must change along with these dates.
const QDate kReportFirst(2024, 3, 1);
const QDate kReportLast(2024, 3, 31);

void BM_TimeReportOfAMonthFor20Employees(benchmark::State &state) {
    const QList<QJsonObject> registros =
        qv::bench::pontoBenchRegistros(kReportEmployees, kReportFirst, kReportFirst.daysTo(kReportLast) + 1);
    QList<qv::PontoColaboradorOpcao> opcoes;
    for (int e = 0; e < kReportEmployees; ++e) {
        opcoes.append(qv::bench::pontoBenchOpcao(e));
    }
    const qv::PontoJornadaConfig jornada = qv::PontoJornadaConfig::padraoSemanal();
    qv::CompanyProfile empresa;
    empresa.tradeName = QStringLiteral("Sucata São José");
    empresa.cnpj = QStringLiteral("11.222.333/0001-81");
    empresa.city = QStringLiteral("Campinas");
    empresa.state = QStringLiteral("SP");
    // A fixed time of issue gives each iteration the same input, whatever the clock says.
    const QDateTime emitido(QDate(2024, 4, 1), QTime(9, 0));

    double sectionsMs = 0;
    double pdfMs = 0;
    double totalMs = 0;
    qsizetype bytes = 0;
    qsizetype days = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QList<qv::PontoRelatorioColaboradorSecao> secoes;
        // The filter gets the full list for each employee, 20 times 2,480 or 49,600 records a
        // report, so this stage grows with employees times records.
        for (const qv::PontoColaboradorOpcao &opcao : opcoes) {
            const QList<QJsonObject> doColaborador =
                qv::PontoRelatorioService::filtrarRegistrosAtivosColaborador(registros, opcao, opcoes);
            secoes.append(qv::PontoRelatorioService::montarSecao(
                opcao, kReportFirst, kReportLast, qv::PontoEscalaConfig::padraoSemanal(*opcao.codigo, jornada),
                jornada, doColaborador));
        }
        const qint64 sectionsNs = timer.nsecsElapsed();
        const QByteArray pdf =
            qv::PontoRelatorioPdfBuilder(QStringLiteral("01/03/2024 - 31/03/2024"), secoes, empresa)
                .buildWith(true, emitido);
        const qint64 allNs = timer.nsecsElapsed();
        sectionsMs += static_cast<double>(sectionsNs) / 1e6;
        // The timer is not restarted between stages, so the PDF's share is a difference: 500 ms in
        // all with 120 ms for the sections leaves 380 ms.
        pdfMs += static_cast<double>(allNs - sectionsNs) / 1e6;
        totalMs += static_cast<double>(allNs) / 1e6;
        bytes = pdf.size();
        // Set back to zero in each iteration; otherwise five iterations would add up to 3,100 days
        // and fail the check for 620. The counting comes after the last timer reading, so it is in
        // the library's time but not in these counters.
        days = 0;
        for (const qv::PontoRelatorioColaboradorSecao &secao : secoes) {
            days += secao.dias.size();
        }
        benchmark::DoNotOptimize(pdf.constData());
    }
    // Each employee must have a section day for all 31 dates, 620 together, and the PDF must not
    // be empty; otherwise the times would describe a smaller job.
    if (bytes == 0 || days != kReportEmployees * 31) {
        state.SkipWithError("the report was not the one timed");
        return;
    }
    state.counters["sections_ms"] = benchmark::Counter(sectionsMs, benchmark::Counter::kAvgIterations);
    state.counters["pdf_ms"] = benchmark::Counter(pdfMs, benchmark::Counter::kAvgIterations);
    state.counters["report_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
    state.counters["report_ms_max"] = 1000;
    state.counters["punches"] = static_cast<double>(registros.size());
    state.counters["kbytes"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_TimeReportOfAMonthFor20Employees)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
