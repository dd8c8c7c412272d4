#pragma once

#include "utils/access/access_control.h"

#include <QString>

#include <optional>

namespace qv {

// Whether the confidence score of a client may be shown: with a logged-in
// user, the "clientes.score" right (or, before the rights are loaded, a
// manager's role); without one, only a manager's role word ("gerente",
// "administrador", "master") in `privilegio`.
bool canAccessClientConfidenceScore(const AccessControl &access, const std::optional<QString> &privilegio,
                                    const AccessControl::User &user);

}  // namespace qv
