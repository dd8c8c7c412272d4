#pragma once

#include <QString>

#include <optional>

namespace qv {

// The outcome of deleting an order: ok, or the text to show the user.
struct OrderDeletionResult {
    bool ok = false;
    std::optional<QString> message;  // none when ok

    bool operator==(const OrderDeletionResult &other) const = default;
};

}  // namespace qv
