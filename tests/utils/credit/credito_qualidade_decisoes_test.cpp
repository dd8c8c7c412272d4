/*
 * Checks how past credit decisions are graded against what the client did afterwards, and how the
 * resulting hit rate is shown. Small builders make one repaid event and grade it alone, so a table
 * row can compare the whole summary. The later tests cover events that must stay out of the
 * counts, then the percentage text with its threshold.
 */
#include "utils/credit/credito_qualidade_decisoes.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace {

// Gives an event that meets every condition for grading, so a test spoils just one field to show
// what excludes it.
CreditoEventoCliente repaid(const QString &decisao, std::optional<qint64> diasAtraso) {
    CreditoEventoCliente e;
    e.temSnapshotPre = true;
    e.decisaoAlgoritmo = decisao;
    e.quitou = true;
    e.diasAtraso = diasAtraso;
    return e;
}

CreditoQualidadeResumo gradeOne(const CreditoEventoCliente &e) { return resumirQualidadeDecisoes({e}); }

TEST(CreditoQualidadeDecisoesTest, EachGradedDecisionLandsInOneClass) {
    // Expected values run: graded, hits, false positives, false negatives. The padded lower-case
    // decision shows that blanks and letter case don't matter.
    const struct {
        CreditoEventoCliente evento;
        CreditoQualidadeResumo expected;
        const char *what;
    } cases[] = {
        {repaid(u" aprovar "_s, 9), {1, 0, 1, 0}, "approved, 9 days late: false positive"},
        {repaid(u" aprovar "_s, 7), {1, 1, 0, 0}, "approved, 7 days late is still good"},
        {repaid(u"APROVAR_CONDICIONAL"_s, std::nullopt), {1, 1, 0, 0}, "no delay counts 0"},
        {repaid(u"REVISAO_MANUAL"_s, 0), {1, 0, 0, 1}, "sent to review, repaid on time: false negative"},
        {repaid(u"NEGAR"_s, 30), {1, 1, 0, 0}, "denied, went bad: hit"},
        {repaid(u"MANUAL"_s, 0), {0, 0, 0, 0}, "an unknown decision counts nowhere"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(gradeOne(c.evento), c.expected) << c.what;
    }
}

TEST(CreditoQualidadeDecisoesTest, EventsWithoutSnapshotDecisionOrRepaymentAreNotGraded) {
    CreditoEventoCliente noSnapshot = repaid(u"APROVAR"_s, 0);
    noSnapshot.temSnapshotPre = false;
    CreditoEventoCliente blankDecision = repaid(u"  "_s, 0);
    CreditoEventoCliente noDecision = repaid(u"APROVAR"_s, 0);
    noDecision.decisaoAlgoritmo.reset();
    CreditoEventoCliente open = repaid(u"APROVAR"_s, 0);
    open.quitou = false;
    // All four go in together, so a single one being counted would break equality with the empty
    // summary.
    EXPECT_EQ(resumirQualidadeDecisoes({noSnapshot, blankDecision, noDecision, open}), CreditoQualidadeResumo{});
    EXPECT_FALSE(creditoDesfechoCiclo(open));
}

TEST(CreditoQualidadeDecisoesTest, HitRateTextRoundsHalvesUpAndTurnsGoodAt80) {
    const struct {
        // Rate is hits over graded: 2 of 3 is 66.7, shown as 67%. With nothing graded the text is
        // 0%, not a division by zero.
        CreditoQualidadeResumo resumo;
        QString text;
        bool good;
    } cases[] = {
        {{5, 4, 1, 0}, u"80%"_s, true},
        {{4, 3, 0, 1}, u"75%"_s, false},
        {{3, 2, 1, 0}, u"67%"_s, false},
        {{8, 1, 7, 0}, u"13%"_s, false},  // 12.5 goes up
        {{}, u"0%"_s, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(creditoTaxaAcertoTexto(c.resumo), c.text);
        EXPECT_EQ(creditoTaxaAcertoBoa(c.resumo), c.good) << c.text.toStdString();
    }
}

}  // namespace
