#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace qv {

// A named pair of DVR channels for the photos of a weighing: canal1 takes the
// panel camera's place (the scale's display), canal2 the platform camera's. A
// value: equal when every field is equal.
struct BalancaDvrPerfil {
    QString id;    // a UUID version 4 unless the caller gave one
    QString nome;  // unique without regard to case
    int canal1 = 0;
    int canal2 = 0;

    static BalancaDvrPerfil fromJson(const QJsonObject &map);
    QJsonObject toJson() const;

    bool operator==(const BalancaDvrPerfil &other) const = default;
};

// The two channels of one capture; each absent or a channel number.
struct BalancaDvrCanaisResolvido {
    std::optional<int> canalPainel;
    std::optional<int> canalPlataforma;

    // Whether one of the two is a channel of 1 or more.
    bool temAlgumCanal() const {
        return canalPainel.value_or(0) >= 1 || canalPlataforma.value_or(0) >= 1;
    }

    bool operator==(const BalancaDvrCanaisResolvido &other) const = default;
};

}  // namespace qv
