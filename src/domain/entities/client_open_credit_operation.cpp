/*
 * Gives the field list and the hash of one open credit operation, both over the same nine plain
 * fields.
 */
#include "domain/entities/client_open_credit_operation.h"

namespace qv {

QVariantList ClientOpenCreditOperation::props() const {
    return {movementId,      tipo,      label,   originalAmount, abatedAmount,
            remainingAmount, startDate, daysOpen, podeExcluir};
}

size_t qHash(const ClientOpenCreditOperation &operation, size_t seed) noexcept {
    // Three chained steps, each seeded by the one before. The tipo is hashed with its case, as
    // equality compares it.
    const size_t head = qHashMulti(seed, operation.movementId, operation.tipo, operation.label);
    const size_t amounts =
        qHashMulti(head, operation.originalAmount, operation.abatedAmount, operation.remainingAmount);
    return qHashMulti(amounts, operation.startDate, operation.daysOpen, operation.podeExcluir);
}

}  // namespace qv
