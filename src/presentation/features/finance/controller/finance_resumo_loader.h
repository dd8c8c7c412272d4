#pragma once

#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/finance/state/finance_resumo_rules.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace qv {

class CancelToken;

// Everything one month of the summary shows.
struct FinanceResumoDados {
    FinanceSnapshot snapshot;
    FinanceResumoCompras comprasAtual;
    FinanceResumoCompras comprasAnterior;
    FinanceBreakdown composicaoDespesas;
    FinanceBreakdown composicaoReceitas;
};

// Reads one month: the month's snapshot (limit 2000) and, for the current and
// the previous span, the purchases' material quantities and applied summary,
// the five reads sent at once and each awaited to its end.
//
// Fails (throws) when the snapshot is an estimate made up from the latest
// orders or when one of the span reads was not answered: neither is the
// month's figures, and zeros must not read as an empty month. Once `stop` is
// cancelled the snapshot sends nothing more (its follow-up stock read) and
// the load fails.
QCoro::Task<FinanceResumoDados> carregarFinanceResumo(SalesLocalDataSource source, FinanceResumoPeriodos periodos,
                                                      std::shared_ptr<CancelToken> stop = {});

}  // namespace qv
