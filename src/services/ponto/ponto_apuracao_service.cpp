#include "services/ponto/ponto_apuracao_service.h"

#include "domain/entities/ponto_remuneracao.h"
#include "services/ponto/ponto_batida_classifier.h"
#include "services/ponto/ponto_horas_calculator.h"

#include <QHash>

#include <algorithm>

namespace qv {

namespace {

constexpr int kToleranciaPadraoEscala = 15;

PontoDuracao duracaoDeMinutos(std::chrono::minutes minutos) {
    return std::chrono::duration_cast<PontoDuracao>(minutos);
}

}  // namespace

QString PontoApuracaoService::normalizarPeriodicidade(const std::optional<QString> &periodicidade) {
    const QString texto = periodicidade.value_or(QStringLiteral("mensal")).trimmed().toLower();
    if (texto == QLatin1String("diaria") || texto == QLatin1String("semanal") || texto == QLatin1String("quinzenal") ||
        texto == QLatin1String("mensal")) {
        return texto;
    }
    return QStringLiteral("mensal");
}

PontoEscalaDiaConfig PontoApuracaoService::diaEscala(const PontoEscalaConfig &escala, const PontoJornadaConfig &jornada,
                                                     int diaSemana) {
    if (const auto proprio = escala.dia(diaSemana)) {
        return *proprio;
    }
    if (const auto daEmpresa = jornada.dia(diaSemana)) {
        return PontoEscalaDiaConfig::fromJornadaDia(*daEmpresa);
    }
    PontoEscalaDiaConfig base;
    base.diaSemana = diaSemana;
    base.trabalha = diaSemana >= 1 && diaSemana <= 5;
    base.entrada = jornada.entrada;
    base.saidaIntervalo = jornada.saidaIntervalo;
    base.voltaIntervalo = jornada.voltaIntervalo;
    base.saida = jornada.saida;
    base.usaIntervalo = jornada.usaIntervalo;
    base.modoValorDiaria = QStringLiteral("herda_base");
    return base;
}

int PontoApuracaoService::toleranciaDaEscala(const PontoEscalaConfig &escala) {
    // A negative tolerance would flag punches on the very minute expected.
    return std::max(0, escala.toleranciaMinutos.value_or(kToleranciaPadraoEscala));
}

PontoApuracaoDia PontoApuracaoService::apurarDia(const QDate &data, const PontoEscalaDiaConfig &diaEscala,
                                                 const QList<QDateTime> &batidas, bool pagamentoDiaria,
                                                 int toleranciaMinutos, bool aindaPorVir) {
    PontoApuracaoDia dia;
    dia.data = data;
    dia.aindaPorVir = aindaPorVir;
    dia.trabalha = diaEscala.trabalha;
    dia.pagamentoDiaria = pagamentoDiaria;
    dia.horasEsperadas = duracaoDeMinutos(diaEscala.cargaEsperada());

    if (!diaEscala.trabalha) {
        dia.horasEsperadas = PontoDuracao(0);
        dia.horasTrabalhadas = PontoHorasCalculator::calcular(batidas).total;
        dia.trabalhouFolga = !batidas.isEmpty();
        dia.temRegistro = !batidas.isEmpty();
        return dia;
    }
    if (batidas.isEmpty()) {
        dia.falta = !aindaPorVir;
        return dia;
    }

    const PontoDiaResumo resumo = PontoBatidaClassifier::resumoDia(batidas, diaEscala.toJornada(toleranciaMinutos));
    dia.horasTrabalhadas = resumo.horasTrabalhadas;
    dia.incompleto = resumo.incompleto;
    dia.temRegistro = true;

    const int entradaEsperada = diaEscala.entrada.minutosDoDia();
    const int saidaEsperada = diaEscala.saida.minutosDoDia();
    bool entradaMedida = false;
    bool saidaMedida = false;
    for (const BatidaClassificada &b : resumo.batidas) {
        const QTime hora = b.dataHora.time();
        const int a = hora.hour() * 60 + hora.minute();
        int desvio = 0;
        int acima = 0;
        if (b.tipo == TipoBatidaPonto::entrada) {
            desvio = a > entradaEsperada ? a - entradaEsperada : 0;
            acima = a > entradaEsperada + toleranciaMinutos ? a - (entradaEsperada + toleranciaMinutos) : 0;
            if (!entradaMedida) {
                dia.minutosAtrasoAcimaTolerancia = acima;
                entradaMedida = true;
            }
        } else if (b.tipo == TipoBatidaPonto::saida) {
            desvio = a < saidaEsperada ? saidaEsperada - a : 0;
            acima = a < saidaEsperada - toleranciaMinutos ? (saidaEsperada - toleranciaMinutos) - a : 0;
            if (!saidaMedida) {
                dia.minutosSaidaAntecipadaAcimaTolerancia = acima;
                saidaMedida = true;
            }
        } else {
            continue;
        }
        if (acima > 0) {
            dia.violacoes.append(PontoViolacaoTolerancia{
                .tipo = b.tipo,
                .dataHora = b.dataHora,
                .minutosDesvio = desvio,
                .minutosAcimaTolerancia = acima,
                .toleranciaMinutos = toleranciaMinutos,
            });
        }
    }
    return dia;
}

PontoApuracaoPeriodo PontoApuracaoService::apurar(const QList<QDateTime> &batidas, const QDateTime &inicio,
                                                  const QDateTime &fim, const PontoEscalaConfig &escala,
                                                  const PontoJornadaConfig &jornada,
                                                  const std::optional<QString> &periodicidade,
                                                  const std::optional<QString> &tipoRemuneracao,
                                                  const std::optional<QDate> &hoje) {
    return apurar(batidas, inicio.date(), fim.date(), escala, jornada, periodicidade, tipoRemuneracao, hoje);
}

PontoApuracaoPeriodo PontoApuracaoService::apurar(const QList<QDateTime> &batidas, const QDate &inicio,
                                                  const QDate &fim, const PontoEscalaConfig &escala,
                                                  const PontoJornadaConfig &jornada,
                                                  const std::optional<QString> &periodicidade,
                                                  const std::optional<QString> &tipoRemuneracao,
                                                  const std::optional<QDate> &hoje) {
    PontoApuracaoPeriodo periodo;
    periodo.periodicidade = normalizarPeriodicidade(periodicidade);
    periodo.tipoRemuneracao = tipoRemuneracao;
    const bool pagamentoDiaria = isRemuneracaoDiaria(tipoRemuneracao, periodo.periodicidade);

    QHash<QDate, QList<QDateTime>> porDia;
    for (const QDateTime &b : batidas) {
        porDia[b.date()].append(b);
    }
    const int tolerancia = toleranciaDaEscala(escala);

    if (!inicio.isValid() || !fim.isValid() || inicio > fim) {
        return periodo;
    }
    periodo.dias.reserve(inicio.daysTo(fim) + 1);
    for (QDate data = inicio; data <= fim; data = data.addDays(1)) {
        const PontoEscalaDiaConfig doDia = diaEscala(escala, jornada, data.dayOfWeek());
        const bool aindaPorVir = hoje && hoje->isValid() && data > *hoje;
        const PontoApuracaoDia dia =
            apurarDia(data, doDia, porDia.value(data), pagamentoDiaria, tolerancia, aindaPorVir);

        periodo.horasTrabalhadas += dia.horasTrabalhadas;
        periodo.minutosAtrasoAcimaTolerancia += dia.minutosAtrasoAcimaTolerancia;
        periodo.minutosSaidaAntecipadaAcimaTolerancia += dia.minutosSaidaAntecipadaAcimaTolerancia;
        periodo.minutosExtra += dia.minutosExtra();
        periodo.minutosFalta += dia.minutosFalta();
        if (dia.falta) {
            ++periodo.faltas;
        }
        if (dia.trabalha && dia.aindaPorVir && !dia.temRegistro) {
            // Neither expected nor missing yet.
        } else if (dia.trabalha) {
            periodo.horasEsperadas += dia.horasEsperadas;
            ++periodo.diasEscalados;
            if (dia.temRegistro) {
                ++periodo.diasTrabalhados;
            } else {
                ++periodo.diasSemRegistro;
            }
        } else if (dia.temRegistro) {
            ++periodo.diasFolgaTrabalhados;
        }
        periodo.dias.append(dia);
    }
    return periodo;
}

}  // namespace qv
