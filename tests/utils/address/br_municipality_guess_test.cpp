/*
 * Pins down the table of Brazilian municipalities and the guesses built on it. The first test
 * checks the size, order and word tokens of the list returned by ibgeMunicipios(). The second
 * feeds free address text and an expected state to guessBrMunicipality, which answers with at most
 * one match and the number of name words behind it. The third covers guessBrMunicipalitiesPartial,
 * which takes the start of a name and returns a ranked list. In both guesses the state is a
 * preference and not a filter.
 */
#include "utils/address/br_municipality_guess.h"

#include <QHash>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

TEST(BrMunicipalityListTest, HoldsEveryMunicipalityInStateAndNameOrder) {
    const QList<address::IbgeMun> &list = address::ibgeMunicipios();
    ASSERT_EQ(list.size(), 5570);
    QHash<QString, int> perState;
    for (const address::IbgeMun &m : list) {
        ++perState[m.uf];
    }
    EXPECT_EQ(perState.size(), 27);
    EXPECT_EQ(perState.value(u"MG"_s), 853);
    EXPECT_EQ(perState.value(u"SP"_s), 645);
    EXPECT_EQ(perState.value(u"RS"_s), 497);
    EXPECT_EQ(perState.value(u"BA"_s), 417);
    EXPECT_EQ(perState.value(u"PR"_s), 399);
    EXPECT_EQ(perState.value(u"DF"_s), 1);
    EXPECT_EQ(perState.value(u"AC"_s), 22);
    EXPECT_EQ(list.at(0).name, u"Acrelândia"_s);
    EXPECT_EQ(list.at(1).name, u"Assis Brasil"_s);
    EXPECT_EQ(list.at(4).name, u"Capixaba"_s);
    EXPECT_EQ(list.at(21).uf, u"AC"_s);
    EXPECT_EQ(list.at(22).uf, u"AL"_s);
    // The comparison is strict, so a repeated state and name pair fails as well as a misplaced
    // one. QString's < compares code units, not Portuguese collation, so an accented first letter
    // belongs after Z.
    for (qsizetype i = 1; i < list.size(); ++i) {
        const auto &a = list.at(i - 1);
        const auto &b = list.at(i);
        ASSERT_TRUE(a.uf < b.uf || (a.uf == b.uf && a.name < b.name)) << b.name.toStdString();
    }
    const auto olho = std::find_if(list.begin(), list.end(),
                                   [](const auto &m) { return m.name == u"Olho d'Água das Flores"_s; });
    ASSERT_NE(olho, list.end());
    EXPECT_EQ(olho->uf, u"AL"_s);
    // Tokens are in lower case and lose their accents, but the apostrophe stays and does not split
    // the word, so d'Água gives one token.
    EXPECT_EQ(olho->tokens, (QStringList{u"olho"_s, u"d'agua"_s, u"das"_s, u"flores"_s}));
}

TEST(BrMunicipalityGuessTest, FindsTheMunicipalityTheTextNames) {
    struct Case {
        QString query;
        QString uf;
        std::optional<BrMunicipioMatch> expected;
    };
    // The expected state works on ties: planalto exists in several states and follows SP when SP
    // is asked for, while londrina asked with SP still gives Londrina in PR. The misspelt curitba,
    // one letter short, still finds Curitiba.
    const Case cases[] = {
        {u"rua xv de novembro curitiba"_s, u"PR"_s, BrMunicipioMatch{u"Curitiba"_s, u"PR"_s, 1}},
        {u"rua xv de novembro curitba"_s, u"PR"_s, BrMunicipioMatch{u"Curitiba"_s, u"PR"_s, 1}},
        // A two-word match beats every one-word match in the expected state.
        {u"av paulista sao paulo"_s, u"PR"_s, BrMunicipioMatch{u"São Paulo"_s, u"SP"_s, 2}},
        {u"cascavel"_s, u"PR"_s, BrMunicipioMatch{u"Cascavel"_s, u"PR"_s, 1}},
        // Equal candidates: the first row wins.
        {u"cascavel"_s, u"SP"_s, BrMunicipioMatch{u"Cascavel"_s, u"CE"_s, 1}},
        {u"planalto"_s, u"SP"_s, BrMunicipioMatch{u"Planalto"_s, u"SP"_s, 1}},
        {u"planalto"_s, u"MS"_s, BrMunicipioMatch{u"Planalto"_s, u"BA"_s, 1}},
        // rua is within edit distance 2 of rio.
        {u"rua das flores"_s, u"PR"_s, BrMunicipioMatch{u"Rio das Flores"_s, u"RJ"_s, 3}},
        {u"Sao Jose dos Pinhais"_s, u"PR"_s, BrMunicipioMatch{u"São José dos Pinhais"_s, u"PR"_s, 4}},
        // Every tail then ends with the state code, too short for the prefix phase.
        {u"Sao Jose dos Pinhais PR"_s, u"PR"_s, std::nullopt},
        {u"Curitiba PR"_s, u"PR"_s, std::nullopt},
        // ba is within edit distance 1 of uba.
        {u"Salvador BA"_s, u"BA"_s, BrMunicipioMatch{u"Ubá"_s, u"MG"_s, 1}},
        {u"centro maringa"_s, u"PR"_s, BrMunicipioMatch{u"Maringá"_s, u"PR"_s, 1}},
        {u"londrina"_s, u"SP"_s, BrMunicipioMatch{u"Londrina"_s, u"PR"_s, 1}},
        {u""_s, u"PR"_s, std::nullopt},
        {u" ,.;- "_s, u"PR"_s, std::nullopt},
        {u"rua av"_s, u"PR"_s, std::nullopt},  // street types only
    };
    for (const Case &c : cases) {
        EXPECT_EQ(guessBrMunicipality(c.query, c.uf), c.expected) << c.query.toStdString() << " / " << c.uf.toStdString();
    }
}

TEST(BrMunicipalityGuessTest, PartialNamesRankTheExpectedStateFirst) {
    // Uses EXPECT_EQ and not ASSERT_EQ because gtest's fatal assertions need a function returning
    // void.
    const auto names = [](const QList<BrMunicipioMatch> &list) {
        QStringList out;
        for (const BrMunicipioMatch &m : list) {
            out.append(m.name + u'|' + m.uf);
            EXPECT_EQ(m.wordCount, 1);
        }
        return out;
    };
    EXPECT_EQ(names(guessBrMunicipalitiesPartial(u"Ponta"_s, u"PR"_s)),
              (QStringList{u"Ponta Grossa|PR"_s, u"Pontal do Paraná|PR"_s, u"Ponta de Pedras|PA"_s,
                           u"Ponta Porã|MS"_s}));
    // The state may be in lower case. Only the first two places are compared, since longer names
    // may follow them.
    const QStringList cascavel = names(guessBrMunicipalitiesPartial(u"Cascavel"_s, u"ce"_s));
    ASSERT_GE(cascavel.size(), 2);
    EXPECT_EQ(cascavel.mid(0, 2), (QStringList{u"Cascavel|CE"_s, u"Cascavel|PR"_s}));
    EXPECT_TRUE(guessBrMunicipalitiesPartial(u"Pon"_s, u"PR"_s).isEmpty());
    EXPECT_TRUE(guessBrMunicipalitiesPartial(u"  é  "_s, u"PR"_s).isEmpty());
}
