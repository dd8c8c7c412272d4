// Parsing one page of 300 orders, as the service sends it, into list rows.
// Time per iteration is time per page; bytes per second count the page's JSON.
#include "infrastructure/sales/order_page_parser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRowsPerPage = 300;

// A service row with the aliases and extras a real page carries.
QJsonObject serviceRow(int i) {
    const bool sale = i % 3 == 0;
    QJsonObject row{
        {"numero_pedido", 120000 + i},
        {"nome_cliente", QStringLiteral("Cliente %1 Reciclagem e Sucata Ltda").arg(i)},
        {"cliente_id", 4000 + i % 250},
        {"usuario", QStringLiteral("operador%1").arg(i % 7)},
        {"nome_completo", QStringLiteral("Operador Número %1").arg(i % 7)},
        {"tipo", sale ? QStringLiteral("venda") : QStringLiteral("compra")},
        {"codigo_autenticacao", QStringLiteral("QV%1X%2").arg(i * 7919 % 100000, 5, 10, QLatin1Char('0')).arg(i % 10)},
        {"total", i % 4 == 0 ? QJsonValue(QStringLiteral("%1,%2").arg(100 + i).arg(i % 100, 2, 10, QLatin1Char('0')))
                             : QJsonValue(1234.5 + i)},
        {"data_hora", i % 5 == 0 ? QStringLiteral("%1/03/2024 %2:15").arg(1 + i % 28, 2, 10, QLatin1Char('0')).arg(i % 24, 2, 10, QLatin1Char('0'))
                                 : QStringLiteral("2024-03-%1T%2:%3:07.123Z")
                                       .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                       .arg(i % 24, 2, 10, QLatin1Char('0'))
                                       .arg(i % 60, 2, 10, QLatin1Char('0'))},
        {"status_pagamento", i % 2 ? QStringLiteral("pago") : QStringLiteral("pendente")},
        {"financeiro_imutavel", i % 2 == 1},
        {"pagamento_id", i % 9 == 0 ? QJsonValue() : QJsonValue(300 + i % 40)},
        {"forma_pagamento", QStringLiteral("pix")},
        {"valor_pago", i % 2 ? 1234.5 + i : 0.0},
        {"peso_total", 850.25 + i},
        {"placa_veiculo", QStringLiteral("ABC%1D%2").arg(i % 10).arg(i % 100, 2, 10, QLatin1Char('0'))},
        {"observacao", QStringLiteral("Carga de sucata mista, conferida na balança de entrada")},
        {"itens_count", 1 + i % 6},
    };
    return row;
}

QByteArray pageBytes() {
    QJsonArray rows;
    for (int i = 0; i < kRowsPerPage; ++i) {
        rows.append(serviceRow(i));
    }
    const QJsonObject body{
        {"data", rows},
        {"page", 1},
        {"pageSize", kRowsPerPage},
        {"total_count", 4812},
        {"total_pages", 17},
        {"total_valor", "5.912.004,75"},
        {"total_quantidade", 1204332.5},
        {"total_sales", 2100400.0},
        {"total_purchases", 3811604.75},
        {"meta", QJsonObject{{"has_more", true}, {"last_id", "120299"}, {"last_ts", "2024-03-28T23:59:07"}}},
    };
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// The worker's part: the decoded body to rows.
void BM_ParseOrdersPage(benchmark::State &state) {
    const QByteArray bytes = pageBytes();
    const QJsonValue body = QJsonDocument::fromJson(bytes).object();
    for (auto _ : state) {
        qv::OrderPage page = qv::parseOrdersPage(body);
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.SetItemsProcessed(state.iterations() * kRowsPerPage);
    state.counters["page_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ParseOrdersPage)->Unit(benchmark::kMillisecond);

// The whole way from the bytes on the wire to rows.
void BM_DecodeAndParseOrdersPage(benchmark::State &state) {
    const QByteArray bytes = pageBytes();
    for (auto _ : state) {
        const QJsonValue body = QJsonDocument::fromJson(bytes).object();
        qv::OrderPage page = qv::parseOrdersPage(body);
        benchmark::DoNotOptimize(page);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.SetItemsProcessed(state.iterations() * kRowsPerPage);
}
BENCHMARK(BM_DecodeAndParseOrdersPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
