/*
 * Loads a month's summary by starting the snapshot and the purchase reads of two spans together,
 * then awaiting them one by one. Failures are held back until the last read has ended, and then
 * the first one met is thrown. The breakdowns of expenses and income are derived last, from a
 * snapshot already known not to be an estimate.
 */
#include "presentation/features/finance/controller/finance_resumo_loader.h"

#include "core/errors/message_error.h"
#include "infrastructure/sales/sales_local_data_source_orders_analytics.h"

#include <exception>

namespace qv {
namespace {

using FiguresReading = SalesLocalDataSource::OrdersFiguresReading;

// Turns an unanswered read into an exception naming it, because its figures would otherwise pass
// on as if the service had sent them.
QJsonObject financeResumoRespondido(const FiguresReading &reading, const QString &qual) {
    if (!reading.answered) {
        throw MessageError(QStringLiteral("o serviço não respondeu ") + qual);
    }
    return reading.figures;
}

// The purchases of one span: its two reads sent together.
QCoro::Task<FinanceResumoCompras> financeResumoComprasPeriodo(SalesLocalDataSource source, QDateTime inicio,
                                                         QDateTime fim, QString nome) {
    const QString compra = QStringLiteral("purchase");
    auto quantidades = source.fetchOrderMaterialQuantitiesReading(inicio, fim, compra);
    auto resumo = source.fetchOrdersAppliedSummaryReading(inicio, fim, compra);
    // Both reads are awaited before either is checked, so an unanswered first one is reported only
    // after the second has ended.
    const FiguresReading q = co_await std::move(quantidades);
    const FiguresReading r = co_await std::move(resumo);
    co_return financeResumoCompras(financeResumoRespondido(q, QStringLiteral("as quantidades de ") + nome),
                                   financeResumoRespondido(r, QStringLiteral("o resumo aplicado de ") + nome));
}

}  // namespace

QCoro::Task<FinanceResumoDados> carregarFinanceResumo(SalesLocalDataSource source, FinanceResumoPeriodos periodos,
                                                      std::shared_ptr<CancelToken> stop) {
    // Only the snapshot receives the token; the span reads run on after a cancel.
    auto snapshot = source.fetchFinanceSnapshot(periodos.inicioMes, periodos.fimMes, 2000, std::move(stop));
    // The current span ends at its comparison end, not at the month's end as the snapshot does.
    auto atual = financeResumoComprasPeriodo(source, periodos.inicioMes, periodos.fimComparativoAtual,
                                        QStringLiteral("compras do mês"));
    auto anterior = financeResumoComprasPeriodo(source, periodos.inicioMesAnterior, periodos.fimComparativoAnterior,
                                           QStringLiteral("compras do mês anterior"));
    FinanceResumoDados dados;
    std::exception_ptr falha;
    // Every read is awaited even after a failure, so none is left running
    // without its waiter.
    try {
        dados.snapshot = co_await std::move(snapshot);
    } catch (...) {
        falha = std::current_exception();
    }
    try {
        dados.comprasAtual = co_await std::move(atual);
    } catch (...) {
        // Keeps the first failure in the order of awaiting, which need not be the first in time:
        // if the snapshot and this span both fail, the snapshot's error is thrown.
        if (!falha) {
            falha = std::current_exception();
        }
    }
    try {
        dados.comprasAnterior = co_await std::move(anterior);
    } catch (...) {
        if (!falha) {
            falha = std::current_exception();
        }
    }
    if (falha) {
        std::rethrow_exception(falha);
    }
    if (dados.snapshot.estimated) {
        throw MessageError(QStringLiteral("o resumo do mês não foi respondido (totais estimados)"));
    }
    dados.composicaoDespesas = financeResumoComposicaoDespesas(dados.snapshot);
    dados.composicaoReceitas = financeResumoComposicaoReceitas(dados.snapshot);
    co_return dados;
}

}  // namespace qv
