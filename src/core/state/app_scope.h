#pragma once

#include "core/state/scope_lifetime.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace qv {

// The state container: owns controllers, stores and services created on first
// use, one per type.
//
// The root scope lives for the whole run, and is emptied before the
// application object goes. Below it, a session scope is opened
// at login (beginSession) and destroyed at logout (endSession) with everything
// it owns, so nothing of one user or tenant reaches the next; a unit switch
// renews it (renewSession), which drops the unit's clients and caches and keeps
// the entries of the login itself. Between sessions an empty session scope
// stands in, and the next login replaces it.
//
// Each type names its lifetime (scope_lifetime.h) and get<T>() finds or creates
// it in the scope of that lifetime, whichever scope it is asked of. Tests reset
// everything with resetRoot() and put their fakes in place with the overrides
// before the entry is first used.
class AppScope {
public:
    AppScope();
    ~AppScope();
    AppScope(const AppScope &) = delete;
    AppScope &operator=(const AppScope &) = delete;

    static AppScope &root();
    // Empties the root scope: its session, its entries and its overrides are
    // destroyed (tests, and the program's end).
    static void resetRoot();
    // The root's current session scope.
    static AppScope &session();

    // Session lifecycle; each acts on the top scope of this one.
    // Ends the open session (if any) and opens a new, empty one.
    AppScope &beginSession();
    // Destroys the open session with everything it owns.
    void endSession();
    // Drops the session's entries of lifetime `session`; those of lifetime
    // `login` stay.
    AppScope &renewSession();
    // The open session, opening an empty one when there is none.
    AppScope &currentSession();
    bool hasSession() const;
    bool isSession() const { return m_parent != nullptr; }

    template <typename T>
    T &get() {
        AppScope &owner = ownerFor(scopeLifetimeOf<T>());
        if (void *existing = owner.lookup(key<T>())) {
            return *static_cast<T *>(existing);
        }
        std::shared_ptr<T> created = owner.create<T>();
        T *raw = created.get();
        owner.store(key<T>(), std::static_pointer_cast<void>(std::move(created)), scopeLifetimeOf<T>());
        return *raw;
    }

    template <typename T>
    T *find() {
        AppScope *owner = ownerIfOpen(scopeLifetimeOf<T>());
        return owner ? static_cast<T *>(owner->lookup(key<T>())) : nullptr;
    }

    // The entry, kept alive by the caller: a coroutine that holds it across a
    // suspension never writes into a session that replaced its own.
    template <typename T>
    std::shared_ptr<T> share() {
        get<T>();
        AppScope &owner = ownerFor(scopeLifetimeOf<T>());
        return std::static_pointer_cast<T>(owner.m_entries.at(key<T>()).value);
    }

    // The entry if it exists, kept alive by the caller; never creates it.
    template <typename T>
    std::shared_ptr<T> findShared() {
        AppScope *owner = ownerIfOpen(scopeLifetimeOf<T>());
        if (!owner || !owner->lookup(key<T>())) {
            return nullptr;
        }
        return std::static_pointer_cast<T>(owner->m_entries.at(key<T>()).value);
    }

    // Overrides how T is created, in this scope and in every session below it.
    template <typename T>
    void overrideWith(std::function<std::shared_ptr<T>(AppScope &)> factory) {
        top().m_factories[key<T>()] = [factory](AppScope &scope) {
            return std::static_pointer_cast<void>(factory(scope));
        };
    }

    // Puts a ready instance in place of T. T must not have been created yet:
    // references to the old entry would dangle. A late override is a fault of
    // the caller; it asserts, and in a release build it is logged and refused.
    template <typename T>
    void overrideInstance(std::shared_ptr<T> instance) {
        AppScope &owner = ownerFor(scopeLifetimeOf<T>());
        if (owner.lookup(key<T>())) {
            reportLateOverride(typeid(T).name());
            return;
        }
        owner.store(key<T>(), std::static_pointer_cast<void>(std::move(instance)), scopeLifetimeOf<T>());
    }

    // Drops the entry of T; the next get() creates it again.
    template <typename T>
    void invalidate() {
        if (AppScope *owner = ownerIfOpen(scopeLifetimeOf<T>())) {
            owner->drop(key<T>());
        }
    }

private:
    using Factory = std::function<std::shared_ptr<void>(AppScope &)>;
    struct Entry {
        std::shared_ptr<void> value;
        ScopeLifetime lifetime = ScopeLifetime::process;
    };

    explicit AppScope(AppScope *parent);

    template <typename T>
    static std::type_index key() {
        return std::type_index(typeid(T));
    }

    template <typename T>
    std::shared_ptr<T> create() {
        if (const Factory *factory = factoryFor(key<T>())) {
            return std::static_pointer_cast<T>((*factory)(*this));
        }
        if constexpr (requires(AppScope &scope) { T::createDefault(scope); }) {
            return T::createDefault(*this);
        } else if constexpr (std::is_constructible_v<T, AppScope &>) {
            return std::make_shared<T>(*this);
        } else {
            static_assert(std::is_default_constructible_v<T>,
                          "an entry needs a factory, a createDefault(AppScope &) or a usable constructor");
            return std::make_shared<T>();
        }
    }

    AppScope &top();
    AppScope &ownerFor(ScopeLifetime lifetime);
    AppScope *ownerIfOpen(ScopeLifetime lifetime);
    void *lookup(std::type_index key) const;
    void store(std::type_index key, std::shared_ptr<void> value, ScopeLifetime lifetime);
    void drop(std::type_index key);
    const Factory *factoryFor(std::type_index key);
    // Destroys the session and every entry.
    void clear();
    // Destroys the entries the predicate selects, newest first.
    void destroyEntries(const std::function<bool(const Entry &)> &select);
    static void reportLateOverride(const char *typeName);

    AppScope *m_parent = nullptr;
    std::unique_ptr<AppScope> m_session;
    std::unordered_map<std::type_index, Entry> m_entries;
    std::unordered_map<std::type_index, Factory> m_factories;
    std::vector<std::type_index> m_order;
};

}  // namespace qv
