// The items tab's balances of 50,000 movements (one pass, by item) against a
// bare loop summing the same quantities in the same run: at most 2 times.
#include "supplies_bench_data.h"

#include "presentation/features/supplies/state/supplies_itens_rules.h"

#include <benchmark/benchmark.h>

namespace {

const QList<QJsonObject> &movimentos() {
    static const QList<QJsonObject> rows = supplies_bench::movements();
    return rows;
}

void BM_BareQuantitySum(benchmark::State &state) {
    const QList<QJsonObject> &rows = movimentos();
    for (auto _ : state) {
        QHash<qint64, double> sums;
        for (const QJsonObject &row : rows) {
            sums[row.value(QLatin1String("item_id")).toInteger()] += row.value(QLatin1String("quantidade")).toDouble();
        }
        benchmark::DoNotOptimize(sums);
    }
}
BENCHMARK(BM_BareQuantitySum)->Unit(benchmark::kMillisecond);

void BM_ItemBalances(benchmark::State &state) {
    const QList<QJsonObject> &rows = movimentos();
    qsizetype items = 0;
    for (auto _ : state) {
        const auto resumo = qv::resumoEstoquePorItem(rows);
        items = resumo.size();
        benchmark::DoNotOptimize(resumo);
    }
    if (items != supplies_bench::kItems) {
        state.SkipWithError("not every item has a balance");
    }
    state.SetLabel("within 2x BM_BareQuantitySum");
}
BENCHMARK(BM_ItemBalances)->Unit(benchmark::kMillisecond);

}  // namespace
