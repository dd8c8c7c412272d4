#pragma once

#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

namespace qv {

// One argument of a copyWith for a field that may be none. Not given keeps the
// field; a value sets it; std::nullopt (or an empty optional) clears it. A plain
// std::optional argument cannot tell "not given" from "clear", this one can:
//   state.copyWith({.selectedSupplier = std::nullopt})   // clears
//   state.copyWith({})                                   // keeps
template <typename T>
class Clearable {
public:
    Clearable() = default;
    Clearable(std::nullopt_t) : m_given(true) {}
    Clearable(std::optional<T> value) : m_given(true), m_value(std::move(value)) {}
    template <typename U>
        requires(!std::same_as<std::remove_cvref_t<U>, Clearable> &&
                 !std::same_as<std::remove_cvref_t<U>, std::nullopt_t> &&
                 !std::same_as<std::remove_cvref_t<U>, std::optional<T>> && std::constructible_from<T, U &&>)
    Clearable(U &&value) : m_given(true), m_value(T(std::forward<U>(value))) {}

    bool given() const { return m_given; }
    // The field's new value: the old one when this argument was not given.
    std::optional<T> applyTo(const std::optional<T> &old) const { return m_given ? m_value : old; }

private:
    bool m_given = false;
    std::optional<T> m_value;
};

}  // namespace qv
