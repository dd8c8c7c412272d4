/*
 * Loads the day's figures from the best source that answers: the finance snapshot with the
 * employee payments added, or else totals computed from the day's orders. Failures are caught
 * where they happen and logged, and the result's source tells the caller which figures are filled.
 * That source starts as failed, so an early return needs no further marking. The cancel token is
 * looked at between reads and also handed to the snapshot and orders requests.
 */
#include "presentation/features/finance/controller/finance_hoje_loader.h"

#include "core/http/http_request.h"
#include "core/logging/logger.h"
#include "domain/entities/employee_payment_entry.h"
#include "domain/entities/order_page.h"
#include "infrastructure/sales/sales_local_data_source.h"

#include <exception>

using namespace Qt::StringLiterals;

namespace qv {

namespace {

// A null token means the load cannot be cancelled.
bool hojeLoadStopped(const std::shared_ptr<CancelToken> &stop) { return stop && stop->isCancelled(); }

}  // namespace

QCoro::Task<qint64> sumFinanceEmployeePayments(SalesLocalDataSource client, FinanceHojePeriod period,
                                               std::shared_ptr<CancelToken> stop) {
    qint64 sum = 0;
    try {
        for (const FinanceEmployeePaymentsRead &read : financeEmployeePaymentsReads(period.start, period.end)) {
            if (hojeLoadStopped(stop)) {
                co_return 0;
            }
            const QList<EmployeePaymentEntry> payments = co_await client.fetchEmployeePayments(read.year, read.month);
            // The read is by year and month, so the period's bounds are passed again to count just
            // the payments inside it.
            sum += financeEmployeePaymentsCents(payments, period.start, period.end);
        }
    } catch (...) {
        debugPrint(u"FinanceDashboard: pagamentos colaboradores falhou: "_s +
                   describeException(std::current_exception()));
        // A failure in a later month also discards what earlier months added: the result is the
        // full sum or 0, not a part of it.
        co_return 0;
    }
    co_return sum;
}

QCoro::Task<FinanceHojeLoad> loadFinanceHoje(SalesLocalDataSource client, FinanceHojePeriod period,
                                             std::shared_ptr<CancelToken> stop) {
    FinanceHojeLoad load;
    std::optional<FinanceSnapshot> snapshot;
    try {
        FinanceSnapshot read = co_await client.fetchFinanceSnapshot(period.start, period.end, 500, stop);
        // Figures the client made up from orders of any date are not today's.
        if (!read.estimated) {
            snapshot = std::move(read);
        }
    } catch (...) {
        debugPrint(u"FinanceDashboard: erro ao carregar snapshot: "_s + describeException(std::current_exception()));
    }
    // Even a snapshot that did arrive is dropped here, since the caller has stopped waiting for
    // it.
    if (hojeLoadStopped(stop)) {
        co_return load;
    }
    if (snapshot) {
        load.source = FinanceHojeLoad::Source::snapshot;
        load.snapshot = std::move(*snapshot);
        load.employeesCents = co_await sumFinanceEmployeePayments(client, period, stop);
        co_return load;
    }
    try {
        OrderPageQuery query;
        query.cancelToken = stop;
        const OrderPage page =
            co_await client.fetchRecentOrdersPage(200, period.start.date(), period.end.date(), std::move(query));
        if (page.failed) {
            debugPrint(u"FinanceDashboard: fallback erro ao carregar totais: pedidos do dia sem resposta"_s);
            co_return load;
        }
        // The source is set after the totals are computed, so an exception in between cannot leave
        // it claiming figures that were not filled.
        load.orders = financeHojeOrderTotals(page.orders.list());
        load.source = FinanceHojeLoad::Source::orders;
    } catch (...) {
        debugPrint(u"FinanceDashboard: fallback erro ao carregar totais: "_s +
                   describeException(std::current_exception()));
        load.source = FinanceHojeLoad::Source::failed;
    }
    co_return load;
}

}  // namespace qv
