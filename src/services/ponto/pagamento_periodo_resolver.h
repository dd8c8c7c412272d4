#pragma once

#include "domain/entities/pagamento_periodo_range.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QMap>

#include <optional>

namespace qv {

struct PontoEscalaConfig;

// Which days a payment covers, and when the next one falls due, from the
// employee's pay rule (the map the service keeps for the employee, or none),
// today, the shift schedule reduced to a works flag per weekday and the date
// of the last payment. Plain calendar arithmetic on local dates: pure,
// callable on any thread, never fails.
//
// The works map goes from weekday (1 Monday .. 7 Sunday) to whether the
// employee works that day. A weekday missing from it counts as a working day
// from Monday to Friday and as a day off at the weekend; the number of
// working weekdays of the schedule counts only the entries marked true.
class PagamentoPeriodoResolver {
public:
    using TrabalhaPorDia = QMap<int, bool>;

    // The period of the payments tab's suggestion from the time clock. Weekly
    // and daily pay follow the schedule (its working days before the due
    // date); every other rule, or an empty works map, takes resolver().
    // `hoje` is read as a local date-time; an invalid one gives an invalid
    // range.
    static PagamentoPeriodoRange resolverParaSugestao(const QDateTime &hoje, const std::optional<QJsonObject> &regra,
                                                      const TrabalhaPorDia &trabalhaPorDia,
                                                      const std::optional<QDate> &ultimoPagamento);

    // The general period rule, by calendar alone.
    static PagamentoPeriodoRange resolver(const QDateTime &hoje, const std::optional<QJsonObject> &regra,
                                          const std::optional<QDate> &ultimoPagamento);

    // The working days of one schedule week ending just before the due date:
    // as many working days as the schedule has, counted back from the last
    // working day before `vencimento`. A schedule without working days gives
    // the seven days before the due date.
    static PagamentoPeriodoRange periodoEscalaAntesVencimento(const TrabalhaPorDia &trabalhaPorDia,
                                                              const QDate &vencimento);

    // Each schedule day sets its weekday's flag, a later day of the same
    // weekday winning; days outside 1..7 are skipped. No days, an empty map.
    static TrabalhaPorDia trabalhaMapFromEscala(const PontoEscalaConfig &escala);

    // The next due date under the rule strictly after today (a due date that
    // is today moves on): the alternate-week cycle, the monthly due day,
    // tomorrow for daily pay, else the weekly due weekday.
    static QDate proximoVencimento(const QDateTime &hoje, const std::optional<QJsonObject> &regra);

private:
    static PagamentoPeriodoRange resolverNaData(const QDate &hoje, const PagamentoRegraPeriodo &regra,
                                                const std::optional<QDate> &ultimoPagamento);
    // The rules both periods share, ahead of everything else: the alternate
    // week and the monthly calendar; none when the rule is neither.
    static std::optional<PagamentoPeriodoRange> periodoPorCalendario(const QDate &hoje,
                                                                     const PagamentoRegraPeriodo &regra);

    static QDate proximoVencimento(const PagamentoRegraPeriodo &regra, const QDate &hoje, int diaSemana);
    static QDate proximoVencimentoMensalClt(const PagamentoRegraPeriodo &regra, const QDate &hoje);
    static QDate proximoVencimentoQuinzenalAlternada(const PagamentoRegraPeriodo &regra, const QDate &hoje);
    static PagamentoPeriodoRange mesAnteriorCalendarioCompleto(const QDate &data);
    static PagamentoPeriodoRange semanaAnteriorSegSex(const QDate &hoje);
    static QDate segundaDaSemana(const QDate &data);
};

}  // namespace qv
