// The lines the production history's cards and details page show for one run:
// the card's four lines, the material lines, the cost labels and the gain.
#include "presentation/features/inventory/state/production_history_rules.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::inventory;
using namespace Qt::Literals::StringLiterals;

namespace {

// A literal row is parsed into a ProductionHistorySummary and given to the formatting rules, and
// the finished Portuguese text is compared, so the reader's fallbacks run here too.
// prodHistoryRulesMoney builds the expected amounts with the no-break space U+00A0 after R$; an
// ordinary space looks the same but would fail the comparison. The materials section comes back as
// a list ordered origin, outputs, loss, and its lines may lack a subtitle or a trailing text.
const QString kProdHistoryRulesNbsp = QString(QChar(0x00A0));

ProductionHistorySummary prodHistoryRulesRun(const char *text) {
    return readProductionHistorySummary(QJsonDocument::fromJson(QByteArray(text)).object());
}

QString prodHistoryRulesMoney(const QString &amount) { return u"R$"_s + kProdHistoryRulesNbsp + amount; }

TEST(ProductionHistoryRules, TheCardsLinesFallBackToADash) {
    // Only the id is known. The lines keep their captions and put a dash where the value would be,
    // so the card has the same lines for any run.
    const ProductionHistorySummary bare = prodHistoryRulesRun(R"({"id": 31})");
    EXPECT_EQ(productionHistoryRunTitle(bare), u"Produção #31"_s);
    EXPECT_EQ(productionHistoryMaterialLine(bare), u"Material: —"_s);
    EXPECT_EQ(productionHistoryDateLine(bare), u"Data: —"_s) << "no date keys";
    EXPECT_EQ(productionHistoryOperatorLine(bare), u"Op: —"_s);

    const ProductionHistorySummary full = prodHistoryRulesRun(
        R"({"id": 32, "nome": "Ana", "sobrenome": " ", "data_processo": "2025-03-05 07:05:00",
            "source": {"name": "Motor", "code": "MT"}})");
    EXPECT_EQ(productionHistoryMaterialLine(full), u"Material: Motor (MT)"_s);
    // The date was sent with a space instead of a T between day and time, and it reads all the
    // same.
    EXPECT_EQ(productionHistoryDateLine(full), u"Data: 05/03/2025 07:05"_s);
    // The blank surname leaves no trailing space after Ana.
    EXPECT_EQ(productionHistoryOperatorLine(full), u"Op: Ana"_s);
}

TEST(ProductionHistoryRules, MoneyAndQuantitiesInTheirFormats) {
    // The type of the argument decides the scale: an integer is in centavos, so 123456 is
    // 1.234,56, while a double is in reais, so 2.5 is 2,50. Passing centavos as a double would
    // show an amount a hundred times too large.
    EXPECT_EQ(productionHistoryMoney(qint64{123456}), prodHistoryRulesMoney(u"1.234,56"_s));
    EXPECT_EQ(productionHistoryMoney(2.5), prodHistoryRulesMoney(u"2,50"_s));
    // Prices per kilogram keep four decimals, so 2.555555 rounds to 2,5556.
    EXPECT_EQ(productionHistoryMoneyKg(2.555555), prodHistoryRulesMoney(u"2,5556"_s));
    EXPECT_EQ(productionHistoryKg(12.5), u"12,50"_s);
    EXPECT_EQ(productionHistoryKg(-0.001), u"0,00"_s) << "no negative zero";
    // A gain of zero carries the plus sign, in line with a profit of 0 counting as good below.
    EXPECT_EQ(productionHistoryGainText(0), u"+"_s + prodHistoryRulesMoney(u"0,00"_s));
    EXPECT_EQ(productionHistoryGainText(6000), u"+"_s + prodHistoryRulesMoney(u"60,00"_s));
    // The sign and the amount of a loss are checked apart, which leaves open where the minus sign
    // stands.
    EXPECT_FALSE(productionHistoryGainText(-150).startsWith(u'+'));
    EXPECT_TRUE(productionHistoryGainText(-150).contains(u"1,50"_s));
    EXPECT_TRUE(productionHistoryProfitIsGood(0));
    EXPECT_FALSE(productionHistoryProfitIsGood(-1));
}

TEST(ProductionHistoryRules, TheMaterialsSectionListsOriginOutputsAndLoss) {
    using Kind = ProductionHistoryMaterialLine::Kind;
    const ProductionHistorySummary run = prodHistoryRulesRun(R"({
        "qtd_perda": 2.5, "destino_perda": "DESCARTADA", "valor_recuperado_perda": 0,
        "custo_total_insumos": 100,
        "source": {"name": "Motor", "code": "MT", "quantity": 40, "preco_venda": 3},
        "targets": [{"name": "Cobre", "code": "CU", "quantity": 10, "custo_rateado": 50, "preco_venda": 40}]
    })");
    const QList<ProductionHistoryMaterialLine> lines = productionHistoryMaterialLines(run);
    // The size is asserted first because at() with an index past the end would abort the whole
    // test program in a debug build.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(0).kind, Kind::origin);
    EXPECT_EQ(lines.at(0).title, u"Origem: Motor (MT)"_s);
    // The origin's cost is the input cost over its quantity, 100 / 40 = 2.5. Costs show four
    // decimals and sale prices two.
    EXPECT_EQ(lines.at(0).subtitle,
              u"Custo "_s + prodHistoryRulesMoney(u"2,5000"_s) + u"/kg · Venda "_s + prodHistoryRulesMoney(u"3,00"_s) + u"/kg"_s);
    // The origin is consumed, so its quantity has a minus; the outputs have a plus.
    EXPECT_EQ(lines.at(0).trailing, u"-40,00 kg"_s);
    EXPECT_EQ(lines.at(1).kind, Kind::output);
    EXPECT_EQ(lines.at(1).title, u"Cobre (CU)"_s);
    // The output has no resulting average, so its cost is the shared cost over its quantity, 50 /
    // 10 = 5.
    EXPECT_EQ(lines.at(1).subtitle,
              u"Custo OP "_s + prodHistoryRulesMoney(u"5,0000"_s) + u"/kg · Venda "_s + prodHistoryRulesMoney(u"40,00"_s) + u"/kg"_s);
    EXPECT_EQ(lines.at(1).trailing, u"+10,00 kg"_s);
    EXPECT_EQ(lines.at(2).kind, Kind::loss);
    EXPECT_EQ(lines.at(2).title, u"Perda: 2,50 kg (DESCARTADA)"_s);
    EXPECT_FALSE(lines.at(2).subtitle) << "nothing recovered";
    // The lost quantity already stands in the title, so the line has no trailing text.
    EXPECT_FALSE(lines.at(2).trailing);

    // No origin quantity: no subtitle; no loss: no loss line; a recovered value shows under the loss.
    const QList<ProductionHistoryMaterialLine> bare = productionHistoryMaterialLines(prodHistoryRulesRun(R"({})"));
    // Even an empty row gives the origin line, so the section is not blank.
    ASSERT_EQ(bare.size(), 1);
    EXPECT_EQ(bare.at(0).title, u"Origem: —"_s) << "no origin reads as a dash, not a blank";
    EXPECT_FALSE(bare.at(0).subtitle);
    const QList<ProductionHistoryMaterialLine> sold =
        productionHistoryMaterialLines(prodHistoryRulesRun(R"({"qtd_perda": 1, "valor_recuperado_perda": 8})"));
    ASSERT_EQ(sold.size(), 2);
    // No destination was sent, so the title ends without parentheses.
    EXPECT_EQ(sold.at(1).title, u"Perda: 1,00 kg"_s);
    EXPECT_EQ(sold.at(1).subtitle, u"Valor recuperado "_s + prodHistoryRulesMoney(u"8,00"_s));
}

TEST(ProductionHistoryRules, CostAndSaleLabels) {
    EXPECT_EQ(productionHistoryCostLabel({u"MAO_OBRA"_s, u"Ajudante"_s, 12.5}), u"MAO_OBRA — Ajudante"_s);
    // The dash belongs to the description and goes away with it.
    EXPECT_EQ(productionHistoryCostLabel({u"FRETE"_s, QString(), 30}), u"FRETE"_s);
    const ProductionHistorySummary run =
        prodHistoryRulesRun(R"({"source": {"quantity": 100, "preco_venda": 3}, "targets": [{"quantity": 90, "preco_venda": 4}]})");
    // The labels show the two factors of the sale, quantity and price, and not their product.
    EXPECT_EQ(productionHistoryOriginSaleLabel(run), u"Venda (100,00 kg × "_s + prodHistoryRulesMoney(u"3,00"_s) + u"/kg)"_s);
    EXPECT_EQ(productionHistoryOutputSaleLine(run.outputs.at(0)), u"90,00 kg × "_s + prodHistoryRulesMoney(u"4,00"_s) + u"/kg"_s);
}

}  // namespace
