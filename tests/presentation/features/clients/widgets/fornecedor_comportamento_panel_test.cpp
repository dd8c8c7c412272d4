/*
 * Checks what FornecedorComportamentoPanel makes of a JSON row and a list of monthly figures. The
 * static label, colour and emoji functions are tried on bare strings first. Panels are then built
 * from a row, a series, two flags and an optional refresh callback, and read back through
 * accessors such as lineValue() and chart(). The panel whose button is clicked is shown and must
 * be exposed first; the others are read without being shown. Expected numbers are written with a
 * decimal comma and a point between thousands.
 */
#include "async_helpers.h"
#include "widget_helpers.h"

#include "presentation/features/clients/widgets/fornecedor_comportamento_panel.h"
#include "presentation/widgets/quarvex_series_line_chart.h"

#include <QJsonObject>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace Qt::StringLiterals;

namespace {

using Panel = FornecedorComportamentoPanel;
using Texts = FornecedorComportamentoPanelTexts;

TEST(FornecedorComportamentoPanelTest, StatusesAndReliabilityHaveTheirLabelsColoursAndEmoji) {
    // The spellings mix upper and lower case because the lookup ignores it. An unknown status such
    // as "pausado" is echoed as its own label but takes the grey and the black circle of
    // "sem_historico"; an empty one reads "-".
    const struct {
        QString status;
        QString label;
        QRgb color;
        QString emoji;
    } cases[] = {
        {u"normal"_s, u"Normal"_s, 0xFF22C55E, u"🟢"_s},
        {u"ATENCAO"_s, u"Atencao"_s, 0xFFEAB308, u"🟡"_s},
        {u"Risco"_s, u"Em risco"_s, 0xFFEF4444, u"🔴"_s},
        {u"insuficiente"_s, u"Historico insuficiente"_s, 0xFF94A3B8, u"⚫"_s},
        {u"sem_historico"_s, u"Sem historico"_s, 0xFF64748B, u"⚫"_s},
        {u"pausado"_s, u"pausado"_s, 0xFF64748B, u"⚫"_s},
        {u""_s, u"-"_s, 0xFF64748B, u"⚫"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Panel::statusLabel(c.status), c.label) << c.status.toStdString();
        // Compared as a whole QRgb, so the opaque alpha 0xFF is checked along with the colour.
        EXPECT_EQ(Panel::statusColor(c.status).rgba(), c.color) << c.status.toStdString();
        EXPECT_EQ(Panel::statusEmoji(c.status), c.emoji) << c.status.toStdString();
    }
    EXPECT_EQ(Panel::confLabel(u"ALTA"_s), u"Alta"_s);
    EXPECT_EQ(Panel::confLabel(u"media"_s), u"Media"_s);
    EXPECT_EQ(Panel::confLabel(u"baixa"_s), u"Baixa"_s);
    EXPECT_EQ(Panel::confLabel(u"nenhuma"_s), u"Sem historico"_s);
    // Unknown text comes back unchanged and empty text becomes a dash, the same fallback as for
    // the status labels.
    EXPECT_EQ(Panel::confLabel(u"outra"_s), u"outra"_s);
    EXPECT_EQ(Panel::confLabel(u""_s), u"-"_s);

    // The input is year then month, and blanks around it are dropped. Month 13 and the order
    // "03/2024" do not read as a month, so the text is returned as it came.
    EXPECT_EQ(Panel::mesLabel(u"2024-03"_s), u"Mar/24"_s);
    EXPECT_EQ(Panel::mesLabel(u" 2025-12 "_s), u"Dez/25"_s);
    EXPECT_EQ(Panel::mesLabel(u"2024-13"_s), u"2024-13"_s);
    EXPECT_EQ(Panel::mesLabel(u"03/2024"_s), u"03/2024"_s);
}

TEST(FornecedorComportamentoPanelTest, ShowsTheRowItsSeriesAndItsRefresh) {
    // The mean (10.256) and the median (9.5) differ on purpose, so each check below shows which of
    // them the panel used.
    const QJsonObject row{{"status", "atencao"},
                          {"freqMediaDias", 10.256},
                          {"freqMedianaDias", 9.5},
                          {"diasSemNegociar", 13},
                          {"indiceComportamental", 1.36842},
                          {"confiabilidade", "alta"},
                          {"qtdComprasAnalisadas", 1234},
                          {"primeiraCompra", "2023-02-01"},
                          {"ultimaCompra", ""},
                          {"alerta", "Esta demorando um pouco mais."}};
    const QList<QJsonObject> serie{
        {{"anoMes", "2025-11"}, {"freqMediaDias", 8}, {"qtdCompras", 4}},
        {{"anoMes", "2025-12"}, {"qtdCompras", 1}},  // no interval: not drawn
        {{"anoMes", "2026-01"}, {"freqMediaDias", "12,5"}},
    };
    // The callback holds a reference to this counter, so it is declared before the panel and
    // outlives it.
    int refreshed = 0;
    Panel panel(row, serie, false, false, [&] { ++refreshed; });
    panel.resize(700, 900);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));

    EXPECT_EQ(panel.statusText(), u"🟡 Atencao"_s);
    // The row has no "tendenciaReducao" and both flags are off, so nothing asks for the note.
    EXPECT_FALSE(panel.showsTendencia());
    // The frequency shown is the median when the row has one.
    EXPECT_EQ(panel.lineValue(Texts::kFrequenciaMedia), u"9,5 dias"_s);
    // Comes from "diasSemNegociar"; the row's "ultimaCompra" is empty and could not give it.
    EXPECT_EQ(panel.lineValue(Texts::kUltimaCompra), u"ha 13 dia(s)"_s);
    EXPECT_EQ(panel.lineValue(Texts::kDiasEsperados), u"9,5 dias"_s);
    // The row supplies the index, which agrees with its other numbers: 13 / 9.5 = 1.36842, shown
    // with two places.
    EXPECT_EQ(panel.lineValue(Texts::kIndice), u"1,37"_s);
    EXPECT_EQ(panel.lineValue(Texts::kConfiabilidade), u"Alta"_s);
    EXPECT_EQ(panel.lineValue(Texts::kMovimentacoes), u"1.234"_s);
    EXPECT_EQ(panel.lineValue(Texts::kPrimeiraCompra), u"2023-02-01"_s);
    EXPECT_EQ(panel.lineValue(Texts::kUltimaCompraData), QString()) << "an empty date is not shown";
    // The sentence quotes the mean, 10.256 as 10,26, while the lines above show the median 9,5.
    EXPECT_TRUE(panel.explicacao().startsWith(u"Indice 1,37: ultima entrega ha 13 dia(s); o ritmo medio dele e 10,26"_s))
        << panel.explicacao().toStdString();
    EXPECT_EQ(panel.alerta(), u"Esta demorando um pouco mais."_s);

    ASSERT_NE(panel.chart(), nullptr);
    EXPECT_EQ(panel.chart()->config().height, Panel::kChartHeight);
    // Three months go in and two points come out. Stopping here on another size keeps the at()
    // calls below within range.
    ASSERT_EQ(panel.chart()->config().points.size(), 2);
    EXPECT_EQ(panel.chart()->config().points.at(0),
              (QuarvexLineChartPoint{u"Nov/25"_s, 8, u"Nov/25\nFrequencia media: 8 dias\nCompras: 4"_s}));
    // The interval arrives as the text "12,5" and still plots as 12.5; the missing "qtdCompras" is
    // told as 0.
    EXPECT_EQ(panel.chart()->config().points.at(1),
              (QuarvexLineChartPoint{u"Jan/26"_s, 12.5, u"Jan/26\nFrequencia media: 12,5 dias\nCompras: 0"_s}));

    ASSERT_NE(panel.refreshButton(), nullptr);
    EXPECT_EQ(panel.refreshButton()->toolTip(), Texts::kAtualizar);
    clickThroughWindow(panel.refreshButton());
    // The counter changes only in the panel's callback, so reaching 1 proves the click was passed
    // on.
    EXPECT_TRUE(waitUntil([&] { return refreshed == 1; }));
}

TEST(FornecedorComportamentoPanelTest, AnInsufficientRowShowsDashesAndNoChart) {
    const QJsonObject row{{"status", "insuficiente"}, {"qtdComprasAnalisadas", 1}, {"tendenciaReducao", true}};
    // No callback is given, which is why refreshButton() is null further down.
    Panel panel(row, {{{"anoMes", "2026-01"}, {"qtdCompras", 1}}}, false, true);
    EXPECT_EQ(panel.statusText(), u"⚫ Historico insuficiente"_s);
    EXPECT_TRUE(panel.showsTendencia()) << "the row's own falling trend";
    for (const QString &label : {Texts::kFrequenciaMedia, Texts::kUltimaCompra, Texts::kDiasEsperados, Texts::kIndice}) {
        EXPECT_EQ(panel.lineValue(label), u"-"_s) << label.toStdString();
    }
    EXPECT_EQ(panel.lineValue(Texts::kConfiabilidade), u"-"_s);
    EXPECT_EQ(panel.explicacao(), u"Historico insuficiente: precisa de pelo menos duas visitas em dias diferentes para "
                                  "estimar o ritmo."_s);
    EXPECT_EQ(panel.alerta(), QString());
    EXPECT_EQ(panel.chart(), nullptr) << "no month carries an interval";
    EXPECT_EQ(panel.refreshButton(), nullptr);
    // The title of the series goes away together with its chart.
    EXPECT_TRUE(findWidgetsWithText(&panel, Texts::kSerieTitle).isEmpty());

    // The caller's flag shows the note too; a compact chart is lower.
    Panel flagged(QJsonObject{{"status", "normal"}}, {{{"anoMes", "2026-01"}, {"freqMediaDias", 5}}}, true, true);
    EXPECT_TRUE(flagged.showsTendencia());
    ASSERT_NE(flagged.chart(), nullptr);
    EXPECT_EQ(flagged.chart()->config().height, Panel::kChartHeightCompact);
    // The empty text is set even though this chart has a point to draw.
    EXPECT_EQ(flagged.chart()->config().emptyText, Texts::kSemSerie);
}

}  // namespace
