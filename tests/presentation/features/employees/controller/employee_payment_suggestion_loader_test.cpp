// One month of punches read three ways on the same day: the HR time-clock
// tab, the time report and the payment suggestion. Days after today are not
// absences and expect no hours in any of them.
#include "async_helpers.h"
#include "pinned_time_zone.h"
#include "service_test_fixture.h"

#include "core/clock/clock.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/employees/controller/employee_payment_suggestion_loader.h"
#include "presentation/features/employees/state/controle_ponto_tab_rules.h"
#include "presentation/features/employees/state/ponto_relatorio_rules.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

// Checks that three readings of one month of punches agree on how many workdays have gone by, how
// many were missed and how many hours were due. The helpers build the punches and the expected
// figures by walking the same calendar, and Contagem cuts each reading down to five comparable
// values. For each pinned "today" the suggestion runs first, through the fake service. The period
// it returns is then handed to the tab, and the tab's period in force to the report, so a wrong
// period stops the test before the later readings are compared.
const QString kSugestaoCpf = u"52998224725"_s;
const QDate kDezembroInicio(2026, 12, 1);
const QDate kDezembroFim(2026, 12, 31);
// Thursday the 10th has no punch.
const QDate kDiaSemBatida(2026, 12, 10);

// Every weekday of December up to `hoje` punched in full against the default
// week (08:00-12:00, 13:00-18:00), but the 10th.
QList<QJsonObject> batidasAte(const QDate &hoje) {
    // Four punches per day, with ids running from 1 across the whole list. Up to Monday the 7th
    // the days are 1 to 4 and 7, which gives 20 punches. Up to the 31st it is 22 days and 88
    // punches.
    QList<QJsonObject> out;
    qint64 id = 1;
    for (QDate dia = kDezembroInicio; dia <= hoje; dia = dia.addDays(1)) {
        // Qt numbers Monday 1 and Sunday 7, so anything above 5 is a weekend.
        if (dia.dayOfWeek() > 5 || dia == kDiaSemBatida) {
            continue;
        }
        for (const char *hora : {"08:00:00", "12:00:00", "13:00:00", "18:00:00"}) {
            out.append(QJsonObject{{u"id"_s, id++},
                                   {u"codigo_funcionario"_s, 7},
                                   {u"cpf_ponto"_s, kSugestaoCpf},
                                   {u"data_hora"_s, dia.toString(u"yyyy-MM-dd "_s) + QString::fromLatin1(hora)},
                                   {u"status"_s, u"ATIVO"_s}});
        }
    }
    return out;
}

// Counts Monday to Friday from the 1st up to and including `hoje`. The 10th is counted although it
// has no punch, because a missed day is still a scheduled one. The three cases give 5, 12 and 23.
// The 25th is an ordinary Friday here, as no holiday is taken out.
int diasUteisAte(const QDate &hoje) {
    int dias = 0;
    for (QDate dia = kDezembroInicio; dia <= hoje; dia = dia.addDays(1)) {
        dias += dia.dayOfWeek() <= 5 ? 1 : 0;
    }
    return dias;
}

// The figures the three readings must share.
struct Contagem {
    int faltas = 0;
    int diasSemRegistro = 0;
    int diasEscalados = 0;
    PontoDuracao horasEsperadas{0};
    PontoDuracao minutosFalta{0};
    // Compares all five fields, so one EXPECT_EQ per reading covers the lot.
    bool operator==(const Contagem &) const = default;
};

// The values are filled in by position and must follow the field order of Contagem. The first
// three are all int, so two of them swapped would still compile.
Contagem contagemDe(const PontoApuracaoPeriodo &periodo) {
    return {periodo.faltas, periodo.diasSemRegistro, periodo.diasEscalados, periodo.horasEsperadas,
            periodo.minutosFalta};
}

// Lets GoogleTest print the figures when a comparison fails. Durations are cast to whole minutes,
// so a nine-hour day reads as 540 min.
std::ostream &operator<<(std::ostream &os, const Contagem &c) {
    return os << "faltas " << c.faltas << ", sem registro " << c.diasSemRegistro << ", escalados "
              << c.diasEscalados << ", esperadas " << std::chrono::duration_cast<std::chrono::minutes>(c.horasEsperadas).count()
              << " min, falta " << std::chrono::duration_cast<std::chrono::minutes>(c.minutosFalta).count() << " min";
}

class PontoDiasAVirTest : public ServiceTestFixture {
protected:
    // Members are built in this order and destroyed in reverse: the zone is in place before the
    // clock's local time is made, and ScopedClock, which holds a pointer to `clock`, goes before
    // the clock it points to.
    PinnedTimeZone zone;
    FakeClock clock{QDateTime(kDezembroInicio, QTime(9, 0))};
    ScopedClock usingClock{&clock};
};

}  // namespace

// December (paid monthly, the whole calendar month) read on several days of
// it: the tab over the month as its own period, the report of that period
// and the suggestion count the days up to today only.
TEST_F(PontoDiasAVirTest, TheTabTheReportAndTheSuggestionCountOnlyTheDaysGoneBy) {
    const PontoColaboradorOpcao ana{.ref = kSugestaoCpf, .nome = u"Ana Souza"_s, .codigo = 7,
                                    .periodicidade = u"mensal"_s};
    const PontoJornadaConfig jornada = PontoJornadaConfig::padraoSemanal();
    service.on(u"GET"_s, u"/api/employees/7/regra-pagamento"_s,
               FakeReply::json(QJsonObject{{u"regra"_s, QJsonObject{{u"periodicidade"_s, u"mensal"_s},
                                                                   {u"tipo_remuneracao"_s, u"fixo"_s},
                                                                   {u"dia_pagamento"_s, 5}}}}));
    // Both settings answer 404, yet the suggestion is still expected to reach nine hours per
    // weekday. That is the same default week the tab and the report are given directly as
    // padraoSemanal.
    service.on(u"GET"_s, u"/api/ponto/jornada"_s, FakeReply::json(QJsonObject{}, 404));
    service.on(u"GET"_s, u"/api/ponto/escala"_s, FakeReply::json(QJsonObject{}, 404));

    struct Case {
        const char *nome;
        QDateTime agora;
    };
    const Case cases[] = {
        {"a Monday early in the month", QDateTime(QDate(2026, 12, 7), QTime(19, 0))},
        {"the Wednesday in the middle", QDateTime(QDate(2026, 12, 16), QTime(19, 0))},
        {"the last day, nothing left to come", QDateTime(kDezembroFim, QTime(19, 0))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nome);
        // The clock moves before anything in the round reads the time. `hoje`, the suggestion and
        // the tab all take it from Clock::current(), so they share one date.
        clock.setNow(c.agora);
        saveTestSession(u"tok-1"_s, u"1005"_s);
        const QDate hoje = Clock::current().now().toLocalTime().date();
        const QList<QJsonObject> registros = batidasAte(hoje);
        QJsonArray itens;
        for (const QJsonObject &registro : registros) {
            itens.append(registro);
        }
        service.on(u"GET"_s, u"/api/ponto/registros"_s, FakeReply::json(QJsonObject{{u"items"_s, itens}}));

        const int uteis = diasUteisAte(hoje);
        // The absence exists only once the 10th has been reached: 0 on the 7th, 1 on the 16th and
        // on the 31st.
        const int faltas = hoje >= kDiaSemBatida ? 1 : 0;
        // On the 16th this is 1 absence, 1 day without record, 12 scheduled days, 108 hours
        // expected and 9 hours missed. On the 7th it is 0, 0, 5, 45 hours and none missed.
        const Contagem esperado{faltas, faltas, uteis, std::chrono::hours(9 * uteis), std::chrono::hours(9 * faltas)};

        // The payment suggestion.
        EmployeePaymentSuggestionInput input;
        input.codigo = 7;
        input.periodicidade = u"mensal"_s;
        input.tipoRemuneracao = u"fixo"_s;
        input.salarioBase = 3000;
        const EmployeePaymentSuggestion sugestao =
            runTask(carregarSugestaoPeloPonto(SalesLocalDataSource(), input, Clock::current().now().toLocalTime()));
        // The period must be the whole month even when today is the 7th. Only the counting stops
        // at today. These are ASSERTs because the tab below takes over this period.
        ASSERT_EQ(sugestao.periodo.inicio.date(), kDezembroInicio);
        ASSERT_EQ(sugestao.periodo.fim.date(), kDezembroFim);
        EXPECT_EQ(contagemDe(sugestao.apuracao), esperado) << "the suggestion";

        // The tab over the same month.
        ControlePontoTabState tab;
        tab.registros = registros;
        tab.opcoes = {ana};
        tab.chaveSelecionada = ana.chaveSeletor();
        // The custom preset makes the tab use the interval set on the next line, not one worked
        // out from the current day.
        tab.preset = PontoPeriodoPreset::personalizado;
        tab.intervaloPersonalizado = sugestao.periodo;
        tab.jornada = jornada;
        tab.escala = PontoEscalaConfig::padraoSemanal(7, jornada);
        const ControlePontoDerivados derivados = derivarControlePonto(tab, Clock::current().now());
        // The reading is dereferenced on the next line, so the test has to stop here if there is
        // none.
        ASSERT_TRUE(derivados.apuracao);
        EXPECT_EQ(contagemDe(*derivados.apuracao), esperado) << "the tab";

        // The time report of the tab's period.
        const PontoRelatorioColaboradorSecao secao =
            secaoRelatorioPonto(ana, periodoEmVigor(tab, Clock::current().now()), std::nullopt, jornada, registros,
                                tab.opcoes, hoje);
        EXPECT_EQ(contagemDe(secao.periodo), esperado) << "the report";
        // The report has a line for each day of December, weekends and future days included. The
        // lookups by day number further down rely on this size.
        ASSERT_EQ(secao.dias.size(), 31);
        // Checks the lines after today: 24 of them on the 7th, 15 on the 16th and none on the
        // 31st. A future day shows a dash for hours and balance and is not marked as an absence.
        for (const PontoRelatorioDiaLinha &linha : secao.dias) {
            if (linha.data <= hoje) {
                continue;
            }
            EXPECT_NE(linha.situacao, u"Falta"_s) << linha.data.toString(Qt::ISODate).toStdString();
            EXPECT_EQ(linha.esperado, u"-"_s) << linha.data.toString(Qt::ISODate).toStdString();
            EXPECT_EQ(linha.saldo, u"-"_s) << linha.data.toString(Qt::ISODate).toStdString();
        }
        // Lines are in date order from the 1st, so a day sits at its number minus one: the 16th at
        // index 15.
        EXPECT_EQ(secao.dias.at(hoje.day() - 1).data, hoje);
        if (hoje >= kDiaSemBatida) {
            EXPECT_EQ(secao.dias.at(kDiaSemBatida.day() - 1).situacao, u"Falta"_s) << "an absence gone by stays one";
        }
    }
}
