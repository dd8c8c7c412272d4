/*
 * Works out a client's standing against the credit limit in a single call to compute. The
 * movements go through one ClientAccountLedger, whose allocations give the credits still open and
 * whose closed cycles give the date of the last settlement. The balance, not the open credits,
 * decides whether there is debt, and without debt the open list is emptied. The limit then shrinks
 * by the two factors, and the lock message, totals and label come last because they read the list
 * as it stands by then. Nothing is stored between calls.
 */
#include "presentation/features/clients/utils/client_credit_limit_calculator.h"

#include "core/utils/money_cents.h"
#include "utils/credit/client_credit_operations.h"

#include <QDate>
#include <QHash>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace qv {

namespace {

// Just under one cent, so rounding residue of a double counts as zero while a real R$ 0,01 still
// counts.
constexpr double kLimitMoneyTolerance = 0.009;

// Compares local calendar dates, not elapsed hours: 23:50 to 00:10 of the next day is 1 day. A
// start later than the end gives 0.
int daysOpenUntil(const QDateTime &from, const QDateTime &to) {
    return static_cast<int>(
        std::max<qint64>(from.toLocalTime().date().daysTo(to.toLocalTime().date()), 0));
}

}  // namespace

double ClientCreditLimitCalculator::recencyFactor(std::optional<int> daysSinceLastSale) {
    if (!daysSinceLastSale) {
        return 0.5;
    }
    if (*daysSinceLastSale <= 30) {
        return 1.0;
    }
    if (*daysSinceLastSale <= 60) {
        return 0.85;
    }
    if (*daysSinceLastSale <= 90) {
        return 0.7;
    }
    return 0.5;
}

// Multiplied on top of recencyFactor, so debt lowers the ceiling a second time. With debt and 45
// days since the last sale the limit keeps 0.85 * 0.9 = 0.765 of its value.
double ClientCreditLimitCalculator::debtFactor(std::optional<int> daysSinceLastSale, bool hasDebt) {
    if (!hasDebt) {
        return 1.0;
    }
    if (!daysSinceLastSale) {
        return 0.55;
    }
    if (*daysSinceLastSale <= 30) {
        return 1.0;
    }
    if (*daysSinceLastSale <= 60) {
        return 0.9;
    }
    if (*daysSinceLastSale <= 90) {
        return 0.75;
    }
    return 0.55;
}

ClientCreditLimitStatus ClientCreditLimitCalculator::compute(std::optional<int> daysSinceLastSale,
                                                             const QList<ClientAccountEntry> &movements,
                                                             const QDateTime &now, double largestSettled,
                                                             double balance, double limit) {
    // One allocation serves both the open operations and the cycles.
    const ClientAccountLedger ledger(movements);

    // The pointers lead into the caller's list, which must stay unchanged while the map is used.
    // For a repeated id the first entry wins.
    QHash<qint64, const ClientAccountEntry *> byId;
    byId.reserve(movements.size());
    for (const ClientAccountEntry &entry : movements) {
        if (!byId.contains(entry.id)) {
            byId.insert(entry.id, &entry);
        }
    }

    ClientCreditLimitStatus status;
    for (const ClientCreditAllocation &allocation : ledger.allocations().list()) {
        const ClientAccountEntry *entry = byId.value(allocation.creditMovementId, nullptr);
        // Credits already repaid to within the tolerance are left out, and so are allocations
        // whose credit is not among the movements, since type and label are read from that entry.
        if (allocation.saldoRestante <= kLimitMoneyTolerance || entry == nullptr) {
            continue;
        }
        ClientOpenCreditOperation operation;
        operation.movementId = allocation.creditMovementId;
        operation.tipo = entry->tipoMovimento;
        operation.label = clientCreditOperationLabel(entry->tipoMovimento);
        operation.originalAmount = allocation.valorOriginal;
        operation.abatedAmount = allocation.valorAbatido;
        operation.remainingAmount = allocation.saldoRestante;
        operation.startDate = allocation.dataCredito;
        operation.daysOpen = daysOpenUntil(allocation.dataCredito, now);
        // Deletable only while nothing has been abated: a repayment of R$ 0,01 already exceeds the
        // tolerance and turns this off.
        operation.podeExcluir =
            clientCreditIsCreditDebit(*entry) && !entry->isEstornado() && allocation.valorAbatido <= kLimitMoneyTolerance;
        // The strict comparison keeps the first operation met when two start at the same instant,
        // and oldestOpenDays moves together with the date.
        if (!status.oldestOpenStart || operation.startDate < *status.oldestOpenStart) {
            status.oldestOpenStart = operation.startDate;
            status.oldestOpenDays = operation.daysOpen;
        }
        status.openOperations.append(operation);
    }

    // A balance of -0.005 is rounding residue and gives a debt of 0; -300 gives 300. A positive
    // balance is never debt.
    status.debt = balance < -kLimitMoneyTolerance ? -balance : 0.0;
    const bool hasDebt = status.debt > kLimitMoneyTolerance;
    if (!hasDebt) {
        // Without debt nothing is open, whatever the allocation left unabated.
        status.openOperations.clear();
        status.oldestOpenStart.reset();
        status.oldestOpenDays = 0;
    }

    status.limit = limit;
    status.recencyFactor = recencyFactor(daysSinceLastSale);
    status.debtFactor = debtFactor(daysSinceLastSale, hasDebt);
    // For a limit of 1000, 45 days since the last sale and a debt of 300, the ceiling is 1000 *
    // 0.85 * 0.9 = 765 and 465 stays available. A debt above the ceiling gives 0 available, not a
    // negative amount.
    status.ceiling = limit * status.recencyFactor * status.debtFactor;
    status.available = std::max(status.ceiling - status.debt, 0.0);
    status.overLimit = status.debt > status.ceiling + kLimitMoneyTolerance;
    status.largestSettled = largestSettled;
    status.daysSinceLastSale = daysSinceLastSale;

    for (const ClientCreditCycleView &cycle : ledger.cycles()) {
        // Keeps the latest end among the closed cycles; with none closed, lastSettlement stays
        // empty.
        if (!cycle.aberto && cycle.fim && (!status.lastSettlement || *cycle.fim > *status.lastSettlement)) {
            status.lastSettlement = cycle.fim;
        }
    }

    status.lockMessage = status.overLimit
                             ? u"Dívida de "_s + brlCurrencyText(status.debt) + u" está acima do teto de "_s +
                                   brlCurrencyText(status.ceiling) + u". Sem crédito novo até reduzir a dívida."_s
                             : buildOpenCreditLockMessage(status.openOperations);

    status.openOperationsCount = static_cast<int>(status.openOperations.size());
    // Summed in whole cents so that many small amounts do not gather floating-point error. An
    // amount that moneyCents cannot convert adds nothing.
    qint64 openCents = 0;
    for (const ClientOpenCreditOperation &operation : std::as_const(status.openOperations)) {
        openCents += moneyCents(operation.remainingAmount).value_or(0);
    }
    status.openAmount = static_cast<double>(openCents) / 100.0;
    status.statusLabel = status.overLimit ? u"Dívida acima do limite"_s : buildCreditStatusLabel(status.openOperations);
    // Debt alone blocks, even when it is well under the ceiling.
    status.blocked = hasDebt || status.overLimit;
    return status;
}

}  // namespace qv
