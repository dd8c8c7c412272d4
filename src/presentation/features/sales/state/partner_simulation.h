#pragma once
// The money of a partner operation: what the lines cost and sell for, the
// deal's expenses, and how the profit divides between the partner and the
// company. Pure values and functions; nothing here is rounded (only the
// screens format the figures).

#include "domain/entities/sale_line.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv {

// One expense of the deal (fuel, meals, freight...). The id is the creation
// time in microseconds since 1970 and stays when the expense is edited.
struct PartnerExpenseEntry {
    QString id;
    QString type;
    QString description;
    double amount = 0;

    bool operator==(const PartnerExpenseEntry &other) const = default;
};

// The types an expense can take, in the order the dialog lists them.
const QStringList &partnerExpenseTypes();
// A new expense id from the current time.
QString newPartnerExpenseId();
// The expenses with entry in place: the one with the same id is replaced
// where it stands; without one, entry goes to the end.
QList<PartnerExpenseEntry> withPartnerExpense(QList<PartnerExpenseEntry> expenses, const PartnerExpenseEntry &entry);
// The expenses without every one of that id.
QList<PartnerExpenseEntry> withoutPartnerExpense(QList<PartnerExpenseEntry> expenses, const QString &id);

// The figures of the simulation.
struct PartnerSimulationTotals {
    double purchaseTotal = 0;
    double saleTotal = 0;
    double grossProfit = 0;
    double expensesTotal = 0;
    double netProfit = 0;
    double partnerShareAmount = 0;  // share × net profit, 0 when there is no net profit
    double companyShareAmount = 0;  // net profit − partner amount (negative on a loss)
    double effectiveCostTotal = 0;  // purchases + expenses + partner amount

    bool operator==(const PartnerSimulationTotals &other) const = default;
};

PartnerSimulationTotals computePartnerSimulation(const QList<PartnerLine> &lines, double share,
                                                 const QList<PartnerExpenseEntry> &expenses);

// What one line sells for minus what it cost.
double partnerLineGrossProfit(const PartnerLine &line);

// What each line ends up costing: its purchase cost plus its part of the
// expenses and of the partner amount, divided in proportion to the lines'
// gross profits; with no positive gross profit overall, the purchase cost
// alone. One value per line, in order.
QList<double> partnerLineEffectiveCosts(const QList<PartnerLine> &lines, const PartnerSimulationTotals &totals);

// The expense as the service takes it: {"type", "description", "amount"}.
QJsonObject partnerExpenseJson(const PartnerExpenseEntry &expense);
QList<QJsonObject> partnerExpensesJson(const QList<PartnerExpenseEntry> &expenses);
// {"expenses": [...], "division": {ten figures}} sent with the order.
QJsonObject partnerSimulationPayload(double share, const PartnerSimulationTotals &totals,
                                     const QList<PartnerExpenseEntry> &expenses);

// The share as a percentage with one decimal and the decimal comma: "40,0",
// "12,5".
QString partnerSharePercentText(double share);
// A typed percentage as a share: read as every typed number is (up to four
// decimals), divided by 100 and kept within 0..1 ("150" is 1, "-3" is 0);
// none for a text that does not read ("abc", "1e3", "").
std::optional<double> partnerShareFromPercentText(const QString &text);

// The expense dialog's check: none when the trimmed description is not
// empty and the amount is above 0, else the message to show.
std::optional<QString> partnerExpenseError(const QString &description, double amount);
inline const QString kPartnerExpenseInvalid = QStringLiteral("Informe descrição e valor maior que zero.");

}  // namespace qv
