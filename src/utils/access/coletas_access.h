#pragma once

#include "domain/entities/user_account.h"

#include <QString>

#include <optional>

namespace qv {

// Separates the field-collection product's users and routes from the yard's.
class ColetasAccess {
public:
    // A user whose profile code or role names the field-collection product.
    static bool isColetasUser(const std::optional<UserAccount> &user);
    // "/coletas" and every route below "/coletas/" ("/coletas-erp" is the yard's own panel).
    static bool isColetasRoute(const QString &route);
};

}  // namespace qv
