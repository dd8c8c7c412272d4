/*
 * Checks how a supplier's stored buying figures are brought up to date and explained. refreshStale
 * takes a JSON row, counts the days since the last purchase, divides them by the usual interval to
 * get an index, and writes status, confidence and alert into a copy. refreshLista does this for a
 * list, resumoOf counts the resulting statuses, and the explanation functions turn the numbers
 * into a sentence. Days depend on the current date, so the fixture installs a fake clock; the
 * sentence tests pass their numbers in and run without it.
 */
#include "core/clock/clock.h"
#include "domain/services/fornecedor_comportamento_calculator.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

using Calc = FornecedorComportamentoCalculator;

// Today on the fake clock: 15 January 2026, 10:00 local time.
class FornecedorComportamentoTest : public ::testing::Test {
protected:
    // Has to stay declared before the member below, which takes its address: members are built in
    // this order and destroyed in reverse, so the clock outlives its installation.
    FakeClock clock;
    ScopedClock installed{&clock};

    // Counts from the fake clock, so the expected days hold whenever the tests run. 13 gives
    // 2026-01-02, and a negative number gives a future date.
    QString daysAgo(int days) const { return clock.now().date().addDays(-days).toString(Qt::ISODate); }
};

TEST_F(FornecedorComportamentoTest, TheLastPurchaseDateSetsTheDaysAndTheStatus) {
    // With a 10-day rhythm the index is days / 10. Up to 1.2 is normal, up to 1.8 is attention and
    // 1.9 is risk, both limits belonging to the lower band. Confidence depends on the purchase
    // count alone: 8 or more is high, 4 to 7 medium, 2 or 3 low.
    const struct {
        int daysAgo;
        int purchases;
        QString status;
        double indice;
        QString confiabilidade;
    } cases[] = {
        {13, 10, u"atencao"_s, 1.3, u"alta"_s},
        // 12 days on a 10-day rhythm is exactly 1.2: still normal.
        {12, 10, u"normal"_s, 1.2, u"alta"_s},
        {18, 10, u"atencao"_s, 1.8, u"alta"_s},
        {19, 10, u"risco"_s, 1.9, u"alta"_s},
        {13, 8, u"atencao"_s, 1.3, u"alta"_s},
        {13, 7, u"atencao"_s, 1.3, u"media"_s},
        {13, 4, u"atencao"_s, 1.3, u"media"_s},
        {13, 3, u"atencao"_s, 1.3, u"baixa"_s},
        {13, 2, u"atencao"_s, 1.3, u"baixa"_s},
    };
    for (const auto &c : cases) {
        // The stored 2 days are stale on purpose, and the date must win over them. Calendar days
        // count, not full 24-hour spans: from 16:45 on 2 January to 10:00 on 15 January is less
        // than 13 full days but gives 13.
        const QJsonObject row{{"qtdComprasAnalisadas", c.purchases},
                              {"ultimaCompra", daysAgo(c.daysAgo) + u"T16:45:00"_s},
                              {"diasSemNegociar", 2},
                              {"freqMediaDias", 10},
                              {"nome", "Ferro Velho Silva"}};
        const QJsonObject out = Calc::refreshStale(row);
        const std::string name = std::to_string(c.daysAgo) + " days, " + std::to_string(c.purchases);
        EXPECT_EQ(out.value("diasSemNegociar").toInt(), c.daysAgo) << name;
        // Results are written under both key spellings, so readers of either one see the same
        // fresh value.
        EXPECT_EQ(out.value("dias_sem_negociar").toInt(), c.daysAgo) << name;
        EXPECT_EQ(out.value("status").toString(), c.status) << name;
        EXPECT_DOUBLE_EQ(out.value("indiceComportamental").toDouble(), c.indice) << name;
        EXPECT_DOUBLE_EQ(out.value("indice_comportamental").toDouble(), c.indice) << name;
        EXPECT_EQ(out.value("confiabilidade").toString(), c.confiabilidade) << name;
        EXPECT_EQ(out.value("nome").toString(), u"Ferro Velho Silva"_s) << name;
        EXPECT_EQ(out.value("calculadoLocalEm").toString(), u"2026-01-15T10:00:00.000"_s) << name;
        // The row given stays as it was.
        EXPECT_EQ(row.value("diasSemNegociar").toInt(), 2);
        EXPECT_FALSE(row.contains("status"));
    }
    // The alert text goes with the status; 13 and 19 days on a 10-day rhythm reach the two bands
    // that warn.
    const QJsonObject atencao = Calc::refreshStale(
        QJsonObject{{"qtdComprasAnalisadas", 10}, {"ultimaCompra", daysAgo(13)}, {"freqMediaDias", 10}});
    EXPECT_EQ(atencao.value("alerta").toString(), Calc::kAlertaAtencao);
    EXPECT_EQ(Calc::refreshStale(QJsonObject{{"qtdComprasAnalisadas", 10}, {"ultimaCompra", daysAgo(19)},
                                             {"freqMediaDias", 10}})
                  .value("alerta")
                  .toString(),
              Calc::kAlertaRisco);
}

TEST_F(FornecedorComportamentoTest, FewPurchasesGiveNoIndex) {
    // One purchase shows no rhythm, so the index of 4.0 already in the row must be cleared;
    // otherwise it would sit beside a status that says there is too little data. The days are
    // still counted.
    const QJsonObject one = Calc::refreshStale(
        QJsonObject{{"qtdComprasAnalisadas", 1}, {"ultimaCompra", daysAgo(40)}, {"freqMediaDias", 10},
                    {"indiceComportamental", 4.0}});
    EXPECT_EQ(one.value("status").toString(), u"insuficiente"_s);
    EXPECT_EQ(one.value("confiabilidade").toString(), u"nenhuma"_s);
    // isNull() is false for an absent key, so this also requires the key to be written with an
    // explicit null.
    EXPECT_TRUE(one.value("indiceComportamental").isNull());
    EXPECT_TRUE(one.value("indice_comportamental").isNull());
    EXPECT_EQ(one.value("alerta").toString(), Calc::kAlertaInsuficiente);
    EXPECT_EQ(one.value("diasSemNegociar").toInt(), 40);

    // No count (or an unreadable one) is no history.
    for (const QJsonValue &count : {QJsonValue(), QJsonValue(0), QJsonValue(u"abc"_s), QJsonValue(-3)}) {
        QJsonObject row{{"ultimaCompra", daysAgo(3)}};
        // The null entry means "leave the key out", so the loop covers an absent count as well as
        // zero, a word and a negative number.
        if (!count.isNull()) {
            row.insert("qtdComprasAnalisadas", count);
        }
        const QJsonObject out = Calc::refreshStale(row);
        EXPECT_EQ(out.value("status").toString(), u"sem_historico"_s) << count.toVariant().toString().toStdString();
        EXPECT_EQ(out.value("alerta").toString(), Calc::kAlertaSemHistorico);
        EXPECT_TRUE(out.value("indiceComportamental").isNull());
    }
}

TEST_F(FornecedorComportamentoTest, DaysComeFromTheDateWhenItReads) {
    // Every row has five purchases and an interval of 7, so the index expected below is days / 7
    // and only the source of the days varies.
    const struct {
        QJsonObject row;
        int days;
        std::string name;
    } cases[] = {
        // A purchase later today, or in the future, is 0 days.
        {{{"qtdComprasAnalisadas", 5}, {"ultimaCompra", daysAgo(0) + u"T23:00:00"_s}, {"freqMediaDias", 7}}, 0, "today"},
        {{{"qtdComprasAnalisadas", 5}, {"ultimaCompra", daysAgo(-4)}, {"freqMediaDias", 7}}, 0, "future"},
        // Without a readable date the row's own count stays.
        {{{"qtdComprasAnalisadas", 5}, {"diasSemNegociar", 9}, {"freqMediaDias", 7}}, 9, "no date"},
        {{{"qtdComprasAnalisadas", 5}, {"ultimaCompra", "ontem"}, {"dias_sem_negociar", "11"}, {"freqMediaDias", 7}},
         11, "unreadable date, snake-case days as text"},
        {{{"qtdComprasAnalisadas", 5}, {"ultimaCompra", "  "}, {"diasSemNegociar", 6.9}, {"freqMediaDias", 7}}, 6,
         "blank date, fractional days"},
        // The snake-case twins are read when the camel-case keys are absent or null.
        {{{"qtd_compras_analisadas", "5"}, {"ultimaCompra", QJsonValue()}, {"ultima_compra", daysAgo(3) + u" 08:00:00"_s},
          {"freq_media_dias", "7,0"}},
         3, "snake case"},
    };
    for (const auto &c : cases) {
        const QJsonObject out = Calc::refreshStale(c.row);
        EXPECT_EQ(out.value("diasSemNegociar").toInt(), c.days) << c.name;
        EXPECT_EQ(out.value("dias_sem_negociar").toInt(), c.days) << c.name;
        // The index is kept to four decimals: 11 / 7 = 1.571428... becomes 1.5714. The snake-case
        // row passes only if "7,0" is read as 7.
        EXPECT_DOUBLE_EQ(out.value("indiceComportamental").toDouble(), std::round(c.days / 7.0 * 10000) / 10000)
            << c.name;
    }
    // A purchase today gives the index 0, which is normal by status and, being below 0.95, is
    // described as ahead of the rhythm.
    const QJsonObject today = Calc::refreshStale(cases[0].row);
    EXPECT_EQ(today.value("status").toString(), u"normal"_s);
    EXPECT_EQ(Calc::explicacaoIndiceFromRow(today),
              u"Indice 0: ultima entrega ha 0 dia(s); o ritmo medio dele e 7 dias. Se viesse exatamente no ritmo, o "
              "indice seria 1,00. Esta adiantado em relacao ao ritmo. (Normal)."_s);
}

TEST_F(FornecedorComportamentoTest, TheUsualIntervalIsTheMeanElseTheMedian) {
    // Fixes the days at 12 with no date, so the index is 12 divided by the interval chosen and the
    // result shows which interval that was. Six purchases are enough for an index to be given.
    const auto indexOf = [](const QJsonObject &row) {
        QJsonObject full = row;
        full.insert("qtdComprasAnalisadas", 6);
        full.insert("diasSemNegociar", 12);
        return Calc::refreshStale(full).value("indiceComportamental").toDouble();
    };
    // Only a median is given: 12 / 8 = 1.5. The next two rows reach it too, because a null or
    // unreadable mean counts as absent.
    EXPECT_DOUBLE_EQ(indexOf({{"freqMedianaDias", 8}}), 1.5);
    EXPECT_DOUBLE_EQ(indexOf({{"freqMediaDias", QJsonValue()}, {"freq_mediana_dias", "8"}}), 1.5);
    EXPECT_DOUBLE_EQ(indexOf({{"freqMediaDias", "x"}, {"freqMedianaDias", 8}}), 1.5);
    // A mean of 0 is taken (the median not consulted) and counts as 1, as does no interval at all.
    EXPECT_DOUBLE_EQ(indexOf({{"freqMediaDias", 0}, {"freqMedianaDias", 8}}), 12);
    // With no interval the divisor is 1, which avoids a division by zero: 12 / 1 = 12.
    EXPECT_DOUBLE_EQ(indexOf({}), 12);
    EXPECT_DOUBLE_EQ(indexOf({{"freqMediaDias", 9}}), 1.3333);
}

TEST_F(FornecedorComportamentoTest, ListsAreRefreshedInOrderAndCountedByStatus) {
    // The three rows land in different statuses: 19 / 10 = 1.9 is risk, a single purchase is
    // insufficient, and 2 / 10 = 0.2 is normal.
    const QList<QJsonObject> rows{
        {{"id", 1}, {"qtdComprasAnalisadas", 10}, {"ultimaCompra", daysAgo(19)}, {"freqMediaDias", 10}},
        {{"id", 2}, {"qtdComprasAnalisadas", 1}},
        {{"id", 3}, {"qtdComprasAnalisadas", 10}, {"ultimaCompra", daysAgo(2)}, {"freqMediaDias", 10}},
    };
    const QList<QJsonObject> refreshed = Calc::refreshLista(rows);
    ASSERT_EQ(refreshed.size(), 3);
    EXPECT_EQ(refreshed.at(0).value("id").toInt(), 1);
    EXPECT_EQ(refreshed.at(0).value("status").toString(), u"risco"_s);
    EXPECT_EQ(refreshed.at(1).value("status").toString(), u"insuficiente"_s);
    EXPECT_EQ(refreshed.at(2).value("status").toString(), u"normal"_s);
    // Given by position: one normal, none in attention, one at risk, none without history, one
    // insufficient, three in total. Reordering the struct's fields would change what these numbers
    // mean.
    EXPECT_EQ(Calc::resumoOf(refreshed), (FornecedorComportamentoResumo{1, 0, 1, 0, 1, 3}));

    // Statuses are counted without regard to case. Empty or unknown text counts as no history, so
    // the groups still add up to the total.
    const QList<QJsonObject> statuses{{{"status", "NORMAL"}}, {{"status", "risco"}}, {{"status", ""}},
                                      {{"status", "foo"}}};
    EXPECT_EQ(Calc::resumoOf(statuses), (FornecedorComportamentoResumo{.normal = 1, .risco = 1, .semHistorico = 2,
                                                                       .total = 4}));
    // The row without a status and the one holding the number 3 join "sem_historico", which makes
    // three.
    const QList<QJsonObject> others{{{"status", "Atencao"}}, {{"status", "sem_historico"}}, {}, {{"status", 3}},
                                    {{"status", "INSUFICIENTE"}}};
    EXPECT_EQ(Calc::resumoOf(others), (FornecedorComportamentoResumo{.atencao = 1, .semHistorico = 3,
                                                                     .insuficiente = 1, .total = 5}));
    EXPECT_EQ(Calc::resumoOf({}), FornecedorComportamentoResumo{});
}

// A long list shares its local midnights between rows: each row comes out
// where it went in, as refreshing it alone gives it.
TEST_F(FornecedorComportamentoTest, ALongListIsRefreshedRowByRowInItsOrder) {
    QList<QJsonObject> rows;
    // The remainders mix the cases: counts from 0 to 11 pass through no history, insufficient and
    // the confidence levels, and intervals run from 1 to 30. Row 7, for example, has 7 purchases,
    // an interval of 8 and 7 stored days, as it gets no date.
    for (int i = 0; i < 700; ++i) {
        QJsonObject row{{"id", i}, {"qtdComprasAnalisadas", i % 12}, {"freqMediaDias", 1 + i % 30}};
        if (i % 7) {
            // Dates repeat every 90 rows, so many rows fall on the same day and use the same
            // midnight.
            row.insert("ultimaCompra", daysAgo(i % 90));
        } else {
            row.insert("diasSemNegociar", i % 40);
        }
        rows.append(row);
    }
    const QList<QJsonObject> refreshed = Calc::refreshLista(rows);
    ASSERT_EQ(refreshed.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Compares whole objects, including the "calculadoLocalEm" time, which can match only
        // because the fake clock stands still between the two calls.
        EXPECT_EQ(refreshed.at(i), Calc::refreshStale(rows.at(i))) << "row " << i;
    }
}

TEST(FornecedorComportamentoExplicacaoTest, TheSentenceFollowsTheIndex) {
    // Rounds to two decimals and drops them when the rounded number is whole: 2.996 becomes 3.00
    // and prints as "3", while 10.5 prints as "10,50".
    EXPECT_EQ(Calc::fmtPt(1.0), u"1"_s);
    EXPECT_EQ(Calc::fmtPt(1.234), u"1,23"_s);
    EXPECT_EQ(Calc::fmtPt(2.996), u"3"_s);
    EXPECT_EQ(Calc::fmtPt(10.5), u"10,50"_s);

    // The opening all "13 days on a 10-day rhythm" sentences share, so the checks differ only in
    // the ending.
    const QString prefix = u"Indice 1,30: ultima entrega ha 13 dia(s); o ritmo medio dele e 10 dias. Se viesse "
                           "exatamente no ritmo, o indice seria 1,00. "_s;
    EXPECT_EQ(Calc::explicacaoIndice(13, 10, 1.3, u"atencao"_s),
              prefix + u"Esta demorando um pouco mais que o ritmo medio. (Atencao)."_s);
    // The limits seen from both sides: below 0.95 is ahead, up to and including 1.2 is usual, up
    // to and including 1.8 is slower, and above that is risk.
    const struct {
        double index;
        QString tail;
    } bands[] = {
        {0.94, u"Esta adiantado em relacao ao ritmo. (Normal)."_s},
        {0.95, u"Esta dentro do ritmo usual. (Normal)."_s},
        {1.2, u"Esta dentro do ritmo usual. (Normal)."_s},
        {1.21, u"Esta demorando um pouco mais que o ritmo medio. (Atencao)."_s},
        {1.8, u"Esta demorando um pouco mais que o ritmo medio. (Atencao)."_s},
        {1.81, u"Ja demorou bem alem do ritmo usual. (Em risco)."_s},
    };
    for (const auto &b : bands) {
        // The status passed in is "normal" throughout, yet 1.81 ends in "Em risco": for a status
        // that has an index, the index chooses the ending and its label.
        EXPECT_TRUE(Calc::explicacaoIndice(5, 5, b.index, u"normal"_s).endsWith(b.tail)) << b.index;
    }
    EXPECT_EQ(Calc::explicacaoIndice(3, 5, std::nullopt, u"sem_historico"_s), Calc::kExplicacaoSemHistorico);
    // The status comes first here: an index of 0.6 is ignored when the row is marked as
    // insufficient.
    EXPECT_EQ(Calc::explicacaoIndice(3, 5, 0.6, u"insuficiente"_s), Calc::kExplicacaoInsuficiente);
    EXPECT_EQ(Calc::explicacaoIndice(3, std::nullopt, 0.6, u"normal"_s), Calc::kExplicacaoInsuficiente);
    // An interval of 0 cannot be explained as a rhythm, even with an index of 3. refreshStale
    // treats the same 0 as 1, so a refreshed row can hold an index and still get this text.
    EXPECT_EQ(Calc::explicacaoIndice(3, 0, 3, u"normal"_s), Calc::kExplicacaoInsuficiente);
    EXPECT_EQ(Calc::explicacaoIndice(3, 5, std::nullopt, u"normal"_s), Calc::kExplicacaoInsuficiente);
    // From a row: the twins and texts read as numbers.
    EXPECT_EQ(Calc::explicacaoIndiceFromRow(QJsonObject{{"dias_sem_negociar", 13},
                                                        {"freq_media_dias", "10"},
                                                        {"indice_comportamental", "1,3"},
                                                        {"status", "atencao"}}),
              prefix + u"Esta demorando um pouco mais que o ritmo medio. (Atencao)."_s);
}

}  // namespace
