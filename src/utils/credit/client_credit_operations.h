#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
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

    bool operator==(const ClientOpenCreditOperation &other) const = default;
};

// The sentence telling why no new credit may be granted: "Este cliente possui
// 2 adiantamentos em aberto e 1 permuta em aberto."; advances first, then
// loans (every kind but PERMUTA and ADIANTAMENTO), then barters.
QString buildOpenCreditLockMessage(const QList<ClientOpenCreditOperation> &operations);

}  // namespace qv
