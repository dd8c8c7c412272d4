/*
 * Pins down the colours, layout choices and texts with which a client's score and credit events
 * are shown. The score rules map plain numbers to a colour, a column count, a fill or a text, and
 * the event rules do the same for one credit event. Most cases sit on an edge where the answer
 * changes, or on an absent value that needs its own text. A missing colour is reported as nullopt,
 * which leaves the choice to the caller.
 */
#include "presentation/features/clients/state/client_score_presentation_rules.h"
#include "presentation/features/clients/state/client_credito_eventos_rules.h"

#include "core/utils/money_cents.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace {

namespace colors = clientScoreColors;

// Each band includes its lower edge: 800 is green and 799 is amber. There is no upper limit, so
// 1200 keeps the top band's colour, and below 500 there is no colour at all.
TEST(ClientScorePresentationRulesTest, ScoreBandsChangeColourAtTheirLowerEdge) {
    const struct {
        int score;
        std::optional<quint32> colour;
    } cases[] = {
        {1200, colors::kIndigo700}, {900, colors::kIndigo700}, {899, colors::kGreen700}, {800, colors::kGreen700},
        {799, colors::kAmber700},   {650, colors::kAmber700},  {649, colors::kOrange700}, {500, colors::kOrange700},
        {499, std::nullopt},        {-5, std::nullopt},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(clientScoreColor(c.score), c.colour) << c.score;
    }
}

TEST(ClientScorePresentationRulesTest, WidthsDecideHeaderAndGridLayout) {
    EXPECT_FALSE(clientScoreHeaderUsesColumns(719));
    EXPECT_TRUE(clientScoreHeaderUsesColumns(720));
    // The first width decides whenever it is known: 600 gives two columns even in a window of 300.
    EXPECT_EQ(clientScoreGridColumns(599, 1000), 1);
    EXPECT_EQ(clientScoreGridColumns(600, 300), 2);
    EXPECT_EQ(clientScoreGridColumns(-1, 650), 2);  // unbounded: the window decides
    EXPECT_EQ(clientScoreGridColumns(-1, 500), 1);
}

TEST(ClientScorePresentationRulesTest, FiguresAndTheirTexts) {
    // Zero days read as a dash here, while clientScoreDays below prints the zero.
    EXPECT_EQ(clientScoreDaysOrDash(0), u"-"_s);
    EXPECT_EQ(clientScoreDaysOrDash(12), u"12 dia(s)"_s);
    EXPECT_EQ(clientScoreDaysOrDash(12, u" d"_s), u"12 d"_s);
    EXPECT_EQ(clientScoreDays(0), u"0 dia(s)"_s);
    EXPECT_EQ(clientScoreOptionalDays(std::nullopt), u"-"_s);
    EXPECT_EQ(clientScoreOneDecimalPercent(12.345), u"12,3%"_s);
    EXPECT_EQ(clientScoreWholePercent(37.6), u"38%"_s);

    // A debt under 0.01 months counts as none. At 0.01 the figure is printed although it rounds to
    // "0,0x", and an unknown value gets a dash of its own, apart from "no debt".
    const struct {
        std::optional<double> meses;
        QString text;
    } dividas[] = {{0.009, u"Sem divida"_s}, {0.01, u"0,0x"_s}, {2.34, u"2,3x"_s}, {std::nullopt, u"—"_s}, {0, u"Sem divida"_s}};
    for (const auto &c : dividas) {
        EXPECT_EQ(clientCreditoDividaMesesTexto(c.meses), c.text);
    }

    // Fills stay between 0 and 1, so a score beyond the scale cannot overrun its bar. A maximum of
    // 0 gives an empty bar instead of a division by zero.
    EXPECT_DOUBLE_EQ(clientScoreBadgeFill(1500), 1.0);
    EXPECT_DOUBLE_EQ(clientScoreBadgeFill(-10), 0.0);
    EXPECT_DOUBLE_EQ(clientScoreBarFill(3, 0), 0.0);
    EXPECT_DOUBLE_EQ(clientScoreBarFill(1200, 1000), 1.0);

    // No classification is set, so the summary opens with "Sem classificacao" and still lists the
    // three axes.
    CreditoPerfilCliente perfil;
    perfil.comercial = 700;
    perfil.confianca = 650;
    perfil.exposicao = 120;
    EXPECT_EQ(clientCreditoEixosResumo(perfil), u"Sem classificacao · C 700 · Cf 650 · Exp 120"_s);
}

CreditoEventoCliente rulesEvento(bool quitou, std::optional<qint64> dias, std::optional<qint64> atraso, const QString &fonte,
                            const QString &status) {
    CreditoEventoCliente e;
    e.quitou = quitou;
    e.diasQuitacao = dias;
    e.diasAtraso = atraso;
    e.fonte = fonte;
    e.status = status;
    return e;
}

TEST(ClientScorePresentationRulesTest, EventResultDateAndDotColour) {
    // A settled event is described by its days, with "?" when they are unknown, and the delay is
    // added for 3 days but not for 0. For an unsettled one the source EXTRATO comes before the
    // status, so REGISTRADA is not shown.
    const struct {
        CreditoEventoCliente e;
        QString text;
    } results[] = {
        {rulesEvento(true, 12, 3, u"API"_s, u"QUITADA"_s), u"Quitou em 12d (+3d atraso)"_s},
        {rulesEvento(true, std::nullopt, 0, u"API"_s, u"QUITADA"_s), u"Quitou em ?d"_s},
        {rulesEvento(false, std::nullopt, std::nullopt, u"EXTRATO"_s, u"REGISTRADA"_s),
         u"Sem snapshot PRE — inferido do extrato"_s},
        {rulesEvento(false, std::nullopt, std::nullopt, u"API"_s, u"VINCULADA"_s), u"VINCULADA"_s},
        {rulesEvento(false, std::nullopt, std::nullopt, u"API"_s, QString()), u"Em andamento"_s},
    };
    for (const auto &c : results) {
        EXPECT_EQ(creditoEventoResultadoTexto(c.e), c.text);
    }

    EXPECT_EQ(creditoEventoDataTexto(std::nullopt), u"-"_s);
    EXPECT_EQ(creditoEventoDataTexto(u"  "_s), u"-"_s);
    // A readable ISO time is printed day first and without seconds; text that is no date, as in
    // the next check, passes through unchanged.
    EXPECT_EQ(creditoEventoDataTexto(u"2025-03-04T09:05:00"_s), u"04/03/2025 09:05"_s);
    EXPECT_EQ(creditoEventoDataTexto(u"ontem à tarde"_s), u"ontem à tarde"_s);

    // The status is matched in any case, so "quitada" finds the colour of a settled event.
    EXPECT_EQ(creditoEventoStatusCor(u"quitada"_s), colors::kGreen700);
    EXPECT_EQ(creditoEventoStatusCor(u"HISTORICO"_s), colors::kGrey600);
    EXPECT_EQ(creditoEventoStatusCor(u"OUTRA"_s), std::nullopt);

    CreditoEventoCliente detalhado;
    detalhado.finalidade = u"Compra de sucata"_s;
    detalhado.limiteCalculado = 1500;
    detalhado.comercial = 700;
    detalhado.confianca = 640;
    detalhado.exposicao = 90;
    detalhado.usuarioNome = QString();
    detalhado.motivos = {u"Atraso"_s, u"Baixo volume"_s};
    // The order of the lines is part of the expectation, and the reasons share one line, joined by
    // semicolons.
    EXPECT_EQ(creditoEventoDetalhes(detalhado),
              (QStringList{u"Finalidade: Compra de sucata"_s, u"Limite na epoca: "_s + brlCurrencyText(1500),
                           u"Scores: comercial 700 · confianca 640 · exposicao 90"_s,
                           u"Motivos: Atraso; Baixo volume"_s}));
}

}  // namespace
