// The loyalty tab's rules: classes of the status texts, readers, the summary,
// the order and the filter.
#include "presentation/features/orders/state/orders_client_fidelizacao_rules.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qv;
using namespace qv::fidelizacao;
using namespace Qt::Literals::StringLiterals;

namespace {

// The status goes under "fidelizacao", the field that rowOf prefers over "statusFidelizacao".
QJsonObject fidAccount(const QString &nome, const QString &status) {
    return QJsonObject{{"nome", nome}, {"fidelizacao", status}};
}

// Takes positions into rows rather than rows, since sorting and filtering return indexes. The
// indexes must belong to the same list.
QStringList fidNamesOf(const QList<FidRow> &rows, const QList<int> &shown) {
    QStringList names;
    for (int i : shown) {
        names.append(rows.at(i).nome);
    }
    return names;
}

TEST(OrdersClientFidelizacaoRulesTest, StatusTextsFallInTheirClassesWithTheirLabels) {
    // Each text is trimmed, lower-cased, has ç turned into c and its spaces into underscores;
    // variants such as fidelizado and emrisco then map to one class key. The rank runs from 0 for
    // loyal to 4 for a text outside the classes, which sorts last.
    const struct {
        QString status;
        QString norm;
        int rank;
        QString label;
    } cases[] = {
        {u"Fidelizado"_s, u"fiel"_s, 0, u"🟢 Fidelizado"_s},
        {u" FIEL "_s, u"fiel"_s, 0, u"🟢 Fidelizado"_s},
        {u"Observacao"_s, u"em_observacao"_s, 1, u"🔵 Observacao"_s},
        {u"emObservacao"_s, u"em_observacao"_s, 1, u"🔵 Observacao"_s},
        {u"Em Observaçao"_s, u"em_observacao"_s, 1, u"🔵 Observacao"_s},  // only "ç" is folded
        {u"Em Risco"_s, u"em_risco"_s, 2, u"🟡 Em risco"_s},
        {u"emRisco"_s, u"em_risco"_s, 2, u"🟡 Em risco"_s},
        {u"INATIVO"_s, u"inativo"_s, 3, u"🔴 Inativo"_s},
        // The accented "ã" stays: no class, its own text as label.
        {u"Em observação"_s, u"em_observacão"_s, 4, u"Em observação"_s},
        {u"vip"_s, u"vip"_s, 4, u"vip"_s},
        {QString(), QString(), 4, u"-"_s},
    };
    for (const auto &c : cases) {
        // Names the status in a failure message, as all cases share the same three checks.
        SCOPED_TRACE(c.status.toStdString());
        EXPECT_EQ(normStatus(c.status), c.norm);
        // rankOf works on the normalised key while labelOf takes the raw status, so an unclassed
        // text can be shown as it was received. An empty status is labelled with a dash.
        EXPECT_EQ(rankOf(normStatus(c.status)), c.rank);
        EXPECT_EQ(labelOf(c.status), c.label);
    }
    EXPECT_EQ(corOfClasse(u"em_risco"_s), 0xFFEAB308u);
    // A key outside the classes has no colour of its own, so a caller has to handle the empty
    // optional.
    EXPECT_FALSE(corOfClasse(u"vip"_s).has_value());
    EXPECT_EQ(corOf(Filtro::todos), kCorBase);
}

TEST(OrdersClientFidelizacaoRulesTest, ReadersTakeTheFirstKeyPresentAndFallBack) {
    // JSON numbers lose their fraction toward zero, so 3.9 gives 3 and -3.9 gives -3. A text must
    // be a whole number after trimming: "12.5" gives 0, not 12. Booleans and nulls also give 0.
    EXPECT_EQ(readInt(QJsonValue(7)), 7);
    EXPECT_EQ(readInt(QJsonValue(3.9)), 3);
    EXPECT_EQ(readInt(QJsonValue(-3.9)), -3);
    EXPECT_EQ(readInt(QJsonValue(u" 12 "_s)), 12);
    EXPECT_EQ(readInt(QJsonValue(u"12.5"_s)), 0);
    EXPECT_EQ(readInt(QJsonValue(true)), 0);
    EXPECT_EQ(readInt(QJsonValue()), 0);
    EXPECT_DOUBLE_EQ(readReal(QJsonValue(u"1234.5"_s)), 1234.5);
    // This reader knows no decimal comma, so "12,5" is unreadable and gives 0.
    EXPECT_DOUBLE_EQ(readReal(QJsonValue(u"12,5"_s)), 0);
    // Qt can parse "nan" as a real NaN, which would spread through sums and compare unequal to
    // itself, so the reader has to turn it into 0.
    EXPECT_DOUBLE_EQ(readReal(QJsonValue(u"nan"_s)), 0);
    EXPECT_DOUBLE_EQ(readReal(QJsonValue(2.25)), 2.25);
    EXPECT_FALSE(parseDt(QJsonValue()).has_value());
    EXPECT_FALSE(parseDt(QJsonValue(u"ontem"_s)).has_value());
    // Asserted first because the next check dereferences the optional. A date without a time is
    // accepted too.
    ASSERT_TRUE(parseDt(QJsonValue(u"2024-03-10"_s)).has_value());
    EXPECT_EQ(parseDt(QJsonValue(u"2024-03-10T15:20:00"_s))->date(), QDate(2024, 3, 10));

    // The second key is read only when the first is absent or null.
    const FidRow snake = rowOf(QJsonObject{{"nome", "Ana"},
                                           {"qtdPedidos", QJsonValue::Null},
                                           {"qtd_pedidos", 4},
                                           {"valor_total", "99.9"},
                                           {"data_cadastro", "2024-01-05"},
                                           {"statusFidelizacao", "emRisco"}});
    // The camel-case key is there but null, so the snake-case 4 is used. The amount below arrives
    // as text and is still read as a number.
    EXPECT_EQ(snake.qtdPedidos, 4);
    EXPECT_DOUBLE_EQ(snake.valorTotal, 99.9);
    EXPECT_EQ(snake.cadastroText, u"05/01/2024"_s);
    EXPECT_EQ(snake.ultimoText, u"-"_s);
    // The row stores the normalised class and the lower-cased name, the forms that sorting and
    // filtering compare, so the rows need not be normalised again on each search.
    EXPECT_EQ(snake.statusKey, u"em_risco"_s);
    EXPECT_EQ(snake.nomeKey, u"ana"_s);

    // Both spellings are present with different values here, so the results tell which key wins:
    // 1200 over 4, and Fidelizado over inativo.
    const FidRow camel = rowOf(QJsonObject{{"qtdPedidos", 1200},
                                           {"qtd_pedidos", 4},
                                           {"valorTotal", 1234.5},
                                           {"fidelizacao", "Fidelizado"},
                                           {"statusFidelizacao", "inativo"}});
    EXPECT_EQ(camel.nome, QString());
    EXPECT_EQ(camel.pedidosText, u"1.200"_s);
    EXPECT_EQ(camel.totalText, fmtMoney(1234.5));
    // The start and the end are checked apart, which keeps the test free of the kind of space that
    // stands after the symbol.
    EXPECT_TRUE(camel.totalText.startsWith(u"R$"_s));
    EXPECT_TRUE(camel.totalText.endsWith(u"1.234,50"_s)) << camel.totalText.toStdString();
    EXPECT_EQ(camel.label, u"🟢 Fidelizado"_s);
}

TEST(OrdersClientFidelizacaoRulesTest, TheAnswerGivesTheSummaryAndTheObjectRows) {
    // The summary mixes forms: "4" is read from text, 2.7 is cut to 2, and emRisco wins over the 9
    // under em_risco. In the list the bare 5 and "x" are dropped, leaving two rows.
    const Answer read = answerOf(QJsonObject{
        {"resumo", QJsonObject{{"total_base", 10}, {"fieis", "4"}, {"emRisco", 2.7}, {"em_risco", 9},
                               {"inativos", 1}, {"em_observacao", 3}}},
        {"lista", QJsonArray{fidAccount(u"A"_s, u"fiel"_s), 5, u"x"_s, fidAccount(u"B"_s, u"inativo"_s)}}});
    EXPECT_EQ(read.resumo, (Resumo{.totalBase = 10, .fieis = 4, .emRisco = 2, .inativos = 1, .emObservacao = 3}));
    ASSERT_EQ(read.rows.size(), 2);
    EXPECT_EQ(read.rows.at(1).nome, u"B"_s);

    // Fields of the wrong JSON type are treated as absent: a number for the summary gives the
    // default one, and an object in place of the list gives no rows.
    const Answer odd = answerOf(QJsonObject{{"resumo", 3}, {"lista", QJsonObject{{"nome", "A"}}}});
    EXPECT_EQ(odd.resumo, Resumo{});
    EXPECT_TRUE(odd.rows.isEmpty());
}

TEST(OrdersClientFidelizacaoRulesTest, RowsSortByClassThenNameAndFilterByClassAndName) {
    QList<FidRow> rows;
    for (const QJsonObject &item : {fidAccount(u"zeca"_s, u"Em observação"_s), fidAccount(u"Bruno"_s, u"inativo"_s),
                                    fidAccount(u"carla"_s, u"Fidelizado"_s), fidAccount(u"Alice"_s, u" FIEL "_s),
                                    fidAccount(u"Dora"_s, u"emRisco"_s), fidAccount(u"beto"_s, u"Observacao"_s),
                                    fidAccount(u"Ana Paula"_s, u""_s)}) {
        rows.append(rowOf(item));
    }
    // Returns indexes and leaves rows in place. Ranks go first, then lower-cased names: Alice and
    // carla have rank 0, beto 1, Dora 2, Bruno 3, and both Ana Paula with no status and zeca with
    // an unclassed one have rank 4.
    const QList<int> order = sortedOrder(rows);
    EXPECT_EQ(fidNamesOf(rows, order),
              (QStringList{u"Alice"_s, u"carla"_s, u"beto"_s, u"Dora"_s, u"Bruno"_s, u"Ana Paula"_s, u"zeca"_s}))
        << "lower-cased names: case does not change the order; no class goes last";

    // Class and name conditions apply together, as in fiel with "li", which leaves Alice but not
    // carla. "  A " is trimmed and lower-cased, so it drops just beto and Bruno.
    const struct {
        Filtro filtro;
        QString search;
        QStringList names;
    } cases[] = {
        {Filtro::todos, QString(), fidNamesOf(rows, order)},
        {Filtro::fiel, QString(), {u"Alice"_s, u"carla"_s}},
        {Filtro::emObservacao, QString(), {u"beto"_s}},  // "Em observação" is gone under any class
        {Filtro::emRisco, QString(), {u"Dora"_s}},
        {Filtro::inativo, QString(), {u"Bruno"_s}},
        {Filtro::todos, u"  A "_s, {u"Alice"_s, u"carla"_s, u"Dora"_s, u"Ana Paula"_s, u"zeca"_s}},
        {Filtro::todos, u"PAULA"_s, {u"Ana Paula"_s}},
        {Filtro::fiel, u"li"_s, {u"Alice"_s}},
        {Filtro::todos, u"fiel"_s, {}},  // never matches on the status
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.search.toStdString() + " / " + std::to_string(static_cast<int>(c.filtro)));
        // The sorted order is passed in, and the result is a subsequence of it, so filtering does
        // not need to sort again. The query must go through queryOf first, since that is where it
        // is trimmed and lower-cased.
        EXPECT_EQ(fidNamesOf(rows, filterRows(rows, order, c.filtro, queryOf(c.search))), c.names);
    }
}

TEST(OrdersClientFidelizacaoRulesTest, CardsToggleChipsLabelAndFailuresSay) {
    EXPECT_EQ(cardTap(Filtro::todos, Filtro::emRisco), Filtro::emRisco);
    EXPECT_EQ(cardTap(Filtro::emRisco, Filtro::emRisco), Filtro::todos);
    EXPECT_EQ(cardTap(Filtro::emRisco, Filtro::fiel), Filtro::fiel);
    EXPECT_EQ(cardTap(Filtro::emRisco, Filtro::todos), Filtro::todos);
    EXPECT_EQ(cardLabel(Filtro::todos, false), u"Base total"_s);
    EXPECT_EQ(cardLabel(Filtro::todos, true), u"Base"_s);

    EXPECT_EQ(chipLabel(Filtro::todos, 5000, false), u"Todos (5000)"_s);
    EXPECT_EQ(chipLabel(Filtro::emObservacao, 1234, false), u"Observacao (1.234)"_s);
    EXPECT_EQ(chipLabel(Filtro::emObservacao, 3, true), u"Obs. (3)"_s);
    EXPECT_EQ(chipLabel(Filtro::emRisco, 2, false), u"Em risco (2)"_s);
    EXPECT_EQ(chipLabel(Filtro::emRisco, 2, true), u"Risco (2)"_s);
    EXPECT_EQ(chipLabel(Filtro::fiel, 0, true), u"Fidelizado (0)"_s);

    // For a general exception just the prefix and the presence of some text after it are checked,
    // so the wording of the cause can change without breaking the test.
    const QString failed = loadErrorText(std::make_exception_ptr(std::runtime_error("x")));
    EXPECT_TRUE(failed.startsWith(u"Falha ao carregar: "_s));
    EXPECT_GT(failed.size(), QStringLiteral("Falha ao carregar: ").size());
}

}  // namespace
