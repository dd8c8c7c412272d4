#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace qv {

// One driver of the trucks that come to the yard, as the service returns it.
// Built only from a JSON object: requests are composed from the form's fields.
struct MotoristaItem {
    qint64 id = 0;                              // 0 when the answer gave none
    QString nome;                               // trimmed, never null
    std::optional<QString> cpf;                 // as given, not trimmed
    std::optional<QString> telefone;            // as given
    std::optional<QString> placaVeiculoPadrao;  // as given: the default vehicle plate

    // Any JSON type is read through its text form: a numeric `cpf` keeps its
    // digits; an `id` that is not a whole number reads 0; a missing or null
    // optional text is absent.
    static MotoristaItem fromJson(const QJsonObject &json);

    bool operator==(const MotoristaItem &other) const = default;
};

}  // namespace qv
