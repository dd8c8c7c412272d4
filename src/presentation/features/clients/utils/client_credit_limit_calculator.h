#pragma once

// Where a client stands against the credit limit in use: the open credit
// operations after repayments are placed first in, first out, the debt, the
// ceiling after the recency and debt factors, what is still available, the
// lock message and the status label. Pure.
#include "domain/entities/client_account_entry.h"
#include "domain/entities/client_credit_limit_status.h"

#include <QDateTime>
#include <QList>

#include <optional>

namespace qv {

class ClientCreditLimitCalculator {
public:
    ClientCreditLimitCalculator() = delete;

    // `daysSinceLastSale`: days since the client's last purchase order, none
    // without one; `balance`: the current-account balance, negative when the
    // client owes; `limit`: the credit limit in use, 0 or more.
    static ClientCreditLimitStatus compute(std::optional<int> daysSinceLastSale,
                                           const QList<ClientAccountEntry> &movements, const QDateTime &now,
                                           double largestSettled, double balance, double limit);

    // The factor of the days since the last purchase: 1.0 up to 30, 0.85 up to
    // 60, 0.7 up to 90, else (and without a purchase) 0.5.
    static double recencyFactor(std::optional<int> daysSinceLastSale);
    // The factor applied while there is debt: 1.0 up to 30 days, 0.9 up to 60,
    // 0.75 up to 90, else (and without a purchase) 0.55; 1.0 without debt.
    static double debtFactor(std::optional<int> daysSinceLastSale, bool hasDebt);
};

}  // namespace qv
