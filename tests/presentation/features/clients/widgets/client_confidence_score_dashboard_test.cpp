/*
 * Builds the client score widgets from hand-made data and checks what they show: texts, colours,
 * column breakpoints, tooltips and what opens or closes. No service is involved; the data goes
 * straight into the constructors. Where layout, visibility or input matters, the widget is put in
 * a real window and shown, because sizes and clicks take effect through events. The other widgets
 * are read without ever being shown.
 */
#include "async_helpers.h"
#include "widget_helpers.h"

#include "core/utils/money_cents.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/clients/state/client_score_presentation_rules.h"
#include "presentation/features/clients/widgets/client_confidence_score_dashboard.h"
#include "presentation/features/clients/widgets/client_credito_eixos_panel.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

namespace colors = clientScoreColors;

// The score of 1200 lies above the scale of 1000 on purpose, to show what is capped and what is
// not. The average days and the debt are the two values that tests vary.
ClientScoreExecutiveHeaderData scoreHeaderData(int avgDays, double debt) {
    ClientScoreExecutiveHeaderData d;
    d.score = 1200;
    d.classification = u"Excelente"_s;
    d.classificationEmoji = u"🏆"_s;
    d.reliability.level = ClientScoreReliabilityLevel::media;
    d.reliability.percent = 60;
    d.reliability.label = u"histórico curto"_s;
    d.context = u"Base: 12 meses"_s;
    d.limit = 4000;
    d.avgSettlementDays = avgDays;
    d.debt = debt;
    d.exposureText = u"Sem crédito aberto"_s;
    d.exposureEmoji = u"✅"_s;
    d.scoreColor = QColor::fromRgba(colors::kIndigo700);
    return d;
}

// A window of the given width holding one widget.
struct ScoreWidgetHost {
    QWidget window;
    // Adding the child to the layout hands it to the window, which deletes it along with itself.
    // The child must therefore come from new and must not be used once the host is gone.
    explicit ScoreWidgetHost(QWidget *child, int width) {
        auto *column = new QVBoxLayout(&window);
        column->addWidget(child);
        window.resize(width, 500);
        window.show();
        // A constructor cannot use ASSERT, which returns from the function, so a window that fails
        // to appear is recorded and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

TEST(ClientConfidenceScoreDashboardTest, HeaderTurnsChipsIntoColumnsAtAWindowOf720) {
    auto *header = new ClientScoreExecutiveHeader(scoreHeaderData(0, 0));
    ScoreWidgetHost host(header, 719);
    EXPECT_FALSE(header->showsColumns());
    // Zero average days means there is no figure to give, so a dash is shown instead of "0
    // dia(s)".
    EXPECT_EQ(header->figureTexts(),
              (QStringList{u"Limite sugerido: "_s + brlCurrencyText(4000), u"Tempo médio p/ pagar: -"_s,
                           u"Em aberto: "_s + brlCurrencyText(0), u"Situação: ✅ Sem crédito aberto"_s}));

    // The window's width decides, not the header's: the layout margins leave the header narrower
    // than 720 here, and it must switch to columns nevertheless.
    host.window.resize(720, 500);
    ASSERT_TRUE(waitUntil([&] { return header->showsColumns(); }));
    // In columns the captions are written out in longer form, and the bar in these strings
    // separates the caption from its value.
    EXPECT_EQ(header->figureTexts(),
              (QStringList{u"Limite sugerido|"_s + brlCurrencyText(4000), u"Tempo médio para pagar|-"_s,
                           u"Valor em aberto|"_s + brlCurrencyText(0), u"Situação do crédito|✅ Sem crédito aberto"_s}));
    const QList<QColor> colours = header->columnValueColours();
    EXPECT_EQ(colours.at(0).rgba(), colors::kAmber700);
    EXPECT_EQ(colours.at(2).rgba(), colors::kGreen700);  // nothing open
    EXPECT_FALSE(colours.at(1).isValid());
    EXPECT_NE(findLabel(header, u"Quão confiável é essa nota: "_s), nullptr);
    EXPECT_TRUE(visibleText(header).contains(u"Nota do cliente: 1200 de 1000"_s));
    EXPECT_TRUE(visibleText(header).contains(u"Média (60%) — histórico curto"_s));
    // The text keeps the full 1200 of 1000, while the badge stops at full instead of reaching 1.2.
    EXPECT_DOUBLE_EQ(header->badgeFill(), 1.0);

    // A single cent of debt is enough to turn the open amount from green to red.
    auto *owing = new ClientScoreExecutiveHeader(scoreHeaderData(12, 0.01));
    ScoreWidgetHost wide(owing, 900);
    EXPECT_EQ(owing->columnValueColours().at(2).rgba(), colors::kRed700);
    EXPECT_TRUE(owing->figureTexts().contains(u"Tempo médio para pagar|12 dia(s)"_s));
}

TEST(ClientConfidenceScoreDashboardTest, GridHasTwoColumnsFrom600AndOnlyRealHintsAsTooltips) {
    const QList<ClientScoreMetricItem> items = {
        {u"Limite"_s, u"R$ 1,00"_s, QColor::fromRgba(colors::kAmber700), std::nullopt},
        {u"Com dica"_s, u"3"_s, std::nullopt, u"Conta cada crédito"_s},
        {u"Dica em branco"_s, u"4"_s, std::nullopt, u"   "_s},
    };
    auto *grid = new ClientScoreMetricGrid(items);
    QWidget window;
    // The grid sits directly on the window without a layout, so it gets exactly the width set on
    // it. The window is 1000 wide throughout, which shows that the breakpoint of 600 is measured
    // on the grid itself.
    grid->setParent(&window);
    grid->setFixedWidth(599);
    window.resize(1000, 400);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(grid->columns(), 1);
    // Three tiles of 72 in one column with two gaps of 8 make 232. With two columns there are two
    // rows and one gap, so 152.
    EXPECT_EQ(grid->heightForWidth(599), 3 * 72 + 2 * 8);
    grid->setFixedWidth(600);
    ASSERT_TRUE(waitUntil([&] { return grid->columns() == 2; }));
    EXPECT_EQ(grid->heightForWidth(600), 2 * 72 + 8);
    ASSERT_TRUE(waitUntil([&] { return grid->tile(1)->geometry().top() == grid->tile(0)->geometry().top(); }));
    // QRect::bottom() is the last pixel row inside the rectangle, hence the 1 before the gap of 8.
    EXPECT_EQ(grid->tile(2)->geometry().top(), grid->tile(0)->geometry().bottom() + 1 + 8);

    EXPECT_TRUE(grid->tileLabel(0)->toolTip().isEmpty());
    EXPECT_EQ(grid->tileLabel(1)->toolTip(), u"Conta cada crédito"_s);
    // A hint made of spaces counts as no hint, so no empty tooltip can pop up.
    EXPECT_TRUE(grid->tileLabel(2)->toolTip().isEmpty());
    EXPECT_EQ(grid->tileValue(0)->palette().color(QPalette::WindowText).rgba(), colors::kAmber700);
}

TEST(ClientConfidenceScoreDashboardTest, BlockOpensAndClosesFromItsTitleLineByMouseAndKeyboard) {
    auto *body = new QLabel(u"conteúdo"_s);
    auto *block = new ClientScoreCollapsibleBlock(u"Resumo do crédito"_s, QuarvGlyph::listAlt, body, false);
    ScoreWidgetHost host(block, 600);
    EXPECT_FALSE(block->isExpanded());
    EXPECT_FALSE(body->isVisible());
    clickThroughWindow(block->headerButton());
    EXPECT_TRUE(block->isExpanded());
    EXPECT_TRUE(body->isVisible());
    block->headerButton()->setFocus();
    // Space presses the focused button, so the keyboard takes the same way as the click and closes
    // the block again.
    pressKeyThroughWindow(&host.window, Qt::Key_Space);
    EXPECT_FALSE(block->isExpanded());

    auto *open = new ClientScoreCollapsibleBlock(u"Aberto"_s, QuarvGlyph::listAlt, new QLabel(u"x"_s), true);
    ScoreWidgetHost other(open, 600);
    EXPECT_TRUE(open->body()->isVisible());
}

TEST(ClientConfidenceScoreDashboardTest, RecommendationCardTakesTheColourOfItsLevel) {
    ClientManagerialRecommendation r;
    r.emoji = u"✅"_s;
    r.headline = u"Apto para crédito"_s;
    r.limit = 2000;
    r.level = ClientRecommendationLevel::apto;
    r.reasons = {{true, u"Paga em dia"_s}, {false, u"Pouco histórico"_s}};
    ClientScoreRecommendationCard card(r);
    EXPECT_EQ(card.levelColour().rgba(), colors::kGreen700);
    EXPECT_EQ(card.reasonTexts(), (QStringList{u"✓ Paga em dia"_s, u"✗ Pouco histórico"_s}));
    EXPECT_NE(findLabel(&card, u"Limite sugerido: "_s + brlCurrencyText(2000)), nullptr);

    r.level = ClientRecommendationLevel::cautela;
    r.reasons.clear();
    ClientScoreRecommendationCard cautela(r);
    EXPECT_EQ(cautela.levelColour().rgba(), colors::kOrange700);
    EXPECT_TRUE(cautela.reasonTexts().isEmpty());
    EXPECT_EQ(cautela.findChildren<QLabel *>().size(), 2);  // the title line and the limit only

    r.level = ClientRecommendationLevel::naoRecomendado;
    // This level takes its colour from the current theme, unlike the other two, which use fixed
    // score colours.
    EXPECT_EQ(ClientScoreRecommendationCard(r).levelColour(), AppColors::current().error);
}

TEST(ClientConfidenceScoreDashboardTest, GaugeFillsToItsIndex) {
    ClientScoreDisciplineGauge gauge({130, u"Excelente"_s, u"🟢"_s}, u"Pontualidade e abatimento"_s, u"desc"_s);
    // The bar stops at full although 130/100 would be 1.3; the label still shows the real index.
    EXPECT_DOUBLE_EQ(gauge.bar()->fraction(), 1.0);
    EXPECT_NE(findLabel(&gauge, u"130/100"_s), nullptr);
    EXPECT_NE(findLabel(&gauge, u"🟢 Excelente"_s), nullptr);
}

// The risk classification and the financial exposure are not set, which leads to "Sem
// classificacao" and a green exposure value. The fractions exercise rounding: 2.34 is shown as
// "2,3x" and 37.6 as "38%".
CreditoPerfilCliente eixosPerfil() {
    CreditoPerfilCliente p;
    p.comercial = 1200;
    p.confianca = -5;
    p.exposicao = 300;
    p.limiteCalculadoV2 = 1500;
    p.ciclosQuitados = 3;
    p.ciclosTotal = 4;
    p.dividaRelativaMeses = 2.34;
    p.tcdMedioPct = 37.6;
    p.tendenciaComercialRotulo = u"Em alta"_s;
    return p;
}

TEST(ClientCreditoEixosPanelTest, ShowsTheAxesFiguresAndIndicatorsAndClosesToOneLine) {
    // With both flags true the panel starts open and the limit is described as based on the credit
    // statement. The second panel below passes false twice, starts closed and calls the limit an
    // estimate.
    auto *panel = new ClientCreditoEixosPanel(eixosPerfil(), true, true);
    ScoreWidgetHost host(panel, 700);
    EXPECT_TRUE(panel->body()->isVisible());
    EXPECT_FALSE(panel->summaryLine()->isVisible());
    EXPECT_EQ(panel->provisionalWarning(), nullptr);
    EXPECT_EQ(panel->chevron()->toolTip(), u"Recolher"_s);
    EXPECT_NE(findLabel(panel->body(), u"Sem classificacao"_s), nullptr);
    EXPECT_NE(findLabel(panel->body(), u"1200"_s), nullptr);
    EXPECT_NE(findLabel(panel->body(), u"O limite usa o extrato de crédito e o desempenho comercial."_s), nullptr);

    EXPECT_EQ(panel->figures()->valueOf(u"Limite"_s), brlCurrencyText(1500));
    EXPECT_EQ(panel->figures()->valueOf(u"Ciclos quitados"_s), u"3 / 4"_s);
    EXPECT_EQ(panel->figures()->tileLabel(2)->toolTip(), ClientCreditoEixosPanelTexts::kCiclosDica);
    EXPECT_TRUE(panel->figures()->tileLabel(0)->toolTip().isEmpty());
    EXPECT_EQ(panel->figures()->tileValue(3)->palette().color(QPalette::WindowText).rgba(), colors::kGreen700);
    EXPECT_EQ(panel->indicators()->valueOf(u"Divida em meses de compra"_s), u"2,3x"_s);
    EXPECT_EQ(panel->indicators()->valueOf(u"Quanto cobre do que compra"_s), u"38%"_s);
    EXPECT_EQ(panel->indicators()->valueOf(u"Ritmo de compras (30 dias)"_s), u"Em alta"_s);

    // Either control toggles the panel: the chevron closes it here and the header button opens it
    // again. The summary line stands in for the body and is hidden while the body shows.
    clickThroughWindow(panel->chevron());
    EXPECT_FALSE(panel->isExpanded());
    EXPECT_FALSE(panel->body()->isVisible());
    EXPECT_TRUE(panel->summaryLine()->isVisible());
    EXPECT_EQ(panel->summaryLine()->text(), u"Sem classificacao · C 1200 · Cf -5 · Exp 300"_s);
    EXPECT_EQ(panel->chevron()->toolTip(), u"Expandir"_s);
    clickThroughWindow(panel->headerButton());
    EXPECT_TRUE(panel->isExpanded());

    CreditoPerfilCliente provisional = eixosPerfil();
    provisional.notaProvisoria = true;
    provisional.exposicaoFinanceira = 0.01;
    provisional.classificacaoRisco = u"Risco medio"_s;
    ClientCreditoEixosPanel other(provisional, false, false);
    ASSERT_NE(other.provisionalWarning(), nullptr);
    EXPECT_EQ(other.provisionalWarning()->text(), u"Historico ainda em formacao — use com cautela."_s);
    EXPECT_EQ(other.figures()->tileValue(3)->palette().color(QPalette::WindowText).rgba(), colors::kRed700);
    EXPECT_NE(findLabel(&other, u"Estimativa. Os ciclos quitados vêm do extrato de crédito."_s), nullptr);
    EXPECT_FALSE(other.isExpanded());
}

}  // namespace
