#include "presentation/features/employees/state/escala_colaborador_form.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

PontoJornadaDiaConfig escalaDiaUtil(int diaSemana, PontoHora entrada, PontoHora saida, bool intervalo = true) {
    PontoJornadaDiaConfig dia;
    dia.diaSemana = diaSemana;
    dia.entrada = entrada;
    dia.saidaIntervalo = {12, 0};
    dia.voltaIntervalo = {13, 0};
    dia.saida = saida;
    dia.usaIntervalo = intervalo;
    return dia;
}

PontoEscalaDiaConfig escalaValor(int diaSemana, const QString &modo, std::optional<double> rate) {
    PontoEscalaDiaConfig v;
    v.diaSemana = diaSemana;
    v.trabalha = true;
    v.modoValorDiaria = modo;
    v.valorDiaria = rate;
    return v;
}

}  // namespace

// The per-hour line: only a day's own positive rate over at least a minute of
// expected time gives one.
TEST(EscalaColaboradorFormTest, PerHourValueNeedsAnOwnRateAndExpectedTime) {
    const PontoJornadaDiaConfig oitoHoras = escalaDiaUtil(1, {8, 0}, {17, 0});
    struct Case {
        const char *name;
        PontoJornadaDiaConfig dia;
        PontoEscalaDiaConfig valor;
        std::optional<double> porHora;
    };
    PontoJornadaDiaConfig semIntervaloAoContrario = escalaDiaUtil(1, {10, 0}, {9, 0}, false);
    PontoJornadaDiaConfig semIntervaloMesmaHora = escalaDiaUtil(1, {10, 0}, {10, 0}, false);
    const Case cases[] = {
        {"120 over 8 hours", oitoHoras, escalaValor(1, kModoValorPersonalizado, 120.0), 15.0},
        {"the rule's base", oitoHoras, escalaValor(1, kModoValorHerdaBase, 120.0), std::nullopt},
        {"no rate", oitoHoras, escalaValor(1, kModoValorPersonalizado, std::nullopt), std::nullopt},
        {"rate 0", oitoHoras, escalaValor(1, kModoValorPersonalizado, 0.0), std::nullopt},
        {"exit before entry", semIntervaloAoContrario, escalaValor(1, kModoValorPersonalizado, 100.0), std::nullopt},
        {"no time at all", semIntervaloMesmaHora, escalaValor(1, kModoValorPersonalizado, 100.0), std::nullopt},
        {"an unknown mode", oitoHoras, escalaValor(1, u"por_hora"_s, 120.0), std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(valorHoraDoDia(c.valor, c.dia), c.porHora) << c.name;
    }
}

// Mode choices and typing keep what the day had: back to the rule's base the
// typed rate stays; "Personalizado" without a rate starts at 0; letters and
// blanks leave the rate; decimals read the program's way.
TEST(EscalaColaboradorFormTest, ChoosingAModeAndTypingKeepTheRateAsTheyShould) {
    const PontoEscalaDiaConfig proprio = escalaValor(2, kModoValorPersonalizado, 80.0);
    EXPECT_EQ(escolherModoValorDiario(proprio, kModoValorHerdaBase), escalaValor(2, kModoValorHerdaBase, 80.0));
    EXPECT_EQ(escolherModoValorDiario(escalaValor(2, kModoValorHerdaBase, std::nullopt), kModoValorPersonalizado),
              escalaValor(2, kModoValorPersonalizado, 0.0));
    EXPECT_EQ(escolherModoValorDiario(escalaValor(2, kModoValorHerdaBase, 55.0), kModoValorPersonalizado),
              escalaValor(2, kModoValorPersonalizado, 55.0));

    struct Typed {
        QString texto;
        std::optional<double> rate;
        bool refused;
    };
    const Typed typed[] = {{u"12,5"_s, 12.5, false},    {u"12.5"_s, 12.5, false},  {u"1.500"_s, 1500.0, false},
                           {u"1.234,56"_s, 1234.56, false}, {u"150,50"_s, 150.5, false}, {u""_s, 80.0, false},
                           {u"abc"_s, 80.0, true},       {u"1e3"_s, 80.0, true},    {u"0,001"_s, 80.0, true},
                           {u"-5"_s, 80.0, true}};
    for (const Typed &t : typed) {
        EXPECT_EQ(digitarValorDiario(proprio, t.texto).valorDiaria, t.rate) << t.texto.toStdString();
        EXPECT_EQ(erroValorDiario(t.texto),
                  t.refused ? std::optional(EscalaTexts::kValorDiarioInvalido) : std::nullopt)
            << t.texto.toStdString();
    }
    // Typing a number makes a day on the rule's base a day of its own.
    EXPECT_EQ(digitarValorDiario(escalaValor(2, kModoValorHerdaBase, std::nullopt), u"90"_s),
              escalaValor(2, kModoValorPersonalizado, 90.0));
    EXPECT_EQ(digitarValorDiario(escalaValor(2, kModoValorHerdaBase, std::nullopt), u"x"_s).modoValorDiaria,
              kModoValorHerdaBase);

    EXPECT_EQ(textoInicialValorDiario(escalaValor(2, kModoValorPersonalizado, 120.0)), u"120,00"_s);
    EXPECT_EQ(textoInicialValorDiario(escalaValor(2, kModoValorPersonalizado, 12.5)), u"12,50"_s);
    EXPECT_EQ(textoInicialValorDiario(escalaValor(2, kModoValorPersonalizado, 0.0)), QString());
}

// What is saved: the editor's times with the daily values' modes and rates,
// days off included; identifier, name and tolerance from the schedule, the
// journey's tolerance when it has none.
TEST(EscalaColaboradorFormTest, TheSavedScheduleMergesTimesWithRatesAndKeepsItsIdentity) {
    PontoEscalaConfig guardada;
    guardada.id = 9;
    guardada.nome = u"Turno A"_s;
    guardada.dias = {escalaValor(1, kModoValorPersonalizado, 120.0), escalaValor(2, u"por_hora"_s, 30.0)};
    PontoJornadaConfig jornada = PontoJornadaConfig::padraoSemanal();
    jornada.toleranciaMinutos = 7;

    QList<PontoJornadaDiaConfig> dias = escalaParaEditor(guardada);
    ASSERT_EQ(dias.size(), 2);
    dias[0] = dias[0].copyWith({.entrada = PontoHora{7, 30}, .trabalha = false});
    dias.append(escalaDiaUtil(3, {6, 0}, {14, 0}));

    const PontoEscalaConfig salva = escalaParaSalvar(guardada, 42, jornada, dias, valoresDiariosDaEscala(guardada));
    EXPECT_EQ(salva.id, std::optional<qint64>(9));
    EXPECT_EQ(salva.nome, std::optional<QString>(u"Turno A"_s));
    EXPECT_EQ(salva.codigoFuncionario, std::optional<qint64>(42));
    EXPECT_EQ(salva.toleranciaMinutos, std::optional<int>(7));
    ASSERT_EQ(salva.dias.size(), 3);
    // The day off keeps its own rate; the odd mode goes back as it came.
    EXPECT_FALSE(salva.dias[0].trabalha);
    EXPECT_EQ(salva.dias[0].entrada, (PontoHora{7, 30}));
    EXPECT_EQ(salva.dias[0].modoValorDiaria, kModoValorPersonalizado);
    EXPECT_EQ(salva.dias[0].valorDiaria, std::optional<double>(120.0));
    EXPECT_EQ(salva.dias[1].modoValorDiaria, u"por_hora"_s);
    EXPECT_EQ(salva.dias[2].modoValorDiaria, kModoValorHerdaBase);
    EXPECT_FALSE(salva.dias[2].valorDiaria);
    EXPECT_EQ(salva.dias[2].saida, (PontoHora{14, 0}));

    guardada.toleranciaMinutos = 20;
    EXPECT_EQ(escalaParaSalvar(guardada, 42, jornada, dias, {}).toleranciaMinutos, std::optional<int>(20));
}
