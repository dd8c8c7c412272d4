/*
 * Lists the 14 fields of a finance entry as variants and folds the same fields into one hash, both
 * in declaration order. Optional fields go through the shared record_props helpers.
 */
#include "domain/entities/finance_client_entry.h"

#include "domain/entities/record_props.h"

namespace qv {

using record_props::hashOptional;
using record_props::of;

QVariantList FinanceClientEntry::props() const {
    return {invoiceNumber, orderNumber,     name,           type,        total,
            discount,      status,          paymentMethod,  of(transactionDate),
            of(description), of(contact),   of(dueDate),    of(settlementDate), settledBy};
}

size_t qHash(const FinanceClientEntry &entry, size_t seed) noexcept {
    size_t hash = qHashMulti(seed, entry.invoiceNumber, entry.orderNumber, entry.name, entry.type, entry.total,
                             entry.discount, entry.status, entry.paymentMethod);
    // Each step takes the hash so far as its seed, so a step that drops it would lose the fields
    // before it.
    hash = hashOptional(hash, entry.transactionDate);
    hash = hashOptional(hash, entry.description);
    hash = hashOptional(hash, entry.contact);
    hash = hashOptional(hash, entry.dueDate);
    hash = hashOptional(hash, entry.settlementDate);
    return qHashMulti(hash, entry.settledBy);
}

}  // namespace qv
