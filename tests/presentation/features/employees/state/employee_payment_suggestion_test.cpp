/*
 * Pins the rules around an employee's pay suggestion: when one may be offered, the date of the
 * last payment, the advances that fall inside a period, and the text lines shown for a computed
 * suggestion. Payments are hand-built JSON maps, and suggestions are structs filled field by
 * field, so the amounts in the line tests are inputs and not results of a calculation. The line
 * tests with a full list compare by position, which makes order and count part of the contract.
 * Expected money text goes through brlCurrencyText, so the currency format itself is not fixed
 * here.
 */
#include "presentation/features/employees/state/employee_payment_suggestion.h"

#include "core/utils/money_cents.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// Builds one payment map. A key left out stays absent, which the fallback cases between date keys
// rely on; a key given twice keeps the last value.
QJsonObject pagamento(std::initializer_list<std::pair<QString, QJsonValue>> campos) {
    QJsonObject map;
    for (const auto &[chave, valor] : campos) {
        map.insert(chave, valor);
    }
    return map;
}

// Month and day count from 1, and the time defaults to midnight, so a period end needs its hour
// spelled out to take in the last day.
QDateTime dia(int y, int m, int d, int h = 0, int min = 0, int sec = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, sec));
}

// Drops the style of each line, so checks on estilo have to read the SuggestionLine list itself.
QStringList textos(const QList<SuggestionLine> &linhas) {
    QStringList lista;
    for (const SuggestionLine &linha : linhas) {
        lista.append(linha.texto);
    }
    return lista;
}

}  // namespace

// Both conditions must hold: a code other than 0, and a salary that is present and above 0. Code 7
// with 120 passes, while a salary of 0 or -5 is refused just like a missing one.
TEST(EmployeePaymentSuggestion, SuggestsOnlyForAnEmployeeWithCodeAndSalary) {
    struct Case {
        qint64 codigo;
        std::optional<double> salario;
        bool pode;
    };
    for (const Case &c : {Case{7, 120.0, true}, Case{0, 120.0, false}, Case{7, std::nullopt, false},
                          Case{7, 0.0, false}, Case{7, -5.0, false}}) {
        EmployeePaymentSuggestionInput input;
        input.codigo = c.codigo;
        input.salarioBase = c.salario;
        // The -999 stands for a missing salary in the failure message and takes no part in the
        // check.
        EXPECT_EQ(podeSugerirPeloPonto(input), c.pode) << c.codigo << " " << c.salario.value_or(-999);
    }
}

// Every type counts; a short text ("10/05/24") or an unreadable one is
// skipped; "dataPagamento" stands in when "data_pagamento" is absent, "data"
// never does.
TEST(EmployeePaymentSuggestion, LatestPaymentDateReadsTheFirstTenCharactersOfEitherKey) {
    EXPECT_EQ(ultimaDataPagamento({}), std::nullopt);
    EXPECT_EQ(ultimaDataPagamento({pagamento({{u"data_pagamento"_s, u"10/05/24"_s}}),
                                   pagamento({{u"data"_s, u"2024-06-01"_s}})}),
              std::nullopt);
    // The accepted dates are 10 May and 20 May, in the two accepted separator styles (space and
    // T). Month 13 is long enough but no real date. The 1 July entry is the latest of all, so it
    // would win if "data" were read.
    const QList<QJsonObject> pagamentos{
        pagamento({{u"data_pagamento"_s, u"2024-05-10 14:30:00"_s}, {u"tipo"_s, u"Salário"_s}}),
        pagamento({{u"dataPagamento"_s, u"2024-05-20T08:00:00"_s}, {u"tipo"_s, u"Bônus"_s}}),
        pagamento({{u"data_pagamento"_s, u"2024-13-40 00:00:00"_s}}),
        pagamento({{u"data_pagamento"_s, u"10/06/24"_s}}),
        pagamento({{u"data"_s, u"2024-07-01 00:00:00"_s}}),
    };
    // The later of the two accepted dates wins although it belongs to a Bônus and sits under the
    // second key.
    EXPECT_EQ(ultimaDataPagamento(pagamentos), QDate(2024, 5, 20));
}

TEST(EmployeePaymentSuggestion, AdvancesInsideThePeriodBothEndsIncluded) {
    const QDateTime inicio = dia(2025, 3, 3);
    // With a midnight end, a payment made during 7 March would fall after the period.
    const QDateTime fim = dia(2025, 3, 7, 23, 59);
    struct Case {
        const char *nome;
        QJsonObject pagamento;
        double soma;
    };
    // The type matches in singular or plural and in either case, but is taken from "tipo" alone.
    // Here "data" does serve as a date, unlike in ultimaDataPagamento. An amount or date that
    // can't be read adds 0 and does not fail the sum.
    const QList<Case> casos{
        {"first day", pagamento({{u"tipo"_s, u"Adiantamentos"_s}, {u"data_pagamento"_s, u"2025-03-03 09:00:00"_s},
                                 {u"valor"_s, 50}}),
         50},
        {"last day", pagamento({{u"tipo"_s, u"adiantamento"_s}, {u"data_pagamento"_s, u"2025-03-07"_s},
                                {u"valor"_s, 20}}),
         20},
        {"day before", pagamento({{u"tipo"_s, u"Adiantamentos"_s}, {u"data_pagamento"_s, u"2025-03-02 23:59:59"_s},
                                  {u"valor"_s, 50}}),
         0},
        {"day after", pagamento({{u"tipo"_s, u"Adiantamentos"_s}, {u"data_pagamento"_s, u"2025-03-08"_s},
                                 {u"valor"_s, 50}}),
         0},
        {"salary", pagamento({{u"tipo"_s, u"Salário"_s}, {u"data_pagamento"_s, u"2025-03-04"_s}, {u"valor"_s, 900}}),
         0},
        {"type only in transacao", pagamento({{u"transacao"_s, u"Adiantamentos"_s},
                                              {u"data_pagamento"_s, u"2025-03-04"_s}, {u"valor"_s, 50}}),
         0},
        {"text with point", pagamento({{u"tipo"_s, u"Adiantamentos"_s}, {u"data"_s, u"2025-03-04"_s},
                                       {u"valor"_s, u"150.5"_s}}),
         150.5},
        // The service writes amounts with a comma too: it counts, not 0.
        {"text with comma", pagamento({{u"tipo"_s, u"Adiantamentos"_s}, {u"dataPagamento"_s, u"2025-03-04"_s},
                                       {u"valor"_s, u"150,50"_s}}),
         150.5},
        {"unreadable amount", pagamento({{u"tipo"_s, u"Adiantamentos"_s}, {u"data"_s, u"2025-03-04"_s},
                                         {u"valor"_s, u"abc"_s}}),
         0},
        {"short date", pagamento({{u"tipo"_s, u"Adiantamentos"_s}, {u"data_pagamento"_s, u"04/03/25"_s},
                                  {u"valor"_s, 50}}),
         0},
    };
    double total = 0;
    QList<QJsonObject> todos;
    for (const Case &c : casos) {
        // Each payment runs alone first, so a failure names its case and can't be hidden by
        // another one cancelling it out.
        EXPECT_DOUBLE_EQ(somaAdiantamentosNoPeriodo({c.pagamento}, inicio, fim), c.soma) << c.nome;
        total += c.soma;
        todos.append(c.pagamento);
    }
    // All payments together must give the same sum: 50 + 20 + 150.5 + 150.5 = 371, with the
    // refused ones adding nothing.
    EXPECT_DOUBLE_EQ(somaAdiantamentosNoPeriodo(todos, inicio, fim), total);
}

// Pay by the day: the day lines, extras and discounts, the presence totals,
// the tolerance warning and the advances, in that order.
TEST(EmployeePaymentSuggestion, DailyPayLinesInOrder) {
    EmployeePaymentSuggestion sugestao;
    sugestao.periodo = {dia(2025, 3, 3), dia(2025, 3, 7, 23, 59, 59)};
    sugestao.apuracao.tipoRemuneracao = u"diaria"_s;
    sugestao.apuracao.horasTrabalhadas = std::chrono::minutes(9 * 60);
    sugestao.apuracao.minutosExtra = std::chrono::minutes(60);
    sugestao.apuracao.diasTrabalhados = 1;
    sugestao.apuracao.diasSemRegistro = 4;
    // A plain number of minutes, unlike the chrono durations above. Being above 0 it brings in the
    // warning and the note after it, at positions 9 and 10.
    sugestao.apuracao.minutosAtrasoAcimaTolerancia = 10;
    // One day gives one detail line, at position 2. The custom-value flag is what adds "
    // (personalizado)" to it.
    sugestao.resultado.detalhesDias = {
        {.data = QDate(2025, 3, 5), .horasTrabalhadas = std::chrono::minutes(9 * 60), .valor = 120,
         .valorPersonalizado = true}};
    sugestao.resultado.valorExtras = 15;
    // The figures agree with each other: 120 for the day + 15 extras = 135 gross, and 135 - 50
    // advances = 85 suggested.
    sugestao.resultado.valorBruto = 135;
    sugestao.resultado.valorAdiantamentos = 50;
    sugestao.resultado.valorSugerido = 85;
    ASSERT_TRUE(sugestao.apuracao.usaPagamentoDiaria());

    const QList<SuggestionLine> linhas = linhasSugestaoPonto(sugestao);
    const QStringList t = textos(linhas);
    // An assert, because the at() calls below would run past the end of a shorter list. No
    // discount line is counted, since minutosFalta is left unset.
    ASSERT_EQ(t.size(), 14) << t.join(u" | "_s).toStdString();
    EXPECT_EQ(t.at(0), u"Periodo: "_s + sugestao.periodo.rotuloCurto(u"dd/MM/yyyy"_s));
    EXPECT_EQ(linhas.at(1), (SuggestionLine{u"Detalhe por dia:"_s, SuggestionLine::Estilo::negrito}));
    EXPECT_EQ(t.at(2), diaSugestaoPonto(QDate(2025, 3, 5)) + u"  9h  "_s + brlCurrencyText(120) + u" (personalizado)"_s);
    // The line above builds its expected text with the same day helper, so this check pins the
    // day/month form independently.
    EXPECT_TRUE(t.at(2).contains(u"05/03"_s));
    EXPECT_EQ(t.at(3), u"Extras: +"_s + brlCurrencyText(15));
    EXPECT_EQ(t.at(4), u"Dias com presenca: 1"_s);
    // Just the prefix is compared here and in the similar lines, which leaves the duration format
    // free to change.
    EXPECT_TRUE(t.at(5).startsWith(u"Horas trabalhadas: "_s));
    EXPECT_EQ(t.at(6), u"Dias extras (folga): 0"_s);
    EXPECT_TRUE(t.at(7).startsWith(u"Horas extras: "_s));
    EXPECT_EQ(t.at(8), u"Dias sem registro: 4 (nao desconta)"_s);
    EXPECT_TRUE(t.at(9).startsWith(u"Acima da tolerancia (advertencia): "_s));
    EXPECT_EQ(linhas.at(10), (SuggestionLine{u"Nao afeta o valor sugerido."_s, SuggestionLine::Estilo::discreto}));
    EXPECT_EQ(t.at(11), u"Bruto: "_s + brlCurrencyText(135));
    EXPECT_EQ(t.at(12), u"Adiantamentos no periodo: -"_s + brlCurrencyText(50));
    EXPECT_EQ(linhas.at(13).texto, u"Valor sugerido: "_s + brlCurrencyText(85));
    EXPECT_EQ(linhas.at(13).estilo, SuggestionLine::Estilo::destaque);
}

// Fixed pay with no day lines and no advances: the period, the five totals of
// expected time and the amount; nothing of the day lines, the tolerance or
// the advances.
TEST(EmployeePaymentSuggestion, FixedPayWithoutAdvancesShowsTheTotalsAndTheAmountOnly) {
    EmployeePaymentSuggestion sugestao;
    sugestao.periodo = {dia(2025, 2, 1), dia(2025, 2, 28, 23, 59, 59)};
    sugestao.apuracao.faltas = 2;
    sugestao.resultado.valorSugerido = 1234.56;
    // tipoRemuneracao is left at its default, which must read as fixed pay; otherwise the lines
    // below would belong to the daily layout.
    ASSERT_FALSE(sugestao.apuracao.usaPagamentoDiaria());

    const QStringList t = textos(linhasSugestaoPonto(sugestao));
    // One period line, five totals and the amount make 7. Without advances the gross line is
    // absent too, as the suggested value would only repeat it.
    ASSERT_EQ(t.size(), 7) << t.join(u" | "_s).toStdString();
    EXPECT_EQ(t.at(0), u"Periodo: 01/02/2025 - 28/02/2025"_s);
    EXPECT_TRUE(t.at(1).startsWith(u"Horas trabalhadas: "_s));
    EXPECT_TRUE(t.at(2).startsWith(u"Horas esperadas: "_s));
    EXPECT_TRUE(t.at(3).startsWith(u"Extras: "_s));
    EXPECT_TRUE(t.at(4).startsWith(u"Faltas/atrasos: "_s));
    EXPECT_EQ(t.at(5), u"Faltas integrais: 2"_s);
    EXPECT_EQ(t.at(6), u"Valor sugerido: "_s + brlCurrencyText(1234.56));
}

// Pay by the day with missing time of a whole minute shows the discount line;
// less than a minute does not.
TEST(EmployeePaymentSuggestion, DailyPayDiscountLineNeedsAWholeMinute) {
    EmployeePaymentSuggestion sugestao;
    sugestao.apuracao.tipoRemuneracao = u"diaria"_s;
    // 59 seconds hold no whole minute, so the line would announce a discount of zero time.
    sugestao.apuracao.minutosFalta = std::chrono::seconds(59);
    EXPECT_FALSE(textos(linhasSugestaoPonto(sugestao)).join(u'|').contains(u"Desconto por horas: "_s));
    sugestao.apuracao.minutosFalta = std::chrono::minutes(30);
    // The lines are joined and searched because the presence of the discount matters here, not its
    // position.
    EXPECT_TRUE(textos(linhasSugestaoPonto(sugestao)).join(u'|').contains(u"Desconto por horas: "_s));
}
