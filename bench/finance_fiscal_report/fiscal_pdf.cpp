// The fiscal report's A4 document over the groups the loader made of the
// day's 2,000 purchases of 600 payees (about 80 pages): both layout passes
// and the drawing, on this thread, with the company block of the first page.
// Bound: 2 s. The pages are counted in the bytes.
#include "finance_bench_data.h"

#include "async_helpers.h"

#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/finance/controller/finance_fiscal_report_loader.h"
#include "utils/pdf/finance_fiscal_report_pdf.h"

#include <benchmark/benchmark.h>

namespace {

// The page objects of a document: "/Type /Page" not followed by "s".
int pdfPageCount(const QByteArray &pdf) {
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    int n = 0;
    for (auto it = page.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next()) {
        ++n;
    }
    return n;
}

QList<qv::FinanceFiscalFornecedorGrupo> dayGroups() {
    qv::bench::fbBenchService();
    qv::FinanceFiscalReportLoader loader{qv::SalesLocalDataSource{}};
    const qv::FinanceFiscalCompras compras =
        qv::test::runTask(loader.comprasDoDia(qv::bench::fbBenchDay()), std::chrono::milliseconds(60'000));
    if (compras.falhou || compras.pedidos.size() != qv::bench::kFbPurchases) {
        return {};
    }
    return qv::test::runTask(loader.montarGrupos(compras.pedidos), std::chrono::milliseconds(120'000));
}

void BM_FiscalReportPdf(benchmark::State &state) {
    const QList<qv::FinanceFiscalFornecedorGrupo> grupos = dayGroups();
    if (grupos.size() != qv::bench::kFbPayees) {
        state.SkipWithError("the day's groups were not gathered");
        return;
    }
    qv::PdfReportCompanyBlock empresa;
    empresa.lines.append(qv::PdfReportHeaderLine{QStringLiteral("Reciclagem Exemplo Ltda"), 9.0, true});
    empresa.lines.append(qv::PdfReportHeaderLine{QStringLiteral("CNPJ 12.345.678/0001-90")});
    empresa.lines.append(qv::PdfReportHeaderLine{QStringLiteral("Rua das Sucatas, 100 - São Paulo/SP")});
    const qv::FinanceFiscalReportPdfBuilder builder(qv::bench::fbBenchNow(), grupos, qv::bench::fbBenchNow());

    double totalMs = 0;
    int pages = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QByteArray pdf = builder.buildWith(empresa);
        const double ms = qv::bench::fbMs(timer);
        totalMs += ms;
        state.SetIterationTime(ms / 1000.0);
        pages = pdfPageCount(pdf);
        bytes = pdf.size();
        if (!pdf.startsWith("%PDF")) {
            state.SkipWithError("the builder gave no document");
            return;
        }
    }
    state.counters["build_ms"] = totalMs / static_cast<double>(state.iterations());
    state.counters["build_ms_max"] = 2000;
    state.counters["pages"] = pages;
    state.counters["kbytes"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_FiscalReportPdf)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
