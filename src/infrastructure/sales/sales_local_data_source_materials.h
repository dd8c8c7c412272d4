#pragma once

// The material catalogue. Never fails: anything wrong gives an empty list,
// except a lost connection when throwOnNetworkError asks for it.
#include "infrastructure/sales/sales_local_data_source.h"

#include "domain/entities/material_item.h"

namespace qv {

struct SalesLocalDataSource::FetchMaterialsOptions {
    int limit = 250;
    bool onlyActive = false;
    std::optional<QString> search;
    bool throwOnNetworkError = false;
};

}  // namespace qv
