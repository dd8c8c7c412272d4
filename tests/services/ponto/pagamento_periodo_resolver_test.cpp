#include "pinned_time_zone.h"

#include "domain/entities/pagamento_periodo_range.h"
#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_jornada_config.h"
#include "services/ponto/pagamento_periodo_resolver.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace qv;

namespace {

using Mapa = PagamentoPeriodoResolver::TrabalhaPorDia;

// Null stands for "no rule at all".
std::optional<QJsonObject> regraPagamento(const char *json) {
    if (json == nullptr) {
        return std::nullopt;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(json));
    EXPECT_TRUE(doc.isObject()) << json;
    return doc.object();
}

QDate diaPagamento(const char *iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }

// Mid-morning local time, as the payments tab takes "now".
QDateTime agora(const char *iso) { return QDateTime(diaPagamento(iso), QTime(10, 30)); }

std::optional<QDate> ultimo(const char *iso) {
    return iso == nullptr ? std::nullopt : std::optional<QDate>(diaPagamento(iso));
}

std::string textoPeriodo(const PagamentoPeriodoRange &p) {
    return (p.inicio.toString(Qt::ISODate) + QStringLiteral("..") + p.fim.toString(Qt::ISODate)).toStdString();
}

Mapa segundaASexta() { return {{1, true}, {2, true}, {3, true}, {4, true}, {5, true}, {6, false}, {7, false}}; }

struct CasoPeriodo {
    const char *regra;  // JSON, or null for no rule
    const char *hoje;
    const char *ultimoPagamento;
    const char *periodo;     // "inicio..fim"
    const char *vencimento;  // the next due date under the rule
};

}  // namespace

TEST(PagamentoPeriodoResolver, MonthlyRulesCoverTheMonthBeforeTheNextDueDate) {
    const qv::test::PinnedTimeZone zone;
    const CasoPeriodo casos[] = {
        // Without a rule: monthly fixed pay due on the 5th. The due day itself
        // moves on to next month.
        {nullptr, "2024-03-04", nullptr, "2024-02-01..2024-02-29", "2024-03-05"},
        {nullptr, "2024-03-05", nullptr, "2024-03-01..2024-03-31", "2024-04-05"},
        {"{}", "2024-03-04", nullptr, "2024-02-01..2024-02-29", "2024-03-05"},
        // A due day past the month's end falls on its last day while that is
        // still ahead.
        {R"({"dia_pagamento": 31})", "2024-02-10", nullptr, "2024-01-01..2024-01-31", "2024-02-29"},
        {R"({"dia_pagamento": 31})", "2024-02-29", nullptr, "2024-02-01..2024-02-29", "2024-03-31"},
        {R"({"dia_pagamento": 31})", "2023-04-30", nullptr, "2023-04-01..2023-04-30", "2023-05-31"},
        // "dia_mes_1" comes before "dia_pagamento"; a text there reads as
        // absent, never as its digits.
        {R"({"dia_mes_1": 10, "dia_pagamento": 20})", "2024-03-15", nullptr, "2024-03-01..2024-03-31", "2024-04-10"},
        {R"({"dia_mes_1": "10", "dia_pagamento": 20})", "2024-03-15", nullptr, "2024-02-01..2024-02-29", "2024-03-20"},
        {R"({"dia_mes_1": "10"})", "2024-03-07", nullptr, "2024-03-01..2024-03-31", "2024-04-05"},
        {R"({"dia_mes_1": 10})", "2024-03-07", nullptr, "2024-02-01..2024-02-29", "2024-03-10"},
        {R"({"dia_pagamento": true})", "2024-03-07", nullptr, "2024-03-01..2024-03-31", "2024-04-05"},
        {R"({"dia_pagamento": null})", "2024-03-04", nullptr, "2024-02-01..2024-02-29", "2024-03-05"},
        // Reals are truncated, out-of-range days clamped.
        {R"({"dia_pagamento": 10.9})", "2024-03-10", nullptr, "2024-03-01..2024-03-31", "2024-04-10"},
        {R"({"dia_pagamento": 0})", "2024-03-01", nullptr, "2024-03-01..2024-03-31", "2024-04-01"},
        {R"({"dia_pagamento": -7})", "2024-02-29", nullptr, "2024-02-01..2024-02-29", "2024-03-01"},
        {R"({"dia_pagamento": 1e300})", "2024-02-10", nullptr, "2024-01-01..2024-01-31", "2024-02-29"},
        // Across the turn of the year, both ways.
        {nullptr, "2024-12-20", nullptr, "2024-12-01..2024-12-31", "2025-01-05"},
        {nullptr, "2024-01-03", nullptr, "2023-12-01..2023-12-31", "2024-01-05"},
        // The full-month period mode wins whatever the periodicity.
        {R"({"modo_periodo": "mes_calendario_completo", "periodicidade": "semanal"})", "2024-05-15", nullptr,
         "2024-05-01..2024-05-31", "2024-06-05"},
        // Monthly pay of another kind still takes the month, only later in
        // the rules: the last payment does not change it.
        {R"({"tipo_remuneracao": "hora"})", "2024-05-15", "2024-05-10", "2024-05-01..2024-05-31", "2024-06-05"},
        // Texts are lower-cased but never trimmed.
        {R"({"periodicidade": "MENSAL", "tipo_remuneracao": "Fixo"})", "2024-03-04", nullptr, "2024-02-01..2024-02-29",
         "2024-03-05"},
        {R"({"periodicidade": " mensal"})", "2024-03-04", nullptr, "2024-02-27..2024-03-04", "2024-03-09"},
    };
    for (const CasoPeriodo &c : casos) {
        const auto regra = regraPagamento(c.regra);
        const QDateTime hoje = agora(c.hoje);
        const std::string rotulo = std::string(c.regra ? c.regra : "<no rule>") + " on " + c.hoje;
        EXPECT_EQ(textoPeriodo(PagamentoPeriodoResolver::resolver(hoje, regra, ultimo(c.ultimoPagamento))), c.periodo)
            << rotulo;
        // A monthly period does not depend on the schedule.
        EXPECT_EQ(textoPeriodo(PagamentoPeriodoResolver::resolverParaSugestao(hoje, regra, segundaASexta(),
                                                                              ultimo(c.ultimoPagamento))),
                  c.periodo)
            << rotulo;
        EXPECT_EQ(PagamentoPeriodoResolver::proximoVencimento(hoje, regra), diaPagamento(c.vencimento)) << rotulo;
    }
}

TEST(PagamentoPeriodoResolver, WeeklyPayFollowsTheScheduleForTheSuggestionAndTheCalendarOtherwise) {
    const qv::test::PinnedTimeZone zone;
    const auto semanal = regraPagamento(R"({"periodicidade": "semanal"})");
    const QDateTime quarta = agora("2024-05-15");

    EXPECT_EQ(PagamentoPeriodoResolver::proximoVencimento(quarta, semanal), diaPagamento("2024-05-18"));
    EXPECT_EQ(textoPeriodo(PagamentoPeriodoResolver::resolverParaSugestao(quarta, semanal, segundaASexta(), {})),
              "2024-05-13..2024-05-17");
    EXPECT_EQ(textoPeriodo(PagamentoPeriodoResolver::resolver(quarta, semanal, {})), "2024-05-06..2024-05-10");

    // Without schedule days the suggestion is the general rule; with days but
    // none worked, the seven days before the due date.
    EXPECT_EQ(textoPeriodo(PagamentoPeriodoResolver::resolverParaSugestao(quarta, semanal, {}, {})),
              "2024-05-06..2024-05-10");
    Mapa folgas;
    for (int d = 1; d <= 7; ++d) {
        folgas.insert(d, false);
    }
    EXPECT_EQ(textoPeriodo(PagamentoPeriodoResolver::resolverParaSugestao(quarta, semanal, folgas, {})),
              "2024-05-11..2024-05-17");

    // Saturdays worked too: six working days back from Friday, across Sunday.
    Mapa seisDias = segundaASexta();
    seisDias.insert(6, true);
    EXPECT_EQ(textoPeriodo(PagamentoPeriodoResolver::resolverParaSugestao(quarta, semanal, seisDias, {})),
              "2024-05-11..2024-05-17");

    // Due on Wednesdays: the week before next Wednesday runs over a weekend.
    const auto quartaFeira = regraPagamento(R"({"periodicidade": "semanal", "dia_semana_pagamento": 3})");
    EXPECT_EQ(PagamentoPeriodoResolver::proximoVencimento(quarta, quartaFeira), diaPagamento("2024-05-22"));
    EXPECT_EQ(textoPeriodo(PagamentoPeriodoResolver::resolverParaSugestao(quarta, quartaFeira, segundaASexta(), {})),
              "2024-05-15..2024-05-21");

    // The weekly calendar mode alone decides as much as the periodicity.
    const auto modoSemanal = regraPagamento(R"({"modo_calendario": "semanal_dia_semana", "periodicidade": "x"})");
    EXPECT_EQ(textoPeriodo(PagamentoPeriodoResolver::resolverParaSugestao(quarta, modoSemanal, segundaASexta(), {})),
              "2024-05-13..2024-05-17");
    EXPECT_EQ(textoPeriodo(PagamentoPeriodoResolver::resolver(quarta, modoSemanal, {})), "2024-05-06..2024-05-10");
}

TEST(PagamentoPeriodoResolver, PreviousMondayToFridayWeekNeverIncludesToday) {
    const qv::test::PinnedTimeZone zone;
    const auto semanal = regraPagamento(R"({"periodicidade": "semanal"})");
    const struct {
        const char *hoje;
        const char *periodo;
    } casos[] = {
        {"2024-05-17", "2024-05-06..2024-05-10"},  // a Friday: the week before
        {"2024-05-18", "2024-05-13..2024-05-17"},  // Saturday
        {"2024-05-19", "2024-05-13..2024-05-17"},  // Sunday
        {"2024-05-20", "2024-05-13..2024-05-17"},  // Monday
        {"2024-05-16", "2024-05-06..2024-05-10"},  // Thursday
    };
    for (const auto &c : casos) {
        EXPECT_EQ(textoPeriodo(PagamentoPeriodoResolver::resolver(agora(c.hoje), semanal, {})), c.periodo) << c.hoje;
    }
}

TEST(PagamentoPeriodoResolver, DueWeekdayIsClampedAndReadOnlyFromNumbers) {
    const qv::test::PinnedTimeZone zone;
    const QDateTime quarta = agora("2024-05-15");
    const struct {
        const char *regra;
        const char *vencimento;
    } casos[] = {
        {R"({"periodicidade": "semanal", "dia_semana_pagamento": 9})", "2024-05-19"},
        {R"({"periodicidade": "semanal", "dia_semana_pagamento": 0})", "2024-05-20"},
        {R"({"periodicidade": "semanal", "dia_semana_pagamento": 3.7})", "2024-05-22"},
        // Today's own weekday is a week ahead.
        {R"({"periodicidade": "semanal", "dia_semana_pagamento": 3})", "2024-05-22"},
        {R"({"periodicidade": "semanal", "dia_semana_pagamento": "3"})", "2024-05-18"},
        {R"({"periodicidade": "diaria", "dia_semana_pagamento": 1})", "2024-05-16"},
        {R"({"modo_calendario": "diaria_dia_seguinte", "periodicidade": "quinzenal"})", "2024-05-16"},
        {R"({"periodicidade": "quinzenal"})", "2024-05-18"},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(PagamentoPeriodoResolver::proximoVencimento(quarta, regraPagamento(c.regra)),
                  diaPagamento(c.vencimento))
            << c.regra;
    }
}

TEST(PagamentoPeriodoResolver, DailyAndSinceLastPaymentPeriodsEndToday) {
    const qv::test::PinnedTimeZone zone;
    const char *diaria = R"({"periodicidade": "diaria"})";
    const char *desdeUltimoSemanal = R"({"periodicidade": "semanal", "modo_periodo": "desde_ultimo_pagamento"})";
    const char *diariaSemanaSemUltimo =
        R"({"periodicidade": "diaria", "modo_calendario": "semanal_dia_semana", "modo_periodo": "desde_ultimo_pagamento"})";
    const CasoPeriodo casos[] = {
        // Paid yesterday, today or (a mistyped date) later: only today is left.
        {diaria, "2024-05-15", "2024-05-14", "2024-05-15..2024-05-15", "2024-05-16"},
        {diaria, "2024-05-15", "2024-05-15", "2024-05-15..2024-05-15", "2024-05-16"},
        {diaria, "2024-05-15", "2024-05-20", "2024-05-15..2024-05-15", "2024-05-16"},
        {diaria, "2024-05-15", "2024-05-10", "2024-05-11..2024-05-15", "2024-05-16"},
        {diaria, "2024-05-15", nullptr, "2024-05-09..2024-05-15", "2024-05-16"},
        {R"({"modo_calendario": "diaria_dia_seguinte", "periodicidade": "quinzenal"})", "2024-05-15", "2024-05-01",
         "2024-05-02..2024-05-15", "2024-05-16"},
        // Since the last payment, even for weekly pay.
        {desdeUltimoSemanal, "2024-05-15", "2024-05-08", "2024-05-09..2024-05-15", "2024-05-18"},
        // Without a last payment: the week so far, or the general clauses.
        {diariaSemanaSemUltimo, "2024-05-15", nullptr, "2024-05-13..2024-05-15", "2024-05-16"},
        {desdeUltimoSemanal, "2024-05-15", nullptr, "2024-05-09..2024-05-15", "2024-05-18"},
        // Daily pay on the weekly calendar without the since-last mode is the
        // previous week.
        {R"({"periodicidade": "diaria", "modo_calendario": "semanal_dia_semana"})", "2024-05-15", "2024-05-10",
         "2024-05-06..2024-05-10", "2024-05-16"},
        // Fortnightly pay without the alternate-week calendar: the last 7 days.
        {R"({"periodicidade": "quinzenal"})", "2024-05-15", "2024-05-01", "2024-05-09..2024-05-15", "2024-05-18"},
        {R"({"periodicidade": 15})", "2024-05-15", nullptr, "2024-05-09..2024-05-15", "2024-05-18"},
    };
    for (const CasoPeriodo &c : casos) {
        const auto regra = regraPagamento(c.regra);
        EXPECT_EQ(textoPeriodo(PagamentoPeriodoResolver::resolver(agora(c.hoje), regra, ultimo(c.ultimoPagamento))),
                  c.periodo)
            << c.regra << " last " << (c.ultimoPagamento ? c.ultimoPagamento : "-");
        EXPECT_EQ(PagamentoPeriodoResolver::proximoVencimento(agora(c.hoje), regra), diaPagamento(c.vencimento))
            << c.regra;
    }
}

TEST(PagamentoPeriodoResolver, DailySuggestionTakesTheScheduleWeekEndingTodayAndIgnoresTheLastPayment) {
    const qv::test::PinnedTimeZone zone;
    const auto diaria = regraPagamento(R"({"periodicidade": "diaria"})");
    EXPECT_EQ(textoPeriodo(PagamentoPeriodoResolver::resolverParaSugestao(agora("2024-05-15"), diaria, segundaASexta(),
                                                                          ultimo("2024-05-14"))),
              "2024-05-09..2024-05-15");
    // On a Sunday the week ends at Friday.
    EXPECT_EQ(textoPeriodo(PagamentoPeriodoResolver::resolverParaSugestao(agora("2024-05-19"), diaria, segundaASexta(),
                                                                          ultimo("2024-05-10"))),
              "2024-05-13..2024-05-17");
    // Without schedule days the general rule and its last payment decide.
    EXPECT_EQ(textoPeriodo(PagamentoPeriodoResolver::resolverParaSugestao(agora("2024-05-15"), diaria, {},
                                                                          ultimo("2024-05-12"))),
              "2024-05-13..2024-05-15");
    // Fortnightly pay never follows the schedule.
    EXPECT_EQ(textoPeriodo(PagamentoPeriodoResolver::resolverParaSugestao(
                  agora("2024-05-15"), regraPagamento(R"({"periodicidade": "quinzenal"})"), segundaASexta(), {})),
              "2024-05-09..2024-05-15");
}

TEST(PagamentoPeriodoResolver, AlternateWeeksRunFourteenDaysUpToTheDayBeforeTheCycleDueDate) {
    const qv::test::PinnedTimeZone zone;
    const char *ancora = R"({"modo_calendario": "quinzenal_semana_alternada", "data_ancora": "2024-01-06"})";
    const CasoPeriodo casos[] = {
        {ancora, "2024-01-20", nullptr, "2024-01-20..2024-02-02", "2024-02-03"},
        {ancora, "2024-01-19", nullptr, "2024-01-06..2024-01-19", "2024-01-20"},
        // Before the anchor the anchor itself is due.
        {ancora, "2023-12-30", nullptr, "2023-12-23..2024-01-05", "2024-01-06"},
        // An anchor years back keeps its own cycle.
        {R"({"modo_calendario": "quinzenal_semana_alternada", "data_ancora": "2020-01-04"})", "2024-01-20", nullptr,
         "2024-01-13..2024-01-26", "2024-01-27"},
        // Only the first ten characters matter.
        {R"({"modo_calendario": "quinzenal_semana_alternada", "data_ancora": "2024-01-06T00:00:00Z"})", "2024-01-20",
         nullptr, "2024-01-20..2024-02-02", "2024-02-03"},
        // An anchor off the due weekday moves forward to it.
        {R"({"modo_calendario": "quinzenal_semana_alternada", "data_ancora": "2024-01-04"})", "2024-01-10", nullptr,
         "2024-01-06..2024-01-19", "2024-01-20"},
        {R"({"modo_calendario": "quinzenal_semana_alternada", "data_ancora": "2024-01-06", "dia_semana_pagamento": 5})",
         "2024-01-20", nullptr, "2024-01-26..2024-02-08", "2024-02-09"},
        // No usable anchor: the next due weekday after today.
        {R"({"modo_calendario": "quinzenal_semana_alternada"})", "2024-01-17", nullptr, "2024-01-06..2024-01-19",
         "2024-01-20"},
        {R"({"modo_calendario": "quinzenal_semana_alternada", "data_ancora": "2024-1-6"})", "2024-01-17", nullptr,
         "2024-01-06..2024-01-19", "2024-01-20"},
        {R"({"modo_calendario": "quinzenal_semana_alternada", "data_ancora": "2024-02-30"})", "2024-01-20", nullptr,
         "2024-01-13..2024-01-26", "2024-01-27"},
        {R"({"modo_calendario": "quinzenal_semana_alternada", "data_ancora": "06/01/2024"})", "2024-01-20", nullptr,
         "2024-01-13..2024-01-26", "2024-01-27"},
        {R"({"modo_calendario": "quinzenal_semana_alternada", "data_ancora": 20240106})", "2024-01-20", nullptr,
         "2024-01-13..2024-01-26", "2024-01-27"},
    };
    for (const CasoPeriodo &c : casos) {
        const auto regra = regraPagamento(c.regra);
        const QDateTime hoje = agora(c.hoje);
        EXPECT_EQ(textoPeriodo(PagamentoPeriodoResolver::resolver(hoje, regra, {})), c.periodo)
            << c.regra << " on " << c.hoje;
        // The cycle wins over the schedule and the last payment.
        EXPECT_EQ(textoPeriodo(PagamentoPeriodoResolver::resolverParaSugestao(hoje, regra, segundaASexta(),
                                                                              ultimo("2024-01-01"))),
                  c.periodo)
            << c.regra;
        EXPECT_EQ(PagamentoPeriodoResolver::proximoVencimento(hoje, regra), diaPagamento(c.vencimento)) << c.regra;
    }
}

TEST(PagamentoPeriodoResolver, ScheduleWeekBeforeADueDate) {
    const qv::test::PinnedTimeZone zone;
    // Tuesday to Saturday; Monday and Sunday off.
    const Mapa terSab{{1, false}, {2, true}, {3, true}, {4, true}, {5, true}, {6, true}, {7, false}};
    // Only Saturday listed: the missing weekdays work, yet the schedule counts
    // a single working day.
    const Mapa soSabado{{6, true}};
    const struct {
        Mapa mapa;
        const char *vencimento;
        const char *periodo;
    } casos[] = {
        {segundaASexta(), "2024-05-18", "2024-05-13..2024-05-17"},
        // Due on Monday: back over the weekend to Friday.
        {segundaASexta(), "2024-05-20", "2024-05-13..2024-05-17"},
        {terSab, "2024-05-20", "2024-05-14..2024-05-18"},
        {terSab, "2024-05-15", "2024-05-08..2024-05-14"},
        {soSabado, "2024-05-20", "2024-05-18..2024-05-18"},
        {Mapa{}, "2024-05-20", "2024-05-13..2024-05-19"},
        // Keys that are no weekday are not working days of the schedule.
        {Mapa{{0, true}, {9, true}}, "2024-05-20", "2024-05-13..2024-05-19"},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(
            textoPeriodo(PagamentoPeriodoResolver::periodoEscalaAntesVencimento(c.mapa, diaPagamento(c.vencimento))),
            c.periodo)
            << c.vencimento;
    }
}

TEST(PagamentoPeriodoResolver, WorksMapFromTheEmployeeSchedule) {
    EXPECT_TRUE(PagamentoPeriodoResolver::trabalhaMapFromEscala(PontoEscalaConfig{}).isEmpty());

    const Mapa padrao = PagamentoPeriodoResolver::trabalhaMapFromEscala(
        PontoEscalaConfig::padraoSemanal(7, PontoJornadaConfig::padraoSemanal()));
    EXPECT_EQ(padrao, segundaASexta());

    // A later day of the same weekday wins; a day outside the week is skipped.
    PontoEscalaConfig escala;
    escala.dias = {PontoEscalaDiaConfig{.diaSemana = 2, .trabalha = true},
                   PontoEscalaDiaConfig{.diaSemana = 6, .trabalha = true},
                   PontoEscalaDiaConfig{.diaSemana = 2, .trabalha = false},
                   PontoEscalaDiaConfig{.diaSemana = 8, .trabalha = true}};
    EXPECT_EQ(PagamentoPeriodoResolver::trabalhaMapFromEscala(escala), (Mapa{{2, false}, {6, true}}));
}

TEST(PagamentoPeriodoResolver, TodayIsTheLocalCalendarDate) {
    const qv::test::PinnedTimeZone zone;
    // 02:00 UTC on the 5th is still the evening of the 4th in the yard.
    const QDateTime utc(QDate(2024, 3, 5), QTime(2, 0), QTimeZone::utc());
    EXPECT_EQ(textoPeriodo(PagamentoPeriodoResolver::resolver(utc, std::nullopt, {})), "2024-02-01..2024-02-29");
    EXPECT_EQ(PagamentoPeriodoResolver::proximoVencimento(utc, std::nullopt), QDate(2024, 3, 5));
    // Late at night is still today.
    EXPECT_EQ(textoPeriodo(PagamentoPeriodoResolver::resolver(QDateTime(QDate(2024, 3, 4), QTime(23, 59, 59)),
                                                              std::nullopt, {})),
              "2024-02-01..2024-02-29");

    const PagamentoPeriodoRange invalido =
        PagamentoPeriodoResolver::resolverParaSugestao(QDateTime(), std::nullopt, segundaASexta(), {});
    EXPECT_FALSE(invalido.inicio.isValid());
    EXPECT_EQ(invalido.quantidadeDias(), 0);
}

TEST(PagamentoPeriodoResolver, PeriodQueriesWholeDaysOfTheTimeClock) {
    const qv::test::PinnedTimeZone zone;
    const PagamentoPeriodoRange fevereiro = PagamentoPeriodoResolver::resolver(agora("2024-03-04"), std::nullopt, {});
    EXPECT_EQ(fevereiro.quantidadeDias(), 29);
    const PontoPeriodoRange ponto = fevereiro.pontoPeriodo();
    EXPECT_EQ(ponto.dataInicioApi(), QStringLiteral("2024-02-01 00:00:00"));
    EXPECT_EQ(ponto.dataFimApi(), QStringLiteral("2024-02-29 23:59:59"));
    EXPECT_EQ(ponto.rotuloCurto(QStringLiteral("dd/MM/yyyy")), QStringLiteral("01/02/2024 - 29/02/2024"));
    EXPECT_EQ(ponto.fim, QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)));
}

TEST(PagamentoRegraPeriodo, ReadsTextsByTheirTextFormAndDaysOnlyFromNumbers) {
    const PagamentoRegraPeriodo vazia = PagamentoRegraPeriodo::fromJson({});
    EXPECT_EQ(vazia.periodicidade, QStringLiteral("mensal"));
    EXPECT_EQ(vazia.tipoRemuneracao, QStringLiteral("fixo"));
    EXPECT_TRUE(vazia.modoCalendario.isEmpty());
    EXPECT_EQ(vazia.diaVencimentoMensal(), 5);
    EXPECT_EQ(vazia.diaSemanaVencimento(), 6);

    const PagamentoRegraPeriodo r = PagamentoRegraPeriodo::fromJson(*regraPagamento(
        R"({"periodicidade": true, "tipo_remuneracao": null, "modo_calendario": "Mensal_Dia_Mes ",
            "dia_mes_1": "12", "dia_pagamento": 12.99, "dia_semana_pagamento": -4, "data_ancora": "2024-01-06 08:00"})"));
    EXPECT_EQ(r.periodicidade, QStringLiteral("true"));
    EXPECT_EQ(r.tipoRemuneracao, QStringLiteral("fixo"));
    EXPECT_EQ(r.modoCalendario, QStringLiteral("mensal_dia_mes "));
    EXPECT_FALSE(r.diaMes1.has_value());
    EXPECT_EQ(r.diaVencimentoMensal(), 12);
    EXPECT_EQ(r.diaSemanaVencimento(), 1);
    EXPECT_EQ(r.dataAncora, QDate(2024, 1, 6));

    const struct {
        const char *texto;
        std::optional<QDate> data;
    } datas[] = {
        {"2024-02-29", QDate(2024, 2, 29)}, {"2023-02-29", std::nullopt}, {"2024-1-06xx", std::nullopt},
        {"0000-01-01", std::nullopt},       {"2024-01-0", std::nullopt},  {"2024/01/06", std::nullopt},
        {"２０２４-01-06", std::nullopt},
    };
    for (const auto &d : datas) {
        EXPECT_EQ(dataIsoNoInicio(QString::fromUtf8(d.texto)), d.data) << d.texto;
    }
}
