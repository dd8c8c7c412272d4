#pragma once

#include "presentation/navigation/router.h"

#include <memory>
#include <optional>

namespace qv {

class AppScope;
struct AuthState;

// The field-collection product's redirect: drivers land on "/coletas", other
// logged-in users and visitors on "/coletas/login", and nothing leaves the
// start screen before the session is known.
std::optional<QString> coletasRedirect(const RouteMatch &match, const AuthState &session);

// The detail page's order id: the ":id" segment as an integer, 0 when it is not one.
qint64 coletasDetalheId(const RouteMatch &match);

// Builds the field-collection product's router (not used by the yard build).
std::unique_ptr<Router> createColetasRouter(AppScope &scope);

}  // namespace qv
