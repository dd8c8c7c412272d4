#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace qv {

// The period presets of the time-clock filters, in the order they are shown.
enum class PontoPeriodoPreset { hoje, semana, mes, personalizado };

QList<PontoPeriodoPreset> pontoPeriodoPresets();
// "Hoje", "Semana", "Mes", "Periodo".
QString pontoPeriodoPresetRotulo(PontoPeriodoPreset preset);

// A period of the time-clock filters, both ends included, in local time.
struct PontoPeriodoRange {
    QDateTime inicio;
    QDateTime fim;

    // The service's bounds: the start's date at " 00:00:00" and the end's date
    // at " 23:59:59" ("2024-03-05 23:59:59"), year padded to 4 digits.
    QString dataInicioApi() const;
    QString dataFimApi() const;
    // Both ends in the date format (pt-BR names); one date when both read
    // the same, else "start - end".
    QString rotuloCurto(const QString &formato) const;

    bool operator==(const PontoPeriodoRange &other) const = default;
};

}  // namespace qv
