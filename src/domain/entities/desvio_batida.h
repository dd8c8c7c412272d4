#pragma once

#include "domain/entities/ponto_jornada_dia_config.h"
#include "domain/entities/tipo_batida_ponto.h"

#include <QString>

namespace qv {

// The direction of a punch against its expected minute.
enum class DesvioTolerancia {
    ok,     // exactly on the expected minute
    cedo,   // early
    tarde,  // late
};

// How far one typed punch lies from the time it was expected at. Informative
// only: missing and extra time never depend on it.
struct DesvioBatida {
    DesvioTolerancia status = DesvioTolerancia::ok;
    int minutosForaTolerancia = 0;  // beyond the tolerance, at least 0
    int diferencaMinutos = 0;       // punch minute - expected minute
    PontoHora horarioPrevisto;
    int toleranciaMinutos = 0;  // at least 0
    TipoBatidaPonto tipo = TipoBatidaPonto::entrada;

    // Off the expected minute but not beyond the tolerance; a punch exactly on
    // time is not "within tolerance" in this sense.
    bool dentroTolerancia() const;

    // "no horario", or "atrasado 7min (na tolerancia)" / "adiantado 12min
    // (acima tol.)".
    QString rotuloRelatorioPdf() const;
    // "No horario" unless beyond the tolerance; then the type's word for late
    // or early ("Atraso", "Muito cedo", ...).
    QString rotuloCurto() const;
    // Empty unless beyond the tolerance; then "+" or "-" and the minutes text
    // of the part beyond it ("+12min").
    QString detalheCurto() const;
    // horaRegistro: the punch's time as the caller shows it ("HH:mm" or "-").
    QString tooltip(const QString &horaRegistro) const;

    bool operator==(const DesvioBatida &other) const = default;
};

}  // namespace qv
