#include "presentation/features/dashboard/controller/dashboard_summary_loader.h"

#include "core/clock/clock.h"
#include "core/errors/message_error.h"
#include "infrastructure/sales/sales_local_data_source_orders_analytics.h"

namespace qv {
namespace {

using FiguresReading = SalesLocalDataSource::OrdersFiguresReading;

// The reading's map; an unanswered read ends the load, named for the log.
QJsonObject dashboardRespondido(const FiguresReading &reading, const QString &qual) {
    if (!reading.answered) {
        throw MessageError(QStringLiteral("o serviço não respondeu ") + qual);
    }
    return reading.figures;
}

// The four reads of a period, sent together and each awaited to its end.
QCoro::Task<DashboardPeriodSummary> dashboardCarregarPeriodo(SalesLocalDataSource source, DashboardPeriod periodo,
                                                             QString nome) {
    const QString compra = QStringLiteral("purchase");
    const QString venda = QStringLiteral("sale");
    auto resumoCompras = source.fetchOrdersAppliedSummaryReading(periodo.inicio, periodo.fim, compra);
    auto quantidadesCompras = source.fetchOrderMaterialQuantitiesReading(periodo.inicio, periodo.fim, compra);
    auto resumoVendas = source.fetchOrdersAppliedSummaryReading(periodo.inicio, periodo.fim, venda);
    auto quantidadesVendas = source.fetchOrderMaterialQuantitiesReading(periodo.inicio, periodo.fim, venda);
    const FiguresReading rc = co_await std::move(resumoCompras);
    const FiguresReading qc = co_await std::move(quantidadesCompras);
    const FiguresReading rv = co_await std::move(resumoVendas);
    const FiguresReading qtv = co_await std::move(quantidadesVendas);
    co_return dashboardPeriodo(dashboardRespondido(rc, QStringLiteral("o resumo de compras de ") + nome),
                               dashboardRespondido(qc, QStringLiteral("as quantidades de compras de ") + nome),
                               dashboardRespondido(rv, QStringLiteral("o resumo de vendas de ") + nome),
                               dashboardRespondido(qtv, QStringLiteral("as quantidades de vendas de ") + nome));
}

QCoro::Task<DashboardBundle> dashboardCarregar(SalesLocalDataSource source) {
    const QDateTime agora = Clock::current().now();
    // Both periods start now; the month's four reads go out beside today's.
    auto hoje = dashboardCarregarPeriodo(source, dashboardPeriodoHoje(agora), QStringLiteral("hoje"));
    auto mes = dashboardCarregarPeriodo(source, dashboardPeriodoMes(agora), QStringLiteral("mês"));
    std::exception_ptr falha;
    DashboardBundle bundle;
    try {
        bundle.hoje = co_await std::move(hoje);
    } catch (...) {
        falha = std::current_exception();
    }
    // The month's reads are awaited even after a failure of today's, so no
    // task is left running without its waiter.
    try {
        bundle.mes = co_await std::move(mes);
    } catch (...) {
        if (!falha) {
            falha = std::current_exception();
        }
    }
    if (falha) {
        std::rethrow_exception(falha);
    }
    bundle.atualizadoEm = Clock::current().now();
    co_return bundle;
}

}  // namespace

QCoro::Task<DashboardBundle> DashboardSummaryLoader::carregar() const { return dashboardCarregar(m_source); }

}  // namespace qv
