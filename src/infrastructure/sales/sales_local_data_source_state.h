#pragma once

// Per-instance values of the service client, shared by its endpoint families.
#include "infrastructure/sales/sales_local_data_source.h"

namespace qv {

struct SalesLocalDataSource::InstanceState {
    std::optional<QString> sessionToken;
    std::optional<QString> machineId;
    std::optional<QString> codigoCliente;
    // The legacy local orders file, located once.
    std::optional<QString> legacyDatabasePath;
    bool legacyDatabaseLocated = false;
    bool itemsBatchUnsupported = false;
    bool financeBatchUnsupported = false;
};

}  // namespace qv
