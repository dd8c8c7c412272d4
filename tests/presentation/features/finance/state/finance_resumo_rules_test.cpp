// The monthly summary's rules on their own: the spans of a month, the
// comparison texts, the lenient reading of the span figures and the
// compositions with their shares.
#include "core/utils/money_cents.h"
#include "presentation/features/finance/state/finance_resumo_rules.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// Keeps the table below to one short call for each date and time.
QDateTime at(int y, int m, int d, int h, int min, int s) { return QDateTime(QDate(y, m, d), QTime(h, min, s)); }

}  // namespace

// The current month is compared up to today with the previous month up to the same day, held at
// that month's last day. Any other month is compared whole with the whole month before it.
TEST(FinanceResumoRules, SpansOfAMonthAndTheTextThatNamesThem) {
    const struct {
        const char *what;
        QDate mes;
        QDate hoje;
        // The end of the whole month, apart from the end of the comparison: on 15 January the
        // month still ends on the 31st while fimAtual stops on the 15th.
        QDateTime fimMes;
        QDateTime inicioAnterior;
        QDateTime fimAtual;
        // For 31 March this is 28 February in 2025 and 29 February in 2024, as the 31st does not
        // exist there. The text still names day 31, the day of the current month.
        QDateTime fimAnterior;
        // Year and month must both match today's, as the row with March 2025 seen from March 2026
        // shows.
        bool atual;
        QString texto;
    } cases[] = {
        {"31 March of a common year", QDate(2025, 3, 1), QDate(2025, 3, 31), at(2025, 3, 31, 23, 59, 59),
         at(2025, 2, 1, 0, 0, 0), at(2025, 3, 31, 23, 59, 59), at(2025, 2, 28, 23, 59, 59), true,
         u"Até dia 31, vs mesmo período de fevereiro"_s},
        {"31 March of a leap year", QDate(2024, 3, 1), QDate(2024, 3, 31), at(2024, 3, 31, 23, 59, 59),
         at(2024, 2, 1, 0, 0, 0), at(2024, 3, 31, 23, 59, 59), at(2024, 2, 29, 23, 59, 59), true,
         u"Até dia 31, vs mesmo período de fevereiro"_s},
        {"31 May", QDate(2025, 5, 1), QDate(2025, 5, 31), at(2025, 5, 31, 23, 59, 59), at(2025, 4, 1, 0, 0, 0),
         at(2025, 5, 31, 23, 59, 59), at(2025, 4, 30, 23, 59, 59), true,
         u"Até dia 31, vs mesmo período de abril"_s},
        {"mid January compares with December", QDate(2026, 1, 1), QDate(2026, 1, 15), at(2026, 1, 31, 23, 59, 59),
         at(2025, 12, 1, 0, 0, 0), at(2026, 1, 15, 23, 59, 59), at(2025, 12, 15, 23, 59, 59), true,
         u"Até dia 15, vs mesmo período de dezembro"_s},
        {"a past January: both whole months", QDate(2025, 1, 1), QDate(2026, 6, 10), at(2025, 1, 31, 23, 59, 59),
         at(2024, 12, 1, 0, 0, 0), at(2025, 1, 31, 23, 59, 59), at(2024, 12, 31, 23, 59, 59), false,
         u"Comparado a dezembro"_s},
        {"same month number a year back is not current", QDate(2025, 3, 1), QDate(2026, 3, 5),
         at(2025, 3, 31, 23, 59, 59), at(2025, 2, 1, 0, 0, 0), at(2025, 3, 31, 23, 59, 59),
         at(2025, 2, 28, 23, 59, 59), false, u"Comparado a fevereiro"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const FinanceResumoPeriodos p = financeResumoPeriodos(c.mes, c.hoje);
        // The month is given by its first day, and its span starts at midnight of that day.
        EXPECT_EQ(p.inicioMes, QDateTime(c.mes, QTime(0, 0, 0)));
        EXPECT_EQ(p.fimMes, c.fimMes);
        EXPECT_EQ(p.inicioMesAnterior, c.inicioAnterior);
        EXPECT_EQ(p.fimComparativoAtual, c.fimAtual);
        EXPECT_EQ(p.fimComparativoAnterior, c.fimAnterior);
        EXPECT_EQ(p.ehMesAtual, c.atual);
        EXPECT_EQ(financeResumoTextoComparacao(c.mes, c.hoje), c.texto);
    }
}

// Moving forward is bounded by the month of today, while moving back from January simply changes
// the year.
TEST(FinanceResumoRules, MonthNavigationStopsAtTheCurrentMonth) {
    const QDate hoje(2026, 1, 20);
    EXPECT_FALSE(financeResumoPodeAvancar(QDate(2026, 1, 1), hoje));
    // No month is returned when the next one would lie in the future, so a caller has to check
    // before using the result.
    EXPECT_FALSE(financeResumoProximoMes(QDate(2026, 1, 1), hoje).has_value());
    // The current month can be reached across the turn of the year: 1 January 2026 is not after 20
    // January.
    EXPECT_EQ(financeResumoProximoMes(QDate(2025, 12, 1), hoje), QDate(2026, 1, 1));
    EXPECT_EQ(financeResumoProximoMes(QDate(2024, 6, 1), hoje), QDate(2024, 7, 1));
    EXPECT_EQ(financeResumoMesAnterior(QDate(2026, 1, 1)), QDate(2025, 12, 1));
    // Any day is brought to the first of its month, the form the other rules are given here.
    EXPECT_EQ(financeResumoMes(QDate(2025, 3, 31)), QDate(2025, 3, 1));
    // The choice starts ten years back, at 1 January, whatever the day and month of today.
    EXPECT_EQ(financeResumoPrimeiroDiaEscolha(hoje), QDate(2016, 1, 1));
    EXPECT_EQ(financeResumoRotuloMes(QDate(2025, 3, 1)), u"Março 2025"_s);
    EXPECT_EQ(financeResumoRotuloMes(QDate(2025, 12, 1)), u"Dezembro 2025"_s);
}

// The change is divided by the earlier figure and rounded to one decimal before it is worded, so
// 100.04 against 100 is 0,04% and reads as equal. An earlier figure of 0 has no percentage and
// gets a text of its own.
TEST(FinanceResumoRules, VariationAndDifferenceTexts) {
    const struct {
        double atual;
        double anterior;
        QString texto;
    } variations[] = {
        {112.5, 100, u"12,5% a mais"_s},   {90, 100, u"10,0% a menos"_s},     {100, 100, u"0% (igual)"_s},
        {100.04, 100, u"0% (igual)"_s},    {99.96, 100, u"0% (igual)"_s},     {0, 100, u"100,0% a menos"_s},
        {5, 0, u"sem base anterior"_s},    {0, 0, u"sem variação"_s},         {-50, -100, u"50,0% a menos"_s},
        {2500, 1000, u"150,0% a mais"_s},
    };
    for (const auto &c : variations) {
        // The table has no name column, so the two figures are printed to identify a failing row.
        EXPECT_EQ(financeResumoVariacao(c.atual, c.anterior), c.texto) << c.atual << " vs " << c.anterior;
    }

    // The sign chooses the words and the number is shown without it: 1260.5 - 10 = 1250.5. Up to
    // three decimals are written, with no trailing zeros.
    EXPECT_EQ(financeResumoDiferencaPeso(1260.5, 10), u"1.250,5 kg a mais comprado"_s);
    EXPECT_EQ(financeResumoDiferencaPeso(0, 2.1234), u"2,123 kg a menos comprado"_s);
    // A difference of 0.00005 kg is below what three decimals can show and counts as none.
    EXPECT_EQ(financeResumoDiferencaPeso(10, 10.00005), u"0 kg de diferença no peso"_s);
    EXPECT_EQ(financeResumoDiferencaPeso(7, 7), u"0 kg de diferença no peso"_s);
    EXPECT_EQ(financeResumoQuantidade(1234567.8915), u"1.234.567,892"_s);
    // Rounding comes before the grouping, so 1999.9999 carries over to 2.000 and leaves no
    // decimals.
    EXPECT_EQ(financeResumoQuantidade(1999.9999), u"2.000"_s);
    EXPECT_EQ(financeResumoQuantidade(0.0001), u"0"_s);

    // Half a cent is still no difference, while the full cent tested further down is one.
    EXPECT_EQ(financeResumoDiferencaValor(100.005, 100), u"R$ 0 de diferença aplicado"_s);
    EXPECT_EQ(financeResumoDiferencaValor(0, 0), u"R$ 0 de diferença aplicado"_s);
    EXPECT_EQ(financeResumoDiferencaValor(1000, 2500.5), brlCurrencyText(1500.5) + u" a menos aplicado"_s);
    // The line above formats both sides with brlCurrencyText; this one pins the digits themselves,
    // with the point for thousands and the comma for decimals.
    EXPECT_TRUE(financeResumoDiferencaValor(1000, 2500.5).endsWith(u"1.500,50 a menos aplicado"_s));
    EXPECT_EQ(financeResumoDiferencaValor(10.01, 10), brlCurrencyText(0.01) + u" a mais aplicado"_s);

    // The arrow rises when the figure held or grew, both zero included.
    EXPECT_TRUE(financeResumoSobe(0, 0));
    EXPECT_FALSE(financeResumoSobe(9.99, 10));
    EXPECT_EQ(financeResumoCorTendencia(true), u"#7DDBFF"_s);
    EXPECT_EQ(financeResumoCorTendencia(false), u"#FFB4A8"_s);
}

// The weight comes from totalWeight and the value from total_compras, with total_geral as its
// stand-by. Unlike financeToDouble of the day's rules, a text with a decimal comma reads here.
TEST(FinanceResumoRules, SpanFiguresAreReadLeniently) {
    const struct {
        const char *what;
        QJsonObject quantidades;
        QJsonObject resumo;
        // The weight first, then the purchase value.
        FinanceResumoCompras esperado;
    } cases[] = {
        {"numbers", {{u"totalWeight"_s, 1250.5}}, {{u"total_compras"_s, 3200.75}, {u"total_geral"_s, 9000}},
         {1250.5, 3200.75}},
        {"texts with a comma", {{u"totalWeight"_s, u" 12,5 "_s}}, {{u"total_compras"_s, u"99,9"_s}}, {12.5, 99.9}},
        {"a purchase total of 0 is not replaced", {}, {{u"total_compras"_s, 0}, {u"total_geral"_s, 500}}, {0, 0}},
        {"a null purchase total falls to the overall one", {},
         {{u"total_compras"_s, QJsonValue::Null}, {u"total_geral"_s, 500}}, {0, 500}},
        {"an absent purchase total falls to the overall one", {}, {{u"total_geral"_s, u"42"_s}}, {0, 42}},
        {"what does not read counts 0", {{u"totalWeight"_s, u"abc"_s}},
         {{u"total_compras"_s, true}, {u"total_geral"_s, 10}}, {0, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Presence decides the stand-by, not readability: in the last row total_compras is true,
        // which gives 0 and not the 10 of total_geral.
        EXPECT_EQ(financeResumoCompras(c.quantidades, c.resumo), c.esperado);
    }
}

// The compositions give labels with amounts, and financeResumoLinhas turns them into lines with a
// share text and a bar fraction against a total the caller passes.
TEST(FinanceResumoRules, CompositionsAndTheirShares) {
    FinanceSnapshot s;
    // No breakdown: expenses become one general line, an empty month nothing.
    EXPECT_TRUE(financeResumoComposicaoDespesas(s).isEmpty());
    EXPECT_TRUE(financeResumoComposicaoReceitas(s).isEmpty());
    EXPECT_TRUE(financeResumoLinhas(financeResumoComposicaoDespesas(s), 0).isEmpty());
    s.totalExpenses = 1500;
    s.totalRevenue = 800;
    const FinanceBreakdown despesas = financeResumoComposicaoDespesas(s);
    // Asserted before the element is read, as at(0) on an empty list would end the run.
    ASSERT_EQ(despesas.size(), 1);
    EXPECT_EQ(despesas.at(0).first, u"Despesas gerais"_s);
    const auto geral = financeResumoLinhas(despesas, s.totalExpenses);
    ASSERT_EQ(geral.size(), 1);
    EXPECT_EQ(geral.at(0).percentual, u"100,0%"_s);
    EXPECT_EQ(financeResumoComposicaoReceitas(s), (FinanceBreakdown{{u"Vendas"_s, 800}}));

    // A breakdown is kept as given (zeros too); lines list only amounts above
    // 0, largest first, each a share of the section total.
    s.revenueBreakdown = {{u"sucata"_s, 300}, {u"zero"_s, 0}, {u"negativo"_s, -5}, {u"recuperado"_s, 500}};
    // The breakdown wins over the single line made from totalRevenue, which is still 800.
    EXPECT_EQ(financeResumoComposicaoReceitas(s), s.revenueBreakdown);
    // 500 / 800 is 62,5% and 300 / 800 is 37,5%; the zero and the negative amount get no line.
    const auto linhas = financeResumoLinhas(s.revenueBreakdown, 800);
    ASSERT_EQ(linhas.size(), 2);
    EXPECT_EQ(linhas.at(0).rotulo, u"recuperado"_s);
    EXPECT_EQ(linhas.at(0).percentual, u"62,5%"_s);
    EXPECT_EQ(linhas.at(1).rotulo, u"sucata"_s);
    EXPECT_EQ(linhas.at(1).percentual, u"37,5%"_s);
    // The fraction runs from 0 to 1 for the bar, while percentual is the text beside it.
    EXPECT_DOUBLE_EQ(linhas.at(1).fracao, 0.375);

    // A section total of 0 makes each line its own base; a line above the
    // total is held at a full bar.
    for (const auto &linha : financeResumoLinhas({{u"a"_s, 10}, {u"b"_s, 3}}, 0)) {
        EXPECT_EQ(linha.percentual, u"100,0%"_s);
    }
    // 150 / 100 would be 1.5.
    EXPECT_DOUBLE_EQ(financeResumoLinhas({{u"a"_s, 150}}, 100).at(0).fracao, 1.0);
}

TEST(FinanceResumoRules, ResultIsComparedInWholeCentavos) {
    // Breaking even counts as positive.
    EXPECT_TRUE(financeResumoResultadoPositivo(1000, 1000));
    EXPECT_FALSE(financeResumoResultadoPositivo(999.99, 1000));
    // Binary noise does not turn a break-even month red.
    EXPECT_TRUE(financeResumoResultadoPositivo(0.3, 0.1 + 0.2));
    // Subtracting the doubles directly misses -0.01 by more than this check tolerates, so the
    // result has to come from whole cents.
    EXPECT_DOUBLE_EQ(financeResumoResultado(999.99, 1000), -0.01);
    EXPECT_EQ(financeResumoDinheiro(financeResumoResultado(100, 350.5)), brlCurrencyText(-250.5));
}

// With no counts the subtitle is empty, not a sentence about missing revenue. The sucata count is
// the first argument here, the reverse of financeSubtituloReceitas in the day's rules: (4, 3) is 4
// of sucata and 3 recovered.
TEST(FinanceResumoRules, SectionSubtitles) {
    EXPECT_EQ(financeResumoSubtituloDespesas(0), QString());
    EXPECT_EQ(financeResumoSubtituloDespesas(1), u"1 compra(s) no período"_s);
    EXPECT_EQ(financeResumoSubtituloReceitas(0, 0), QString());
    EXPECT_EQ(financeResumoSubtituloReceitas(2, 0), u"2 sucata"_s);
    EXPECT_EQ(financeResumoSubtituloReceitas(0, 1), u"1 recuperados"_s);
    EXPECT_EQ(financeResumoSubtituloReceitas(4, 3), u"4 sucata · 3 recuperados"_s);
}
