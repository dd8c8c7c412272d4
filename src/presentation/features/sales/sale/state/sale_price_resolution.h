#pragma once

#include "presentation/features/sales/state/sales_state.h"

#include <QString>

#include <optional>

namespace qv {

// Which price table a sale's counterparty gets and which unit price a
// material has in the tables the operation window holds. None of these asks
// the service. Counterparty names match assignment keys exactly (trimmed, any
// case): a name that merely contains a key, or is contained in one, gets no
// table of that key.
namespace sale_pricing {

// The table of a counterparty: its assignment when that table exists (keys of
// digits only are no names and are passed over), else the active table, else
// "Padrão". A blank name gets the active table.
QString resolveCounterpartyPriceTableName(const SalesState &state, const std::optional<QString> &name);

// The table of the sale's client: its assignment whether or not that table is
// loaded, else "Padrão"; no client gives "Padrão".
QString resolveSalePriceTableFromState(const SalesState &state);

// The unit price of a material in the preferred table (else the active one,
// else "Padrão"), then in "Padrão": looked up by id, the catalogue material's
// id, code and name, and the typed text, exactly first and then ignoring case
// and blanks. None when no table has it.
std::optional<double> resolveTableUnitPriceForMaterial(const SalesState &state, const QString &text,
                                                       std::optional<qint64> materialId,
                                                       const std::optional<QString> &preferredTableName = {});

}  // namespace sale_pricing

}  // namespace qv
