#pragma once

// The yard's own supplies (consumables and protective equipment) and its
// expenses, under "/api/supplies". Rows are handed over as maps with the
// service's own keys. No member throws: a read answers an empty list, an empty
// map or a balance of 0 when anything goes wrong (and logs why); a write
// answers true only when the service accepted it.
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/supply_movements_decoder.h"

namespace qv {

// A read of a supplies list: `answered` when the service answered with a list.
struct SalesLocalDataSource::LeituraListaSuprimentos {
    QList<QJsonObject> items;
    bool answered = false;
};

// The stock movements as typed rows: `answered` when the service answered 200
// with a JSON list (an empty list is an answer).
struct SalesLocalDataSource::LeituraMovimentosEstoque {
    QList<SupplyMovementRow> rows;
    bool answered = false;
};

}  // namespace qv
