/*
 * Checks the rules that turn raw expense records into what a list and its details show, and the
 * period that selects them. Date functions receive the current moment as an argument, so results
 * do not depend on the day of the run. exibicaoDespesa gathers name, subtitle, icon, value and
 * detail lines from one record plus the category list, and the smaller functions are also tested
 * by themselves. Records come as loose JSON, so many cases fix how text, null, absent keys and
 * numbers are read.
 */
#include "presentation/features/supplies/state/supplies_despesas_rules.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// Prints the record on one line, so a failing table row can be recognised by its content.
QString asText(const QJsonObject &object) {
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

}  // namespace

TEST(SuppliesDespesasRulesTest, PeriodPresetsCutToCalendarDays) {
    const QDateTime dia15(QDate(2026, 3, 15), QTime(9, 30));
    // The opening period runs from the first of the month to today, not to the end of the month.
    EXPECT_EQ(periodoInicialDespesas(dia15), (SuppliesDespesasPeriodo{QDate(2026, 3, 1), QDate(2026, 3, 15)}));
    EXPECT_EQ(periodoPresetDespesas(SuppliesDespesasPreset::hoje, dia15),
              (SuppliesDespesasPeriodo{QDate(2026, 3, 15), QDate(2026, 3, 15)}));
    // Seven days with today, also across the start of a month and a year.
    EXPECT_EQ(periodoPresetDespesas(SuppliesDespesasPreset::semana, QDateTime(QDate(2026, 3, 10), QTime(0, 0))),
              (SuppliesDespesasPeriodo{QDate(2026, 3, 4), QDate(2026, 3, 10)}));
    // Six days before 3 January is 28 December, which makes seven days with both ends counted. The
    // late hour does not push the end into the next day.
    EXPECT_EQ(periodoPresetDespesas(SuppliesDespesasPreset::semana, QDateTime(QDate(2026, 1, 3), QTime(23, 59))),
              (SuppliesDespesasPeriodo{QDate(2025, 12, 28), QDate(2026, 1, 3)}));
    EXPECT_EQ(periodoPresetDespesas(SuppliesDespesasPreset::mes, QDateTime(QDate(2024, 2, 29), QTime(12, 0))),
              (SuppliesDespesasPeriodo{QDate(2024, 2, 1), QDate(2024, 2, 29)}));

    // A picked end before the start moves the start, and the other way round.
    const SuppliesDespesasPeriodo marco{QDate(2026, 3, 1), QDate(2026, 3, 15)};
    // 20 March is after the old end of 15 March, so the end follows and the period becomes one
    // day. A start before the end, as in the next check, leaves the end alone.
    EXPECT_EQ(periodoComInicio(marco, QDate(2026, 3, 20)),
              (SuppliesDespesasPeriodo{QDate(2026, 3, 20), QDate(2026, 3, 20)}));
    EXPECT_EQ(periodoComInicio(marco, QDate(2026, 2, 20)),
              (SuppliesDespesasPeriodo{QDate(2026, 2, 20), QDate(2026, 3, 15)}));
    // The mirror case: an end before the start pulls the start back with it, so start never comes
    // after end.
    EXPECT_EQ(periodoComFim(marco, QDate(2026, 2, 10)),
              (SuppliesDespesasPeriodo{QDate(2026, 2, 10), QDate(2026, 2, 10)}));
    EXPECT_EQ(periodoComFim(marco, QDate(2026, 3, 5)),
              (SuppliesDespesasPeriodo{QDate(2026, 3, 1), QDate(2026, 3, 5)}));

    // The first day takes no clock and is fixed, while the last moves with today: one year and one
    // day after 15 March 2026.
    EXPECT_EQ(primeiroDiaCalendarioDespesas(), QDate(2016, 1, 1));
    EXPECT_EQ(ultimoDiaCalendarioDespesas(dia15), QDate(2027, 3, 16));
}

TEST(SuppliesDespesasRulesTest, DatesForTheServiceAndForTheOperator) {
    // The service gets year first with zero padding; the operator gets day/month/year.
    EXPECT_EQ(isoDateDespesas(QDate(2026, 3, 1)), u"2026-03-01"_s);
    EXPECT_EQ(dataExibicaoDespesas(QDate(2026, 3, 1)), u"01/03/2026"_s);
    EXPECT_EQ(dataExibicaoDespesas(QDate(987, 12, 9)), u"09/12/987"_s);  // the year as a plain number
    EXPECT_EQ(rotuloPeriodoDespesas({QDate(2026, 3, 1), QDate(2026, 3, 15)}), u"01/03/2026 até 15/03/2026"_s);
}

TEST(SuppliesDespesasRulesTest, OnlyNumericTotalsAddUp) {
    const QList<QJsonObject> despesas = {
        QJsonObject{{"valor_total", 100}},     QJsonObject{{"valor_total", 0.1}},
        QJsonObject{{"valor_total", 0.2}},     QJsonObject{{"valor_total", "12.50"}},
        QJsonObject{{"valor_total", QJsonValue::Null}}, QJsonObject{},
        QJsonObject{{"valor_total", -12}},     QJsonObject{{"valor_total", true}},
    };
    // 100 + 0.1 + 0.2 - 12 = 88.30, hence 8830 centavos. The text "12.50", null, the absent key
    // and true add nothing, and a negative value is subtracted. Whole centavos keep the binary
    // error of 0.1 + 0.2 out of the result.
    EXPECT_EQ(totalDespesasPeriodoCentavos(despesas), 8830);
    EXPECT_EQ(totalDespesasPeriodoCentavos({}), 0);

    // The text "12.50" shows no value on its row.
    const DespesaExibicao texto = exibicaoDespesa(QJsonObject{{"id", 1}, {"valor_total", "12.50"}}, {});
    EXPECT_EQ(texto.valorCentavos, 0);
    EXPECT_EQ(texto.valorTexto, u"R$\u00A00,00"_s);
    // Thousands are grouped with a dot, and the value always gets its two decimals here: 1234.5
    // becomes 1.234,50.
    EXPECT_EQ(exibicaoDespesa(QJsonObject{{"valor_total", 1234.5}}, {}).valorTexto, u"R$\u00A01.234,50"_s);
}

TEST(SuppliesDespesasRulesTest, DayOfRecurrence) {
    struct Case {
        QJsonObject despesa;
        std::optional<int> dia;
    };
    const QList<Case> cases = {
        {QJsonObject{{"dia_recorrencia", 10}}, 10},
        {QJsonObject{{"dia_recorrencia", 40}}, 40},  // an integer as it is
        {QJsonObject{{"dia_recorrencia", "12"}}, 12},
        {QJsonObject{{"dia_recorrencia", " 7 "}}, 7},
        {QJsonObject{{"diaRecorrencia", 3}}, 3},
        {QJsonObject{{"dia_recorrencia", 8}, {"diaRecorrencia", 3}}, 8},
        // Text out of range is ignored and the note searched.
        {QJsonObject{{"dia_recorrencia", "40"}, {"observacao", "Aluguel • Recorrente todo dia 5"}}, 5},
        {QJsonObject{{"dia_recorrencia", "40"}}, std::nullopt},
        {QJsonObject{{"dia_recorrencia", "0"}}, std::nullopt},
        {QJsonObject{{"observacao", "Aluguel • Recorrente todo dia 5"}}, 5},
        {QJsonObject{{"observacao", "internet RECORRENTE: 12"}}, 12},
        {QJsonObject{{"observacao", "recorrente 123"}}, 12},  // one or two digits
        {QJsonObject{{"observacao", "recorrente todo mês"}}, std::nullopt},
        {QJsonObject{{"observacao", "todo dia 5"}}, std::nullopt},
        {QJsonObject{}, std::nullopt},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(diaRecorrenciaDespesa(c.despesa), c.dia) << asText(c.despesa).toStdString();
    }
}

TEST(SuppliesDespesasRulesTest, DisplayNameOfAnExpense) {
    struct Case {
        QJsonObject despesa;
        QString primeiroItem;
        QString nome;
    };
    // The choice runs from a recurring note to the first item, then a plain note, and last
    // "Despesa #" with the id. The note is cut at the bullet. It counts as recurring through the
    // recorrente flag or through its own wording, which is why "Aluguel" beats "Papel" without any
    // flag.
    const QList<Case> cases = {
        {QJsonObject{{"id", 7}}, {}, u"Despesa #7"_s},
        {QJsonObject{{"id", "a-9"}, {"observacao", "   "}}, {}, u"Despesa #a-9"_s},
        {QJsonObject{{"observacao", "Internet • fibra"}, {"recorrente", false}}, {}, u"Internet"_s},
        {QJsonObject{{"observacao", "Aluguel • Recorrente todo dia 5"}}, {}, u"Aluguel"_s},
        // A recurring note wins over the first item; a plain one does not.
        {QJsonObject{{"observacao", "Aluguel • Recorrente todo dia 5"}}, u"Papel"_s, u"Aluguel"_s},
        {QJsonObject{{"recorrente", 1}, {"observacao", "Limpeza mensal"}}, u"Papel"_s, u"Limpeza mensal"_s},
        {QJsonObject{{"observacao", "Internet • fibra"}}, u"Papel"_s, u"Papel"_s},
        // A separator at the very start is no cut.
        {QJsonObject{{"observacao", " • Recorrente"}, {"id", 2}}, {}, u"• Recorrente"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(nomeExibicaoDespesa(c.despesa, c.primeiroItem), c.nome) << asText(c.despesa).toStdString();
    }
}

TEST(SuppliesDespesasRulesTest, CategoryNameAndSubtitle) {
    // Ids are compared as numbers, so the text "3" matches 3, and the name is trimmed. Id 4
    // appears twice, first without a name, to show that the search does not go on to "Segunda".
    const QList<QJsonObject> categorias = {
        QJsonObject{{"id", "3"}, {"nome", "  Tecnologia "}},
        QJsonObject{{"id", 4}, {"nome", ""}},
        QJsonObject{{"id", 4}, {"nome", "Segunda"}},
        QJsonObject{{"id", 5}, {"nome", "Veículos"}},
    };
    EXPECT_EQ(categoriaNomeDespesa(QJsonObject{{"categoria_id", 3}}, categorias, std::nullopt), u"Tecnologia"_s);
    EXPECT_EQ(categoriaNomeDespesa(QJsonObject{{"categoria_id", "5"}}, categorias, std::nullopt), u"Veículos"_s);
    // The first match with an empty name stops the search.
    EXPECT_EQ(categoriaNomeDespesa(QJsonObject{{"categoria_id", 4}}, categorias, std::nullopt), std::nullopt);
    // 3.5 is not cut down to 3, so no category is found.
    EXPECT_EQ(categoriaNomeDespesa(QJsonObject{{"categoria_id", 3.5}}, categorias, std::nullopt), std::nullopt);
    // The first item line's category wins over categoria_id; a blank one does not.
    EXPECT_EQ(categoriaNomeDespesa(QJsonObject{{"categoria_id", 3}}, categorias, u"EPI"_s), u"EPI"_s);
    EXPECT_EQ(categoriaNomeDespesa(QJsonObject{{"categoria_id", 3}}, categorias, u"  "_s), u"Tecnologia"_s);

    struct Case {
        QJsonObject despesa;
        QString subtitulo;
    };
    // The parts are joined in the order recurrence, category, subtype, and an absent part leaves
    // no separator. Category 99 is not in the list, so the record's own categoria_nome is used. In
    // the last row the item's category replaces "Veículos".
    const QList<Case> cases = {
        {QJsonObject{{"categoria_id", 3}, {"subcategoria_nome", " Internet "}}, u"Tecnologia · Internet"_s},
        {QJsonObject{{"subcategoria_nome", "Internet"}}, u"Internet"_s},
        {QJsonObject{{"categoria_id", 99}, {"categoria_nome", "Própria"}}, u"Própria"_s},
        {QJsonObject{{"recorrente", true}}, u"Recorrente"_s},
        {QJsonObject{{"recorrente", "t"}, {"categoria_id", 5}}, u"Recorrente · Veículos"_s},
        {QJsonObject{}, QString()},
        {QJsonObject{{"categoria_id", 5},
                     {"itens", QJsonArray{QJsonObject{{"item_nome", "Luva"}, {"categoria_nome", "EPI"}}}}},
         u"EPI"_s},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(exibicaoDespesa(c.despesa, categorias).subtitulo, c.subtitulo) << asText(c.despesa).toStdString();
    }
}

TEST(SuppliesDespesasRulesTest, IconBySubtypeCodeThenName) {
    // No icon code is given, so the icon comes from a word in the subtype's name.
    EXPECT_EQ(exibicaoDespesa(QJsonObject{{"subcategoria_nome", "Diesel S10"}}, {}).icone, u"local_gas_station"_s);
    // The record brings its own icon code, which is trimmed before use.
    EXPECT_EQ(exibicaoDespesa(QJsonObject{{"subcategoria_nome", "xyz"}, {"subcategoria_icone", " build "}}, {}).icone,
              u"build"_s);
    // Without a subtype the category's name is searched.
    EXPECT_EQ(exibicaoDespesa(QJsonObject{{"categoria_nome", "Manutenção de empilhadeira"}}, {}).icone, u"build"_s);
}

TEST(SuppliesDespesasRulesTest, DetailsOfAnExpense) {
    // The first item has a category that differs from the record's, and the quantities and prices
    // mix numbers, text with a dot, text with a comma and an unreadable word.
    const QJsonObject recorrente{
        {"id", 12},
        {"observacao", "Aluguel • Recorrente todo dia 5"},
        {"categoria_nome", "Estrutura"},
        {"subcategoria_nome", "Aluguel"},
        {"fornecedor", "  Imobiliária Sul "},
        {"data_despesa", "2026-03-05"},
        {"valor_total", 2500},
        {"itens", QJsonArray{QJsonObject{{"categoria_nome", "EPI"},
                                         {"item_nome", "Luva"},
                                         {"variacao_descricao", "G"},
                                         {"quantidade", "2.5"},
                                         {"valor_unitario", 4}},
                             QJsonObject{{"item_nome", "Papel"}, {"quantidade", 3}, {"valor_unitario", "abc"}},
                             QJsonObject{{"quantidade", "2,5"}, {"valor_unitario", 1.1}}}},
    };
    const DespesaExibicao d = exibicaoDespesa(recorrente, {});
    // A recurring expense is titled by its name alone, without the date that a plain one gets.
    EXPECT_EQ(d.tituloDetalhes, u"Aluguel"_s);
    EXPECT_EQ(d.titulo, u"Aluguel"_s);
    // Lines come in this fixed order. The category is the first item's "EPI", not "Estrutura"; the
    // date is shown as stored, not as day/month/year; and the total is valor_total, not the sum of
    // the item subtotals, which would be 10,00.
    EXPECT_EQ(d.linhasDetalhes, (QStringList{u"Categoria: EPI"_s, u"Subtipo: Aluguel"_s,
                                             u"Recorrente: todo dia 5"_s, u"Fornecedor: Imobiliária Sul"_s,
                                             u"Data: 2026-03-05"_s, u"Total: R$\u00A02.500,00"_s}));
    // Fatal, because the three entries are read by index below.
    ASSERT_EQ(d.itens.size(), 3);
    EXPECT_EQ(d.itens[0].descricao, u"EPI — Luva — G"_s);
    // The text "2.5" reads as a number here, so the subtotal is 2.5 × 4 = 10,00. A fractional
    // quantity shows two decimals, while the whole 3 of the next item shows none.
    EXPECT_EQ(d.itens[0].valores, u"Qtd: 2,50 • Unit.: R$\u00A04,00 • Subtotal: R$\u00A010,00"_s);
    EXPECT_EQ(d.itens[1].descricao, u"Papel"_s);
    // A unit price that cannot be read counts as zero, and the subtotal with it; the row is still
    // listed.
    EXPECT_EQ(d.itens[1].valores, u"Qtd: 3 • Unit.: R$\u00A00,00 • Subtotal: R$\u00A00,00"_s);
    // A decimal comma does not read.
    EXPECT_EQ(d.itens[2].descricao, QString());
    // The quantity falls to 0 while the price 1.1 still reads, so only the subtotal is lost.
    EXPECT_EQ(d.itens[2].valores, u"Qtd: 0 • Unit.: R$\u00A01,10 • Subtotal: R$\u00A00,00"_s);

    // A plain expense without a date: "Despesa #id — " and no "Data: " line.
    const DespesaExibicao simples = exibicaoDespesa(QJsonObject{{"id", 9}, {"data_despesa", ""}}, {});
    // A plain title always has the dash, followed by the date text as it is; an empty date leaves
    // the trailing space.
    EXPECT_EQ(simples.tituloDetalhes, u"Despesa #9 — "_s);
    EXPECT_EQ(simples.linhasDetalhes, QStringList{u"Total: R$\u00A00,00"_s});
    // The date is not trimmed, so its own leading space follows the one after the dash and the
    // title has two.
    EXPECT_EQ(exibicaoDespesa(QJsonObject{{"id", 9}, {"data_despesa", " 2026-03-01"}}, {}).tituloDetalhes,
              u"Despesa #9 —  2026-03-01"_s);
    // A recurring expense without a day shows no recurrence line.
    EXPECT_EQ(exibicaoDespesa(QJsonObject{{"recorrente", true}, {"observacao", "Internet"}}, {}).linhasDetalhes,
              QStringList{u"Total: R$\u00A00,00"_s});
}
