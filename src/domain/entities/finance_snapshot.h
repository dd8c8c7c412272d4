#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace qv {

// One point of a finance trend.
struct FinanceTrendPoint {
    QString label;  // trimmed, never empty when it comes from the service
    double total = 0;

    bool operator==(const FinanceTrendPoint &other) const = default;
};

// Amounts by label (category or source), in the order they were given.
using FinanceBreakdown = QList<QPair<QString, double>>;

// The amount of a label in a breakdown; 0 when the label is not there.
inline double financeBreakdownValue(const FinanceBreakdown &breakdown, const QString &label) {
    for (const auto &entry : breakdown) {
        if (entry.first == label) {
            return entry.second;
        }
    }
    return 0;
}

// The finance totals of one period. The default value is the zero snapshot:
// every amount and count 0, no breakdown and no trend.
struct FinanceSnapshot {
    double totalPurchases = 0;
    double totalSales = 0;
    qint64 orderCount = 0;
    double totalExpenses = 0;
    double totalRevenue = 0;
    double cashBalance = 0;
    double projectedRevenue = 0;
    double totalRecuperadosSales = 0;
    FinanceBreakdown expenseBreakdown;
    FinanceBreakdown revenueBreakdown;
    QList<FinanceTrendPoint> expenseTrend;
    QList<FinanceTrendPoint> revenueTrend;
    qint64 purchasesCount = 0;
    qint64 salesCount = 0;
    qint64 recuperadosSalesCount = 0;
    // Not the service's figures: made up from the latest orders because the
    // service could not give them (or nothing could be had at all). Screens
    // show such totals as estimated.
    bool estimated = false;

    bool operator==(const FinanceSnapshot &other) const = default;
};

}  // namespace qv
