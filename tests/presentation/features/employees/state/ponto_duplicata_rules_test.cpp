// The texts of the duplicate punch suggestions.
#include "presentation/features/employees/state/ponto_duplicata_rules.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::StringLiterals;

namespace {

// The id goes into the suggestion and into its punch's JSON alike, so the two agree. The base is a
// ready-made text: a test passes "-" itself to stand for an unknown one.
PontoDuplicataSugestao duplicataSugestao(qint64 id, const QString &dataHora, const QString &base) {
    return {id, QJsonObject{{u"id"_s, id}, {u"data_hora"_s, dataHora}}, base};
}

}  // namespace

TEST(PontoDuplicataRulesTest, TheBannerNamesOneSuggestionByItsTimesAndSeveralByTheirCount) {
    const PontoDuplicataSugestao uma = duplicataSugestao(5, u"2025-03-07 08:01:10"_s, u"08:00"_s);
    EXPECT_EQ(rotuloHoraDuplicata(uma, u"HH:mm"_s), u"08:01"_s);
    EXPECT_EQ(textoAlertaDuplicatas({uma}, u"HH:mm"_s), u"Duplicata detectada (08:01 \u00B7 base 08:00)"_s);
    // With three suggestions the banner gives up the times and only counts them.
    EXPECT_EQ(textoAlertaDuplicatas({uma, duplicataSugestao(6, u"2025-03-07 12:00:30"_s, u"12:00"_s),
                                     duplicataSugestao(7, u"2025-03-07 17:00:05"_s, u"17:00"_s)},
                                    u"HH:mm"_s),
              u"3 duplicatas detectadas no periodo"_s);
    // QString treats a null and an empty string as equal, so this asks only that no text comes
    // back.
    EXPECT_EQ(textoAlertaDuplicatas({}, u"HH:mm"_s), QString());
}

TEST(PontoDuplicataRulesTest, AnUnreadableTimeShowsADashInEveryText) {
    const PontoDuplicataSugestao semHora = duplicataSugestao(5, u"sem hora"_s, u"-"_s);
    EXPECT_EQ(rotuloHoraDuplicata(semHora, u"HH:mm"_s), u"-"_s);
    EXPECT_EQ(textoAlertaDuplicatas({semHora}, u"HH:mm"_s), u"Duplicata detectada (- \u00B7 base -)"_s);
    EXPECT_EQ(mensagemConfirmarDuplicata(semHora),
              u"A batida - sera marcada como invalida (categoria Duplicata).\n\nBase proxima: -"_s);
    // The "T" form is read like the form with a blank above, and the seconds are dropped: 08:01:10
    // gives 08:01. The base is repeated as it was given.
    EXPECT_EQ(mensagemConfirmarDuplicata(duplicataSugestao(5, u"2025-03-07T08:01:10"_s, u"08:00"_s)),
              u"A batida 08:01 sera marcada como invalida (categoria Duplicata).\n\nBase proxima: 08:00"_s);
}
