#pragma once

#include "fake_service.h"

#include <QDate>
#include <QJsonObject>
#include <QList>

namespace qv::test {

// The yard's finance figures, as the finance service answers them:
//   GET /api/finance/snapshot?start=&end=  the totals of the days from `start`
//        to `end` ("yyyy-MM-dd HH:mm:ss"; the current year when absent; 400
//        "periodo_invalido" when unreadable or reversed): purchases, scrap
//        sales, recovered-product sales, their counts, the expenses with their
//        `expenseBreakdown` ("Compras de material", "Pagamento aos
//        Colaboradores", "Suprimentos", "Despesas operacionais") and the
//        `revenueBreakdown` ("Venda de sucata", "Produtos recuperados"), and
//        `revenueTrend`/`expenseTrend`: the six months up to the period's last
//        one, oldest first, labelled "yyyy-MM".
//   GET /api/finance/performance           15 materials with their stock, cost,
//        sale price, margin and profit, and the totals over them; one has
//        negative stock, one no cost and one a suspiciously low cost.
//   GET /api/finance/client-entries        the sales and purchases of the last
//        six months, newest first.
// Every day has its own figures, made from its date alone: a period's totals
// are the sum of its days, days after today count nothing, so two months
// differ and a month is the sum of its halves. Nothing here is written.
void seedYardFinance(FakeService &service);

// One day's figures in centavos, the sums the snapshot adds up.
struct YardFinanceDay {
    qint64 purchasesCents = 0;
    qint64 purchasesCount = 0;
    qint64 scrapSalesCents = 0;
    qint64 scrapSalesCount = 0;
    qint64 recoveredCents = 0;
    qint64 recoveredCount = 0;
    qint64 suppliesCents = 0;
    qint64 employeesCents = 0;
    qint64 operationalCents = 0;

    qint64 expensesCents() const { return purchasesCents + suppliesCents + employeesCents + operationalCents; }
    qint64 revenueCents() const { return scrapSalesCents + recoveredCents; }
};

// The yard's figures of the days from `from` to `to`, both included; nothing
// for the days after today.
YardFinanceDay yardFinanceOfDays(const QDate &from, const QDate &to);

}  // namespace qv::test
