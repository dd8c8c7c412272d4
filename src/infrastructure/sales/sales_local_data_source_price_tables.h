#pragma once

// Price tables: every table with its prices, the table of each client or
// supplier (a counterparty), saving one table, and the price of one material
// in one table.
//
// The loads never fail (an empty map, or at least the default table); the
// saves never throw and tell whether the service stored what was sent.
#include "infrastructure/sales/sales_local_data_source.h"

#include "domain/entities/price_table_save_result.h"
#include "domain/entities/price_tables_load_result.h"
#include "infrastructure/sales/sales_local_data_source_materials.h"

namespace qv {

struct SalesLocalDataSource::PricedCatalogue {
    MaterialCatalogue catalogue;
    PriceTablesLoadResult tables;
};

}  // namespace qv
