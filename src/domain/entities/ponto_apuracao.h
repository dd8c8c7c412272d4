#pragma once

#include "domain/entities/tipo_batida_ponto.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qv {

// The whole minutes of a duration, truncated toward zero.
qint64 pontoMinutosInteiros(PontoDuracao duracao);

// The result of the plain hours calculator (pairs of punches per date). Other
// code also fills one from its own figures to reuse its text.
struct PontoHorasResumo {
    PontoDuracao total{0};
    int quantidadeBatidas = 0;
    int quantidadeDias = 0;
    bool temDiaImpar = false;  // some date has an odd number of punches

    // The duration text of total.
    QString totalFormatado() const;

    // The duration texts every time-keeping screen and report shares.
    // "45min", "0min", "8h", "8h 30min".
    static QString formatarDuracao(PontoDuracao duracao);
    // The same without the blank after "h": "8h30min".
    static QString formatarDuracaoCompacta(PontoDuracao duracao);
    // "0 min" below one minute, else the duration text of that many minutes.
    static QString formatarMinutos(qint64 minutos);
    // For balances: "45min", "2h", "1h30min" (integer division by 60).
    static QString formatarMinutosCompacto(qint64 minutos);

    bool operator==(const PontoHorasResumo &other) const = default;
};

// One entry or exit punch beyond the tolerance.
struct PontoViolacaoTolerancia {
    TipoBatidaPonto tipo = TipoBatidaPonto::entrada;  // entrada or saida
    QDateTime dataHora;
    // Late for an entry, early for an exit, from the expected time itself.
    int minutosDesvio = 0;
    int minutosAcimaTolerancia = 0;  // at least 1
    int toleranciaMinutos = 0;

    // "entrada 08:10: 10min de atraso, 5min acima da tolerancia (5min)".
    QString linhaResumo() const;

    bool operator==(const PontoViolacaoTolerancia &other) const = default;
};

// One calendar day of a computed period.
struct PontoApuracaoDia {
    QDate data;
    bool trabalha = false;  // a scheduled working day
    PontoDuracao horasTrabalhadas{0};
    PontoDuracao horasEsperadas{0};  // zero on a day off
    int minutosAtrasoAcimaTolerancia = 0;
    int minutosSaidaAntecipadaAcimaTolerancia = 0;
    QList<PontoViolacaoTolerancia> violacoes;
    bool falta = false;           // a working day without any punch
    bool trabalhouFolga = false;  // a day off with punches
    bool incompleto = false;      // the working day's punches leave a pair open
    bool temRegistro = false;
    bool pagamentoDiaria = false;  // the same for every day of the period
    // A day after the one the period was computed on: without punches it is
    // not an absence and nothing is missing on it yet.
    bool aindaPorVir = false;

    // Whole minutes (a missed working day: its whole expected time; none on a
    // day still to come without punches).
    PontoDuracao minutosFalta() const;
    // Whole minutes over the expected time; all of it on a day off.
    PontoDuracao minutosExtra() const;

    bool operator==(const PontoApuracaoDia &other) const = default;
};

// One employee's computed period: the days and their totals, and the texts the
// time-clock tab, the payments tab and the time report show.
struct PontoApuracaoPeriodo {
    QList<PontoApuracaoDia> dias;  // every calendar day, in order
    PontoDuracao horasTrabalhadas{0};
    PontoDuracao horasEsperadas{0};  // the days that have happened
    int minutosAtrasoAcimaTolerancia = 0;
    int minutosSaidaAntecipadaAcimaTolerancia = 0;
    PontoDuracao minutosExtra{0};
    PontoDuracao minutosFalta{0};
    int faltas = 0;
    QString periodicidade = QStringLiteral("mensal");  // normalised
    std::optional<QString> tipoRemuneracao;            // as given
    int diasEscalados = 0;  // the working days that have happened
    int diasTrabalhados = 0;
    int diasSemRegistro = 0;
    int diasFolgaTrabalhados = 0;

    bool usaPagamentoDiaria() const;
    // Worked minus expected; may be negative.
    PontoDuracao saldoLiquido() const;
    // Worked against expected in percent, 0..999; none for pay by the day or
    // when nothing is expected.
    std::optional<int> percentualJornadaConcluida() const;

    QString horasTrabalhadasFmt() const;
    QString horasTrabalhadasFmtCompacto() const;
    QString horasEsperadasFmt() const;
    QString minutosFaltaFmt() const;
    QString descontoHorasFmt() const;
    QString minutosExtraFmt() const;
    QString saldoLiquidoFmt() const;

    // Entry and exit minutes beyond the tolerance: "Nenhum" or the minutes text.
    QString acimaToleranciaFmt() const;
    // "Nao altera descontos nem horas extras.", then one line per breach:
    // the day in the caller's format, " — " and the breach's line.
    QStringList linhasAcimaToleranciaDetalhe(const std::function<QString(const QDate &)> &formatoData) const;
    // The day in a QDate format pattern such as "dd/MM/yyyy".
    QStringList linhasAcimaToleranciaDetalhe(const QString &formatoData) const;
    QString textoAcimaToleranciaDetalhe(const std::function<QString(const QDate &)> &formatoData) const;
    QString textoAcimaToleranciaDetalhe(const QString &formatoData) const;

    bool operator==(const PontoApuracaoPeriodo &other) const = default;
};

}  // namespace qv
