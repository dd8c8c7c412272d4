#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace qv {

// The process-wide state container: owns controllers and services created on
// first use, one per type. Tests get a fresh scope (AppScope::resetRoot()) and
// may override any entry before it is first read.
class AppScope {
public:
    AppScope() = default;
    ~AppScope();
    AppScope(const AppScope &) = delete;
    AppScope &operator=(const AppScope &) = delete;

    static AppScope &root();
    // Replaces the root scope by an empty one (tests; the old entries are destroyed).
    static void resetRoot();

    template <typename T>
    T &get() {
        const std::type_index key(typeid(T));
        auto it = m_entries.find(key);
        if (it != m_entries.end()) {
            return *static_cast<T *>(it->second.get());
        }
        std::shared_ptr<void> created;
        auto factory = m_factories.find(key);
        if (factory != m_factories.end()) {
            created = factory->second(*this);
        } else if constexpr (std::is_constructible_v<T, AppScope &>) {
            created = std::make_shared<T>(*this);
        } else {
            created = std::make_shared<T>();
        }
        T *raw = static_cast<T *>(created.get());
        m_entries.emplace(key, std::move(created));
        m_order.push_back(key);
        return *raw;
    }

    template <typename T>
    T *find() {
        auto it = m_entries.find(std::type_index(typeid(T)));
        return it == m_entries.end() ? nullptr : static_cast<T *>(it->second.get());
    }

    // Overrides how T is created (before its first use).
    template <typename T>
    void overrideWith(std::function<std::shared_ptr<T>(AppScope &)> factory) {
        m_factories[std::type_index(typeid(T))] = [factory](AppScope &scope) {
            return std::static_pointer_cast<void>(factory(scope));
        };
    }

    // Puts a ready instance in place of T.
    template <typename T>
    void overrideInstance(std::shared_ptr<T> instance) {
        const std::type_index key(typeid(T));
        if (m_entries.find(key) == m_entries.end()) {
            m_order.push_back(key);
        }
        m_entries[key] = std::static_pointer_cast<void>(std::move(instance));
    }

    // Drops the entry of T; the next get() creates it again.
    template <typename T>
    void invalidate() {
        const std::type_index key(typeid(T));
        m_entries.erase(key);
        std::erase(m_order, key);
    }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_entries;
    std::unordered_map<std::type_index, std::function<std::shared_ptr<void>(AppScope &)>> m_factories;
    std::vector<std::type_index> m_order;
};

}  // namespace qv
