#pragma once

// Where a client stands against the credit limit the yard gives: the open
// credit operations (first in, first out), the debt, the ceiling after the
// recency and debt factors, what is still available and the lock message.
#include "domain/entities/client_open_credit_operation.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace qv {

struct ClientCreditLimitStatus {
    double limit = 0;
    double ceiling = 0;
    double available = 0;
    double debt = 0;
    bool overLimit = false;
    int openOperationsCount = 0;
    double openAmount = 0;
    std::optional<QDateTime> oldestOpenStart;
    int oldestOpenDays = 0;
    double largestSettled = 0;
    std::optional<QDateTime> lastSettlement;
    std::optional<int> daysSinceLastSale;
    QString statusLabel;
    QString lockMessage;
    double recencyFactor = 1;
    double debtFactor = 1;
    QList<ClientOpenCreditOperation> openOperations;
    bool blocked = false;

    // The eighteen fields in order: what equality and the hash are made of.
    QVariantList props() const;

    bool operator==(const ClientCreditLimitStatus &other) const = default;
};

size_t qHash(const ClientCreditLimitStatus &status, size_t seed = 0) noexcept;

}  // namespace qv
