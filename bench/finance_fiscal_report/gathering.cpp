// The fiscal report's gathering of a day of 2,000 purchases of 600 payees:
// the day's 21 pages, the items batch, each order's header and payment and
// each payee once, through the loader and its grouping. Then, in the same
// run, the same requests as the service logged them sent bare through the
// HTTP client in the same shape (pages one after another, the batch, then
// the orders six at a time, each order's reads in a row), so the difference
// is the client's and the loader's own work. Bound: 2 ms per order.
#include "finance_bench_data.h"

#include "async_helpers.h"

#include "core/http/http_client.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/finance/controller/finance_fiscal_report_loader.h"

#include <QMap>
#include <QSet>

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using qv::bench::fbBenchService;
using qv::bench::fbMs;

qv::HttpRequest bareRequest(const qv::test::RecordedRequest &recorded) {
    qv::HttpRequest request =
        recorded.body.isEmpty()
            ? qv::SalesLocalDataSource::buildRequest(recorded.method, recorded.path)
            : qv::SalesLocalDataSource::buildRequest(
                  recorded.method, recorded.path,
                  qv::HttpBody::json(QJsonDocument::fromJson(recorded.body).object()));
    for (const auto &item : recorded.query.queryItems(QUrl::FullyDecoded)) {
        request.query.append({item.first, item.second});
    }
    return request;
}

// The requests of one order, one after another, as the loader chains them.
QCoro::Task<int> sendInRow(qv::HttpClient client, QList<qv::HttpRequest> requests) {
    int answered = 0;
    for (qv::HttpRequest &request : requests) {
        try {
            const qv::HttpResponse response = co_await client.fetch(std::move(request));
            answered += response.statusCode == 200 ? 1 : 0;
        } catch (...) {
        }
    }
    co_return answered;
}

// The logged requests in the gathering's shape: the pages and the batch one
// by one, then the orders' chains (each payee read with the first order of
// that payee) six at a time. Returns how many were answered 200.
QCoro::Task<int> sendBare(qv::HttpClient client, QList<qv::test::RecordedRequest> log,
                          QList<QJsonObject> pedidos) {
    int answered = 0;
    QMap<QString, QList<qv::HttpRequest>> porPedido;
    QMap<QString, qv::HttpRequest> porUsuario;
    for (const qv::test::RecordedRequest &r : std::as_const(log)) {
        if (r.path == qv::bench::kFbOrdersPath || r.path == qv::bench::kFbItemsBatchPath) {
            auto sending = sendInRow(client, {bareRequest(r)});
            answered += co_await std::move(sending);
        } else if (r.path.startsWith(QStringLiteral("/api/usuarios-pagamento/"))) {
            porUsuario.insert(r.path.section(QLatin1Char('/'), 3, 3), bareRequest(r));
        } else if (r.path.startsWith(QStringLiteral("/api/orders/"))) {
            porPedido[r.path.section(QLatin1Char('/'), 3, 3)].append(bareRequest(r));
        }
    }
    QList<QList<qv::HttpRequest>> chains;
    for (const QJsonObject &pedido : std::as_const(pedidos)) {
        QList<qv::HttpRequest> chain = porPedido.take(pedido.value(QStringLiteral("orderNumber")).toString());
        const QString usuario = QString::number(pedido.value(QStringLiteral("pagamento_id")).toInt());
        if (porUsuario.contains(usuario)) {
            chain.append(porUsuario.take(usuario));
        }
        chains.append(std::move(chain));
    }
    for (qsizetype inicio = 0; inicio < chains.size(); inicio += qv::FinanceFiscalReportLoader::kSimultaneos) {
        const qsizetype fim = std::min<qsizetype>(chains.size(), inicio + qv::FinanceFiscalReportLoader::kSimultaneos);
        std::vector<QCoro::Task<int>> lote;
        for (qsizetype i = inicio; i < fim; ++i) {
            lote.push_back(sendInRow(client, chains.at(i)));
        }
        for (auto &tarefa : lote) {
            answered += co_await std::move(tarefa);
        }
    }
    co_return answered;
}

struct Gathered {
    QList<qv::FinanceFiscalFornecedorGrupo> grupos;
    QList<QJsonObject> pedidos;
    bool ok = false;
};

Gathered gatherDay() {
    Gathered out;
    qv::FinanceFiscalReportLoader loader{qv::SalesLocalDataSource{}};
    const qv::FinanceFiscalCompras compras =
        qv::test::runTask(loader.comprasDoDia(qv::bench::fbBenchDay()), std::chrono::milliseconds(60'000));
    if (compras.falhou || compras.cortado || compras.pedidos.size() != qv::bench::kFbPurchases) {
        return out;
    }
    out.pedidos = compras.pedidos;
    out.grupos = qv::test::runTask(loader.montarGrupos(compras.pedidos), std::chrono::milliseconds(120'000));
    out.ok = out.grupos.size() == qv::bench::kFbPayees;
    return out;
}

void BM_FiscalReportGathering(benchmark::State &state) {
    qv::test::FakeService *service = fbBenchService();
    // A first gathering off the clock: connections opened, caches warm.
    if (!gatherDay().ok) {
        state.SkipWithError("the day's 2,000 purchases were not gathered into 600 payees");
        return;
    }
    double gatherMs = 0;
    double bareMs = 0;
    qsizetype requests = 0;
    int orders = 0;
    for (auto _ : state) {
        service->clearLog();
        QElapsedTimer timer;
        timer.start();
        const Gathered day = gatherDay();
        const double gathering = fbMs(timer);
        const QList<qv::test::RecordedRequest> log = service->requests();
        if (!day.ok) {
            state.SkipWithError("a gathering did not give the 600 payees");
            return;
        }
        qv::SalesLocalDataSource source;
        timer.restart();
        const int answered =
            qv::test::runTask(sendBare(source.client(), log, day.pedidos), std::chrono::milliseconds(120'000));
        const double bare = fbMs(timer);
        if (answered != log.size()) {
            state.SkipWithError("the bare requests were not all answered");
            return;
        }
        gatherMs += gathering;
        bareMs += bare;
        requests = log.size();
        orders = static_cast<int>(day.pedidos.size());
        state.SetIterationTime(gathering / 1000.0);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["gathering_ms"] = gatherMs / runs;
    state.counters["bare_ms"] = bareMs / runs;
    state.counters["requests"] = static_cast<double>(requests);
    state.counters["orders"] = orders;
    state.counters["local_ms_per_order"] = (gatherMs - bareMs) / runs / qv::bench::kFbPurchases;
    state.counters["local_ms_per_order_max"] = 2;
}
BENCHMARK(BM_FiscalReportGathering)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace
