/*
 * Checks how clock punches become worked hours, absences, overtime and display texts. Small
 * helpers turn "HH:mm" texts into date-times within one fixed week and pass them, with a schedule
 * and the company's standard week, to the calculation service, which returns a period holding one
 * record per day plus totals. Tests that build date-times pin the time zone first, since those
 * values are in local time. Other tests fill a period by hand or call the static formatting and
 * normalising functions directly, so they need no zone. The last test exercises the pairing of
 * punches without any schedule.
 */
#include "pinned_time_zone.h"

#include "domain/entities/ponto_remuneracao.h"
#include "services/ponto/ponto_apuracao_service.h"
#include "services/ponto/ponto_horas_calculator.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

using std::chrono::minutes;

// Monday 2024-03-04 ... Sunday 2024-03-10.
const QDate kApuracaoSegunda(2024, 3, 4);
// A run from Monday to this date covers seven days, so dias.at(i) is Monday plus i days. It is
// also a day off in apuracaoEscala, which makes it the sample for work on a free day.
const QDate kApuracaoDomingo(2024, 3, 10);

// The text needs two-digit hours and minutes. Text that does not match the format parses to an
// invalid QTime, and QDateTime then falls back to midnight instead of failing, so a typo here
// would show up as odd totals.
QDateTime apuracaoHora(const QDate &data, const char *hhmm) {
    return QDateTime(data, QTime::fromString(QString::fromLatin1(hhmm), QStringLiteral("HH:mm")));
}

// Order and duplicates are kept as written. Some tests pass punches out of order on purpose, so
// sorting here would hide what they check.
QList<QDateTime> apuracaoHoras(const QDate &data, std::initializer_list<const char *> horas) {
    QList<QDateTime> lista;
    for (const char *h : horas) {
        lista.append(apuracaoHora(data, h));
    }
    return lista;
}

// Monday to Friday 08:00, 12:00-13:00, 18:00 (9h); the weekend off.
PontoEscalaConfig apuracaoEscala(std::optional<int> tolerancia) {
    PontoEscalaConfig e;
    // No value is passed on as no value, which lets a test reach the default tolerance instead of
    // a number chosen here.
    e.toleranciaMinutos = tolerancia;
    for (int d = 1; d <= 7; ++d) {
        // Just the weekday and the working flag are set below. The 08:00, 12:00, 13:00 and 18:00
        // times come from the defaults of PontoEscalaDiaConfig, so changing those defaults shifts
        // nearly every expected figure in these tests.
        PontoEscalaDiaConfig dia;
        // Weekdays run from 1 for Monday to 7 for Sunday, while list positions start at 0, so
        // Saturday is day 6 at dias[5].
        dia.diaSemana = d;
        dia.trabalha = d <= 5;
        e.dias.append(dia);
    }
    return e;
}

// The periodicity is fixed to "mensal" here. Daily pay can still be chosen through
// tipoRemuneracao; a test that needs another periodicity has to call apurar itself.
PontoApuracaoPeriodo apurarDias(const QList<QDateTime> &batidas, const QDate &inicio, const QDate &fim,
                                std::optional<int> tolerancia = 15,
                                const std::optional<QString> &tipoRemuneracao = std::nullopt) {
    return PontoApuracaoService::apurar(batidas, inicio, fim, apuracaoEscala(tolerancia),
                                        PontoJornadaConfig::padraoSemanal(), QStringLiteral("mensal"), tipoRemuneracao);
}

}  // namespace

TEST(PontoApuracao, MondayLateEntryAgainstTolerance) {
    const qv::test::PinnedTimeZone zone;
    const QList<QDateTime> batidas = apuracaoHoras(kApuracaoSegunda, {"08:10", "12:00", "13:00", "18:00"});

    const PontoApuracaoPeriodo comCinco = apurarDias(batidas, kApuracaoSegunda, kApuracaoSegunda, 5);
    // ASSERT rather than EXPECT, because first() below must not run on an empty list.
    ASSERT_EQ(comCinco.dias.size(), 1);
    const PontoApuracaoDia &dia = comCinco.dias.first();
    EXPECT_TRUE(dia.trabalha);
    EXPECT_TRUE(dia.temRegistro);
    EXPECT_FALSE(dia.falta);
    EXPECT_FALSE(dia.incompleto);
    // 08:10 to 12:00 is 230 minutes and 13:00 to 18:00 is 300, so 530 were worked. The schedule
    // expects 240 + 300 = 540.
    EXPECT_EQ(dia.horasTrabalhadas, minutes(530));
    EXPECT_EQ(dia.horasEsperadas, minutes(540));
    ASSERT_EQ(dia.violacoes.size(), 1);
    EXPECT_EQ(dia.violacoes.first().tipo, TipoBatidaPonto::entrada);
    EXPECT_EQ(dia.violacoes.first().minutosDesvio, 10);
    // Only the part beyond the tolerance counts as excess: 10 minutes late with 5 allowed leaves
    // 5. The full deviation stays available in minutosDesvio.
    EXPECT_EQ(dia.violacoes.first().minutosAcimaTolerancia, 5);
    EXPECT_EQ(dia.violacoes.first().toleranciaMinutos, 5);
    EXPECT_EQ(dia.violacoes.first().dataHora, apuracaoHora(kApuracaoSegunda, "08:10"));
    EXPECT_EQ(dia.minutosAtrasoAcimaTolerancia, 5);
    EXPECT_EQ(dia.minutosSaidaAntecipadaAcimaTolerancia, 0);
    // Missing time is expected minus worked, 540 - 530 = 10. The tolerance is not taken off, so
    // this differs from the 5 minutes of excess lateness above.
    EXPECT_EQ(dia.minutosFalta(), minutes(10));
    EXPECT_EQ(dia.minutosExtra(), minutes(0));
    EXPECT_EQ(comCinco.horasTrabalhadasFmt(), QStringLiteral("8h 50min"));
    EXPECT_EQ(comCinco.horasTrabalhadasFmtCompacto(), QStringLiteral("8h50min"));
    EXPECT_EQ(comCinco.horasEsperadasFmt(), QStringLiteral("9h"));
    EXPECT_EQ(comCinco.minutosFaltaFmt(), QStringLiteral("10min"));
    EXPECT_EQ(comCinco.saldoLiquidoFmt(), QStringLiteral("-10min"));
    // 530 / 540 is 98.1 %, rounded to 98.
    EXPECT_EQ(comCinco.percentualJornadaConcluida(), 98);
    EXPECT_EQ(comCinco.minutosAtrasoAcimaTolerancia, 5);

    const PontoApuracaoPeriodo comDez = apurarDias(batidas, kApuracaoSegunda, kApuracaoSegunda, 10);
    EXPECT_TRUE(comDez.dias.first().violacoes.isEmpty());
    EXPECT_EQ(comDez.minutosAtrasoAcimaTolerancia, 0);
    // A tolerance of 10 removes the breach but not the shortfall: the same 10 minutes are still
    // missing from the day.
    EXPECT_EQ(comDez.minutosFalta, minutes(10));
}

TEST(PontoApuracao, EntryAndExitToleranceBoundaries) {
    const qv::test::PinnedTimeZone zone;
    struct Caso {
        const char *entrada;
        const char *saida;
        int atrasoAcima;
        int saidaAcima;
        int violacoes;
    };
    // Tolerance 10 against 08:00 and 18:00.
    const Caso casos[] = {
        {"08:10", "17:50", 0, 0, 0},
        {"08:11", "17:49", 1, 1, 2},
        {"07:30", "18:40", 0, 0, 0},
        {"08:25", "18:00", 15, 0, 1},
    };
    // A deviation equal to the tolerance is allowed: 08:10 gives 0, while 08:11 and 17:49 are each
    // 11 minutes off and give 1. Coming early or leaving late is no breach however large, as 07:30
    // and 18:40 show. 08:25 is 25 minutes late, so 15 are above the tolerance.
    for (const Caso &c : casos) {
        const PontoApuracaoPeriodo p =
            apurarDias(apuracaoHoras(kApuracaoSegunda, {c.entrada, "12:00", "13:00", c.saida}), kApuracaoSegunda,
                       kApuracaoSegunda, 10);
        const PontoApuracaoDia &dia = p.dias.first();
        EXPECT_EQ(dia.minutosAtrasoAcimaTolerancia, c.atrasoAcima) << c.entrada;
        EXPECT_EQ(dia.minutosSaidaAntecipadaAcimaTolerancia, c.saidaAcima) << c.saida;
        EXPECT_EQ(dia.violacoes.size(), c.violacoes) << c.entrada << " " << c.saida;
    }
    // The exit's breach measures from the expected time itself.
    const PontoApuracaoPeriodo p = apurarDias(apuracaoHoras(kApuracaoSegunda, {"08:00", "12:00", "13:00", "17:49"}),
                                              kApuracaoSegunda, kApuracaoSegunda, 10);
    ASSERT_EQ(p.dias.first().violacoes.size(), 1);
    EXPECT_EQ(p.dias.first().violacoes.first().tipo, TipoBatidaPonto::saida);
    EXPECT_EQ(p.dias.first().violacoes.first().minutosDesvio, 11);
    // 17:49 is 11 minutes before 18:00, and 11 - 10 leaves 1.
    EXPECT_EQ(p.dias.first().violacoes.first().minutosAcimaTolerancia, 1);
}

TEST(PontoApuracao, ToleranceOfTheScheduleDefaultsTo15AndNeverGoesNegative) {
    const qv::test::PinnedTimeZone zone;
    const QList<QDateTime> atrasado = apuracaoHoras(kApuracaoSegunda, {"08:16", "12:00", "13:00", "18:00"});
    const PontoApuracaoPeriodo semTolerancia = apurarDias(atrasado, kApuracaoSegunda, kApuracaoSegunda, std::nullopt);
    // 08:16 is one minute past a tolerance of 15, the smallest delay that can tell 15 from any
    // larger default.
    EXPECT_EQ(semTolerancia.minutosAtrasoAcimaTolerancia, 1);
    EXPECT_EQ(semTolerancia.dias.first().violacoes.first().toleranciaMinutos, 15);

    // On the very minute with a negative tolerance: nothing to flag.
    const QList<QDateTime> pontual = apuracaoHoras(kApuracaoSegunda, {"08:00", "12:00", "13:00", "18:00"});
    // Used as it stands, -5 would make a deviation of 0 exceed the tolerance by 5 and flag a
    // punctual day. A negative value has to act as zero.
    const PontoApuracaoPeriodo negativa = apurarDias(pontual, kApuracaoSegunda, kApuracaoSegunda, -5);
    EXPECT_TRUE(negativa.dias.first().violacoes.isEmpty());
    EXPECT_EQ(negativa.minutosAtrasoAcimaTolerancia + negativa.minutosSaidaAntecipadaAcimaTolerancia, 0);
}

TEST(PontoApuracao, WeekTotalsAbsencesAndDaysOff) {
    const qv::test::PinnedTimeZone zone;
    QList<QDateTime> batidas;
    // Monday full; Tuesday 30 minutes over; Wednesday nothing; Thursday three
    // punches; Friday nothing; Saturday off; Sunday 09:00-13:00.
    batidas += apuracaoHoras(kApuracaoSegunda, {"08:00", "12:00", "13:00", "18:00"});
    batidas += apuracaoHoras(kApuracaoSegunda.addDays(1), {"08:00", "12:00", "13:00", "18:30"});
    batidas += apuracaoHoras(kApuracaoSegunda.addDays(3), {"08:00", "12:00", "13:00"});
    // Given in reverse order; the 240 minutes expected below come out only if the punches of a day
    // are sorted before they are paired.
    batidas += apuracaoHoras(kApuracaoDomingo, {"13:00", "09:00"});

    const PontoApuracaoPeriodo p = apurarDias(batidas, kApuracaoSegunda, kApuracaoDomingo);
    ASSERT_EQ(p.dias.size(), 7);
    EXPECT_EQ(p.dias.at(0).data, kApuracaoSegunda);
    EXPECT_EQ(p.dias.at(6).data, kApuracaoDomingo);

    const PontoApuracaoDia &quarta = p.dias.at(2);
    EXPECT_TRUE(quarta.falta);
    EXPECT_FALSE(quarta.temRegistro);
    EXPECT_EQ(quarta.minutosFalta(), minutes(540));

    const PontoApuracaoDia &quinta = p.dias.at(3);
    EXPECT_TRUE(quinta.incompleto);
    // 08:00 to 12:00 makes one pair of 240 minutes. The 13:00 punch has no partner and adds
    // nothing, so 540 - 240 = 300 minutes are missing. The day is incomplete, not an absence,
    // because it has punches.
    EXPECT_EQ(quinta.horasTrabalhadas, minutes(240));
    EXPECT_EQ(quinta.minutosFalta(), minutes(300));

    const PontoApuracaoDia &domingo = p.dias.at(6);
    EXPECT_FALSE(domingo.trabalha);
    EXPECT_TRUE(domingo.trabalhouFolga);
    EXPECT_TRUE(domingo.temRegistro);
    // Nothing is expected on a day off, so all 240 minutes worked are extra and none can be
    // missing.
    EXPECT_EQ(domingo.horasEsperadas, minutes(0));
    EXPECT_EQ(domingo.minutosExtra(), minutes(240));
    EXPECT_EQ(domingo.minutosFalta(), minutes(0));

    EXPECT_EQ(p.diasEscalados, 5);
    // Monday, Tuesday and Thursday. The worked Sunday is left out here and counted in
    // diasFolgaTrabalhados, so scheduled days still split into 3 worked and 2 without punches.
    EXPECT_EQ(p.diasTrabalhados, 3);
    EXPECT_EQ(p.diasSemRegistro, 2);
    EXPECT_EQ(p.faltas, 2);
    EXPECT_EQ(p.diasFolgaTrabalhados, 1);
    EXPECT_EQ(p.horasEsperadas, minutes(5 * 540));
    EXPECT_EQ(p.horasTrabalhadas, minutes(540 + 570 + 240 + 240));
    // Missing and extra minutes are summed day by day and do not cancel out: Tuesday's 30 extra
    // minutes leave Wednesday's 540 missing ones untouched.
    EXPECT_EQ(p.minutosFalta, minutes(540 + 300 + 540));
    EXPECT_EQ(p.minutosExtra, minutes(30 + 240));
    // The balance is worked minus expected: 1590 - 2700 = -1110 minutes. Extra minus missing gives
    // the same, 270 - 1380.
    EXPECT_EQ(p.saldoLiquidoFmt(), QStringLiteral("-18h30min"));
    EXPECT_EQ(p.minutosExtraFmt(), QStringLiteral("4h 30min"));
    EXPECT_EQ(p.periodicidade, QStringLiteral("mensal"));
    EXPECT_FALSE(p.usaPagamentoDiaria());
}

TEST(PontoApuracao, PayByTheDayCountsOnlyWorkedScheduledDays) {
    const qv::test::PinnedTimeZone zone;
    // Wednesday without punches, paid by the day: nothing missed.
    const PontoApuracaoPeriodo falta =
        apurarDias({}, kApuracaoSegunda.addDays(2), kApuracaoSegunda.addDays(2), 15, QStringLiteral("diaria"));
    ASSERT_EQ(falta.dias.size(), 1);
    // The pay type alone switches the day to daily pay; the periodicity passed by apurarDias is
    // still "mensal".
    EXPECT_TRUE(falta.dias.first().pagamentoDiaria);
    EXPECT_EQ(falta.dias.first().minutosFalta(), minutes(0));
    EXPECT_EQ(falta.minutosFaltaFmt(), QStringLiteral("1 dia(s) sem registro (nao desconta)"));
    EXPECT_EQ(falta.descontoHorasFmt(), QStringLiteral("1 dia(s) sem registro (nao desconta)"));
    EXPECT_EQ(falta.horasEsperadasFmt(), QStringLiteral("1 dia(s)"));
    // Under daily pay the balance counts days, not minutes: 0 worked minus 1 scheduled.
    EXPECT_EQ(falta.saldoLiquidoFmt(), QStringLiteral("-1 dia(s)"));
    EXPECT_EQ(falta.minutosExtraFmt(), QStringLiteral("0"));
    EXPECT_EQ(falta.percentualJornadaConcluida(), std::nullopt);

    // The same day not paid by the day misses its whole expected time.
    const PontoApuracaoPeriodo mensal = apurarDias({}, kApuracaoSegunda.addDays(2), kApuracaoSegunda.addDays(2));
    EXPECT_EQ(mensal.minutosFaltaFmt(), QStringLiteral("9h"));

    // Sunday off with punches: all extra, "(+50%)".
    const PontoApuracaoPeriodo domingo = PontoApuracaoService::apurar(
        apuracaoHoras(kApuracaoDomingo, {"09:00", "13:00"}), kApuracaoDomingo, kApuracaoDomingo, apuracaoEscala(15),
        PontoJornadaConfig::padraoSemanal(), QStringLiteral(" Diaria "), std::nullopt);
    // Here the pay type is absent and the periodicity alone selects daily pay, after its spaces
    // and capital letter are normalised.
    EXPECT_TRUE(domingo.usaPagamentoDiaria());
    EXPECT_EQ(domingo.periodicidade, QStringLiteral("diaria"));
    EXPECT_EQ(domingo.minutosExtra, minutes(240));
    EXPECT_EQ(domingo.minutosExtraFmt(), QStringLiteral("4h (+50%)"));
    EXPECT_EQ(domingo.minutosFaltaFmt(), QStringLiteral("Nenhum"));
    // No scheduled day falls in this period, so the balance in days is 0. The four hours worked on
    // the day off appear as extra time instead.
    EXPECT_EQ(domingo.saldoLiquidoFmt(), QStringLiteral("0"));
    EXPECT_EQ(domingo.diasFolgaTrabalhados, 1);

    // A short worked day still misses minutes under daily pay.
    const PontoApuracaoPeriodo curto =
        apurarDias(apuracaoHoras(kApuracaoSegunda, {"08:00", "12:00", "13:00", "17:00"}), kApuracaoSegunda,
                   kApuracaoSegunda.addDays(1), 15, QStringLiteral("DIARIA"));
    // Monday has 480 of 540 minutes, so 60 are missing. Tuesday, also in the period, has no
    // punches and adds none under daily pay.
    EXPECT_EQ(curto.minutosFalta, minutes(60));
    // Real missing minutes take precedence in the text over the note about days without punches,
    // although Tuesday is such a day.
    EXPECT_EQ(curto.minutosFaltaFmt(), QStringLiteral("1h"));
    // One day worked of two scheduled. Monday counts as a whole day despite its missing hour.
    EXPECT_EQ(curto.saldoLiquidoFmt(), QStringLiteral("-1 dia(s)"));
    // The pay type is kept as it was passed in, unlike the periodicity, which is stored
    // normalised.
    EXPECT_EQ(curto.tipoRemuneracao, QStringLiteral("DIARIA"));
}

TEST(PontoApuracao, DaysOfThePeriodIgnoreTheTimeOfDay) {
    const qv::test::PinnedTimeZone zone;
    const PontoEscalaConfig escala = apuracaoEscala(15);
    const PontoJornadaConfig jornada = PontoJornadaConfig::padraoSemanal();
    const PontoApuracaoPeriodo umDia =
        PontoApuracaoService::apurar({}, apuracaoHora(kApuracaoSegunda, "23:00"), apuracaoHora(kApuracaoSegunda, "01:00"),
                                     escala, jornada, std::nullopt);
    // The start is 22 hours after the end, but both fall on the same date, so the period still has
    // one day.
    EXPECT_EQ(umDia.dias.size(), 1);

    const PontoApuracaoPeriodo invertido = PontoApuracaoService::apurar(
        apuracaoHoras(kApuracaoSegunda, {"08:00", "18:00"}), apuracaoHora(kApuracaoSegunda.addDays(1), "00:00"),
        apuracaoHora(kApuracaoSegunda, "23:59"), escala, jornada, std::nullopt);
    // Tuesday 00:00 to Monday 23:59 is just one minute backwards, yet the dates are reversed. The
    // result is an empty period with zero totals, and Monday's punches are not counted.
    EXPECT_TRUE(invertido.dias.isEmpty());
    EXPECT_EQ(invertido.horasTrabalhadas, minutes(0));
    EXPECT_EQ(invertido.horasEsperadas, minutes(0));
    EXPECT_EQ(invertido.diasEscalados, 0);
    EXPECT_EQ(invertido.saldoLiquidoFmt(), QStringLiteral("0"));
    EXPECT_EQ(invertido.minutosFaltaFmt(), QStringLiteral("0min"));
    EXPECT_EQ(invertido.percentualJornadaConcluida(), std::nullopt);

    // Punches outside the period are not counted.
    const PontoApuracaoPeriodo foraDoPeriodo = PontoApuracaoService::apurar(
        apuracaoHoras(kApuracaoSegunda.addDays(-1), {"08:00", "18:00"}), kApuracaoSegunda, kApuracaoSegunda, escala,
        jornada, std::nullopt);
    EXPECT_EQ(foraDoPeriodo.horasTrabalhadas, minutes(0));
}

TEST(PontoApuracao, ScheduleDayFallsBackToTheCompanyDayThenItsBaseTimes) {
    const qv::test::PinnedTimeZone zone;
    // The company week: Monday only, 07:00-16:00 without interval.
    PontoJornadaConfig jornada = PontoJornadaConfig::padraoSemanal();
    jornada.dias = {PontoJornadaDiaConfig{.diaSemana = 1,
                                          .trabalha = true,
                                          .entrada = {7, 0},
                                          .saida = {16, 0},
                                          .usaIntervalo = false}};
    // With no days of its own, this schedule makes each weekday fall through to the company's
    // settings.
    const PontoEscalaConfig vazia;
    const PontoApuracaoPeriodo p =
        PontoApuracaoService::apurar({}, kApuracaoSegunda, kApuracaoDomingo, vazia, jornada, std::nullopt);
    ASSERT_EQ(p.dias.size(), 7);
    EXPECT_EQ(p.dias.at(0).horasEsperadas, minutes(540));  // the company's Monday
    // Tuesday to Friday have no entry in the company's list, so they use its base times: 240 + 300
    // = 540 minutes. A missing entry therefore does not mean a day off.
    for (int i = 1; i < 5; ++i) {
        EXPECT_TRUE(p.dias.at(i).trabalha) << i;
        EXPECT_EQ(p.dias.at(i).horasEsperadas, minutes(540)) << i;  // 08:00-12:00, 13:00-18:00
    }
    EXPECT_FALSE(p.dias.at(5).trabalha);
    EXPECT_FALSE(p.dias.at(6).trabalha);

    // No days anywhere: the base times Monday to Friday.
    jornada.dias.clear();
    jornada.usaIntervalo = false;
    const PontoEscalaDiaConfig sabado = PontoApuracaoService::diaEscala(vazia, jornada, 6);
    EXPECT_FALSE(sabado.trabalha);
    const PontoEscalaDiaConfig sexta = PontoApuracaoService::diaEscala(vazia, jornada, 5);
    EXPECT_TRUE(sexta.trabalha);
    EXPECT_FALSE(sexta.usaIntervalo);
    // Without the interval, 08:00 to 18:00 counts unbroken as 600 minutes.
    EXPECT_EQ(sexta.cargaEsperada(), minutes(600));
    EXPECT_EQ(sexta.modoValorDiaria, QStringLiteral("herda_base"));
    // The employee's own day wins.
    PontoEscalaConfig propria = apuracaoEscala(15);
    // Position 5 is weekday 6. The base times gave Saturday off just above, so a working Saturday
    // can come only from the employee's own entry.
    propria.dias[5].trabalha = true;
    EXPECT_TRUE(PontoApuracaoService::diaEscala(propria, jornada, 6).trabalha);
}

TEST(PontoApuracao, DayOffWithOddPunchesIsNotIncomplete) {
    const qv::test::PinnedTimeZone zone;
    const PontoApuracaoPeriodo p =
        apurarDias(apuracaoHoras(kApuracaoDomingo, {"09:00", "10:00", "11:00"}), kApuracaoDomingo, kApuracaoDomingo);
    // An odd count marks a day incomplete only when work was scheduled, as on the Thursday of the
    // week test. The pair 09:00 to 10:00 still counts, and 11:00 is left over.
    EXPECT_FALSE(p.dias.first().incompleto);
    EXPECT_EQ(p.dias.first().horasTrabalhadas, minutes(60));
}

TEST(PontoApuracao, PercentOfTheExpectedTime) {
    PontoApuracaoPeriodo p;
    struct Caso {
        qint64 trabalhados;
        qint64 esperados;
        std::optional<int> percentual;
    };
    // The result is capped at 999: 600 / 1 would be 60000 %. Nothing expected gives no value
    // instead of a division by zero, and 541 / 540, or 100.2 %, rounds to 100.
    const Caso casos[] = {
        {600, 1, 999}, {0, 540, 0}, {530, 540, 98}, {270, 540, 50}, {1, 0, std::nullopt}, {541, 540, 100},
        // 0.5 rounds away from zero: 1/200 = 0.5 %.
        {1, 200, 1},
    };
    for (const Caso &c : casos) {
        p.horasTrabalhadas = minutes(c.trabalhados);
        p.horasEsperadas = minutes(c.esperados);
        EXPECT_EQ(p.percentualJornadaConcluida(), c.percentual) << c.trabalhados << "/" << c.esperados;
    }
    p.periodicidade = QStringLiteral("diaria");
    // The fields still hold 1 and 200 from the last case, which gave 1 %. Changing the periodicity
    // alone removes the percentage.
    EXPECT_EQ(p.percentualJornadaConcluida(), std::nullopt);
}

TEST(PontoApuracao, DurationTexts) {
    struct Caso {
        PontoDuracao duracao;
        const char *texto;
        const char *compacto;
    };
    const Caso casos[] = {
        {minutes(0), "0min", "0min"},
        {std::chrono::seconds(59), "0min", "0min"},
        {minutes(45), "45min", "45min"},
        {minutes(480), "8h", "8h"},
        {minutes(510) + std::chrono::seconds(59), "8h 30min", "8h30min"},
        {minutes(61), "1h 1min", "1h1min"},
    };
    // Seconds are cut off, not rounded: 510 minutes and 59 seconds read as 8h 30min. A zero part
    // is dropped, except that a zero duration reads "0min".
    for (const Caso &c : casos) {
        EXPECT_EQ(PontoHorasResumo::formatarDuracao(c.duracao), QString::fromLatin1(c.texto));
        EXPECT_EQ(PontoHorasResumo::formatarDuracaoCompacta(c.duracao), QString::fromLatin1(c.compacto));
    }
    EXPECT_EQ(PontoHorasResumo::formatarMinutos(0), QStringLiteral("0 min"));
    // Negative minutes are shown as zero. Note the space in "0 min", which the duration formats
    // above do not have.
    EXPECT_EQ(PontoHorasResumo::formatarMinutos(-3), QStringLiteral("0 min"));
    EXPECT_EQ(PontoHorasResumo::formatarMinutos(75), QStringLiteral("1h 15min"));
    EXPECT_EQ(PontoHorasResumo::formatarMinutosCompacto(45), QStringLiteral("45min"));
    EXPECT_EQ(PontoHorasResumo::formatarMinutosCompacto(120), QStringLiteral("2h"));
    EXPECT_EQ(PontoHorasResumo::formatarMinutosCompacto(90), QStringLiteral("1h30min"));
    // Truncation goes toward zero: -90 seconds is -1.5 minutes and becomes -1, where rounding down
    // would give -2.
    EXPECT_EQ(pontoMinutosInteiros(-std::chrono::seconds(90)), -1);

    PontoApuracaoPeriodo p;
    p.horasTrabalhadas = minutes(570);
    p.horasEsperadas = minutes(480);
    // 570 - 480 = 90 minutes. A positive balance carries an explicit plus sign.
    EXPECT_EQ(p.saldoLiquidoFmt(), QStringLiteral("+1h30min"));
    p.horasTrabalhadas = minutes(435);
    EXPECT_EQ(p.saldoLiquidoFmt(), QStringLiteral("-45min"));
    // Under a whole minute of balance reads 0.
    p.horasTrabalhadas = minutes(480) - std::chrono::seconds(30);
    // The difference is -30 seconds, which truncates to 0 whole minutes, so no minus sign is
    // shown.
    EXPECT_EQ(p.saldoLiquidoFmt(), QStringLiteral("0"));
}

TEST(PontoApuracao, PeriodicityAndPayType) {
    struct Periodicidade {
        std::optional<QString> texto;
        const char *normalizada;
    };
    const Periodicidade periodicidades[] = {
        {QStringLiteral(" Semanal "), "semanal"}, {QStringLiteral("QUINZENAL"), "quinzenal"},
        {QStringLiteral("diaria"), "diaria"},     {QStringLiteral("anual"), "mensal"},
        {QStringLiteral(""), "mensal"},           {std::nullopt, "mensal"},
    };
    // Spaces and letter case are ignored. An unknown word such as "anual", or no value at all,
    // becomes "mensal".
    for (const Periodicidade &c : periodicidades) {
        EXPECT_EQ(PontoApuracaoService::normalizarPeriodicidade(c.texto), QString::fromLatin1(c.normalizada))
            << c.texto.value_or(QStringLiteral("<none>")).toStdString();
    }

    struct Tipo {
        std::optional<QString> tipo;
        const char *periodicidade;
        const char *normalizado;
    };
    const Tipo tipos[] = {
        {QStringLiteral(" Diaria "), "mensal", "diaria"},
        {std::nullopt, " DIARIA", "diaria"},
        {QStringLiteral("fixo"), "diaria", "diaria"},
        {QStringLiteral("mensalista"), "semanal", "fixo"},
        {std::nullopt, "", "fixo"},
    };
    // Either argument is enough to make the pay daily, so "fixo" with a "diaria" periodicity is
    // still daily. Everything else here becomes "fixo", including the unknown type "mensalista".
    // Both functions must agree on each row.
    for (const Tipo &c : tipos) {
        const QString periodicidade = QString::fromLatin1(c.periodicidade);
        EXPECT_EQ(normalizarTipoRemuneracao(c.tipo, periodicidade), QString::fromLatin1(c.normalizado));
        EXPECT_EQ(isRemuneracaoDiaria(c.tipo, periodicidade), QString::fromLatin1(c.normalizado) == "diaria");
    }
}

TEST(PontoHorasCalculator, PairsPunchesWithinEachDate) {
    const qv::test::PinnedTimeZone zone;
    EXPECT_EQ(PontoHorasCalculator::calcular({}), PontoHorasResumo{});

    QList<QDateTime> batidas;
    batidas += apuracaoHoras(kApuracaoSegunda.addDays(1), {"13:00", "08:00", "12:00"});  // odd: 4h
    batidas += apuracaoHoras(kApuracaoSegunda, {"18:00", "08:00", "12:00", "13:00"});    // 4h + 5h
    // A pair across midnight does not pair: each date stands alone.
    batidas += apuracaoHora(kApuracaoSegunda.addDays(2), "22:00");
    batidas += apuracaoHora(kApuracaoSegunda.addDays(3), "06:00");
    const PontoHorasResumo r = PontoHorasCalculator::calcular(batidas);
    // Tuesday gives 4h from 08:00 to 12:00 and Monday 4h + 5h. The 22:00 and 06:00 punches lie on
    // different dates and add nothing; paired, they would add 8h.
    EXPECT_EQ(r.total, minutes(13 * 60));
    // Unpaired punches are counted too: 3 + 4 + 1 + 1 = 9, spread over 4 dates.
    EXPECT_EQ(r.quantidadeBatidas, 9);
    EXPECT_EQ(r.quantidadeDias, 4);
    EXPECT_TRUE(r.temDiaImpar);
    EXPECT_EQ(r.totalFormatado(), QStringLiteral("13h"));

    const PontoHorasResumo par = PontoHorasCalculator::calcular(apuracaoHoras(kApuracaoSegunda, {"08:00", "08:45"}));
    EXPECT_FALSE(par.temDiaImpar);
    EXPECT_EQ(par.totalFormatado(), QStringLiteral("45min"));
}
