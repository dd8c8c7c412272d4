#pragma once

#include <QString>

#include <optional>

namespace qv {

// The pay type of a pay rule as the payment computation reads it: "diaria"
// when the pay type, lower-cased and trimmed, is "diaria", else "diaria" when
// the periodicity is, else "fixo". An absent type reads as empty text.
QString normalizarTipoRemuneracao(const std::optional<QString> &tipoRemuneracao, const QString &periodicidade);

// The employee is paid by the day: normalizarTipoRemuneracao gives "diaria".
bool isRemuneracaoDiaria(const std::optional<QString> &tipoRemuneracao, const QString &periodicidade);

}  // namespace qv
