/*
 * Checks how the company's weekly journey is opened for editing, filled by copying one day's
 * hours, and turned back into a configuration to save. The three functions share one idea, the
 * model day: the first day that is worked, or the first in the list when none is. Copying spreads
 * its hours over the other working days, while saving takes the top-level hours from it and keeps
 * the days as given. An empty list of days opens as the default week, but is saved empty.
 */
#include "presentation/features/employees/state/ponto_jornada_empresa_form.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// The interval is derived from the entry: it starts 4 hours later and ends 5 hours later at the
// same minute, so 7:30 gives 11:30 and 12:30. The hour does not wrap at midnight, so keep entries
// at 18 or earlier.
PontoJornadaDiaConfig jornadaEmpresaDia(int diaSemana, bool trabalha, PontoHora entrada, PontoHora saida,
                                        bool usaIntervalo = true) {
    PontoJornadaDiaConfig dia;
    dia.diaSemana = diaSemana;
    dia.trabalha = trabalha;
    dia.entrada = entrada;
    dia.saidaIntervalo = PontoHora{entrada.hora + 4, entrada.minuto};
    dia.voltaIntervalo = PontoHora{entrada.hora + 5, entrada.minuto};
    dia.saida = saida;
    dia.usaIntervalo = usaIntervalo;
    return dia;
}

}  // namespace

TEST(PontoJornadaEmpresaFormTest, AJourneyWithoutDaysIsEditedAsTheDefaultWeek) {
    PontoJornadaConfig semDias;
    // The days are cleared explicitly, so the test does not depend on what a new configuration
    // holds.
    semDias.dias.clear();
    const QList<PontoJornadaDiaConfig> dias = diasIniciaisJornadaEmpresa(semDias);
    ASSERT_EQ(dias.size(), 7);
    for (const PontoJornadaDiaConfig &dia : dias) {
        // Days 1 to 5 work and 6 and 7 are off, yet the days off carry the same 8:00 to 18:00,
        // ready for when they are switched on.
        EXPECT_EQ(dia.trabalha, dia.diaSemana <= 5) << dia.diaSemana;
        EXPECT_EQ(dia.entrada, (PontoHora{8, 0}));
        EXPECT_EQ(dia.saida, (PontoHora{18, 0}));
    }

    PontoJornadaConfig comDias;
    // A single stored day is enough to keep the list as it is: the missing six are not filled in.
    comDias.dias = {jornadaEmpresaDia(2, true, {7, 0}, {16, 0})};
    EXPECT_EQ(diasIniciaisJornadaEmpresa(comDias), comDias.dias);
}

// Monday off, Tuesday the first working day: the copy and the saved top
// level both follow Tuesday; Monday (off) and the weekdays stay.
TEST(PontoJornadaEmpresaFormTest, TheFirstWorkingDayIsTheModelWhenTheFirstDayIsOff) {
    const QList<PontoJornadaDiaConfig> dias{
        jornadaEmpresaDia(1, false, {9, 0}, {19, 0}),
        jornadaEmpresaDia(2, true, {7, 30}, {16, 30}, false),
        jornadaEmpresaDia(3, true, {8, 0}, {18, 0}),
        jornadaEmpresaDia(6, false, {10, 0}, {14, 0}),
    };

    const QList<PontoJornadaDiaConfig> copiados = copiarHorarioPrimeiroDiaUtil(dias);
    EXPECT_EQ(copiados.at(0), dias.at(0));
    EXPECT_EQ(copiados.at(1), dias.at(1));
    EXPECT_EQ(copiados.at(3), dias.at(3));
    // Wednesday keeps its own weekday and working flag and takes the rest from Tuesday: its 8:00
    // to 18:00 becomes 7:30 to 16:30, and the interval is switched off too.
    const PontoJornadaDiaConfig quarta = copiados.at(2);
    EXPECT_EQ(quarta.diaSemana, 3);
    EXPECT_TRUE(quarta.trabalha);
    EXPECT_EQ(quarta.entrada, (PontoHora{7, 30}));
    EXPECT_EQ(quarta.saidaIntervalo, (PontoHora{11, 30}));
    EXPECT_EQ(quarta.voltaIntervalo, (PontoHora{12, 30}));
    EXPECT_EQ(quarta.saida, (PontoHora{16, 30}));
    EXPECT_FALSE(quarta.usaIntervalo);

    PontoJornadaConfig atual;
    atual.toleranciaMinutos = 15;
    // The tolerance comes from the argument and not from the 15 in atual, and a negative number
    // passes through as it is.
    const PontoJornadaConfig salva = jornadaEmpresaParaSalvar(atual, dias, -5);
    EXPECT_EQ(salva.entrada, (PontoHora{7, 30}));
    EXPECT_EQ(salva.saidaIntervalo, (PontoHora{11, 30}));
    EXPECT_EQ(salva.voltaIntervalo, (PontoHora{12, 30}));
    EXPECT_EQ(salva.saida, (PontoHora{16, 30}));
    EXPECT_FALSE(salva.usaIntervalo);
    EXPECT_EQ(salva.toleranciaMinutos, -5);
    // Saving does not copy hours between days: Wednesday is still 8:00 to 18:00 here.
    EXPECT_EQ(salva.dias, dias);
}

TEST(PontoJornadaEmpresaFormTest, WithNoWorkingDayTheFirstDayLeadsAndWithNoDaysTheCurrentJourneyStays) {
    const QList<PontoJornadaDiaConfig> folgas{jornadaEmpresaDia(1, false, {9, 15}, {19, 0}),
                                              jornadaEmpresaDia(2, false, {7, 0}, {16, 0})};
    // Copying only writes to working days, so a week of days off comes back unchanged.
    EXPECT_EQ(copiarHorarioPrimeiroDiaUtil(folgas), folgas);
    PontoJornadaConfig atual;
    const PontoJornadaConfig salva = jornadaEmpresaParaSalvar(atual, folgas, 10);
    EXPECT_EQ(salva.entrada, (PontoHora{9, 15}));
    EXPECT_EQ(salva.saida, (PontoHora{19, 0}));

    // Values set apart from the other hours in this file show that the top level is kept when no
    // day can lead.
    atual.entrada = PontoHora{6, 45};
    atual.usaIntervalo = false;
    const PontoJornadaConfig vazia = jornadaEmpresaParaSalvar(atual, {}, 10);
    EXPECT_EQ(vazia.entrada, (PontoHora{6, 45}));
    EXPECT_FALSE(vazia.usaIntervalo);
    EXPECT_TRUE(vazia.dias.isEmpty());
    EXPECT_TRUE(copiarHorarioPrimeiroDiaUtil({}).isEmpty());
}
