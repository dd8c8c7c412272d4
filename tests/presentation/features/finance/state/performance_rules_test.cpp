// The stock performance rules alone: the lenient readers, the search with the
// catalogue's codes, the sort orders and the texts and tones of a row.
#include "presentation/features/finance/state/performance_rules.h"

#include "core/utils/money_cents.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::desempenho;
using namespace Qt::StringLiterals;

namespace {

// A literal with a syntax error gives an empty object and no failure, so a typo in a test's JSON
// shows up as missing fields.
QJsonObject parsed(const char *json) { return QJsonDocument::fromJson(json).object(); }

// visibleRows answers with positions in the given list, not with rows. This turns them back into
// names in display order.
QStringList namesOf(const QList<QJsonObject> &rows, const QList<int> &shown) {
    QStringList names;
    for (int i : shown) {
        names.append(rows.at(i).value(u"materialNome").toString());
    }
    return names;
}

// Text is trimmed and read in either case against a few accepted words; of the numbers only 1 is
// true, so 1.5 is not. Null and undefined are false.
TEST(PerformanceRules, FlagsReadTheirTextFormsAndNothingElse) {
    const struct {
        QJsonValue value;
        bool expected;
    } cases[] = {
        {QJsonValue(true), true},    {QJsonValue(u"Sim"_s), true}, {QJsonValue(u" 1 "_s), true},
        {QJsonValue(u"TRUE"_s), true}, {QJsonValue(u"yes"_s), true}, {QJsonValue(1), true},
        {QJsonValue(false), false},  {QJsonValue(u"não"_s), false}, {QJsonValue(u"0"_s), false},
        {QJsonValue(0), false},      {QJsonValue(1.5), false},      {QJsonValue(), false},
        {QJsonValue(QJsonValue::Undefined), false}, {QJsonValue(u"verdadeiro"_s), false},
    };
    for (const auto &c : cases) {
        // A JSON document holds an array or an object, so the bare value is wrapped in an array to
        // be printed.
        EXPECT_EQ(toBool(c.value), c.expected) << QJsonDocument(QJsonArray{c.value}).toJson().toStdString();
    }
}

TEST(PerformanceRules, NumbersAndIntegersReadLeniently) {
    EXPECT_DOUBLE_EQ(readNumber(QJsonValue(12.5)), 12.5);
    EXPECT_DOUBLE_EQ(readNumber(QJsonValue(u"12.5"_s)), 12.5);
    EXPECT_DOUBLE_EQ(readNumber(QJsonValue(u"12,5"_s)), 0);  // a decimal comma does not read
    // Taken as 0, so that it can neither spread through a sum nor upset the order of a sort.
    EXPECT_DOUBLE_EQ(readNumber(QJsonValue(u"NaN"_s)), 0);
    EXPECT_DOUBLE_EQ(readNumber(QJsonValue()), 0);
    EXPECT_EQ(toInt(QJsonValue(7)), 7);
    // A fraction is cut toward zero, not rounded down.
    EXPECT_EQ(toInt(QJsonValue(-3.9)), -3);
    EXPECT_EQ(toInt(QJsonValue(u" 42 "_s)), 42);
    // Text must be a whole number: "3.9" gives 0, while the number 3.9 would be cut to 3.
    EXPECT_EQ(toInt(QJsonValue(u"3.9"_s)), 0);
    EXPECT_EQ(toInt(QJsonValue(true)), 0);
}

TEST(PerformanceRules, AnAnswerGivesItsFiguresAndOnlyItsObjectRows) {
    // Mixes the forms the readers accept: figures as text, a count with a fraction, and a null.
    const QJsonObject answer = parsed(R"({
        "lucroProjetadoTotal": "1500.5", "valorTotalEstoque": 900, "valorTotalEstoqueSemCusto": 20,
        "receitaPotencial": 2400.5, "margemMediaPercentual": 12.5,
        "quantidadeMateriaisComEstoque": "4", "materiaisSemCusto": 1, "materiaisComCusto": 3.7,
        "materiaisComCustoBaixo": 1, "materiaisComCustoValido": 2, "materiaisEstoqueNegativo": null,
        "materiais": [{"materialNome": "Cobre"}, 5, "x", {"materialNome": "Latão"}]})");
    const PerformanceFigures f = figuresOf(answer);
    EXPECT_DOUBLE_EQ(f.lucroProjetadoTotal, 1500.5);
    EXPECT_DOUBLE_EQ(f.receitaPotencial, 2400.5);
    EXPECT_EQ(f.quantidadeMateriaisComEstoque, 4);
    // 3.7 is cut to 3; the null below reads as 0.
    EXPECT_EQ(f.materiaisComCusto, 3);
    EXPECT_EQ(f.materiaisEstoqueNegativo, 0);
    const QList<QJsonObject> rows = materialRowsOf(answer);
    // The 5 and the "x" are dropped and the objects keep their order, so Latão moves up to the
    // second place.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows.at(1).value(u"materialNome").toString(), u"Latão"_s);

    // An object where the list should be gives no rows.
    EXPECT_TRUE(materialRowsOf(parsed(R"({"materiais": {"a": 1}})")).isEmpty());
    EXPECT_EQ(figuresOf(QJsonObject{}), PerformanceFigures{});
}

// A row is found by part of its name, id or own code, or by the code the catalogue holds for its
// id.
TEST(PerformanceRules, SearchMatchesNameIdCodeAndTheCatalogueCodeOfTheId) {
    MaterialItem abc;
    abc.id = u" 77 "_s;
    abc.code = u"ABC"_s;
    MaterialItem noCode;
    noCode.id = u"78"_s;
    // Ids are trimmed before they become keys, and a material without a code gets no entry.
    const QHash<QString, QString> codes = codesByMaterialId({abc, noCode});
    EXPECT_EQ(codes, (QHash<QString, QString>{{u"77"_s, u"ABC"_s}}));

    // The id is a number here and text in the catalogue, so the lookup has to compare them as
    // text.
    const QJsonObject byCatalogue = parsed(R"({"materialNome": "Sucata mista", "materialId": 77})");
    // This one carries its id under "id" and its own code, with blanks around it.
    const QJsonObject ownCode = parsed(R"({"materialNome": "Cobre", "id": "5", "codigo": " CU-01 "})");
    const QJsonObject onlyNome = parsed(R"({"nome": "Alumínio perfil"})");
    const struct {
        QJsonObject row;
        QString field;
        bool expected;
    } cases[] = {
        {byCatalogue, u"abc"_s, true},       // the row carries no code: the catalogue's counts
        {byCatalogue, u"  SUCATA "_s, true}, // trimmed, either case
        {byCatalogue, u"7"_s, true},         // the id itself
        {byCatalogue, u"xyz"_s, false},
        {ownCode, u"cu-0"_s, true},
        {ownCode, u""_s, true},
        {onlyNome, u"alumínio"_s, true},
        {onlyNome, u"aluminio"_s, false},     // accents are not folded
        {onlyNome, u"abc"_s, false},          // no id: the catalogue is not asked
    };
    for (const auto &c : cases) {
        // The field's text goes through searchQueryOf first, as the match expects a query already
        // trimmed and lowered. An empty query lets every row through.
        EXPECT_EQ(materialMatchesSearch(c.row, searchQueryOf(c.field), codes), c.expected)
            << c.field.toStdString() << " on " << QJsonDocument(c.row).toJson(QJsonDocument::Compact).toStdString();
    }
}

// C's quantity has a decimal comma and reads as 0, which puts it last from the top and first from
// the bottom. Its margin is the text "40", which reads and leads.
TEST(PerformanceRules, TheFourOrdersSortByQuantityOrMarginAndTextWithACommaCountsZero) {
    const QList<QJsonObject> rows = {
        parsed(R"({"materialNome": "A", "quantidadeEstoque": 10, "margemPercentual": 5})"),
        parsed(R"({"materialNome": "B", "quantidadeEstoque": "30.5", "margemPercentual": -2})"),
        parsed(R"({"materialNome": "C", "quantidadeEstoque": "20,5", "margemPercentual": "40"})"),
        parsed(R"({"materialNome": "D", "quantidadeEstoque": 20, "margemPercentual": 12.5})"),
    };
    // By quantity: 30.5, 20, 10, 0.
    EXPECT_EQ(namesOf(rows, visibleRows(rows, {}, Ordenacao::quantidadeMaiorMenor, {})),
              (QStringList{u"B"_s, u"D"_s, u"A"_s, u"C"_s}));
    EXPECT_EQ(namesOf(rows, visibleRows(rows, {}, Ordenacao::quantidadeMenorMaior, {})),
              (QStringList{u"C"_s, u"A"_s, u"D"_s, u"B"_s}));
    // By margin: 40, 12.5, 5, -2.
    EXPECT_EQ(namesOf(rows, visibleRows(rows, {}, Ordenacao::margemMaiorMenor, {})),
              (QStringList{u"C"_s, u"D"_s, u"A"_s, u"B"_s}));
    EXPECT_EQ(namesOf(rows, visibleRows(rows, {}, Ordenacao::margemMenorMaior, {})),
              (QStringList{u"B"_s, u"A"_s, u"D"_s, u"C"_s}));
    // The search narrows before the order applies.
    EXPECT_EQ(namesOf(rows, visibleRows(rows, u"d"_s, Ordenacao::margemMaiorMenor, {})), QStringList{u"D"_s});
    EXPECT_EQ(ordenacaoLabel(Ordenacao::quantidadeMaiorMenor), u"Qtd: maior → menor"_s);
    EXPECT_EQ(ordenacoes().size(), 4);
}

// The view is a title, one line of parts joined by bars, a trailing amount and a tone. A row
// without cost shows its warning in place of the profit.
TEST(PerformanceRules, ARowShowsItsFiguresOrItsWarnings) {
    const MaterialRowView priced = materialRowViewOf(parsed(R"({"materialNome": "Cobre",
        "quantidadeEstoque": 1500, "custoUnitario": 30, "valorVendaUnitario": 42.5, "margemPercentual": 12.5,
        "lucroPotencial": 0})"));
    EXPECT_EQ(priced.title, u"Cobre"_s);
    // Quantity and margin are written with a point and two decimals, while the amounts go through
    // the currency text.
    EXPECT_EQ(priced.subtitle, u"Qtd: 1500.00  |  Custo: "_s + brlCurrencyText(30) + u"  |  Venda: "_s +
                                   brlCurrencyText(42.5) + u"  |  Margem: 12.50%"_s);
    EXPECT_EQ(priced.trailing, brlCurrencyText(0));
    EXPECT_EQ(priced.tone, MaterialRowView::Tone::lucro);  // a profit of 0 is not a loss

    // The flag says false but the quantity is -3, and the warning still appears: either of the two
    // is enough.
    const MaterialRowView loss = materialRowViewOf(
        parsed(R"({"materialNome": "Latão", "custoUnitario": 1, "lucroPotencial": -0.01, "quantidadeEstoque": -3,
                   "estoqueNegativo": false})"));
    EXPECT_EQ(loss.tone, MaterialRowView::Tone::prejuizo);
    EXPECT_TRUE(loss.subtitle.startsWith(u"Qtd: -3.00"_s));
    EXPECT_TRUE(loss.subtitle.endsWith(u"  |  ⚠ Estoque negativo"_s)) << loss.subtitle.toStdString();

    // semCusto false but no cost key: without cost, with every warning in order.
    const MaterialRowView bare = materialRowViewOf(parsed(R"({"nome": "Ferro", "semCusto": false,
        "custoBaixoSuspeito": "sim", "estoqueNegativo": " 1 ", "valorVendaUnitario": 2, "lucroPotencial": 99})"));
    // The title reads materialNome alone, although the search also looks at "nome".
    EXPECT_EQ(bare.title, u"Sem nome"_s);
    // The profit of 99 is not shown, as it means nothing without a cost.
    EXPECT_EQ(bare.trailing, u"SEM CUSTO"_s);
    EXPECT_EQ(bare.tone, MaterialRowView::Tone::semCusto);
    EXPECT_EQ(bare.subtitle, u"Qtd: 0.00  |  Custo: SEM CUSTO  |  Venda: "_s + brlCurrencyText(2) +
                                 u"  |  ⚠ Material sem custo definido  |  ⚠ Custo possivelmente incorreto"
                                 u"  |  ⚠ Estoque negativo"_s);
    EXPECT_TRUE(materialHasNoCost(parsed(R"({"custoUnitario": null})")));
    // The flag alone makes a row count as without cost, even with a cost of 5 beside it.
    EXPECT_TRUE(materialHasNoCost(parsed(R"({"custoUnitario": 5, "semCusto": "TRUE"})")));
    // A cost of 0 is a cost; only a null or missing one is not.
    EXPECT_FALSE(materialHasNoCost(parsed(R"({"custoUnitario": 0})")));

    EXPECT_EQ(marginText(12.5), u"12.50%"_s);
    EXPECT_EQ(marginText(0), u"0.00%"_s);
    // Rounding must not leave a minus sign before a zero.
    EXPECT_EQ(fixedTwo(-0.001), u"0.00"_s);
}

}  // namespace
