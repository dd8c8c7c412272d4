#pragma once

// The pieces value records build their props() and hash from: an absent
// field is an invalid QVariant, and hashes as absent, never as a zero value.
#include <QHashFunctions>
#include <QList>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace qv::record_props {

template <typename T>
QVariant of(const std::optional<T> &value) {
    return value ? QVariant::fromValue(*value) : QVariant();
}

// The props() of every element, in order: lists compare element by element.
template <typename T>
QVariantList ofList(const QList<T> &values) {
    QVariantList list;
    list.reserve(values.size());
    for (const T &value : values) {
        list.append(QVariant(value.props()));
    }
    return list;
}

template <typename T>
size_t hashOptional(size_t seed, const std::optional<T> &value) {
    return value ? qHashMulti(seed, true, *value) : qHashMulti(seed, false);
}

template <typename T>
size_t hashList(size_t seed, const QList<T> &values) {
    size_t hash = qHashMulti(seed, values.size());
    for (const T &value : values) {
        hash = qHash(value, hash);
    }
    return hash;
}

}  // namespace qv::record_props
