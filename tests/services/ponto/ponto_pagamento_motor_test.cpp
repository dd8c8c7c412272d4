/*
 * Checks how a worked period is turned into pay: by the day, as a monthly salary corrected for
 * overtime and missing time, or in proportion to the days worked. Small builders make computed
 * days and schedule days, and periodoDe sums the days into period totals, so a case can be set up
 * without punches. The period then goes through PontoPagamentoMotor::calcular, and the gross,
 * extras, deductions, advances and suggested amount are compared with figures worked by hand. The
 * last test starts from raw punches, runs them through PontoApuracaoService and pays the outcome,
 * which joins the two computations end to end.
 */
#include "pinned_time_zone.h"

#include "domain/entities/ponto_apuracao.h"
#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_pagamento_resultado.h"
#include "domain/entities/ponto_jornada_config.h"
#include "services/ponto/ponto_apuracao_service.h"
#include "services/ponto/ponto_pagamento_motor.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <optional>

using namespace qv;
using namespace Qt::StringLiterals;
using std::chrono::minutes;

namespace {

// 2024-03-04 is a Monday; the week runs to Sunday 2024-03-10.
QDate diaDaSemana(int diaSemana) { return QDate(2024, 3, 3 + diaSemana); }

// Kept apart from 0 minutes: -1 means no punches, so temRegistro is false, while 0 means punches
// that add up to nothing. The two are paid differently: the first leaves no day line, the second
// leaves a line worth 0.
constexpr int semRegistro = -1;

// A computed day as the period computation leaves it: expected and worked
// minutes (semRegistro: no punches).
PontoApuracaoDia dia(int diaSemana, bool trabalha, int esperado, int trabalhado, bool diaria) {
    PontoApuracaoDia d;
    d.data = diaDaSemana(diaSemana);
    d.trabalha = trabalha;
    // A day off expects 0 minutes whatever is passed in, so any time worked on it counts wholly as
    // extra.
    d.horasEsperadas = trabalha ? minutes(esperado) : minutes(0);
    d.temRegistro = trabalhado != semRegistro;
    d.horasTrabalhadas = d.temRegistro ? minutes(trabalhado) : minutes(0);
    // At most one of these two flags can be set: an absence needs a scheduled day without punches,
    // a worked day off needs an unscheduled day with them.
    d.falta = trabalha && !d.temRegistro;
    d.trabalhouFolga = !trabalha && d.temRegistro;
    d.pagamentoDiaria = diaria;
    return d;
}

// A scheduled day. The diaria flag defaults to true for the daily-pay tests; the salary tests pass
// false.
PontoApuracaoDia trabalho(int diaSemana, int esperado, int trabalhado, bool diaria = true) {
    return dia(diaSemana, true, esperado, trabalhado, diaria);
}

// A day off; pass semRegistro for one that was really not worked.
PontoApuracaoDia folga(int diaSemana, int trabalhado, bool diaria = true) {
    return dia(diaSemana, false, 0, trabalhado, diaria);
}

// The period's totals summed from its days, the way the period computation
// sums them.
PontoApuracaoPeriodo periodoDe(const QList<PontoApuracaoDia> &dias, const QString &periodicidade = u"mensal"_s) {
    PontoApuracaoPeriodo p;
    p.dias = dias;
    p.periodicidade = periodicidade;
    for (const PontoApuracaoDia &d : dias) {
        p.horasTrabalhadas += d.horasTrabalhadas;
        // Extra and missing minutes are added day by day and do not cancel out: 90 extra on one
        // day and 30 missing on the next stay 90 and 30, not a net 60.
        p.minutosExtra += d.minutosExtra();
        p.minutosFalta += d.minutosFalta();
        // Scheduled days and worked days off are counted separately, because the pay formulas
        // divide by the scheduled days only. A day off without punches stays in the list of days
        // but raises no counter.
        if (d.trabalha) {
            p.horasEsperadas += d.horasEsperadas;
            ++p.diasEscalados;
            if (d.temRegistro) {
                ++p.diasTrabalhados;
            } else {
                // One missed day raises both counters, so diasEscalados equals diasTrabalhados
                // plus diasSemRegistro.
                ++p.diasSemRegistro;
                ++p.faltas;
            }
        } else if (d.temRegistro) {
            ++p.diasFolgaTrabalhados;
        }
    }
    return p;
}

// Mode and value are separate arguments so that a case can give a rate without the mode that
// activates it, or the mode without a rate.
PontoEscalaDiaConfig diaEscala(int diaSemana, bool trabalha, const QString &modo = u"herda_base"_s,
                               std::optional<double> valorDiaria = std::nullopt) {
    PontoEscalaDiaConfig d;
    d.diaSemana = diaSemana;
    d.trabalha = trabalha;
    d.modoValorDiaria = modo;
    d.valorDiaria = valorDiaria;
    return d;
}

PontoPagamentoResultado diaria(const PontoApuracaoPeriodo &periodo, const PontoEscalaConfig &escala, double base,
                               double adiantamentos = 0.0) {
    // Advances come before the base in calcular, and both are doubles, so swapping them would
    // still compile. This helper takes them the other way round, base first, to let advances
    // default to 0. The periodicity is fixed at monthly, which leaves the pay type to select daily
    // pay.
    return PontoPagamentoMotor::calcular(periodo, escala, u"mensal"_s, u"diaria"_s, adiantamentos, base);
}

}  // namespace

// One day paid by the day; every figure below is worked by hand in its row.
TEST(PontoPagamentoMotor, DailyRateDayByDay) {
    const qv::test::PinnedTimeZone zone;
    // An absent escalaDia leaves the schedule empty. bruto is rounded to two decimals, while
    // valorLinha is the exact amount of the day's line, which is why the two have separate
    // columns.
    struct Caso {
        const char *nome;
        PontoApuracaoDia dia;
        std::optional<PontoEscalaDiaConfig> escalaDia;
        double base;
        double bruto;
        double extras;
        double descontos;
        int linhas;
        double valorLinha;
        bool personalizado;
    };
    // Monday in the schedule with no rate of its own, so these rows are paid from the base.
    const PontoEscalaDiaConfig segunda = diaEscala(1, true);
    // The own rate replaces the base only when the mode is exactly "personalizado", the value is
    // above 0 and the weekday matches; otherwise the base is paid and the line is not flagged.
    // With an own rate of 160 over 8 hours H = 20, so one extra hour adds 1.5 × 20 = 30 and gives
    // 190. For punches worth nothing, 480 missing minutes at 15 an hour take away the full 120.
    const Caso casos[] = {
        // H = 120 / 8 = 15; 60 extra minutes: 1.5 × 15 × 1 = 22.50.
        {"overtime", trabalho(1, 480, 540), segunda, 120, 142.50, 22.50, 0, 1, 142.50, false},
        // 60 missing minutes: 15 × 1 = 15.00.
        {"missing time", trabalho(1, 480, 420), segunda, 120, 105.00, 0, 15.00, 1, 105.00, false},
        {"exact day", trabalho(1, 480, 480), segunda, 120, 120.00, 0, 0, 1, 120.00, false},
        // No expected time anywhere: over an 8-hour day, 100 / 8 × 1.5 × 4.
        {"day off worked, no schedule day", folga(7, 240), std::nullopt, 100, 75.00, 75.00, 0, 1, 75.00, false},
        {"day off worked, schedule day off", folga(7, 240), diaEscala(7, false), 100, 75.00, 75.00, 0, 1, 75.00,
         false},
        {"day off without punches", folga(7, semRegistro), diaEscala(7, false), 100, 0, 0, 0, 0, 0, false},
        {"scheduled day without punches", trabalho(1, 480, semRegistro), segunda, 100, 0, 0, 0, 0, 0, false},
        // The day's own rate: H = 150 / 8.
        {"own rate", trabalho(1, 480, 480), diaEscala(1, true, u"personalizado"_s, 150.0), 100, 150.00, 0, 0, 1,
         150.00, true},
        {"own rate with overtime", trabalho(1, 480, 540), diaEscala(1, true, u"personalizado"_s, 160.0), 100,
         190.00, 30.00, 0, 1, 190.00, true},
        {"own rate of 0", trabalho(1, 480, 480), diaEscala(1, true, u"personalizado"_s, 0.0), 100, 100.00, 0, 0, 1,
         100.00, false},
        {"own rate absent", trabalho(1, 480, 480), diaEscala(1, true, u"personalizado"_s), 100, 100.00, 0, 0, 1,
         100.00, false},
        {"mode in capitals", trabalho(1, 480, 480), diaEscala(1, true, u"PERSONALIZADO"_s, 150.0), 100, 100.00, 0,
         0, 1, 100.00, false},
        {"rate set but mode inherited", trabalho(1, 480, 480), diaEscala(1, true, u"herda_base"_s, 150.0), 100,
         100.00, 0, 0, 1, 100.00, false},
        {"own rate on another weekday", trabalho(1, 480, 480), diaEscala(2, true, u"personalizado"_s, 150.0), 100,
         100.00, 0, 0, 1, 100.00, false},
        // No expected minutes on the day nor in the schedule: no hourly basis,
        // the plain rate whatever the hours.
        {"no hourly basis", trabalho(1, 0, 600), std::nullopt, 100, 100.00, 0, 0, 1, 100.00, false},
        // Punches that add up to nothing: the whole day deducted, yet listed.
        {"punches worth nothing", trabalho(1, 480, 0), segunda, 120, 0, 0, 120.00, 1, 0, false},
        // 100 / 9 an hour; one extra minute is 0.2777...
        {"fraction of a centavo", trabalho(1, 540, 541), segunda, 100, 100.28, 0.28, 0, 1,
         100.0 + 1.5 * (100.0 / 9) / 60, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        PontoEscalaConfig escala;
        if (c.escalaDia) {
            escala.dias = {*c.escalaDia};
        }
        // A period of a single day, so the totals of the result are those of that day alone.
        const PontoPagamentoResultado r = diaria(periodoDe({c.dia}), escala, c.base);
        EXPECT_DOUBLE_EQ(r.valorBruto, c.bruto);
        EXPECT_DOUBLE_EQ(r.valorSugerido, c.bruto);
        EXPECT_DOUBLE_EQ(r.valorExtras, c.extras);
        EXPECT_DOUBLE_EQ(r.valorDescontos, c.descontos);
        EXPECT_DOUBLE_EQ(r.valorAdiantamentos, 0.0);
        // The assertion leaves the test on a wrong count, so first() below is not reached with an
        // empty list. Rows that expect no line skip the block for the same reason.
        ASSERT_EQ(r.detalhesDias.size(), c.linhas);
        if (c.linhas == 1) {
            const PontoPagamentoDiaDetalhe &linha = r.detalhesDias.first();
            EXPECT_EQ(linha.data, c.dia.data);
            EXPECT_EQ(linha.horasTrabalhadas, c.dia.horasTrabalhadas);
            // Compared with the unrounded figure: for the 541-minute day the line holds
            // 100.2777..., while the gross above is 100.28.
            EXPECT_DOUBLE_EQ(linha.valor, c.valorLinha);
            EXPECT_EQ(linha.valorPersonalizado, c.personalizado);
        }
    }
}

// Paid days must keep the order of the period, and days that earn nothing must leave no empty line
// between them. Scheduled, missed, own-rate and off days are mixed in one week so that a slip in
// one cannot hide behind the others.
TEST(PontoPagamentoMotor, DailyRateOverAWeekListsThePaidDaysInOrder) {
    const qv::test::PinnedTimeZone zone;
    PontoEscalaConfig escala;
    for (int w = 1; w <= 5; ++w) {
        // Each weekday carries the value 200, but only Wednesday has the mode that uses it. If the
        // mode were ignored, Monday and Thursday would be paid from 200 instead of 120.
        escala.dias.append(diaEscala(w, true, w == 3 ? u"personalizado"_s : u"herda_base"_s, 200.0));
    }
    escala.dias.append(diaEscala(6, false));
    escala.dias.append(diaEscala(7, false));
    const PontoApuracaoPeriodo periodo = periodoDe({
        trabalho(1, 480, 540),          // 120 + 22.50
        trabalho(2, 480, semRegistro),  // nothing, no line
        trabalho(3, 480, 420),          // own rate 200: 200 - 25.00
        trabalho(4, 480, 480),          // 120
        trabalho(5, 480, semRegistro),  // nothing, no line
        folga(6, 240),                  // 120 / 8 × 1.5 × 4 = 90.00
        folga(7, semRegistro),          // nothing, no line
    });

    // The base is 120 and the advance 100, taken off the whole period once rather than from each
    // day.
    const PontoPagamentoResultado r = diaria(periodo, escala, 120, 100);

    EXPECT_DOUBLE_EQ(r.valorBruto, 142.50 + 175.00 + 120.00 + 90.00);
    EXPECT_DOUBLE_EQ(r.valorExtras, 22.50 + 90.00);
    // Wednesday's missing hour is priced on its own rate, 200 / 8 = 25. On the base it would be
    // 15.
    EXPECT_DOUBLE_EQ(r.valorDescontos, 25.00);
    EXPECT_DOUBLE_EQ(r.valorAdiantamentos, 100.00);
    EXPECT_DOUBLE_EQ(r.valorSugerido, 527.50 - 100.00);
    ASSERT_EQ(r.detalhesDias.size(), 4);
    // The dates run 4, 6, 7 and 9 March: the missed Tuesday and Friday and the idle Sunday are
    // skipped.
    EXPECT_EQ(r.detalhesDias[0].data, QDate(2024, 3, 4));
    EXPECT_EQ(r.detalhesDias[1].data, QDate(2024, 3, 6));
    EXPECT_TRUE(r.detalhesDias[1].valorPersonalizado);
    EXPECT_DOUBLE_EQ(r.detalhesDias[1].valor, 175.00);
    EXPECT_EQ(r.detalhesDias[2].data, QDate(2024, 3, 7));
    // Thursday has the value 200 in the schedule too, yet inherits the base and so is not flagged.
    EXPECT_FALSE(r.detalhesDias[2].valorPersonalizado);
    EXPECT_EQ(r.detalhesDias[3].data, QDate(2024, 3, 9));
    EXPECT_DOUBLE_EQ(r.detalhesDias[3].valor, 90.00);
}

// Amounts are rounded by printing two decimals: a half rounds on the binary
// value, so 1.005 (held as 1.00499...) gives 1.00 and 2.675 gives 2.67. The day
// lines keep the exact value.
TEST(PontoPagamentoMotor, AmountsRoundOnTheirBinaryValue) {
    const qv::test::PinnedTimeZone zone;
    // Worked exactly as expected, so there is neither overtime nor deduction and the gross is the
    // base itself. Only the rounding can change the figure.
    const PontoApuracaoPeriodo umDia = periodoDe({trabalho(1, 480, 480)});
    const PontoPagamentoResultado r = diaria(umDia, {}, 1.005);
    EXPECT_DOUBLE_EQ(r.valorBruto, 1.00);
    EXPECT_DOUBLE_EQ(r.valorSugerido, 1.00);
    ASSERT_EQ(r.detalhesDias.size(), 1);
    // Compared with EXPECT_EQ instead of EXPECT_DOUBLE_EQ because the line must hold the very same
    // double, without even a tiny rounding difference.
    EXPECT_EQ(r.detalhesDias[0].valor, 1.005);

    const PontoPagamentoResultado adiantado = diaria(umDia, {}, 10.0, 2.675);
    EXPECT_DOUBLE_EQ(adiantado.valorAdiantamentos, 2.67);
    EXPECT_DOUBLE_EQ(adiantado.valorSugerido, 7.33);  // 7.325 held as 7.32500000000000017...

    // The gross follows the same rule as the advance above: 2.675 lies just under the half in
    // binary and goes down.
    EXPECT_DOUBLE_EQ(diaria(umDia, {}, 2.675).valorBruto, 2.67);
    EXPECT_DOUBLE_EQ(diaria(umDia, {}, 0.125).valorBruto, 0.13);  // exact in binary: away from zero
    // Scaling by 100 first would make 1.4999... a clean 1.5 and give 0.02.
    EXPECT_DOUBLE_EQ(diaria(umDia, {}, 0.015).valorBruto, 0.01);
}

// The CLT monthly salary: the hourly basis is the salary over this period's
// expected hours.
TEST(PontoPagamentoMotor, CltMonthlyPaysTheSalaryWithOvertimeMissingTimeAndDaysOff) {
    const qv::test::PinnedTimeZone zone;
    // Each row uses a salary of 3200 and an empty schedule, so the hourly basis can come only from
    // the period's own expected hours.
    struct Caso {
        const char *nome;
        QList<PontoApuracaoDia> dias;
        double bruto;
        double extras;
        double descontos;
    };
    // A worked day off is paid twice over: its time enters the overtime, and it also earns a day's
    // share of salary / scheduled days. The share depends on the count of scheduled days, not on
    // hours, so with two days that expect nothing it is still 3200 / 2 = 1600 while overtime is 0.
    // With no scheduled day there is no divisor and no share. In "nothing worked", H = 3200 / 8 =
    // 400 and 8 missing hours cancel the whole salary.
    const Caso casos[] = {
        // 4 × 480 expected = 32 h, H = 3200 / 32 = 100. Extra: 90 on Monday and
        // the 120 of the Saturday off (all of it extra) = 210 → 1.5 × 100 × 3.5
        // = 525; missing 30 → 50; the Saturday also earns a day's share,
        // 3200 / 4 × 1 = 800.
        {"month with everything",
         {trabalho(1, 480, 570, false), trabalho(2, 480, 450, false), trabalho(3, 480, 480, false),
          trabalho(4, 480, 480, false), folga(6, 120, false)},
         3200 + 525 - 50 + 800, 525 + 800, 50},
        // A missed day deducts its whole expected time: 100 × 8 = 800.
        {"missed day",
         {trabalho(1, 480, 480, false), trabalho(2, 480, semRegistro, false), trabalho(3, 480, 480, false),
          trabalho(4, 480, 480, false)},
         2400, 0, 800},
        {"nothing worked", {trabalho(1, 480, semRegistro, false)}, 0, 0, 3200},
        // Nothing expected: no hourly basis, so no overtime and no deductions.
        {"only days off", {folga(6, 240, false), folga(7, semRegistro, false)}, 3200, 0, 0},
        {"scheduled days expect nothing",
         {trabalho(1, 0, 300, false), trabalho(2, 0, 300, false), folga(6, 240, false)}, 3200 + 1600, 1600, 0},
        {"no days", {}, 3200, 0, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const PontoPagamentoResultado r =
            PontoPagamentoMotor::calcular(periodoDe(c.dias), {}, u"mensal"_s, u"fixo"_s, 0, 3200);
        EXPECT_DOUBLE_EQ(r.valorBruto, c.bruto);
        EXPECT_DOUBLE_EQ(r.valorSugerido, c.bruto);
        EXPECT_DOUBLE_EQ(r.valorExtras, c.extras);
        EXPECT_DOUBLE_EQ(r.valorDescontos, c.descontos);
        // Day lines belong to daily pay; a salary has no amount per day to list.
        EXPECT_TRUE(r.detalhesDias.isEmpty());
    }
}

// Weekly and fortnightly pay: by days worked, hours play no part.
TEST(PontoPagamentoMotor, WeeklyAndFortnightlyPayByDaysWorked) {
    const qv::test::PinnedTimeZone zone;
    // The pay is base × (scheduled days worked + days off worked) / scheduled days. It can pass
    // the base: 1000 × (5 + 1) / 5 = 1200.
    struct Caso {
        const char *nome;
        const char *periodicidade;
        int escalados;
        int trabalhados;
        int folgasTrabalhadas;
        double base;
        double bruto;
    };
    // With no scheduled day the proportion has no divisor, so the full base is paid, whether or
    // not days off were worked. That path rounds as well: 999.999 becomes 1000.00.
    const Caso casos[] = {
        {"3 of 5 days", "semanal", 5, 3, 0, 1000, 600},
        {"4 of 5 and a day off", "semanal", 5, 4, 1, 1000, 1000},
        {"every day and a day off", "semanal", 5, 5, 1, 1000, 1200},
        {"fortnight, 7 of 10", "quinzenal", 10, 7, 0, 2000, 1400},
        {"a third", "semanal", 3, 1, 0, 100, 33.33},
        {"no scheduled day", "semanal", 0, 0, 2, 1000, 1000},
        {"no scheduled day, unrounded base", "quinzenal", 0, 0, 0, 999.999, 1000.00},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Filled by hand instead of by periodoDe, with an empty list of days: the result has to
        // come from the counters alone.
        PontoApuracaoPeriodo p;
        p.periodicidade = QString::fromLatin1(c.periodicidade);
        p.diasEscalados = c.escalados;
        p.diasTrabalhados = c.trabalhados;
        p.diasSemRegistro = c.escalados - c.trabalhados;
        p.diasFolgaTrabalhados = c.folgasTrabalhadas;
        // Overtime and missing time that must not count.
        p.minutosExtra = minutes(600);
        p.minutosFalta = minutes(600);
        // Gives the period a usable hourly basis, so that overtime would show if it were counted.
        // With five scheduled days and base 1000 that is 1000 / 40 = 25 an hour, and the 600 extra
        // minutes would add 375.
        p.horasEsperadas = minutes(480 * c.escalados);
        // No periodicity is passed, so the one set on the period decides.
        const PontoPagamentoResultado r = PontoPagamentoMotor::calcular(p, {}, std::nullopt, u"fixo"_s, 0, c.base);
        EXPECT_DOUBLE_EQ(r.valorBruto, c.bruto);
        EXPECT_DOUBLE_EQ(r.valorSugerido, c.bruto);
        // A worked day off raises the gross but is not itemised as an extra: the row paying 1200
        // still shows 0 here.
        EXPECT_DOUBLE_EQ(r.valorExtras, 0.0);
        EXPECT_DOUBLE_EQ(r.valorDescontos, 0.0);
        EXPECT_TRUE(r.detalhesDias.isEmpty());
    }
}

// Which computation runs: one week that each of the three pays differently.
// Base 100; four of five 8-hour days worked, Monday with an extra hour.
//   by the day:     4 × 100 + 1.5 × 12.5 × 1 = 418.75 (four day lines)
//   CLT monthly:    H = 100 / 40 = 2.5; 100 + 3.75 - 20 = 83.75
//   proportional:   100 × 4 / 5 = 80
TEST(PontoPagamentoMotor, PayTypeAndPeriodicityChooseTheComputation) {
    const qv::test::PinnedTimeZone zone;
    const auto semana = [](const QString &periodicidade) {
        // The days are built with their diaria flag false, yet the daily cases below must still
        // reach 418.75. The choice therefore rests on the pay type and periodicity, not on the
        // flag of each day.
        return periodoDe({trabalho(1, 480, 540, false), trabalho(2, 480, 480, false), trabalho(3, 480, 480, false),
                          trabalho(4, 480, 480, false), trabalho(5, 480, semRegistro, false)},
                         periodicidade);
    };
    struct Caso {
        const char *nome;
        std::optional<QString> tipo;
        std::optional<QString> periodicidade;
        QString periodicidadeDoPeriodo;
        double bruto;
    };
    // Daily pay wins if either the type or the periodicity says "diaria"; otherwise the
    // periodicity picks the proportional or the monthly formula. A periodicity passed as an
    // argument beats the period's own. An unknown one such as "anual" is paid as monthly and does
    // not fall back to the period's weekly value: 83.75, not 80. Case and surrounding blanks do
    // not matter, and an unknown pay type is treated as fixed.
    const Caso casos[] = {
        {"pay type diaria", u"diaria"_s, u"mensal"_s, u"mensal"_s, 418.75},
        {"pay type in capitals with blanks", u"  DiArIa "_s, u"mensal"_s, u"mensal"_s, 418.75},
        {"periodicity diaria over a fixed type", u"fixo"_s, u" Diaria"_s, u"mensal"_s, 418.75},
        {"the period's periodicity diaria", std::nullopt, std::nullopt, u"diaria"_s, 418.75},
        {"fixed, monthly", u"fixo"_s, u"mensal"_s, u"semanal"_s, 83.75},
        {"fixed, unknown periodicity", u"fixo"_s, u"anual"_s, u"semanal"_s, 83.75},
        {"no pay type, the period's monthly", std::nullopt, std::nullopt, u"mensal"_s, 83.75},
        {"fixed, weekly", u"fixo"_s, u"semanal"_s, u"mensal"_s, 80.00},
        {"fixed, fortnightly with blanks", u"fixo"_s, u" QUINZENAL "_s, u"mensal"_s, 80.00},
        {"the period's weekly", std::nullopt, std::nullopt, u"semanal"_s, 80.00},
        {"unknown pay type, weekly", u"comissao"_s, u"semanal"_s, u"semanal"_s, 80.00},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const PontoPagamentoResultado r =
            PontoPagamentoMotor::calcular(semana(c.periodicidadeDoPeriodo), {}, c.periodicidade, c.tipo, 0, 100);
        EXPECT_DOUBLE_EQ(r.valorBruto, c.bruto);
        // Comparing doubles with == works here because bruto is the literal from the table, not a
        // computed amount. Four lines, not five: Friday had no punches.
        EXPECT_EQ(r.detalhesDias.size(), c.bruto == 418.75 ? 4 : 0);
    }
}

TEST(PontoPagamentoMotor, AdvancesComeOffTheGrossButNeverBelowZero) {
    const qv::test::PinnedTimeZone zone;
    const PontoApuracaoPeriodo umDia = periodoDe({trabalho(1, 480, 540)});  // 142.50
    struct Caso {
        double adiantamentos;
        double sugerido;
        double adiantado;
    };
    // The suggested amount is max(0, gross - advances), so 142.50 - 200 gives 0. A negative
    // advance counts as 0; subtracting -50 would otherwise raise the pay to 192.50.
    const Caso casos[] = {
        {0, 142.50, 0},
        {42.50, 100.00, 42.50},
        {142.50, 0, 142.50},
        {200, 0, 200},  // gross and advances both still shown
        {-50, 142.50, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.adiantamentos);
        const PontoPagamentoResultado r = diaria(umDia, {}, 120, c.adiantamentos);
        EXPECT_DOUBLE_EQ(r.valorSugerido, c.sugerido);
        // Gross, extras and day lines stay the same in each row: advances touch only the suggested
        // amount and their own field.
        EXPECT_DOUBLE_EQ(r.valorBruto, 142.50);
        EXPECT_DOUBLE_EQ(r.valorAdiantamentos, c.adiantado);
        EXPECT_DOUBLE_EQ(r.valorExtras, 22.50);
        EXPECT_EQ(r.detalhesDias.size(), 1);
    }
}

// Without a positive base there is nothing to pay, whatever was worked and
// advanced; a base or advance that is not a number suggests nothing either.
TEST(PontoPagamentoMotor, WithoutAPositiveBaseTheResultIsZero) {
    const qv::test::PinnedTimeZone zone;
    // Overtime and a worked day off earn money under both pay types, so a zero result can come
    // only from the base or the advance.
    const PontoApuracaoPeriodo periodo = periodoDe({trabalho(1, 480, 540), folga(7, 240)});
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Caso {
        const char *tipo;
        double base;
        double adiantamentos;
    };
    // Infinity is refused like NaN, in the base and in the advance. Even a valid base of 120 pays
    // nothing when the advance is NaN, unlike a negative advance, which is merely ignored.
    const Caso casos[] = {
        {"diaria", 0, 50},  {"diaria", -10, 0}, {"fixo", 0, -5},        {"fixo", -3200, 100},
        {"diaria", nan, 0}, {"fixo", inf, 0},   {"diaria", 120, nan},   {"fixo", 3200, inf},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.tipo << " " << c.base << " " << c.adiantamentos);
        const PontoPagamentoResultado r = PontoPagamentoMotor::calcular(
            periodo, {}, u"mensal"_s, QString::fromLatin1(c.tipo), c.adiantamentos, c.base);
        // The whole result is compared, so an advance of 50 with base 0 is not reported either.
        // This differs from an advance larger than the gross, which stays visible.
        EXPECT_EQ(r, PontoPagamentoResultado::zero());
    }
    // The loop compares against zero(), so its contents are pinned here; otherwise a zero()
    // holding other amounts could go unnoticed.
    const PontoPagamentoResultado zero = PontoPagamentoResultado::zero();
    EXPECT_EQ(zero.valorSugerido, 0.0);
    EXPECT_EQ(zero.valorExtras, 0.0);
    EXPECT_EQ(zero.valorDescontos, 0.0);
    EXPECT_EQ(zero.valorBruto, 0.0);
    EXPECT_EQ(zero.valorAdiantamentos, 0.0);
    EXPECT_TRUE(zero.detalhesDias.isEmpty());
}

// Normalising gives one of two codes, "diaria" or "fixo", and the yes/no question must agree with
// it for the same input.
TEST(PontoPagamentoMotor, PayTypeTest) {
    struct Caso {
        std::optional<QString> tipo;
        QString periodicidade;
        const char *esperado;
    };
    // Either argument is enough for daily pay, and a missing type leaves the periodicity to
    // decide. The whole word has to match: "diarias" is not daily.
    const Caso casos[] = {
        {u" Diaria "_s, u"mensal"_s, "diaria"},  {std::nullopt, u" DIARIA "_s, "diaria"},
        {u"fixo"_s, u"diaria"_s, "diaria"},      {u"fixo"_s, u"semanal"_s, "fixo"},
        {std::nullopt, u"mensal"_s, "fixo"},      {u"diarias"_s, u""_s, "fixo"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo.value_or(u"<none>"_s).toStdString() + " / " + c.periodicidade.toStdString());
        EXPECT_EQ(PontoPagamentoMotor::normalizarTipoRemuneracao(c.tipo, c.periodicidade),
                  QString::fromLatin1(c.esperado));
        EXPECT_EQ(PontoPagamentoMotor::isRemuneracaoDiaria(c.tipo, c.periodicidade),
                  QLatin1String(c.esperado) == QLatin1String("diaria"));
    }
}

TEST(PontoPagamentoDiaDetalhe, WorkedTimeText) {
    // Only the worked time is set; the other members keep their defaults, as the text depends on
    // nothing else.
    const auto texto = [](PontoDuracao d) {
        return PontoPagamentoDiaDetalhe{.horasTrabalhadas = d}.horasTrabalhadasFmt();
    };
    // 450 minutes are 7 × 60 + 30. A part that is zero is left out, so 480 gives "8h" and 45 gives
    // "45min".
    EXPECT_EQ(texto(minutes(450)), u"7h 30min"_s);
    EXPECT_EQ(texto(minutes(480)), u"8h"_s);
    EXPECT_EQ(texto(minutes(45)), u"45min"_s);
    EXPECT_EQ(texto(minutes(450) + std::chrono::seconds(59)), u"7h 30min"_s);  // whole minutes only
}

// From the punches: the period computed by the hours computation, then paid.
// Monday to Friday 08:00-12:00 and 13:00-17:00 (8 h); weekends off.
//   Monday 08:00-12:00, 13:00-18:00: 9 h; Tuesday to 16:00: 7 h;
//   Wednesday to Friday nothing; Sunday 09:00-13:00: 4 h off schedule.
TEST(PontoPagamentoMotor, PaysAPeriodComputedFromPunches) {
    // Held in a named local so that it lives until the end of the test. The punches below are
    // local times, whose meaning depends on the zone in force.
    const qv::test::PinnedTimeZone zone;
    PontoEscalaConfig escala;
    // The deviations in this week are an hour or more, well beyond 10 minutes, so they count in
    // full: Monday's 60 extra minutes are all paid.
    escala.toleranciaMinutos = 10;
    for (int w = 1; w <= 7; ++w) {
        PontoEscalaDiaConfig d = diaEscala(w, w <= 5);
        // The times are set on the weekend days too, but trabalha is false there, so Sunday's 4
        // hours are still off schedule and wholly extra.
        d.entrada = {8, 0};
        d.saidaIntervalo = {12, 0};
        d.voltaIntervalo = {13, 0};
        d.saida = {17, 0};
        escala.dias.append(d);
    }
    // The argument dia is the day of March 2024 and hides the builder of the same name inside this
    // lambda.
    const auto em = [](int dia, int hora, int minuto) {
        return QDateTime(QDate(2024, 3, dia), QTime(hora, minuto));
    };
    // Punches alternate between coming in and going out, so an 8-hour day takes four. Sunday has
    // one pair and no break.
    const QList<QDateTime> batidas = {em(4, 8, 0), em(4, 12, 0), em(4, 13, 0),  em(4, 18, 0), em(5, 8, 0),
                                      em(5, 12, 0), em(5, 13, 0), em(5, 16, 0), em(10, 9, 0), em(10, 13, 0)};
    const PontoJornadaConfig jornada = PontoJornadaConfig::padraoSemanal();
    const QDate inicio(2024, 3, 4);
    // The last day belongs to the period: Sunday the 10th has punches and must be paid.
    const QDate fim(2024, 3, 10);

    // By the day at 120: Monday 120 + 1.5 × 15 × 1 = 142.50; Tuesday
    // 120 - 15 × 1 = 105.00; Sunday 120 / 8 × 1.5 × 4 = 90.00.
    const PontoApuracaoPeriodo porDia =
        PontoApuracaoService::apurar(batidas, inicio, fim, escala, jornada, u"semanal"_s, u"diaria"_s);
    // The local name hides the diaria helper, so calcular is called directly. The period itself is
    // weekly, but the pay type "diaria" takes precedence.
    const PontoPagamentoResultado diaria =
        PontoPagamentoMotor::calcular(porDia, escala, std::nullopt, u"diaria"_s, 0, 120);
    EXPECT_DOUBLE_EQ(diaria.valorBruto, 337.50);
    EXPECT_DOUBLE_EQ(diaria.valorExtras, 22.50 + 90.00);
    EXPECT_DOUBLE_EQ(diaria.valorDescontos, 15.00);
    // Wednesday to Saturday have no punches and leave no line, so Sunday comes third.
    ASSERT_EQ(diaria.detalhesDias.size(), 3);
    EXPECT_EQ(diaria.detalhesDias[0].horasTrabalhadasFmt(), u"9h"_s);
    EXPECT_DOUBLE_EQ(diaria.detalhesDias[0].valor, 142.50);
    EXPECT_EQ(diaria.detalhesDias[1].horasTrabalhadasFmt(), u"7h"_s);
    EXPECT_DOUBLE_EQ(diaria.detalhesDias[1].valor, 105.00);
    EXPECT_EQ(diaria.detalhesDias[2].data, fim);
    EXPECT_EQ(diaria.detalhesDias[2].horasTrabalhadasFmt(), u"4h"_s);
    EXPECT_DOUBLE_EQ(diaria.detalhesDias[2].valor, 90.00);

    // CLT monthly at 1000 over 5 × 8 h: H = 25. Extra 60 + 240 minutes:
    // 1.5 × 25 × 5 = 187.50; missing 60 + 3 × 480 minutes: 25 × 25 = 625.00;
    // the Sunday's share 1000 / 5 = 200.00.
    const PontoApuracaoPeriodo mensal =
        PontoApuracaoService::apurar(batidas, inicio, fim, escala, jornada, u"mensal"_s, u"fixo"_s);
    // Without a periodicity argument, the "mensal" given to the period computation selects the
    // salary formula.
    const PontoPagamentoResultado clt =
        PontoPagamentoMotor::calcular(mensal, escala, std::nullopt, u"fixo"_s, 300, 1000);
    EXPECT_DOUBLE_EQ(clt.valorBruto, 1000 + 187.50 - 625.00 + 200.00);
    // Overtime and the Sunday's share are reported together: 187.50 + 200.00.
    EXPECT_DOUBLE_EQ(clt.valorExtras, 387.50);
    EXPECT_DOUBLE_EQ(clt.valorDescontos, 625.00);
    EXPECT_DOUBLE_EQ(clt.valorSugerido, 762.50 - 300);
    EXPECT_TRUE(clt.detalhesDias.isEmpty());

    // Weekly at 1000: 2 of 5 scheduled days and a day off worked, 3 / 5.
    const PontoPagamentoResultado semanal =
        PontoPagamentoMotor::calcular(mensal, escala, u"semanal"_s, u"fixo"_s, 0, 1000);
    // The same monthly period is paid again with "semanal" as argument, which overrides its own
    // periodicity. Overtime and missing time drop out.
    EXPECT_DOUBLE_EQ(semanal.valorBruto, 600.00);
}
