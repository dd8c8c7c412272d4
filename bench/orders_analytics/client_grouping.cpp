// The client analysis grouping of a period answer of 5,000 by-payment-range
// orders (4 of 5 naming one of 600 payees, some of those ids as text; the
// rest grouped by name, a few of them nobody's), against the bare yardstick
// of the same run: reading each order's group key (the payee id, else the
// lower-cased name) from the same objects and counting it in a QHash.
// Bound: the grouping within 3 times the yardstick's time.
#include "orders_analytics_bench_data.h"

#include "presentation/features/orders/state/orders_client_analysis_rules.h"

#include <QHash>

#include <benchmark/benchmark.h>

namespace {

constexpr int kClientGroupingOrders = 5000;

const QList<QJsonObject> &clientGroupingOrders() {
    static const QList<QJsonObject> orders = [] {
        QList<QJsonObject> out;
        out.reserve(kClientGroupingOrders);
        for (int i = 0; i < kClientGroupingOrders; ++i) {
            const int payee = 1 + (i * 7919) % 600;
            QJsonObject order{{"orderNumber", QString::number(200000 + i)},
                              {"status", "purchase"},
                              {"total", (i * 53) % 80000 / 10.0},
                              {"timestamp", "2028-02-10 09:00:00"}};
            if (i % 5 != 0) {
                order.insert("pagamentoId", i % 7 == 0 ? QJsonValue(QString::number(payee)) : QJsonValue(payee));
                order.insert("clientName", qv::bench::oaBenchName(payee));
                order.insert("pixKey", QStringLiteral("pix-%1@banco.com.br").arg(payee));
            } else if (i % 45 == 0) {
                order.insert("clientName", i % 2 ? "null" : "NÃO IDENTIFICADO");
            } else {
                order.insert("clientName", qv::bench::oaBenchName(1000 + (i * 31) % 300).toUpper());
            }
            out.append(order);
        }
        return out;
    }();
    return orders;
}

void BM_ClientKeysBareQHashCount(benchmark::State &state) {
    const QList<QJsonObject> &orders = clientGroupingOrders();
    const QString pid = QStringLiteral("pagamentoId");
    const QString name = QStringLiteral("clientName");
    qsizetype groups = 0;
    for (auto _ : state) {
        QHash<QString, int> counts;
        for (const QJsonObject &order : orders) {
            const QJsonValue id = order.value(pid);
            const qint64 payee = id.isString() ? id.toString().toLongLong() : id.toInteger();
            ++counts[payee > 0 ? QStringLiteral("pid:") + QString::number(payee)
                               : QStringLiteral("pid:unknown:") + order.value(name).toString().toLower()];
        }
        groups = counts.size();
        benchmark::DoNotOptimize(counts);
    }
    state.counters["groups"] = static_cast<double>(groups);
}
BENCHMARK(BM_ClientKeysBareQHashCount)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_ClientAnalysisGroup(benchmark::State &state) {
    const QList<QJsonObject> &orders = clientGroupingOrders();
    qsizetype groups = 0;
    int read = 0;
    for (auto _ : state) {
        const qv::ClientAnalysisGrouping grouping = qv::clientAnalysisGroup(orders);
        groups = grouping.rows.size();
        read = grouping.ordersRead;
        benchmark::DoNotOptimize(grouping);
    }
    if (read != kClientGroupingOrders) {
        state.SkipWithError("not every order was grouped");
        return;
    }
    state.counters["groups"] = static_cast<double>(groups);
    state.SetLabel("within 3x BM_ClientKeysBareQHashCount/real_time");
}
BENCHMARK(BM_ClientAnalysisGroup)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
