#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QVariantList>
#include <QtGlobal>

namespace qv {

// One open credit operation of a client (an advance, a barter, a loan), as
// the cash desk's payment confirmation and the credit-limit figures pass it
// around.
struct ClientOpenCreditOperation {
    qint64 movementId = 0;
    QString tipo;  // compared upper-cased
    QString label;
    double originalAmount = 0;
    double abatedAmount = 0;
    double remainingAmount = 0;
    QDateTime startDate;
    int daysOpen = 0;  // whole days since startDate, never negative
    bool podeExcluir = false;

    // The nine fields in order: what equality and the hash are made of.
    QVariantList props() const;

    bool operator==(const ClientOpenCreditOperation &other) const = default;
};

size_t qHash(const ClientOpenCreditOperation &operation, size_t seed = 0) noexcept;

}  // namespace qv
