/*
 * Turns a finance snapshot or the day's order records into the figures, lines and texts of a tab,
 * with amounts added up as whole cents. Two alternative paths fill FinanceHojeState:
 * financeHojeApplySnapshot takes over a snapshot's figures, while financeHojeApplyOrders takes the
 * totals made by financeHojeOrderTotals and overwrites only what orders can tell. The expense and
 * revenue functions then read that state without changing it. FinanceReloadThrottle keeps its own
 * state: a begin that returns true must be followed by finish, or later calls to begin are
 * refused. The month rows are built apart from all this, from trend points and client entries.
 */
#include "presentation/features/finance/state/finance_hoje_rules.h"

#include "core/clock/clock.h"
#include "core/utils/money_cents.h"
#include "core/utils/number_text.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace qv {

FinanceHojePeriod financeHojePeriod(const QDateTime &now) {
    // The conversion comes before the date is taken, so the day is the local one: 01:00 UTC seen
    // from UTC-3 belongs to the day before.
    const QDate today = now.toLocalTime().date();
    return {QDateTime(today, QTime(0, 0, 0)), QDateTime(today, QTime(23, 59, 59))};
}

double financeToDouble(const QJsonValue &value) {
    if (value.isDouble()) {
        return value.toDouble();
    }
    QString text;
    if (value.isString()) {
        text = value.toString();
    } else if (value.isBool()) {
        text = value.toBool() ? u"true"_s : u"false"_s;
    }
    // Null, arrays and objects leave the text empty and booleans become words, so none of them
    // parse and all end as 0.
    bool ok = false;
    const double read = QLocale::c().toDouble(text.trimmed(), &ok);
    // The C locale also reads "inf" and "nan" as valid numbers; the finite test turns those into 0
    // before they can reach a sum.
    return ok && std::isfinite(read) ? read : 0.0;
}

// An amount that cannot be converted counts as 0, so it adds nothing to a total instead of voiding
// it.
qint64 financeCents(double reais) { return moneyCents(reais).value_or(0); }

bool pagamentoFuncionarioNoPeriodoCivil(const EmployeePaymentEntry &payment, const QDateTime &start,
                                        const QDateTime &end) {
    // The record's own date stands in only when the payment date is absent; one that is present
    // but invalid is not replaced, and the payment falls outside the period.
    const std::optional<QDateTime> when = payment.paymentDate ? payment.paymentDate : payment.date;
    if (!when || !when->isValid() || !start.isValid() || !end.isValid()) {
        return false;
    }
    const QDate day = when->toLocalTime().date();
    // Only days are compared, so the hours of start and end do not matter: a payment half a second
    // after 23:59:59 still counts on the last day. A period whose end day precedes its start day
    // matches nothing.
    return day >= start.toLocalTime().date() && day <= end.toLocalTime().date();
}

qint64 financeEmployeePaymentsCents(const QList<EmployeePaymentEntry> &payments, const QDateTime &start,
                                    const QDateTime &end) {
    qint64 sum = 0;
    for (const EmployeePaymentEntry &payment : payments) {
        if (pagamentoFuncionarioNoPeriodoCivil(payment, start, end)) {
            sum += payment.valueCents;
        }
    }
    return sum;
}

QList<FinanceEmployeePaymentsRead> financeEmployeePaymentsReads(const QDateTime &start, const QDateTime &end) {
    QList<FinanceEmployeePaymentsRead> reads;
    if (!start.isValid() || !end.isValid()) {
        return reads;
    }
    const QDate from = start.date();
    const QDate to = end.date();
    // From 1 to 31 March 2025 gives one read, {2025, 3}; from 20 December 2025 to 10 January 2026
    // gives {2025, none} and {2026, none}. The reads can therefore cover more than the period, and
    // the payments still have to pass through financeEmployeePaymentsCents to be cut to it.
    const bool oneMonth = from.year() == to.year() && from.month() == to.month();
    for (int year = from.year(); year <= to.year(); ++year) {
        reads.append({year, oneMonth ? std::optional<int>(from.month()) : std::nullopt});
    }
    return reads;
}

FinanceHojeOrderTotals financeHojeOrderTotals(const QList<QJsonObject> &orders) {
    FinanceHojeOrderTotals totals;
    for (const QJsonObject &order : orders) {
        // A missing type becomes an empty text, which matches neither kind, so the order is left
        // out of both totals.
        const QString type = order.value("type"_L1).toVariant().toString().toLower();
        const qint64 cents = financeCents(financeToDouble(order.value("total"_L1)));
        if (type.contains("purchase"_L1) || type.contains("comp"_L1)) {
            totals.purchases.append(order);
            totals.purchasesCents += cents;
        }
        if (type.contains("sale"_L1) || type.contains("vend"_L1)) {
            ++totals.salesCount;
            totals.salesCents += cents;
        }
    }
    return totals;
}

qint64 financeHojeSuppliesCents(const FinanceSnapshot &snapshot) {
    return financeCents(financeBreakdownValue(snapshot.expenseBreakdown, u"Suprimentos"_s));
}

FinanceCentsBreakdown financeHojeComposicao(const FinanceSnapshot &snapshot) {
    FinanceCentsBreakdown composition;
    // A breakdown is taken whole, entries of zero or less included; financeHojeRevenueItems drops
    // those when it builds the lines.
    if (!snapshot.revenueBreakdown.isEmpty()) {
        for (const auto &entry : snapshot.revenueBreakdown) {
            composition.append({entry.first, financeCents(entry.second)});
        }
        return composition;
    }
    const qint64 revenue = financeCents(snapshot.totalRevenue);
    if (revenue > 0) {
        composition.append({FinanceHojeTexts::vendas, revenue});
    }
    return composition;
}

void financeHojeApplySnapshot(FinanceHojeState &state, const FinanceSnapshot &snapshot, qint64 employeesCents) {
    state.purchasesCents = financeCents(snapshot.totalPurchases);
    state.expensesCents = financeCents(snapshot.totalExpenses);
    state.revenueCents = financeCents(snapshot.totalRevenue);
    state.purchasesCount = snapshot.purchasesCount;
    state.salesCount = snapshot.salesCount;
    state.recoveredSalesCount = snapshot.recuperadosSalesCount;
    state.comprasHoje.clear();
    // The snapshot path supplies a purchase count but no order records. The flag tells this unread
    // list from one that was read and found empty, and clearing the list keeps orders of an
    // earlier load from standing beside the new count.
    state.comprasHojeCarregadas = false;
    state.revenueTrend = snapshot.revenueTrend;
    state.suppliesCents = financeHojeSuppliesCents(snapshot);
    state.employeesCents = employeesCents;
    state.revenueComposition = financeHojeComposicao(snapshot);
    state.error.reset();
}

void financeHojeApplyOrders(FinanceHojeState &state, const FinanceHojeOrderTotals &totals) {
    state.revenueCents = totals.salesCents;
    state.purchasesCents = totals.purchasesCents;
    state.purchasesCount = totals.purchases.size();
    state.salesCount = totals.salesCount;
    // The order totals do not tell recovered sales apart, so the count goes to 0 rather than
    // keeping a snapshot's older number next to the new sales.
    state.recoveredSalesCount = 0;
    state.comprasHoje = totals.purchases;
    state.comprasHojeCarregadas = true;
    // Rebuilt from the sales total alone, so that the composition agrees with the revenue set
    // above and no entry of an earlier snapshot survives.
    state.revenueComposition.clear();
    if (totals.salesCents > 0) {
        state.revenueComposition.append({FinanceHojeTexts::vendas, totals.salesCents});
    }
    state.error.reset();
}

FinanceCentsBreakdown financeExpenseComponents(const FinanceHojeState &state) {
    const qint64 supplies = state.suppliesCents.value_or(0);
    // Expenses of 100000 with purchases 60000, supplies 10000 and employees 20000 leave 10000.
    // With employees at 40000 the rest would be -10000 and becomes 0. The rest can go negative
    // because financeHojeApplyOrders renews the purchases but not the expenses total, so the
    // components may add up to more than that total.
    const qint64 others = std::max<qint64>(0, state.expensesCents - state.purchasesCents - supplies - state.employeesCents);
    return {{u"purchases"_s, state.purchasesCents},
            {u"employees"_s, state.employeesCents},
            {u"supplies"_s, supplies},
            {u"others"_s, others}};
}

qint64 financeHojeShownExpensesCents(const FinanceHojeState &state) {
    // Leaves out the "others" component, so the sum equals that of the lines from
    // financeHojeExpenseLines as long as no component is negative.
    return state.purchasesCents + state.employeesCents + state.suppliesCents.value_or(0);
}

QList<FinanceHojeLine> financeHojeExpenseLines(const FinanceHojeState &state) {
    QList<FinanceHojeLine> lines;
    const FinanceHojeLine all[] = {
        {u"#FF9800"_s, u"Compras"_s, state.purchasesCents},
        {u"#2196F3"_s, u"Pagamento aos Colaboradores"_s, state.employeesCents},
        {u"#9C27B0"_s, u"Suprimentos"_s, state.suppliesCents.value_or(0)},
    };
    for (const FinanceHojeLine &line : all) {
        if (line.valorCents > 0) {
            lines.append(line);
        }
    }
    return lines;
}

QString financeCorComposicaoReceita(const QString &label, int position) {
    const QString lower = label.toLower();
    // Tested before the sale words, so a label holding both, such as "Venda de recuperados", gets
    // this colour.
    if (lower.contains("recuperado"_L1)) {
        return u"#00897B"_s;
    }
    if (lower.contains("sucata"_L1) || lower.contains("venda"_L1)) {
        return u"#4FACFE"_s;
    }
    static const QString cycle[] = {u"#4FACFE"_s, u"#00897B"_s, u"#667EEA"_s, u"#38F9D7"_s, u"#FFB347"_s};
    // The remainder keeps the sign of the position in C++, so 5 is added and the remainder taken
    // again: -1 gives -1, then 4, a valid index.
    return cycle[((position % 5) + 5) % 5];
}

QList<FinanceHojeLine> financeHojeRevenueItems(const FinanceHojeState &state) {
    QList<FinanceHojeLine> items;
    for (const auto &entry : state.revenueComposition) {
        if (entry.second > 0) {
            items.append({QString(), entry.first, entry.second});
        }
    }
    // Checked after the filter, so it also covers a composition whose entries are all zero or
    // less.
    if (items.isEmpty() && state.revenueCents > 0) {
        items.append({QString(), FinanceHojeTexts::vendas, state.revenueCents});
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const FinanceHojeLine &a, const FinanceHojeLine &b) { return a.valorCents > b.valorCents; });
    // Colours are given after sorting because the position picks the colour of labels without a
    // known word; doing it earlier would tie them to the unsorted order.
    for (int i = 0; i < items.size(); ++i) {
        items[i].cor = financeCorComposicaoReceita(items[i].rotulo, i);
    }
    return items;
}

qint64 financeLinesTotalCents(const QList<FinanceHojeLine> &lines) {
    qint64 total = 0;
    for (const FinanceHojeLine &line : lines) {
        total += line.valorCents;
    }
    return total;
}

double financeShareFraction(qint64 amount, qint64 total) {
    if (total <= 0) {
        return 0;
    }
    return std::clamp(static_cast<double>(amount) / static_cast<double>(total), 0.0, 1.0);
}

QString financeShareText(qint64 amount, qint64 total) {
    // Not clamped, unlike financeShareFraction: 150 of 100 gives a share of 150 percent here and a
    // fraction of 1 there.
    const double share = total > 0 ? static_cast<double>(amount) / static_cast<double>(total) * 100.0 : 0.0;
    return quantityText(share, 1) + u'%';
}

QString financeSubtituloReceitas(qint64 recovered, qint64 sales) {
    if (recovered < 1 && sales < 1) {
        return FinanceHojeTexts::semReceitaPeriodo;
    }
    QStringList parts;
    if (sales > 0) {
        parts.append(QString::number(sales) + u" sucata"_s);
    }
    if (recovered > 0) {
        parts.append(QString::number(recovered) + u" recuperados"_s);
    }
    return parts.join(u" · "_s);
}

QString financePeriodoTexto(const std::optional<FinanceHojePeriod> &period) {
    if (!period) {
        return u"Período: Hoje"_s;
    }
    return u"Período: "_s + period->start.toString(u"dd/MM/yyyy"_s) + u" - "_s +
           period->end.toString(u"dd/MM/yyyy"_s);
}

QString financeCentsText(qint64 cents) { return brlCurrencyText(static_cast<double>(cents) / 100.0); }

bool financeKpiRowNarrow(int width) { return width < 720; }
int financeKpiRowSpacing(int width) { return financeKpiRowNarrow(width) ? 10 : 12; }

bool FinanceReloadThrottle::begin(bool force) {
    if (m_inFlight) {
        return false;
    }
    // Forcing skips this interval but not the running-load test above. With a load completed at
    // 100000 ms, an unforced call is refused at 144999 and accepted at 145000. Before any
    // completed load there is nothing to wait for. The monotonic clock keeps changes of the system
    // time from stretching or shortening the wait.
    if (!force && m_completedAtMs && Clock::current().monotonicMs() - *m_completedAtMs < kIntervalMs) {
        return false;
    }
    m_inFlight = true;
    return true;
}

void FinanceReloadThrottle::finish(bool completed) {
    m_inFlight = false;
    // A load that did not complete leaves the earlier time as it was, so it starts no new waiting
    // interval and a retry is not held back by it.
    if (completed) {
        m_completedAtMs = Clock::current().monotonicMs();
    }
}

QString financeMonthTitle(const QString &label) {
    const QStringList parts = label.split(u'-');
    if (parts.size() < 2) {
        return label;
    }
    bool yearOk = false;
    bool monthOk = false;
    int year = parts.at(0).trimmed().toInt(&yearOk);
    int month = parts.at(1).trimmed().toInt(&monthOk);
    // There is no year 0 in QDate, so an unreadable year makes the date invalid and the label is
    // returned as it came. An unreadable month becomes January instead, while a number out of
    // range such as "2025-13" also returns the label.
    if (!yearOk) {
        year = 0;
    }
    if (!monthOk) {
        month = 1;
    }
    const QDate first(year, month, 1);
    if (!first.isValid()) {
        return label;
    }
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(first, u"MMMM yyyy"_s);
}

QString financeMonthCountText(int count) { return QString::number(count) + u" vendas"_s; }

QList<FinanceMonthRow> financeMonthRows(const QList<FinanceTrendPoint> &trend,
                                        const QList<FinanceClientEntry> &entries) {
    QStringList order;
    QHash<QString, int> counts;
    QHash<QString, qint64> sums;
    // The entries are counted even when the trend supplies the rows, since the counts of the final
    // loop come from here.
    for (const FinanceClientEntry &entry : entries) {
        if (!entry.transactionDate || !entry.transactionDate->isValid()) {
            continue;
        }
        const QString type = entry.type.toLower();
        if (!type.contains("vend"_L1) && !type.contains("sale"_L1)) {
            continue;
        }
        const QString key = entry.transactionDate->toString(u"yyyy-MM"_s);
        if (!counts.contains(key)) {
            order.append(key);
        }
        counts[key] += 1;
        sums[key] += financeCents(entry.total);
    }
    QList<FinanceMonthRow> rows;
    if (!trend.isEmpty()) {
        for (const FinanceTrendPoint &point : trend) {
            rows.append({point.label, QString(), financeCents(point.total), 0});
        }
    } else {
        for (const QString &key : order) {
            rows.append({key, QString(), sums.value(key), 0});
        }
    }
    // Comparing labels as text gives date order because year and month are zero-padded: "2025-10"
    // sorts before "2025-09" here, latest first.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const FinanceMonthRow &a, const FinanceMonthRow &b) { return a.label > b.label; });
    for (FinanceMonthRow &row : rows) {
        row.title = financeMonthTitle(row.label);
        // The count is found by exact label, so a trend label not written as "yyyy-MM", or a month
        // without sales entries, shows 0.
        row.count = counts.value(row.label);
    }
    return rows;
}

}  // namespace qv
