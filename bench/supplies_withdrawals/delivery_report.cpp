// The protective-equipment delivery report of 300 employees and 6,000
// deliveries, grouped from the withdrawals and laid out (bound 2 s).
#include "supplies_bench_data.h"

#include "presentation/features/supplies/state/epi_entregas_report_sections.h"
#include "utils/pdf/epi_entregas_report_pdf.h"

#include <benchmark/benchmark.h>

namespace {

// The deliveries are picked before the timing starts; grouping them, making the builder and laying
// out the document are all timed.
void BM_DeliveryReportOf300Employees(benchmark::State &state) {
    QList<QJsonObject> retiradas;
    // The loop ends on the number of deliveries kept, not on i. About 108 of each 210 movements
    // qualify, so i goes to nearly 11,700. Employees change every ten movements, so the first
    // 3,000 already reach all 300, and each ends up with about 20 deliveries.
    for (int i = 0; retiradas.size() < 6000; ++i) {
        QJsonObject row = supplies_bench::movement(i);
        if (row.value(QLatin1String("origem")).toString() == QLatin1String("EPI_FUNCIONARIO")) {
            retiradas.append(row);
        }
    }
    double totalMs = 0;
    qsizetype bytes = 0;
    qsizetype sections = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QList<qv::EpiEntregaColaboradorSecao> secoes = qv::epiEntregasReportSecoes(retiradas);
        // Made inside the loop because it takes the sections grouped in this iteration.
        const qv::EpiEntregasReportPdfBuilder builder(QStringLiteral("01/03/2025 até 31/03/2025"), secoes,
                                                      qv::CompanyProfile{});
        const QByteArray pdf = builder.buildWith(true, QDateTime::currentDateTime());
        totalMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        bytes = pdf.size();
        sections = secoes.size();
    }
    // One section per employee is expected; fewer would mean that deliveries were lost or merged,
    // and the time would be for a smaller report.
    if (bytes == 0 || sections != supplies_bench::kEmployees) {
        state.SkipWithError("the report was not built for every employee");
        return;
    }
    state.counters["build_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
    state.counters["build_ms_max"] = 2000;
    state.counters["pdf_kib"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_DeliveryReportOf300Employees)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
