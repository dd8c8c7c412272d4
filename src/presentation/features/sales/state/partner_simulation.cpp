/*
 * Computes how the profit of a partner deal divides, and edits its expense list by taking a list
 * and returning the changed one. computePartnerSimulation turns lines, share and expenses into
 * totals, which then feed the effective cost of each line and the payload sent with the order.
 * Those later steps do not recompute the totals, so they need the ones made from the same lines
 * and expenses. The share travels as a fraction, 0.4 for 40%, and becomes a percentage in texts
 * and in one payload figure.
 */
#include "presentation/features/sales/state/partner_simulation.h"

#include "core/utils/number_text.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>

namespace qv {

using namespace Qt::StringLiterals;

const QStringList &partnerExpenseTypes() {
    // Built on the first call and kept, so the returned reference stays valid afterwards.
    static const QStringList types{u"Combustível"_s, u"Refeição"_s, u"Manutenção"_s, u"Pedágio"_s,
                                   u"Hotel"_s,       u"Frete"_s,    u"Outros"_s};
    return types;
}

QString newPartnerExpenseId() {
    static qint64 last = 0;
    qint64 now = QDateTime::currentMSecsSinceEpoch() * 1000;
    // Two expenses made in the same millisecond still get their own ids.
    if (now <= last) {
        // This also covers a clock that was set back: ids keep rising by one from the last one
        // given until the clock passes it.
        now = last + 1;
    }
    last = now;
    return QString::number(now);
}

QList<PartnerExpenseEntry> withPartnerExpense(QList<PartnerExpenseEntry> expenses, const PartnerExpenseEntry &entry) {
    // The list came in by value, so writing through this reference leaves the caller's list as it
    // was.
    for (PartnerExpenseEntry &existing : expenses) {
        if (existing.id == entry.id) {
            existing = entry;
            return expenses;
        }
    }
    expenses.append(entry);
    return expenses;
}

QList<PartnerExpenseEntry> withoutPartnerExpense(QList<PartnerExpenseEntry> expenses, const QString &id) {
    expenses.removeIf([&id](const PartnerExpenseEntry &expense) { return expense.id == id; });
    return expenses;
}

double partnerLineGrossProfit(const PartnerLine &line) {
    return line.quantity * line.saleUnitPrice - line.quantity * line.purchaseUnitPrice;
}

PartnerSimulationTotals computePartnerSimulation(const QList<PartnerLine> &lines, double share,
                                                 const QList<PartnerExpenseEntry> &expenses) {
    PartnerSimulationTotals totals;
    for (const PartnerLine &line : lines) {
        totals.purchaseTotal += line.quantity * line.purchaseUnitPrice;
        totals.saleTotal += line.quantity * line.saleUnitPrice;
    }
    for (const PartnerExpenseEntry &expense : expenses) {
        totals.expensesTotal += expense.amount;
    }
    totals.grossProfit = totals.saleTotal - totals.purchaseTotal;
    totals.netProfit = totals.saleTotal - totals.purchaseTotal - totals.expensesTotal;
    // A loss stays with the company: with a share of 0.4, a net profit of 200 gives 80 and 120,
    // while a net of -100 gives 0 and -100.
    totals.partnerShareAmount = totals.netProfit > 0 ? share * totals.netProfit : 0;
    totals.companyShareAmount = totals.netProfit - totals.partnerShareAmount;
    totals.effectiveCostTotal = totals.purchaseTotal + totals.expensesTotal + totals.partnerShareAmount;
    return totals;
}

QList<double> partnerLineEffectiveCosts(const QList<PartnerLine> &lines, const PartnerSimulationTotals &totals) {
    double gross = 0;
    for (const PartnerLine &line : lines) {
        gross += partnerLineGrossProfit(line);
    }
    const double spread = totals.expensesTotal + totals.partnerShareAmount;
    QList<double> costs;
    costs.reserve(lines.size());
    for (const PartnerLine &line : lines) {
        const double cost = line.quantity * line.purchaseUnitPrice;
        // With a spread of 30 and gross profits of 200 and 100, the lines take 20 and 10 on top of
        // their purchase cost. A line sold at a loss has a negative part, which lowers its cost.
        // The test on gross also prevents a division by zero; in that case the spread is not
        // carried by the lines.
        costs.append(gross > 0 ? cost + (partnerLineGrossProfit(line) / gross) * spread : cost);
    }
    return costs;
}

QJsonObject partnerExpenseJson(const PartnerExpenseEntry &expense) {
    return QJsonObject{{u"type"_s, expense.type}, {u"description"_s, expense.description}, {u"amount"_s, expense.amount}};
}

QList<QJsonObject> partnerExpensesJson(const QList<PartnerExpenseEntry> &expenses) {
    QList<QJsonObject> list;
    list.reserve(expenses.size());
    for (const PartnerExpenseEntry &expense : expenses) {
        list.append(partnerExpenseJson(expense));
    }
    return list;
}

QJsonObject partnerSimulationPayload(double share, const PartnerSimulationTotals &totals,
                                     const QList<PartnerExpenseEntry> &expenses) {
    QJsonArray list;
    for (const PartnerExpenseEntry &expense : expenses) {
        list.append(partnerExpenseJson(expense));
    }
    // A JSON object has no order of its own (Qt writes the keys sorted):
    // the service reads the figures by name.
    QJsonObject division{{u"shareFraction"_s, share},
                         {u"sharePercent"_s, share * 100},
                         {u"purchaseTotal"_s, totals.purchaseTotal},
                         {u"saleTotal"_s, totals.saleTotal},
                         {u"grossProfit"_s, totals.grossProfit},
                         {u"expensesTotal"_s, totals.expensesTotal},
                         {u"netProfit"_s, totals.netProfit},
                         {u"partnerShareAmount"_s, totals.partnerShareAmount},
                         {u"companyShareAmount"_s, totals.companyShareAmount},
                         {u"effectiveCostTotal"_s, totals.effectiveCostTotal}};
    return QJsonObject{{u"expenses"_s, list}, {u"division"_s, division}};
}

QString partnerSharePercentText(double share) { return quantityText(share * 100, 1); }

std::optional<double> partnerShareFromPercentText(const QString &text) {
    // Negative numbers are let through the reader so that the clamp below turns them into 0
    // instead of the text being refused.
    const TypedNumber percent = readTypedNumber(text, TypedNumberRule{.decimals = 4, .negativeAllowed = true});
    if (!percent.ok()) {
        return std::nullopt;
    }
    return std::clamp(*percent.value() / 100.0, 0.0, 1.0);
}

std::optional<QString> partnerExpenseError(const QString &description, double amount) {
    // Written as a negated comparison so that NaN is refused along with zero and negative amounts.
    if (description.trimmed().isEmpty() || !(amount > 0)) {
        return kPartnerExpenseInvalid;
    }
    return std::nullopt;
}

}  // namespace qv
