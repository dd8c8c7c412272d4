// The origin trace PDF of 1,000 purchase entries (50 pages), from the
// entries to the document's bytes (target: under 1 s), with no company block
// so only the document is timed.
#include "domain/entities/company_profile.h"
#include "utils/pdf/inventory_trace_pdf.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QRegularExpression>

#include <benchmark/benchmark.h>

namespace {

// Keep this a multiple of 20: the page check divides it as an integer, so 1,010 entries would
// still expect 50 pages.
constexpr int kTraceBenchOrigins = 1000;

// Entries vary by index, so their texts differ in content. Entry 25 is paid in "Dinheiro" (25 % 3
// is 1), has order 50025 and is dated 2026-02-10T13:25:00Z. The quantities agree within an entry,
// 12.5 left plus 8.25 used being 20.75, but the original one is given as text with a decimal
// comma.
qv::InventoryTracePdfBuilder::Input traceBenchInput() {
    qv::InventoryTracePdfBuilder::Input input;
    input.materialNome = QStringLiteral("Cobre mel");
    input.materialCodigo = QStringLiteral("CU-01");
    input.unidade = QStringLiteral("KG");
    input.estoqueAtual = 12500;
    input.totalIdentificado = 12480.5;
    input.geradoEm = QDateTime(QDate(2026, 12, 17), QTime(9, 0));
    for (int i = 0; i < kTraceBenchOrigins; ++i) {
        input.origens.append(QJsonObject{
            {"nomePagamento", QStringLiteral("João da Silva Sucatas %1").arg(i)},
            {"nomeFornecedor", QStringLiteral("Comércio de Aparas e Metais São Jorge %1").arg(i)},
            {"cpfCnpj", QStringLiteral("12.345.678/0001-%1").arg(i % 100, 2, 10, QLatin1Char('0'))},
            {"telefoneContato", QStringLiteral("(11) 98888-%1").arg(i % 10000, 4, 10, QLatin1Char('0'))},
            {"formaPagamento", i % 3 == 0 ? QStringLiteral("PIX") : QStringLiteral("Dinheiro")},
            {"numeroPedido", QString::number(50000 + i)},
            {"dataCompra", QStringLiteral("2026-%1-10T13:%2:00Z").arg(i % 12 + 1, 2, 10, QLatin1Char('0')).arg(i % 60, 2, 10, QLatin1Char('0'))},
            {"quantidadeRemanescente", 12.5},
            {"quantidadeOriginal", QStringLiteral("20,75")},
            {"quantidadeConsumida", 8.25},
        });
    }
    return input;
}

void BM_TracePdfOf1000Origins(benchmark::State &state) {
    // Built once, outside the loop, so making the input isn't timed; each iteration lays out the
    // same entries again.
    const qv::InventoryTracePdfBuilder builder(traceBenchInput());
    double total = 0;
    qsizetype bytes = 0;
    QByteArray last;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QByteArray pdf = builder.buildWith(std::nullopt);
        total += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        bytes = pdf.size();
        // QByteArray shares its data, so this keeps the last document for the page check without
        // copying its bytes.
        last = pdf;
        // Keeps the optimizer from treating the document as unused.
        benchmark::DoNotOptimize(pdf.constData());
    }
    if (bytes == 0) {
        state.SkipWithError("no document was built");
        return;
    }
    // Twenty entries a page: a document of another length is not the one timed.
    static const QRegularExpression pageObject(QStringLiteral("/Type /Page[^s]"));
    // Latin-1 turns each byte into one character, so compressed streams can't upset the
    // conversion. The pattern needs one character other than "s" after "/Type /Page", which leaves
    // out the "/Type /Pages" node of the page tree.
    const qsizetype pages = QString::fromLatin1(last).count(pageObject);
    // 1,000 / 20 gives the 50 pages the message names. On a mismatch the function returns before
    // it sets a counter.
    if (pages != kTraceBenchOrigins / 20) {
        state.SkipWithError("the document does not have 50 pages");
        return;
    }
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["pdf_ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    state.counters["pdf_ms_max"] = 1000;
    state.counters["origins"] = kTraceBenchOrigins;
    state.counters["kbytes"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(BM_TracePdfOf1000Origins)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
