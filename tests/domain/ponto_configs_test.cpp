/*
 * Checks how the working-week and schedule settings are read from JSON, filled with defaults,
 * labelled and written back. A PontoJornadaConfig has base times plus a list of weekdays, and
 * generates a seven-day week when it is given none; a PontoEscalaConfig keeps an empty list empty
 * and adds a daily value to its days. Reading accepts several key spellings and types, while
 * writing uses the snake-case keys, so several tests write a config and read it back. Days are
 * numbered 1 to 7 from Monday and sorted, so in a full week dias[n] is day n + 1.
 */
#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_jornada_config.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Text that does not parse gives an empty object, so a typo in a literal would show up as default
// values and not as a parse error.
QJsonObject objPontoConfigs(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

// Compares times as "HH:MM" text, which also makes failure messages readable.
std::string hm(const PontoHora &h) { return PontoJornadaDiaConfig::fmt(h).toStdString(); }

}  // namespace

TEST(PontoJornadaConfigTest, ReadingFallsBackToTheDefaultWeek) {
    EXPECT_EQ(PontoJornadaConfig::fromJson({}), PontoJornadaConfig::padraoSemanal());
    const PontoJornadaConfig padrao = PontoJornadaConfig::padraoSemanal();
    ASSERT_EQ(padrao.dias.size(), 7);
    EXPECT_EQ(padrao.toleranciaMinutos, 15);
    // Index 4 is day 5, Friday, and index 5 is day 6, Saturday: the default week works Monday to
    // Friday.
    EXPECT_TRUE(padrao.dias[4].trabalha);
    EXPECT_FALSE(padrao.dias[5].trabalha);

    // Only the entry given: the other times take their defaults and the seven
    // generated days carry the given entry.
    const PontoJornadaConfig c = PontoJornadaConfig::fromJson(objPontoConfigs(R"({"entrada": "07:30"})"));
    EXPECT_EQ(hm(c.entrada), "07:30");
    EXPECT_EQ(hm(c.saidaIntervalo), "12:00");
    EXPECT_EQ(hm(c.voltaIntervalo), "13:00");
    EXPECT_EQ(hm(c.saida), "18:00");
    EXPECT_TRUE(c.usaIntervalo);
    ASSERT_EQ(c.dias.size(), 7);
    for (const PontoJornadaDiaConfig &d : c.dias) {
        EXPECT_EQ(hm(d.entrada), "07:30");
        EXPECT_EQ(d.trabalha, d.diaSemana <= 5);
    }
    // The second key only when the first is missing or null.
    EXPECT_EQ(hm(PontoJornadaConfig::fromJson(objPontoConfigs(R"({"entrada": null, "hora_entrada": "06:00",
        "saida": "17:00", "hora_saida": "19:00"})"))
                     .entrada),
              "06:00");
    EXPECT_EQ(hm(PontoJornadaConfig::fromJson(objPontoConfigs(R"({"saida": "17:00", "hora_saida": "19:00"})")).saida),
              "17:00");
}

TEST(PontoJornadaConfigTest, TimesTolerancesAndTheIntervalFlag) {
    // The hour may have one digit, but the minutes need two, so "7:5" falls back to the default
    // hour 8. A colon is required, seconds are dropped and outer spaces ignored. Digits are taken
    // as given: "25:99" comes through unchanged.
    const std::pair<const char *, const char *> horas[] = {
        {"7:05", "07:05"},  {"7:5", "08:00"}, {"0730", "08:00"},    {"08:30:00", "08:30"},
        {"25:99", "25:99"}, {"", "08:00"},    {" 09:15 ", "09:15"},
    };
    for (const auto &[text, expected] : horas) {
        EXPECT_EQ(hm(PontoJornadaConfig::parseHora(QJsonValue(QString::fromLatin1(text)), 8)), expected) << text;
    }
    // The second argument is the fallback hour, on the full hour: 13 gives 13:00.
    EXPECT_EQ(hm(PontoJornadaConfig::parseHora(QJsonValue(), 13)), "13:00");

    // Whole numbers count, as a number or as text, under either key spelling. Fractions and words
    // give the default 15, so 20.5 is not rounded to 20.
    const std::pair<const char *, int> tolerancias[] = {
        {R"({"tolerancia_minutos": "20"})", 20}, {R"({"tolerancia_minutos": 20})", 20},
        {R"({"toleranciaMinutos": 25})", 25},    {R"({"tolerancia_minutos": "20.5"})", 15},
        {R"({"tolerancia_minutos": 20.5})", 15}, {R"({"tolerancia_minutos": "abc"})", 15},
    };
    for (const auto &[json, expected] : tolerancias) {
        EXPECT_EQ(PontoJornadaConfig::fromJson(objPontoConfigs(json)).toleranciaMinutos, expected) << json;
    }

    // Either key holding the boolean false switches the interval off, whichever spelling it has.
    // The text "false" is no boolean and leaves it on.
    const std::pair<const char *, bool> intervalos[] = {
        {R"({"usa_intervalo": false, "usaIntervalo": true})", false},
        {R"({"usa_intervalo": true, "usaIntervalo": false})", false},
        {R"({"usa_intervalo": "false"})", true},
        {R"({"usaIntervalo": "false", "entrada": "08:00"})", true},
    };
    for (const auto &[json, expected] : intervalos) {
        EXPECT_EQ(PontoJornadaConfig::fromJson(objPontoConfigs(json)).usaIntervalo, expected) << json;
    }
}

TEST(PontoJornadaConfigTest, DaysAreReadSortedAndWrittenWithTheirTimesOnlyOnWorkingDays) {
    // An empty list is treated as no list and gets the generated week.
    EXPECT_EQ(PontoJornadaConfig::fromJson(objPontoConfigs(R"({"dias": []})")).dias.size(), 7);
    // A list that has entries, none of them an object, leaves no days at all; the generated week
    // does not step in.
    EXPECT_TRUE(PontoJornadaConfig::fromJson(objPontoConfigs(R"({"dias": [1, 2]})")).dias.isEmpty());

    // "items" is accepted in place of "dias". Day numbers are brought into 1 to 7: 9 becomes 7, 0
    // becomes 1, and the unreadable "x" becomes 1 as well. The bare text entry is dropped, leaving
    // three days, two of them with the number 1.
    const PontoJornadaConfig c = PontoJornadaConfig::fromJson(objPontoConfigs(R"({"items": [
        {"dia_semana": 9, "entrada": "10:00"}, {"diaSemana": 0, "trabalha": false}, {"dia_semana": "x"}, "skip"
    ]})"));
    ASSERT_EQ(c.dias.size(), 3);
    EXPECT_EQ(c.dias[0].diaSemana, 1);
    EXPECT_FALSE(c.dias[0].trabalha);
    EXPECT_EQ(c.dias[1].diaSemana, 1);
    EXPECT_TRUE(c.dias[1].trabalha) << "a day without trabalha is a working day";
    EXPECT_EQ(c.dias[2].diaSemana, 7);
    EXPECT_EQ(hm(c.dias[2].entrada), "10:00");
    // Only working days are counted: the "x" entry and day 7, but not the entry marked as off.
    EXPECT_EQ(c.rotuloResumo(), QStringLiteral("Horarios por dia (2 dia(s) uteis)"));

    // A day off is written without its times, so times set on it do not survive a write and a
    // read.
    EXPECT_EQ(c.dias[0].toJson(), objPontoConfigs(R"({"dia_semana": 1, "trabalha": false, "usa_intervalo": true})"));
    EXPECT_EQ(PontoJornadaConfig::padraoSemanal().toJson(), objPontoConfigs(R"({
        "entrada": "08:00", "saida_intervalo": "12:00", "volta_intervalo": "13:00", "saida": "18:00",
        "tolerancia_minutos": 15, "usa_intervalo": true, "dias": [
        {"dia_semana": 1, "trabalha": true, "entrada": "08:00", "saida_intervalo": "12:00", "volta_intervalo": "13:00", "saida": "18:00", "usa_intervalo": true},
        {"dia_semana": 2, "trabalha": true, "entrada": "08:00", "saida_intervalo": "12:00", "volta_intervalo": "13:00", "saida": "18:00", "usa_intervalo": true},
        {"dia_semana": 3, "trabalha": true, "entrada": "08:00", "saida_intervalo": "12:00", "volta_intervalo": "13:00", "saida": "18:00", "usa_intervalo": true},
        {"dia_semana": 4, "trabalha": true, "entrada": "08:00", "saida_intervalo": "12:00", "volta_intervalo": "13:00", "saida": "18:00", "usa_intervalo": true},
        {"dia_semana": 5, "trabalha": true, "entrada": "08:00", "saida_intervalo": "12:00", "volta_intervalo": "13:00", "saida": "18:00", "usa_intervalo": true},
        {"dia_semana": 6, "trabalha": false, "usa_intervalo": true},
        {"dia_semana": 7, "trabalha": false, "usa_intervalo": true}]})"));
    // A journey without days writes the base week; reading it back gives it again.
    const PontoJornadaConfig semDias = PontoJornadaConfig::padraoSemanal().copyWith({});
    EXPECT_EQ(PontoJornadaConfig::fromJson(semDias.toJson()), PontoJornadaConfig::padraoSemanal());
}

TEST(PontoJornadaConfigTest, OneWeekdayAndTheLabels) {
    PontoJornadaConfig c = PontoJornadaConfig::padraoSemanal();
    // Saturday is off in the default week but is given its own start and no interval, to tell its
    // values apart from the base times.
    c.dias[5].entrada = {9, 0};
    c.dias[5].usaIntervalo = false;
    // The chosen day's times and interval flag replace the base ones, while the day list is
    // carried along unchanged.
    const PontoJornadaConfig sabado = c.jornadaParaDia(6);
    EXPECT_EQ(hm(sabado.entrada), "09:00") << "a day off still yields its times";
    EXPECT_FALSE(sabado.usaIntervalo);
    EXPECT_EQ(sabado.dias, c.dias);
    // Without a day list there is nothing to look up, and the journey comes back as it is.
    EXPECT_EQ(c.copyWith({}).jornadaParaDia(6), c.copyWith({}));

    EXPECT_EQ(c.dias[0].rotuloResumo(), QStringLiteral("08:00 | 12:00-13:00 | 18:00"));
    EXPECT_EQ(c.dias[5].rotuloResumo(), QStringLiteral("Folga"));
    // Fields not named in the copy keep their values: the 09:00 start, the interval switched off
    // and the weekday 6.
    EXPECT_EQ(c.dias[5].copyWith({.trabalha = true}).rotuloResumo(), QStringLiteral("09:00 - 18:00"));
    EXPECT_EQ(c.dias[5].copyWith({.trabalha = true}).diaSemana, 6);
    EXPECT_EQ(c.dias[2].nomeDia(), QStringLiteral("Quarta"));
    // Building the struct directly skips the limiting done on reading, so the name lookup has to
    // cope with a number outside 1 to 7.
    EXPECT_EQ(PontoJornadaDiaConfig{.diaSemana = 0}.nomeDia(), QStringLiteral("Dia 0"));
    PontoJornadaConfig base = c.copyWith({});
    EXPECT_EQ(base.rotuloResumo(), QStringLiteral("08:00 | intervalo 12:00-13:00 | saida 18:00"));
    base.usaIntervalo = false;
    EXPECT_EQ(base.rotuloResumo(), QStringLiteral("08:00 - 18:00"));
}

TEST(PontoEscalaConfigTest, ReadingAndWritingASchedule) {
    // Unlike a journey, an empty schedule gets no generated week and equals a default-built one.
    const PontoEscalaConfig vazia = PontoEscalaConfig::fromJson({});
    EXPECT_EQ(vazia, PontoEscalaConfig{});
    // Unset optional fields are left out when writing, while "dias" is written even when empty.
    EXPECT_EQ(vazia.toJson(), objPontoConfigs(R"({"dias": []})"));

    // The days are out of order and mix key spellings and value types, so sorting, conversion and
    // defaults are tested together.
    const PontoEscalaConfig e = PontoEscalaConfig::fromJson(objPontoConfigs(R"({
        "id": "3", "codigoFuncionario": 12, "nome": " Turno A ", "toleranciaMinutos": "10", "dias": [
        {"dia_semana": 2, "trabalha": true, "entrada": "07:00", "valor_diaria": "120,50", "modo_valor_diaria": "PERSONALIZADO"},
        {"dia_semana": 1, "trabalha": "true", "valorDiaria": 120},
        {"dia_semana": 3, "valor_diaria": "1.234,50"},
        {"dia_semana": 4, "valor_diaria": "abc"}]})"));
    EXPECT_EQ(e.id, 3);
    EXPECT_EQ(e.codigoFuncionario, 12);
    EXPECT_EQ(e.nome, QStringLiteral(" Turno A ")) << "kept untrimmed";
    EXPECT_EQ(e.toleranciaMinutos, 10);
    ASSERT_EQ(e.dias.size(), 4);
    EXPECT_EQ(e.dias[0].diaSemana, 1);
    EXPECT_FALSE(e.dias[0].trabalha) << "only the boolean true is a working day";
    // The value may be a number or text with a decimal comma: "120,50" gives 120.5. Text that does
    // not read, including "1.234,50", gives nullopt and not 0, so an unreadable amount is not
    // taken for a free day.
    EXPECT_EQ(e.dias[0].valorDiaria, 120.0);
    EXPECT_EQ(e.dias[0].modoValorDiaria, QStringLiteral("herda_base"));
    EXPECT_TRUE(e.dias[1].trabalha);
    EXPECT_EQ(e.dias[1].valorDiaria, 120.5);
    // A given mode keeps its own case; only an absent one becomes "herda_base".
    EXPECT_EQ(e.dias[1].modoValorDiaria, QStringLiteral("PERSONALIZADO"));
    EXPECT_EQ(e.dias[2].valorDiaria, std::nullopt);
    EXPECT_EQ(e.dias[3].valorDiaria, std::nullopt);

    // A name of spaces counts as none, though other names keep their outer spaces, and a "dias"
    // that is no list does not stop the reading.
    EXPECT_EQ(PontoEscalaConfig::fromJson(objPontoConfigs(R"({"nome": "   ", "dias": 3})")).nome, std::nullopt);
    EXPECT_EQ(PontoEscalaConfig::fromJson(objPontoConfigs(R"({"nome": "x"})")).toleranciaMinutos, std::nullopt)
        << "not set to 15 here";

    // The written form is sorted and in snake case. Day 2 gave only its start, so its other times
    // are the defaults, and days whose value did not read have no "valor_diaria".
    EXPECT_EQ(e.toJson(), objPontoConfigs(R"({"id": 3, "codigo_funcionario": 12, "nome": " Turno A ",
        "tolerancia_minutos": 10, "dias": [
        {"dia_semana": 1, "trabalha": false, "usa_intervalo": true, "modo_valor_diaria": "herda_base", "valor_diaria": 120},
        {"dia_semana": 2, "trabalha": true, "entrada": "07:00", "saida_intervalo": "12:00", "volta_intervalo": "13:00",
         "saida": "18:00", "usa_intervalo": true, "modo_valor_diaria": "PERSONALIZADO", "valor_diaria": 120.5},
        {"dia_semana": 3, "trabalha": false, "usa_intervalo": true, "modo_valor_diaria": "herda_base"},
        {"dia_semana": 4, "trabalha": false, "usa_intervalo": true, "modo_valor_diaria": "herda_base"}]})"));
    EXPECT_EQ(PontoEscalaConfig::fromJson(e.toJson()), e);
}

TEST(PontoEscalaConfigTest, DefaultScheduleExpectedTimeAndCopies) {
    const PontoJornadaConfig semDias = PontoJornadaConfig::padraoSemanal().copyWith({});
    PontoJornadaConfig jornada = semDias;
    jornada.toleranciaMinutos = 5;
    // The journey has no day list here, yet the schedule still gets seven days; its tolerance of 5
    // is taken over.
    const PontoEscalaConfig e = PontoEscalaConfig::padraoSemanal(12, jornada);
    EXPECT_EQ(e.id, std::nullopt);
    EXPECT_EQ(e.codigoFuncionario, 12);
    EXPECT_EQ(e.nome, QStringLiteral("Padrao seg-sex"));
    EXPECT_EQ(e.toleranciaMinutos, 5);
    ASSERT_EQ(e.dias.size(), 7);
    EXPECT_TRUE(e.dias[0].trabalha);
    EXPECT_FALSE(e.dias[6].trabalha);
    EXPECT_EQ(e.dias[0].modoValorDiaria, QStringLiteral("herda_base"));
    // dia() takes the weekday number, not the list index.
    EXPECT_EQ(e.dia(3)->diaSemana, 3);

    PontoEscalaDiaConfig dia = e.dias[0];
    // 08:00 to 18:00 is 10 hours, less the interval from 12:00 to 13:00 leaves 9.
    EXPECT_EQ(dia.cargaEsperada(), std::chrono::hours(9));
    dia.usaIntervalo = false;
    EXPECT_EQ(dia.cargaEsperada(), std::chrono::hours(10));
    dia.entrada = {22, 0};
    dia.saida = {6, 0};
    // The start is simply subtracted from the end, 6 - 22 = -16, with no step over midnight; code
    // that sums these hours has to expect negative values.
    EXPECT_EQ(dia.cargaEsperada(), std::chrono::hours(-16));
    // A day off expects zero time, whatever times it holds.
    EXPECT_EQ(e.dias[6].cargaEsperada(), std::chrono::minutes(0));

    const PontoEscalaDiaConfig comValor = dia.copyWith(QStringLiteral("personalizado"), 150.0);
    // Leaving out the second argument keeps the stored 150, so changing the mode does not clear
    // the value.
    const PontoEscalaDiaConfig mantido = comValor.copyWith(QStringLiteral("herda_base"));
    EXPECT_EQ(mantido.valorDiaria, 150.0);
    EXPECT_EQ(mantido.modoValorDiaria, QStringLiteral("herda_base"));

    // The tolerance comes from the caller because a schedule day has none of its own, and the
    // result carries only that day's times with no day list.
    const PontoJornadaConfig doDia = e.dias[0].toJornada(20);
    EXPECT_EQ(doDia.toleranciaMinutos, 20);
    EXPECT_TRUE(doDia.dias.isEmpty());
    EXPECT_EQ(hm(doDia.saida), "18:00");
}
