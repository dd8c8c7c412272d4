/*
 * Compares two logins, reading an absent one as empty so that one check on x covers both.
 */
#include "presentation/features/orders/state/orders_user_rules.h"

namespace qv {

bool ordersSameUser(const std::optional<QString> &a, const std::optional<QString> &b) {
    const QString x = a.value_or(QString()).trimmed().toLower();
    const QString y = b.value_or(QString()).trimmed().toLower();
    return !x.isEmpty() && x == y;
}

}  // namespace qv
