// The PDF of a count of 500 materials, from its lines to the document's bytes
// (target: under 1 s), with no company block so only the document is timed.
#include "stock_data.h"

#include "domain/entities/company_profile.h"
#include "utils/pdf/inventory_audit_pdf.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>

namespace {

// Pairs each material with its counted quantity, the count first, as linhasFromContagem() takes
// them. Material 3 holds 10 + 111 / 3 = 47 and is counted as 48.25; of the ids 1 to 500, 166
// differ this way. The id is read without a check, which holds because material() sets it on each
// record.
qv::InventoryAuditPdfBuilder::Input countInput() {
    QList<std::pair<double, qv::InventoryItem>> pairs;
    for (const qv::InventoryItem &item : stock_bench::stock(stock_bench::kCounted)) {
        // Every third material counted differently from the system.
        const double counted = *item.materialId % 3 == 0 ? item.quantity + 1.25 : item.quantity;
        pairs.append({counted, item});
    }
    // The count is still open, so it has no end date. Designated initializers must follow the
    // order in which Input declares its fields.
    return qv::InventoryAuditPdfBuilder::Input{
        .id = 15,
        .status = QStringLiteral("aberto"),
        .usuario = QStringLiteral("marta"),
        .observacao = QStringLiteral("Contagem do pátio"),
        .dataInicio = QDateTime(QDate(2026, 12, 17), QTime(8, 30)),
        .dataFim = std::nullopt,
        .linhas = qv::InventoryAuditPdfBuilder::linhasFromContagem(pairs),
    };
}

void BM_CountPdfOf500Lines(benchmark::State &state) {
    // The lines are worked out here, before the loop, so the timer covers buildWith() alone.
    const qv::InventoryAuditPdfBuilder builder(countInput());
    // A fixed moment of issue gives each iteration the same input, whatever the day of the run.
    const QDateTime emittedAt(QDate(2026, 12, 17), QTime(9, 0));
    double total = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QByteArray pdf = builder.buildWith(std::nullopt, emittedAt);
        total += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    // There is no return here, so the counters below are set even when the run is marked as
    // failed.
    if (bytes == 0) {
        state.SkipWithError("no document was built");
    }
    state.counters["pdf_ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    state.counters["pdf_ms_max"] = 1000;
    state.counters["lines"] = stock_bench::kCounted;
    state.counters["kbytes"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_CountPdfOf500Lines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
