#include "core/state/app_scope.h"

#include "core/logging/logger.h"

#include <QtGlobal>

namespace qv {
namespace {
// The root scope itself is the one object of the container that lives outside
// it (deliberately process-wide). It is never destroyed by the C runtime's
// exit: what it holds needs Qt, which is gone by then. The program empties it
// before the application object goes (app/program_end.h), the tests after each
// test.
AppScope &rootScope() {
    static AppScope *const scope = new AppScope();
    return *scope;
}
}  // namespace

AppScope::AppScope() = default;

AppScope::AppScope(AppScope *parent) : m_parent(parent) {}

AppScope::~AppScope() { clear(); }

void AppScope::clear() {
    // A session goes before the root entries it was built on, and entries go
    // newest first. A destructor may use the container and create entries (or
    // a session) again: those are destroyed too.
    for (;;) {
        if (m_session) {
            endSession();
            continue;
        }
        if (m_order.empty()) {
            return;
        }
        drop(m_order.back());
    }
}

AppScope &AppScope::root() { return rootScope(); }

void AppScope::resetRoot() {
    // Emptied in place, so that destructors reaching the root still find it.
    AppScope &scope = root();
    scope.clear();
    scope.m_factories.clear();
}

AppScope &AppScope::session() { return root().currentSession(); }

AppScope &AppScope::top() {
    AppScope *scope = this;
    while (scope->m_parent) {
        scope = scope->m_parent;
    }
    return *scope;
}

AppScope &AppScope::beginSession() {
    AppScope &owner = top();
    owner.endSession();
    owner.m_session.reset(new AppScope(&owner));
    return *owner.m_session;
}

void AppScope::endSession() {
    AppScope &owner = top();
    // What the old session's destructors open again is closed as well.
    while (owner.m_session) {
        std::unique_ptr<AppScope> ending = std::move(owner.m_session);
        ending.reset();
    }
}

AppScope &AppScope::renewSession() {
    AppScope &session = currentSession();
    session.destroyEntries([](const Entry &entry) { return entry.lifetime == ScopeLifetime::session; });
    return session;
}

AppScope &AppScope::currentSession() {
    AppScope &owner = top();
    if (!owner.m_session) {
        owner.m_session.reset(new AppScope(&owner));
    }
    return *owner.m_session;
}

bool AppScope::hasSession() const {
    const AppScope *scope = this;
    while (scope->m_parent) {
        scope = scope->m_parent;
    }
    return scope->m_session != nullptr;
}

AppScope &AppScope::ownerFor(ScopeLifetime lifetime) {
    return lifetime == ScopeLifetime::process ? top() : top().currentSession();
}

AppScope *AppScope::ownerIfOpen(ScopeLifetime lifetime) {
    return lifetime == ScopeLifetime::process ? &top() : top().m_session.get();
}

void *AppScope::lookup(std::type_index key) const {
    auto it = m_entries.find(key);
    return it == m_entries.end() ? nullptr : it->second.value.get();
}

void AppScope::store(std::type_index key, std::shared_ptr<void> value, ScopeLifetime lifetime) {
    m_entries[key] = Entry{std::move(value), lifetime};
    std::erase(m_order, key);
    m_order.push_back(key);
}

void AppScope::drop(std::type_index key) {
    auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        return;
    }
    // Destroyed outside the table: its destructor may use the scope.
    std::shared_ptr<void> value = std::move(it->second.value);
    m_entries.erase(it);
    std::erase(m_order, key);
    value.reset();
}

const AppScope::Factory *AppScope::factoryFor(std::type_index key) {
    AppScope &owner = top();
    auto it = owner.m_factories.find(key);
    return it == owner.m_factories.end() ? nullptr : &it->second;
}

void AppScope::destroyEntries(const std::function<bool(const Entry &)> &select) {
    // Newest first, so an entry never outlives what it was built on.
    for (;;) {
        auto victim = m_order.rend();
        for (auto it = m_order.rbegin(); it != m_order.rend(); ++it) {
            if (select(m_entries.at(*it))) {
                victim = it;
                break;
            }
        }
        if (victim == m_order.rend()) {
            return;
        }
        drop(*victim);
    }
}

void AppScope::reportLateOverride(const char *typeName) {
    const QString text = QStringLiteral("AppScope: an entry was overridden after its first use and was kept: ") +
                         QString::fromLatin1(typeName);
    Logger(QStringLiteral("AppScope")).severe(text);
    Q_ASSERT_X(false, "AppScope::overrideInstance", qPrintable(text));
}

}  // namespace qv
