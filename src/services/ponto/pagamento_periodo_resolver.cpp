#include "services/ponto/pagamento_periodo_resolver.h"

#include "domain/entities/ponto_escala_config.h"

#include <QLatin1String>

#include <algorithm>

namespace qv {

namespace {

// The rule's mode values.
struct ModoRegraPeriodo {
    static constexpr QLatin1String quinzenalSemanaAlternada{"quinzenal_semana_alternada"};
    static constexpr QLatin1String mensalDiaMes{"mensal_dia_mes"};
    static constexpr QLatin1String semanalDiaSemana{"semanal_dia_semana"};
    static constexpr QLatin1String diariaDiaSeguinte{"diaria_dia_seguinte"};
    static constexpr QLatin1String mesCalendarioCompleto{"mes_calendario_completo"};
    static constexpr QLatin1String desdeUltimoPagamento{"desde_ultimo_pagamento"};
    static constexpr QLatin1String mensal{"mensal"};
    static constexpr QLatin1String semanal{"semanal"};
    static constexpr QLatin1String diaria{"diaria"};
    static constexpr QLatin1String fixo{"fixo"};
};

PagamentoRegraPeriodo lerRegraPeriodo(const std::optional<QJsonObject> &regra) {
    return regra ? PagamentoRegraPeriodo::fromJson(*regra) : PagamentoRegraPeriodo{};
}

QDate dataLocalDeHoje(const QDateTime &hoje) { return hoje.isValid() ? hoje.toLocalTime().date() : QDate(); }

// The next given weekday strictly after the date: one to seven days ahead.
QDate proximoDiaDaSemanaApos(const QDate &data, int diaSemana) {
    const int dias = (diaSemana - data.dayOfWeek() + 7) % 7;
    return data.addDays(dias == 0 ? 7 : dias);
}

QDate diaDoMesLimitado(int ano, int mes, qint64 dia) {
    const int dias = QDate(ano, mes, 1).daysInMonth();
    return QDate(ano, mes, static_cast<int>(std::clamp<qint64>(dia, 1, dias)));
}

bool trabalhaNaData(const PagamentoPeriodoResolver::TrabalhaPorDia &mapa, const QDate &data) {
    const int diaSemana = data.dayOfWeek();
    const auto it = mapa.constFind(diaSemana);
    return it != mapa.constEnd() ? it.value() : diaSemana <= 5;
}

PagamentoPeriodoRange periodoDosUltimosDias(const QDate &fim, int dias) { return {fim.addDays(-(dias - 1)), fim}; }

bool regraMensalPorCalendario(const PagamentoRegraPeriodo &regra) {
    return regra.modoPeriodo == ModoRegraPeriodo::mesCalendarioCompleto ||
           (regra.periodicidade == ModoRegraPeriodo::mensal &&
            (regra.modoCalendario == ModoRegraPeriodo::mensalDiaMes ||
             regra.tipoRemuneracao == ModoRegraPeriodo::fixo));
}

}  // namespace

PagamentoPeriodoRange PagamentoPeriodoResolver::resolverParaSugestao(const QDateTime &hoje,
                                                                     const std::optional<QJsonObject> &regra,
                                                                     const TrabalhaPorDia &trabalhaPorDia,
                                                                     const std::optional<QDate> &ultimoPagamento) {
    const QDate dia = dataLocalDeHoje(hoje);
    if (!dia.isValid()) {
        return {};
    }
    const PagamentoRegraPeriodo r = lerRegraPeriodo(regra);
    if (const auto periodo = periodoPorCalendario(dia, r)) {
        return *periodo;
    }
    const bool segueEscala = r.periodicidade == ModoRegraPeriodo::diaria ||
                             r.periodicidade == ModoRegraPeriodo::semanal ||
                             r.modoCalendario == ModoRegraPeriodo::semanalDiaSemana;
    if (trabalhaPorDia.isEmpty() || !segueEscala) {
        return resolverNaData(dia, r, ultimoPagamento);
    }
    // For daily pay the due date is tomorrow, so the period ends today (or at
    // the last working day before it).
    return periodoEscalaAntesVencimento(trabalhaPorDia, proximoVencimento(r, dia, r.diaSemanaVencimento()));
}

PagamentoPeriodoRange PagamentoPeriodoResolver::resolver(const QDateTime &hoje, const std::optional<QJsonObject> &regra,
                                                         const std::optional<QDate> &ultimoPagamento) {
    const QDate dia = dataLocalDeHoje(hoje);
    if (!dia.isValid()) {
        return {};
    }
    return resolverNaData(dia, lerRegraPeriodo(regra), ultimoPagamento);
}

PagamentoPeriodoRange PagamentoPeriodoResolver::resolverNaData(const QDate &hoje, const PagamentoRegraPeriodo &regra,
                                                               const std::optional<QDate> &ultimoPagamento) {
    if (const auto periodo = periodoPorCalendario(hoje, regra)) {
        return *periodo;
    }
    const bool desdeUltimo = regra.modoPeriodo == ModoRegraPeriodo::desdeUltimoPagamento;
    if ((regra.periodicidade == ModoRegraPeriodo::semanal ||
         regra.modoCalendario == ModoRegraPeriodo::semanalDiaSemana) &&
        !desdeUltimo) {
        return semanaAnteriorSegSex(hoje);
    }
    if (desdeUltimo || regra.periodicidade == ModoRegraPeriodo::diaria ||
        regra.modoCalendario == ModoRegraPeriodo::diariaDiaSeguinte) {
        if (ultimoPagamento && ultimoPagamento->isValid()) {
            // A payment dated today or later still leaves today to pay.
            return {std::min(ultimoPagamento->addDays(1), hoje), hoje};
        }
        if (regra.periodicidade == ModoRegraPeriodo::diaria &&
            regra.modoCalendario == ModoRegraPeriodo::semanalDiaSemana) {
            return {segundaDaSemana(hoje), hoje};
        }
        if (regra.periodicidade == ModoRegraPeriodo::diaria) {
            return periodoDosUltimosDias(hoje, 7);
        }
    }
    if (regra.periodicidade == ModoRegraPeriodo::mensal) {
        return mesAnteriorCalendarioCompleto(proximoVencimentoMensalClt(regra, hoje));
    }
    return periodoDosUltimosDias(hoje, 7);
}

std::optional<PagamentoPeriodoRange> PagamentoPeriodoResolver::periodoPorCalendario(
    const QDate &hoje, const PagamentoRegraPeriodo &regra) {
    if (regra.modoCalendario == ModoRegraPeriodo::quinzenalSemanaAlternada) {
        return periodoDosUltimosDias(proximoVencimentoQuinzenalAlternada(regra, hoje).addDays(-1), 14);
    }
    if (regraMensalPorCalendario(regra)) {
        return mesAnteriorCalendarioCompleto(proximoVencimentoMensalClt(regra, hoje));
    }
    return std::nullopt;
}

PagamentoPeriodoRange PagamentoPeriodoResolver::periodoEscalaAntesVencimento(const TrabalhaPorDia &trabalhaPorDia,
                                                                             const QDate &vencimento) {
    QDate fim = vencimento.addDays(-1);
    // Only real weekdays count; a stray key would promise a working day the
    // walk below can never meet.
    int diasUteis = 0;
    for (auto it = trabalhaPorDia.constBegin(); it != trabalhaPorDia.constEnd(); ++it) {
        if (it.key() >= 1 && it.key() <= 7 && it.value()) {
            ++diasUteis;
        }
    }
    if (diasUteis == 0) {
        return periodoDosUltimosDias(fim, 7);
    }
    for (int passo = 0; passo < 8 && !trabalhaNaData(trabalhaPorDia, fim); ++passo) {
        fim = fim.addDays(-1);
    }
    QDate inicio = fim;
    int contados = 1;
    QDate dia = fim.addDays(-1);
    for (int vistos = 0; contados < diasUteis && vistos < 20; ++vistos, dia = dia.addDays(-1)) {
        if (trabalhaNaData(trabalhaPorDia, dia)) {
            ++contados;
            inicio = dia;
        }
    }
    return {inicio, fim};
}

PagamentoPeriodoResolver::TrabalhaPorDia PagamentoPeriodoResolver::trabalhaMapFromEscala(
    const PontoEscalaConfig &escala) {
    TrabalhaPorDia mapa;
    for (const PontoEscalaDiaConfig &dia : escala.dias) {
        if (dia.diaSemana >= 1 && dia.diaSemana <= 7) {
            mapa.insert(dia.diaSemana, dia.trabalha);
        }
    }
    return mapa;
}

QDate PagamentoPeriodoResolver::proximoVencimento(const QDateTime &hoje, const std::optional<QJsonObject> &regra) {
    const QDate dia = dataLocalDeHoje(hoje);
    if (!dia.isValid()) {
        return {};
    }
    const PagamentoRegraPeriodo r = lerRegraPeriodo(regra);
    return proximoVencimento(r, dia, r.diaSemanaVencimento());
}

QDate PagamentoPeriodoResolver::proximoVencimento(const PagamentoRegraPeriodo &regra, const QDate &hoje,
                                                  int diaSemana) {
    if (regra.modoCalendario == ModoRegraPeriodo::quinzenalSemanaAlternada) {
        return proximoVencimentoQuinzenalAlternada(regra, hoje);
    }
    if (regra.modoCalendario == ModoRegraPeriodo::mensalDiaMes ||
        regra.modoPeriodo == ModoRegraPeriodo::mesCalendarioCompleto ||
        regra.periodicidade == ModoRegraPeriodo::mensal) {
        return proximoVencimentoMensalClt(regra, hoje);
    }
    if (regra.modoCalendario == ModoRegraPeriodo::diariaDiaSeguinte ||
        regra.periodicidade == ModoRegraPeriodo::diaria) {
        return hoje.addDays(1);
    }
    return proximoDiaDaSemanaApos(hoje, std::clamp(diaSemana, 1, 7));
}

QDate PagamentoPeriodoResolver::proximoVencimentoMensalClt(const PagamentoRegraPeriodo &regra, const QDate &hoje) {
    const qint64 dia = regra.diaVencimentoMensal();
    const QDate candidato = diaDoMesLimitado(hoje.year(), hoje.month(), dia);
    if (candidato > hoje) {
        return candidato;
    }
    const QDate proximoMes = QDate(hoje.year(), hoje.month(), 1).addMonths(1);
    return diaDoMesLimitado(proximoMes.year(), proximoMes.month(), dia);
}

QDate PagamentoPeriodoResolver::proximoVencimentoQuinzenalAlternada(const PagamentoRegraPeriodo &regra,
                                                                    const QDate &hoje) {
    const int diaSemana = regra.diaSemanaVencimento();
    if (!regra.dataAncora) {
        return proximoDiaDaSemanaApos(hoje, diaSemana);
    }
    QDate vencimento = *regra.dataAncora;
    if (vencimento <= hoje) {
        // Whole fortnights past today, however old the anchor is.
        vencimento = vencimento.addDays(14 * (vencimento.daysTo(hoje) / 14 + 1));
    }
    while (vencimento.dayOfWeek() != diaSemana) {
        vencimento = vencimento.addDays(1);
    }
    return vencimento;
}

PagamentoPeriodoRange PagamentoPeriodoResolver::mesAnteriorCalendarioCompleto(const QDate &data) {
    const QDate primeiroDoMes(data.year(), data.month(), 1);
    return {primeiroDoMes.addMonths(-1), primeiroDoMes.addDays(-1)};
}

PagamentoPeriodoRange PagamentoPeriodoResolver::semanaAnteriorSegSex(const QDate &hoje) {
    // Within the seven days before today there is always one Friday.
    QDate sexta = hoje.addDays(-1);
    for (int passo = 0; passo < 7 && sexta.dayOfWeek() != Qt::Friday; ++passo) {
        sexta = sexta.addDays(-1);
    }
    return {sexta.addDays(-4), sexta};
}

QDate PagamentoPeriodoResolver::segundaDaSemana(const QDate &data) { return data.addDays(-(data.dayOfWeek() - 1)); }

}  // namespace qv
