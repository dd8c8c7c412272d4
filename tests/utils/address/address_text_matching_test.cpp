/*
 * Pins the text matching that ranks addresses against what a user typed. It starts with accent
 * folding, tokens and word classes, goes on to splitting a query into street and city and to edit
 * distances, and ends with scoreResult(), where a lower score is a better fit. The expected scores
 * are exact, so a change to a single weight or distance rule shows up here.
 */
#include "utils/address/address_text_matching.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::address;
using namespace Qt::StringLiterals;

TEST(AddressTextMatchingTest, StripAccentsFoldsPortugueseLettersAndKeepsTheRest) {
    EXPECT_EQ(stripAccents(u"São José dos Pinhais"_s), u"Sao Jose dos Pinhais"_s);
    EXPECT_EQ(stripAccents(u"ÁÀÂÃÄ éèêë ÍÌÎÏ óòôõö ÚÙÛÜ çÇ ñÑ"_s), u"AAAAA eeee IIII ooooo UUUU cC nN"_s);
    // Other characters, an emoji's surrogate pair included, stay as they are.
    EXPECT_EQ(stripAccents(u"d'Água-ß 🙂"_s), u"d'Agua-ß 🙂"_s);
}

TEST(AddressTextMatchingTest, QueryTokensSplitAtEveryNonAlphanumericRun) {
    // Tokens come out in lower case and without accents, and the apostrophe splits too: d'Água
    // gives d and agua. One-letter tokens are kept.
    EXPECT_EQ(addressQueryTokens(u"  Olho d'Água das Flores, AL. "_s),
              (QStringList{u"olho"_s, u"d"_s, u"agua"_s, u"das"_s, u"flores"_s, u"al"_s}));
    EXPECT_TRUE(addressQueryTokens(u" .,;- "_s).isEmpty());
}

TEST(AddressTextMatchingTest, StreetTypesHouseNumbersAndPrefixes) {
    // Case, accents, outer spaces and a final dot are ignored, but the whole word has to match, so
    // ruas and avenid are refused.
    for (const QString &t : {u"R."_s, u"rua"_s, u"AV"_s, u"Praça"_s, u"praca"_s, u" vila "_s, u"Largo"_s, u"tv."_s}) {
        EXPECT_TRUE(isStreetTypeToken(t)) << t.toStdString();
    }
    for (const QString &t : {u"ruas"_s, u"avenid"_s, u""_s, u"xv"_s}) {
        EXPECT_FALSE(isStreetTypeToken(t)) << t.toStdString();
    }
    for (const QString &t : {u"12"_s, u"12a"_s, u" 1500B "_s}) {
        EXPECT_TRUE(isHouseNumberToken(t)) << t.toStdString();
    }
    for (const QString &t : {u"12ab"_s, u"a12"_s, u""_s, u"12-a"_s}) {
        EXPECT_FALSE(isHouseNumberToken(t)) << t.toStdString();
    }
    EXPECT_EQ(stripStreetTypePrefix(u"  Av. Sete de Setembro "_s), u"Sete de Setembro"_s);
    EXPECT_EQ(stripStreetTypePrefix(u"Praça Tiradentes"_s), u"Tiradentes"_s);
    EXPECT_EQ(stripStreetTypePrefix(u"Vila Rica"_s), u"Vila Rica"_s);  // vila is a type word, not a prefix
    EXPECT_EQ(stripStreetTypePrefix(u"Ruah Nova"_s), u"Ruah Nova"_s);
    EXPECT_EQ(stripStreetTypePrefix(u"Rua Rua Nova"_s), u"Rua Nova"_s);  // only the first occurrence
    EXPECT_EQ(stripShortStreetTypePrefix(u"Praça Tiradentes"_s), u"Praça Tiradentes"_s);
    EXPECT_EQ(stripShortStreetTypePrefix(u"AL. Santos"_s), u"Santos"_s);
}

TEST(AddressTextMatchingTest, SignificantStreetTokensDropShortWordsNumbersAndTypes) {
    // rua is a type word, xv and de have only two letters and 1200 is a number, which leaves
    // novembro. In the second query the comma stays on joao, because these tokens are not split at
    // punctuation as in addressQueryTokens().
    EXPECT_EQ(significantStreetTokens(u"Rua XV de Novembro 1200"_s), QStringList{u"novembro"_s});
    EXPECT_EQ(significantStreetTokens(u"Av. São João, 45 vila"_s), (QStringList{u"sao"_s, u"joao,"_s}));
}

TEST(AddressTextMatchingTest, SplitStreetAndCity) {
    struct Case {
        QString text;
        QString city;
        QString street;
    };
    // The city part is taken from the end of the query and can hold street words too: rua xv de
    // novembro curitiba keeps only rua xv as the street. After a leading street type the next word
    // stays with the street, so rua flores has no city. A final state becomes the city in curitiba
    // pr, but is dropped from rua das flores sp.
    const Case cases[] = {
        {u"rua xv de novembro curitiba"_s, u"de novembro curitiba"_s, u"rua xv"_s},
        {u"av brasil 1500 centro maringa"_s, u"1500 centro maringa"_s, u"av brasil"_s},
        {u"curitiba pr"_s, u"PR"_s, u"curitiba"_s},
        {u"centro curitiba"_s, u"curitiba"_s, u"centro"_s},
        {u"batel"_s, u""_s, u"batel"_s},
        {u"rua flores"_s, u""_s, u"rua flores"_s},
        {u"rua das flores londrina"_s, u"flores londrina"_s, u"rua das"_s},
        {u"rua das flores sp"_s, u"flores"_s, u"rua das"_s},
        {u"marechal deodoro centro curitiba"_s, u"deodoro centro curitiba"_s, u"marechal"_s},
        {u"a b c"_s, u"c"_s, u"a b"_s},
        {u""_s, u""_s, u""_s},
    };
    for (const Case &c : cases) {
        // The city comes first in the returned pair. An empty text splits into one empty word, not
        // into an empty list, so the last row covers that input.
        const auto [city, street] = splitStreetAndCity(c.text.split(u' '));
        EXPECT_EQ(city, c.city) << c.text.toStdString();
        EXPECT_EQ(street, c.street) << c.text.toStdString();
    }
}

TEST(AddressTextMatchingTest, DamerauDistanceCountsAdjacentTranspositionsOnce) {
    EXPECT_EQ(damerauDistance(u"curitiba"_s, u"curitiba"_s), 0);
    EXPECT_EQ(damerauDistance(u""_s, u"abc"_s), 3);
    EXPECT_EQ(damerauDistance(u"abc"_s, u""_s), 3);
    // Swapping the neighbours r and i counts as one edit; as separate replacements it would be
    // two.
    EXPECT_EQ(damerauDistance(u"curitiba"_s, u"cuirtiba"_s), 1);
    EXPECT_EQ(damerauDistance(u"ca"_s, u"abc"_s), 3);  // restricted: no substring edited twice
    EXPECT_EQ(damerauDistance(u"kitten"_s, u"sitting"_s), 3);
}

TEST(AddressTextMatchingTest, TokenDistanceScore) {
    struct Case {
        QString a;
        QString b;
        int score;
    };
    // This score is not the plain edit distance. curitiba and curitba are one deletion apart, yet
    // they share curit, which leaves iba and ba, five letters, and scores 3; curitiva leaves ba
    // and va, four letters, and scores 2. An empty side gives 99, far above the other rows, so a
    // missing text does not look like a close match.
    const Case cases[] = {
        {u"flores"_s, u"flor"_s, 0},          // prefix, 2 characters shorter
        {u"sete"_s, u"setembro"_s, 1},        // prefix, more than 2 shorter
        {u"curitiba"_s, u"curitba"_s, 3},     // common prefix 5, remainder 5
        {u"curitiba"_s, u"curitiva"_s, 2},
        {u"silva"_s, u"silveira"_s, 3},
        {u"rio"_s, u"rio branco"_s, 7},       // no prefix rule above 6: edit distance
        {u"ab"_s, u"abc"_s, 1},
        {u"Curitiba"_s, u" CURITIBA "_s, 0},  // trimmed, lower case
        {u"São"_s, u"sao"_s, 0},
        {u"grossa"_s, u"ponta grossa"_s, 1},  // whole word inside the longer text
        {u""_s, u"abc"_s, 99},
        {u"abc"_s, u"   "_s, 99},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(tokenDistanceScore(c.a, c.b), c.score) << c.a.toStdString() << " / " << c.b.toStdString();
    }
}

TEST(AddressTextMatchingTest, AlignedPhraseDistance) {
    EXPECT_EQ(alignedPhraseDistance({u"sao"_s, u"paulo"_s}, {u"sao"_s, u"paulo"_s}), 0);
    // Words are compared position by position and their distances added: rua to rio takes two
    // replacements, the other words none.
    EXPECT_EQ(alignedPhraseDistance({u"rua"_s, u"das"_s, u"flores"_s}, {u"rio"_s, u"das"_s, u"flores"_s}), 2);
    // No value means not comparable, which is different from 0: the word counts differ, there are
    // no words, or a pair such as xyz and abc is too far apart.
    EXPECT_EQ(alignedPhraseDistance({u"sao"_s}, {u"sao"_s, u"paulo"_s}), std::nullopt);
    EXPECT_EQ(alignedPhraseDistance({}, {}), std::nullopt);
    EXPECT_EQ(alignedPhraseDistance({u"abc"_s, u"xyz"_s}, {u"abc"_s, u"abc"_s}), std::nullopt);
}

namespace {
// The postal code comes last here, though it is the first field of the struct, so that calls can
// leave it out.
ViaCepResult candidate(QString street, QString district, QString city, QString uf, QString cep = {}) {
    return ViaCepResult{std::move(cep), std::move(street), std::move(district), std::move(city), std::move(uf), {}};
}
}  // namespace

TEST(AddressTextMatchingTest, ScoreResultOrdersCandidatesOfOneQuery) {
    // One query and one pair of hints rank three candidates: the right street and city score 0,
    // the right street in another city 38, and another street in the right city 59. A wrong street
    // therefore weighs more than a wrong city.
    const QString query = u"rua marechal deodoro curitiba"_s;
    const std::optional<QString> hint = u"Curitiba"_s;
    EXPECT_EQ(scoreResult(candidate(u"Rua Marechal Deodoro"_s, u"Centro"_s, u"Curitiba"_s, u"PR"_s), query, hint, u"PR"_s),
              0);
    EXPECT_EQ(scoreResult(candidate(u"Rua Marechal Deodoro"_s, u"Centro"_s, u"Ponta Grossa"_s, u"PR"_s), query, hint,
                          u"PR"_s),
              38);
    EXPECT_EQ(scoreResult(candidate(u"Avenida Sete de Setembro"_s, u"Centro"_s, u"Curitiba"_s, u"PR"_s), query, hint,
                          u"PR"_s),
              59);
}

TEST(AddressTextMatchingTest, ScoreResultEdgeCases) {
    // The whole query inside the candidate's text is a perfect match.
    EXPECT_EQ(scoreResult(candidate(u"Rua das Flores"_s, u""_s, u"Curitiba"_s, u"PR"_s), u"rua das flores"_s,
                          std::nullopt, u""_s),
              0);
    // Single-letter words only: nothing to compare.
    EXPECT_EQ(scoreResult(candidate(u"Rua A"_s, u""_s, u"Curitiba"_s, u"PR"_s), u"a b c"_s, std::nullopt, u""_s), 40);
    EXPECT_EQ(scoreResult(candidate(u""_s, u""_s, u""_s, u""_s), u"x y"_s, u"Curitiba"_s, u"PR"_s), 40);
    // An empty city against a city part of 5 or more characters scores 2 for the
    // city (every text starts with the empty text): street 0 + city 2.
    EXPECT_EQ(scoreResult(candidate(u"Rua Marechal Deodoro"_s, u""_s, u""_s, u""_s), u"rua marechal deodoro curitiba"_s,
                          std::nullopt, u""_s),
              2);
    // Without any city text a candidate with a city scores 6 for it, which is
    // not a good city: a perfect street then gives 6 + 12.
    EXPECT_EQ(scoreResult(candidate(u"Rua Batel"_s, u""_s, u"Curitiba"_s, u"PR"_s), u"batel"_s, std::nullopt, u""_s), 18);
    // A matching district takes one point off.
    EXPECT_EQ(scoreResult(candidate(u"Rua Batel"_s, u"Batel"_s, u"Curitiba"_s, u"PR"_s), u"batel"_s, std::nullopt, u""_s),
              17);
    // With the hint city the same candidate is good on both counts, and the
    // hint state takes 8 more off.
    EXPECT_EQ(scoreResult(candidate(u"Rua Batel"_s, u""_s, u"Curitiba"_s, u"PR"_s), u"batel"_s, u"Curitiba"_s, u"PR"_s),
              0);
}

TEST(ViaCepResultTest, DisplayLineJoinsTheNonEmptyParts) {
    // Empty parts take their separator with them, and the CEP label appears only together with a
    // postal code.
    EXPECT_EQ(candidate(u"Rua das Flores"_s, u""_s, u"Curitiba"_s, u"PR"_s, u"80010000"_s).displayLine(),
              u"Rua das Flores, Curitiba, PR, CEP 80010000"_s);
    EXPECT_EQ(candidate(u""_s, u""_s, u"Curitiba"_s, u"PR"_s, u"80010000"_s).displayLine(),
              u"Curitiba, PR, CEP 80010000"_s);
    EXPECT_EQ(candidate(u"Rua A"_s, u"Centro"_s, u"Lapa"_s, u"PR"_s).displayLine(), u"Rua A, Centro, Lapa, PR"_s);
    EXPECT_EQ(ViaCepResult{}.displayLine(), u""_s);
}
