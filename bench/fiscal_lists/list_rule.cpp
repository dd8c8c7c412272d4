// The materials' answer of 5,000 rows through the fiscal client's list rule,
// from the bytes (decoded as the HTTP client decodes them) to the list of
// objects, against a bare parse of the same bytes and a copy of each object
// in the same run: at most 1.5 times.
#include "fiscal_bench_data.h"

#include "infrastructure/fiscal/fiscal_nfe_data_source.h"

#include <benchmark/benchmark.h>

namespace {

const QByteArray &body() {
    static const QByteArray bytes = fiscal_bench::materiaisBody();
    return bytes;
}

void BM_BareParseAndCopy(benchmark::State &state) {
    for (auto _ : state) {
        const QJsonDocument doc = QJsonDocument::fromJson(body());
        const QJsonArray items = doc.object().value(QLatin1String("items")).toArray();
        QList<QJsonObject> copies;
        copies.reserve(items.size());
        for (const QJsonValue &item : items) {
            copies.append(item.toObject());
        }
        benchmark::DoNotOptimize(copies);
    }
}
BENCHMARK(BM_BareParseAndCopy)->Unit(benchmark::kMillisecond);

void BM_MateriaisThroughTheListRule(benchmark::State &state) {
    qsizetype rows = 0;
    for (auto _ : state) {
        const QJsonDocument doc = QJsonDocument::fromJson(body());
        const std::optional<QList<QJsonObject>> items = qv::fiscalListItems(200, QJsonValue(doc.object()));
        rows = items ? items->size() : 0;
        benchmark::DoNotOptimize(items);
    }
    if (rows != fiscal_bench::kRows) {
        state.SkipWithError("the list rule did not keep every row");
    }
    state.SetLabel("within 1.5x BM_BareParseAndCopy");
}
BENCHMARK(BM_MateriaisThroughTheListRule)->Unit(benchmark::kMillisecond);

}  // namespace
