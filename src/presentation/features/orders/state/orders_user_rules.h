#pragma once

#include <QString>

#include <optional>

namespace qv {

// Whether two logins name the same user: trimmed, in any letter case, and
// never when either is missing or blank (a blank login owns no order).
// The orders list's own-orders restriction and the flow tab share it.
bool ordersSameUser(const std::optional<QString> &a, const std::optional<QString> &b);

}  // namespace qv
