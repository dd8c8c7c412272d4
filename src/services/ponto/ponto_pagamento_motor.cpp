/*
 * Suggests a payment in two stages: one of three calculations gives the gross value with its
 * overtime and discounts, then the advances come off and the result is held at zero or above. Pay
 * by the day is tested first, so it wins whatever the periodicity. Where overtime is paid it is
 * worth 1.5 times an hourly rate, derived by dividing the pay by the expected hours. Durations are
 * taken in whole minutes.
 */
#include "services/ponto/ponto_pagamento_motor.h"

#include "domain/entities/ponto_remuneracao.h"
#include "services/ponto/ponto_apuracao_service.h"

#include <cmath>

namespace qv {

namespace {

// Printed with two decimals and read back, so a half rounds away from zero on
// the number's exact binary value (1.005 is held as 1.00499... and gives 1.00).
double round2(double valor) { return QString::number(valor, 'f', 2).toDouble(); }

qint64 minutos(PontoDuracao duracao) { return pontoMinutosInteiros(duracao); }

// The first entry for the weekday wins, numbered as in `QDate::dayOfWeek` (1 is Monday, 7 is
// Sunday). The pointer leads into `escala` and is valid only while that list is alive and
// unchanged.
const PontoEscalaDiaConfig *diaDaEscala(const PontoEscalaConfig &escala, int diaSemana) {
    for (const PontoEscalaDiaConfig &dia : escala.dias) {
        if (dia.diaSemana == diaSemana) {
            return &dia;
        }
    }
    return nullptr;
}

// The schedule day carries a daily rate of its own.
bool usaValorPersonalizado(const PontoEscalaDiaConfig *dia) {
    // All the conditions must hold; a missing, zero, negative or non-finite rate sends the day
    // back to the base rate.
    return dia != nullptr && dia->modoValorDiaria == QLatin1String("personalizado") && dia->valorDiaria &&
           std::isfinite(*dia->valorDiaria) && *dia->valorDiaria > 0;
}

}  // namespace

QString PontoPagamentoMotor::normalizarTipoRemuneracao(const std::optional<QString> &tipoRemuneracao,
                                                       const QString &periodicidade) {
    // The `qv::` prefix is needed: the bare name would find this member and call itself without
    // end.
    return qv::normalizarTipoRemuneracao(tipoRemuneracao, periodicidade);
}

bool PontoPagamentoMotor::isRemuneracaoDiaria(const std::optional<QString> &tipoRemuneracao,
                                              const QString &periodicidade) {
    return qv::isRemuneracaoDiaria(tipoRemuneracao, periodicidade);
}

PontoPagamentoResultado PontoPagamentoMotor::calcular(const PontoApuracaoPeriodo &periodo,
                                                      const PontoEscalaConfig &escala,
                                                      const std::optional<QString> &periodicidade,
                                                      const std::optional<QString> &tipoRemuneracao,
                                                      double adiantamentos, double base) {
    // A base or advance that is not a number cannot give an amount to pay:
    // suggest nothing rather than a figure that ignores it.
    if (!std::isfinite(base) || base <= 0 || !std::isfinite(adiantamentos)) {
        return PontoPagamentoResultado::zero();
    }
    const QString textoPeriodicidade = periodicidade.value_or(periodo.periodicidade);
    const QString tipo = normalizarTipoRemuneracao(tipoRemuneracao, textoPeriodicidade);
    const QString normalizada = PontoApuracaoService::normalizarPeriodicidade(textoPeriodicidade);

    Calculo calculo;
    if (tipo == QLatin1String("diaria")) {
        calculo = calcDiaria(periodo, escala, base);
    } else if (normalizada == QLatin1String("mensal")) {
        calculo = calcCltMensalFixo(periodo, base);
    } else {
        calculo = calcFixoProporcional(periodo, base);
    }

    const double adiantado = adiantamentos < 0 ? 0.0 : adiantamentos;
    const double liquido = calculo.valor - adiantado;
    PontoPagamentoResultado r;
    // A gross of 1000 with advances of 1200 suggests 0, while the gross and the advances are still
    // reported as 1000 and 1200. The reported figures therefore do not always subtract to the
    // suggestion.
    r.valorSugerido = round2(liquido < 0 ? 0.0 : liquido);
    r.detalhesDias = std::move(calculo.detalhes);
    r.valorExtras = calculo.extras;
    r.valorDescontos = calculo.descontos;
    r.valorBruto = round2(calculo.valor);
    r.valorAdiantamentos = round2(adiantado);
    return r;
}

PontoPagamentoMotor::Calculo PontoPagamentoMotor::calcDiaria(const PontoApuracaoPeriodo &periodo,
                                                             const PontoEscalaConfig &escala, double base) {
    double bruto = 0.0;
    double extras = 0.0;
    double descontos = 0.0;
    QList<PontoPagamentoDiaDetalhe> detalhes;

    for (const PontoApuracaoDia &dia : periodo.dias) {
        const PontoEscalaDiaConfig *diaEscala = diaDaEscala(escala, dia.data.dayOfWeek());
        const bool personalizado = usaValorPersonalizado(diaEscala);
        const double taxa = personalizado ? *diaEscala->valorDiaria : base;

        qint64 esperado = minutos(dia.horasEsperadas);
        // The day's own expected time comes first, then the schedule's load for that weekday; with
        // neither it stays 0, and the hourly rate below is 0 instead of a division by zero.
        if (esperado < 1) {
            esperado = diaEscala != nullptr ? minutos(diaEscala->cargaEsperada()) : 0;
        }
        const double porHora = esperado >= 1 ? taxa / (static_cast<double>(esperado) / 60.0) : 0.0;

        double valor = 0.0;
        // A scheduled day without punches earns nothing: its value stays 0, and the lost rate is
        // not added to the discounts.
        if (dia.trabalha && dia.temRegistro) {
            valor = taxa;
            const qint64 extra = minutos(dia.minutosExtra());
            const qint64 falta = minutos(dia.minutosFalta());
            // At a rate of 160 for 480 expected minutes an hour is worth 20, so 60 extra minutes
            // add 30 and 30 missing minutes take off 10, making the day 180.
            if (extra > 0 && porHora > 0) {
                const double adicional = 1.5 * porHora * static_cast<double>(extra) / 60.0;
                valor += adicional;
                extras += adicional;
            }
            if (falta > 0 && porHora > 0) {
                const double desconto = porHora * static_cast<double>(falta) / 60.0;
                valor -= desconto;
                descontos += desconto;
            }
        } else if (!dia.trabalha && dia.temRegistro) {
            // A day off worked: all of it is overtime, over the day's expected
            // hours or, without any, an 8-hour day.
            const qint64 extra = minutos(dia.minutosExtra());
            if (extra > 0) {
                // With a rate of 160, no expected time and 120 extra minutes, this gives 160 / 8 *
                // 1.5 * 2 = 60, counted both as the day's value and as overtime.
                const double jornada = esperado >= 1 ? static_cast<double>(esperado) : 480.0;
                valor = taxa / (jornada / 60.0) * 1.5 * static_cast<double>(extra) / 60.0;
                extras += valor;
            }
        }

        // A scheduled day with punches is listed even when its value comes to zero; a day off is
        // listed only when it earned something.
        if (valor != 0.0 || (dia.trabalha && dia.temRegistro)) {
            detalhes.append(PontoPagamentoDiaDetalhe{
                .data = dia.data,
                .horasTrabalhadas = dia.horasTrabalhadas,
                .valor = valor,
                .valorPersonalizado = personalizado,
            });
        }
        bruto += valor;
    }

    // The floor applies to the total, not to each day, so a day with a negative value would reduce
    // what the others earned.
    if (bruto < 0) {
        bruto = 0.0;
    }
    // Rounding waits until the sum is complete. The daily details keep their unrounded values, so
    // adding them up after rounding each can differ by cents.
    return Calculo{
        .valor = round2(bruto),
        .extras = round2(extras),
        .descontos = round2(descontos),
        .detalhes = std::move(detalhes),
    };
}

PontoPagamentoMotor::Calculo PontoPagamentoMotor::calcCltMensalFixo(const PontoApuracaoPeriodo &periodo,
                                                                    double base) {
    qint64 esperado = 0;
    int escalados = 0;
    int folgasTrabalhadas = 0;
    for (const PontoApuracaoDia &dia : periodo.dias) {
        if (dia.trabalha) {
            esperado += minutos(dia.horasEsperadas);
            ++escalados;
        } else if (dia.temRegistro) {
            ++folgasTrabalhadas;
        }
    }
    // The days are the first source of expected time; the period's own total serves only when they
    // add up to less than a minute.
    if (esperado < 1) {
        esperado = minutos(periodo.horasEsperadas);
    }
    // The salary spread over the expected hours of this very period.
    const double porHora = esperado >= 1 ? base / (static_cast<double>(esperado) / 60.0) : 0.0;

    // A salary of 2200 over 13200 expected minutes is 10 per hour, so 120 extra minutes add 30 and
    // 60 missing minutes take off 10, giving 2220.
    const qint64 extra = minutos(periodo.minutosExtra);
    const qint64 falta = minutos(periodo.minutosFalta);
    double extras = extra > 0 && porHora > 0 ? 1.5 * porHora * static_cast<double>(extra) / 60.0 : 0.0;
    const double descontos = falta > 0 && porHora > 0 ? porHora * static_cast<double>(falta) / 60.0 : 0.0;
    double valor = base + extras - descontos;

    // A day off worked earns a plain day's share of the salary.
    if (escalados > 0 && folgasTrabalhadas > 0) {
        // With 2200 over 22 scheduled days, two days off worked add 200. The amount also goes into
        // the overtime figure, on top of what the period's extra minutes gave.
        const double folgas = base / escalados * folgasTrabalhadas;
        valor += folgas;
        extras += folgas;
    }
    if (valor < 0) {
        valor = 0.0;
    }
    return Calculo{.valor = round2(valor), .extras = round2(extras), .descontos = round2(descontos), .detalhes = {}};
}

PontoPagamentoMotor::Calculo PontoPagamentoMotor::calcFixoProporcional(const PontoApuracaoPeriodo &periodo,
                                                                       double base) {
    const int escalados = periodo.diasEscalados;
    // With no scheduled days there is nothing to divide by, so the full base is paid whether or
    // not there were punches.
    if (escalados <= 0) {
        return Calculo{.valor = base, .extras = 0.0, .descontos = 0.0, .detalhes = {}};
    }
    // Starting each product from `base` keeps the division in floating point. With 600 for 6
    // scheduled days, 4 worked give 400 and one day off worked adds 100; all 6 plus that day give
    // 700, as the base is no ceiling.
    double valor = base * periodo.diasTrabalhados / escalados + base * periodo.diasFolgaTrabalhados / escalados;
    if (valor < 0) {
        valor = 0.0;
    }
    return Calculo{.valor = round2(valor), .extras = 0.0, .descontos = 0.0, .detalhes = {}};
}

}  // namespace qv
