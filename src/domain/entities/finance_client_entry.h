#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace qv {

// One receivable or payable of the consolidated list of clients and suppliers
// of the finance screens. Two entries are equal when all 14 fields are.
struct FinanceClientEntry {
    QString invoiceNumber;
    QString orderNumber;
    QString name;
    QString type;
    double total = 0;
    double discount = 0;
    QString status;
    QString paymentMethod;
    std::optional<QDateTime> transactionDate;
    std::optional<QString> description;
    std::optional<QString> contact;
    std::optional<QDateTime> dueDate;
    std::optional<QDateTime> settlementDate;
    QString settledBy;

    bool operator==(const FinanceClientEntry &other) const = default;
};

}  // namespace qv
