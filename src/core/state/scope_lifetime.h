#pragma once

namespace qv {

// How long an entry of the state container lives. A type names its own
// lifetime with a public `static constexpr ScopeLifetime kScopeLifetime`;
// without one it lives in the root scope for the whole run.
enum class ScopeLifetime {
    // The root scope: the whole run (stores, the theme, the session controller).
    process,
    // The session scope of one login, kept when the session is renewed for
    // another unit of the same login (the user's rights).
    login,
    // The session scope of one login and one unit: dropped at logout and at
    // every renewal (service clients, caches, tenant data).
    session,
};

template <typename T>
constexpr ScopeLifetime scopeLifetimeOf() {
    if constexpr (requires { T::kScopeLifetime; }) {
        return T::kScopeLifetime;
    } else {
        return ScopeLifetime::process;
    }
}

}  // namespace qv
