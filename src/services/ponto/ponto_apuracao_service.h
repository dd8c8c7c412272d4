#pragma once

#include "domain/entities/ponto_apuracao.h"
#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_escala_dia_config.h"
#include "domain/entities/ponto_jornada_config.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace qv {

// One employee's punches of a period turned into a day-by-day account against
// the employee's schedule (the company's working day where it has no day) and
// the period totals.
class PontoApuracaoService {
public:
    // batidas: the employee's punch times (local). Every calendar day from the
    // date of inicio to the date of fim, both included; none when inicio is
    // after fim. periodicidade none reads "mensal". With hoje, the days after
    // it have not happened yet: one without punches is no absence, and the
    // period's expected hours and scheduled days count only up to hoje.
    static PontoApuracaoPeriodo apurar(const QList<QDateTime> &batidas, const QDateTime &inicio, const QDateTime &fim,
                                       const PontoEscalaConfig &escala, const PontoJornadaConfig &jornada,
                                       const std::optional<QString> &periodicidade,
                                       const std::optional<QString> &tipoRemuneracao = std::nullopt,
                                       const std::optional<QDate> &hoje = std::nullopt);
    // The same over the period's first and last day.
    static PontoApuracaoPeriodo apurar(const QList<QDateTime> &batidas, const QDate &inicio, const QDate &fim,
                                       const PontoEscalaConfig &escala, const PontoJornadaConfig &jornada,
                                       const std::optional<QString> &periodicidade,
                                       const std::optional<QString> &tipoRemuneracao = std::nullopt,
                                       const std::optional<QDate> &hoje = std::nullopt);

    // "diaria", "semanal", "quinzenal" or "mensal" (anything else, and none).
    static QString normalizarPeriodicidade(const std::optional<QString> &periodicidade);

    // The schedule day a weekday is computed with: the schedule's own, else the
    // company's day of that weekday, else the company's base times, working
    // Monday to Friday.
    static PontoEscalaDiaConfig diaEscala(const PontoEscalaConfig &escala, const PontoJornadaConfig &jornada,
                                          int diaSemana);
    // The schedule's tolerance, 15 when it has none; a negative one counts 0.
    static int toleranciaDaEscala(const PontoEscalaConfig &escala);

    // One day of the account; aindaPorVir: a day after today.
    static PontoApuracaoDia apurarDia(const QDate &data, const PontoEscalaDiaConfig &diaEscala,
                                      const QList<QDateTime> &batidas, bool pagamentoDiaria, int toleranciaMinutos,
                                      bool aindaPorVir = false);
};

}  // namespace qv
