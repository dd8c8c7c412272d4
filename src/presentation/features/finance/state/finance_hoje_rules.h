#pragma once

#include "domain/entities/employee_payment_entry.h"
#include "domain/entities/finance_client_entry.h"
#include "domain/entities/finance_snapshot.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace qv {

// The rules of the "Hoje" finance tab, apart from its widgets: where each of
// the day's figures comes from, how it is summed (in whole cents), and when
// the tab may load again. Colours are "#RRGGBB" texts; the view paints them.

struct FinanceHojeTexts {
    static inline const QString falhaCarregar = QStringLiteral("Não foi possível carregar os valores de hoje.");
    static inline const QString semReceitaPeriodo = QStringLiteral("Nenhuma receita no período");
    static inline const QString semDespesa = QStringLiteral("Nenhuma despesa registrada hoje.");
    static inline const QString semReceita = QStringLiteral("Nenhuma receita registrada hoje.");
    static inline const QString semDadosMes = QStringLiteral("Nenhum dado disponível para o período selecionado.");
    static inline const QString vendas = QStringLiteral("Vendas");
};

// Today from 00:00:00 to 23:59:59, local time.
struct FinanceHojePeriod {
    QDateTime start;
    QDateTime end;
};
FinanceHojePeriod financeHojePeriod(const QDateTime &now);

// A JSON value as a number: a number as it is; any other value read from its
// text with a point as the decimal separator; 0 when it does not read.
double financeToDouble(const QJsonValue &value);
// Reais as whole cents; 0 for values that are not finite.
qint64 financeCents(double reais);

// Whether the payment falls on a civil day from start's to end's (both
// included). Its day is the payment date, else the record's date, in local
// time; without either it is false.
bool pagamentoFuncionarioNoPeriodoCivil(const EmployeePaymentEntry &payment, const QDateTime &start,
                                        const QDateTime &end);
// The sum in cents of the payments inside the period.
qint64 financeEmployeePaymentsCents(const QList<EmployeePaymentEntry> &payments, const QDateTime &start,
                                    const QDateTime &end);
// The reads that cover the period: one per year, with the month when both
// ends lie in one month, else the whole year.
struct FinanceEmployeePaymentsRead {
    int year = 0;
    std::optional<int> month;
    bool operator==(const FinanceEmployeePaymentsRead &) const = default;
};
QList<FinanceEmployeePaymentsRead> financeEmployeePaymentsReads(const QDateTime &start, const QDateTime &end);

// Purchases and sales told apart from the day's orders by their "type" (case
// ignored): "purchase" or "comp" is a purchase, "sale" or "vend" a sale; a
// type naming both counts in both.
struct FinanceHojeOrderTotals {
    QList<QJsonObject> purchases;
    qint64 purchasesCents = 0;
    qint64 salesCents = 0;
    int salesCount = 0;
};
FinanceHojeOrderTotals financeHojeOrderTotals(const QList<QJsonObject> &orders);

using FinanceCentsBreakdown = QList<QPair<QString, qint64>>;

// What the tab shows. Amounts in cents.
struct FinanceHojeState {
    std::optional<FinanceHojePeriod> period;
    bool loading = false;
    qint64 revenueCents = 0;
    qint64 purchasesCount = 0;
    qint64 salesCount = 0;
    qint64 recoveredSalesCount = 0;
    QList<QJsonObject> comprasHoje;
    bool comprasHojeCarregadas = false;
    bool carregandoRelatorioFiscal = false;
    qint64 purchasesCents = 0;
    qint64 expensesCents = 0;
    qint64 employeesCents = 0;
    std::optional<qint64> suppliesCents;
    QList<FinanceTrendPoint> revenueTrend;
    FinanceCentsBreakdown revenueComposition;
    // The last load could not read the day's figures; those shown are older.
    std::optional<QString> error;
};

// The figures of a snapshot the service answered (never an estimated one).
// Supplies are the breakdown's "Suprimentos" (that exact key).
void financeHojeApplySnapshot(FinanceHojeState &state, const FinanceSnapshot &snapshot, qint64 employeesCents);
qint64 financeHojeSuppliesCents(const FinanceSnapshot &snapshot);
// The figures read from the day's orders; expenses, employee payments,
// supplies and trend keep what they were.
void financeHojeApplyOrders(FinanceHojeState &state, const FinanceHojeOrderTotals &totals);
// The composition of a snapshot: its revenue breakdown when it has one, else
// "Vendas" with the revenue total when above 0, else nothing.
FinanceCentsBreakdown financeHojeComposicao(const FinanceSnapshot &snapshot);

// The expense components, in this order: "purchases", "employees",
// "supplies" and "others" (the rest of the expenses total, never below 0).
FinanceCentsBreakdown financeExpenseComponents(const FinanceHojeState &state);
// What the expenses card shows: purchases + employees + supplies.
qint64 financeHojeShownExpensesCents(const FinanceHojeState &state);

// One line of a composition panel.
struct FinanceHojeLine {
    QString cor;
    QString rotulo;
    qint64 valorCents = 0;
    bool operator==(const FinanceHojeLine &) const = default;
};
// "Compras", "Pagamento aos Colaboradores" and "Suprimentos", each when above 0.
QList<FinanceHojeLine> financeHojeExpenseLines(const FinanceHojeState &state);
// The revenue items above 0, largest first (ties keep their order), each in
// its colour; "Vendas" with the revenue total when none is above 0.
QList<FinanceHojeLine> financeHojeRevenueItems(const FinanceHojeState &state);
qint64 financeLinesTotalCents(const QList<FinanceHojeLine> &lines);
QString financeCorComposicaoReceita(const QString &label, int position);

// The share as "80.0%"; "0.0%" when the total is not above 0.
QString financeShareText(qint64 amount, qint64 total);
// amount ÷ total from 0 to 1; 0 when the total is not above 0.
double financeShareFraction(qint64 amount, qint64 total);
QString financeSubtituloReceitas(qint64 recovered, qint64 sales);
QString financePeriodoTexto(const std::optional<FinanceHojePeriod> &period);
QString financeCentsText(qint64 cents);
// Below 720 px the KPI cards sit 10 apart, top-aligned; from 720 12 apart.
bool financeKpiRowNarrow(int width);
int financeKpiRowSpacing(int width);

// Throttle of the tab's loads: one at a time, and an unforced load is
// skipped within 45 s of the last one's end. Time comes from Clock::current().
class FinanceReloadThrottle {
public:
    static constexpr qint64 kIntervalMs = 45'000;
    // Whether a load may start now; when it may, it counts as running.
    bool begin(bool force);
    // The running load ended (its figures shown or not).
    void finish(bool completed);
    bool inFlight() const { return m_inFlight; }

private:
    bool m_inFlight = false;
    std::optional<qint64> m_completedAtMs;
};

// One row of "Receitas por mês".
struct FinanceMonthRow {
    QString label;     // "yyyy-MM" from the service or the entries
    QString title;     // "março 2025"; the label when it does not read
    qint64 totalCents = 0;
    int count = 0;
    bool operator==(const FinanceMonthRow &) const = default;
};
// The trend when it has points, else the sales entries summed by month;
// latest label first, each with its month's count of sales entries.
QList<FinanceMonthRow> financeMonthRows(const QList<FinanceTrendPoint> &trend,
                                        const QList<FinanceClientEntry> &entries);
QString financeMonthTitle(const QString &label);
QString financeMonthCountText(int count);

}  // namespace qv
