/*
 * Gives the field list and the hash of a client's credit-limit standing. Nothing is computed here:
 * limit, debt, factors and lock state are taken as they were set, and both methods go through them
 * in declaration order.
 */
#include "domain/entities/client_credit_limit_status.h"

#include "domain/entities/record_props.h"

namespace qv {

using record_props::hashList;
using record_props::hashOptional;
using record_props::of;

QVariantList ClientCreditLimitStatus::props() const {
    return {limit,
            ceiling,
            available,
            debt,
            overLimit,
            openOperationsCount,
            openAmount,
            of(oldestOpenStart),
            oldestOpenDays,
            largestSettled,
            of(lastSettlement),
            of(daysSinceLastSale),
            statusLabel,
            lockMessage,
            recencyFactor,
            debtFactor,
            record_props::ofList(openOperations),
            blocked};
}

// Plain fields go through qHashMulti and optionals through hashOptional, which splits the chain
// wherever an optional or the list stands between plain fields. A field added to the struct needs
// a step here and a place in props().
size_t qHash(const ClientCreditLimitStatus &status, size_t seed) noexcept {
    size_t hash = qHashMulti(seed, status.limit, status.ceiling, status.available, status.debt, status.overLimit);
    hash = qHashMulti(hash, status.openOperationsCount, status.openAmount);
    hash = hashOptional(hash, status.oldestOpenStart);
    hash = qHashMulti(hash, status.oldestOpenDays, status.largestSettled);
    hash = hashOptional(hash, status.lastSettlement);
    hash = hashOptional(hash, status.daysSinceLastSale);
    hash = qHashMulti(hash, status.statusLabel, status.lockMessage, status.recencyFactor, status.debtFactor);
    hash = hashList(hash, status.openOperations);
    return qHashMulti(hash, status.blocked);
}

}  // namespace qv
