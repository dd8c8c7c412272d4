#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QVariantList>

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

    // The 14 fields in order: what equality and the hash are made of.
    QVariantList props() const;

    bool operator==(const FinanceClientEntry &other) const = default;
};

size_t qHash(const FinanceClientEntry &entry, size_t seed = 0) noexcept;

}  // namespace qv
