#pragma once

#include <QtGlobal>

#include <optional>

namespace qv {

// The service's answer to saving one price table.
struct PriceTableSaveResult {
    // The service accepted the table.
    bool success = false;
    // The table's id as the service answered it; none on failure or when the
    // answer carried none.
    std::optional<qint64> tableId;

    static PriceTableSaveResult failure() { return {}; }

    bool operator==(const PriceTableSaveResult &other) const = default;
};

}  // namespace qv
