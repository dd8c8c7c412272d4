#pragma once

#include "domain/entities/finance_snapshot.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/finance/state/finance_hoje_rules.h"

#include <qcoro/qcorotask.h>

#include <memory>

namespace qv {

class CancelToken;

// What one load of the "Hoje" tab read.
struct FinanceHojeLoad {
    enum class Source {
        snapshot,  // the service's figures of the day
        orders,    // no figures: read from the day's orders
        failed,    // neither could be read; the figures shown stay
    };
    Source source = Source::failed;
    FinanceSnapshot snapshot;
    qint64 employeesCents = 0;
    FinanceHojeOrderTotals orders;
};

// Reads the day's figures: the snapshot of the period and the employee
// payments inside it. A snapshot the client made up (estimated) or one that
// could not be asked for is no snapshot: the day's orders (one page of up to
// 200) are read instead. A page that failed ends as Source::failed. Never
// throws; failures are written to the debug log. The load keeps its own copy
// of the client: the session's client may go (a logout, a unit switch) while
// the answers are on their way. Once `stop` is cancelled (the tab is gone) no
// further read is sent and the load ends as Source::failed.
QCoro::Task<FinanceHojeLoad> loadFinanceHoje(SalesLocalDataSource client, FinanceHojePeriod period,
                                             std::shared_ptr<CancelToken> stop = {});

// The payments of the period in cents (0 when they cannot be read, or once
// `stop` is cancelled).
QCoro::Task<qint64> sumFinanceEmployeePayments(SalesLocalDataSource client, FinanceHojePeriod period,
                                               std::shared_ptr<CancelToken> stop = {});

}  // namespace qv
