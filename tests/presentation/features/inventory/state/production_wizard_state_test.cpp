// The production wizard's rules: how quantities read, the checks of each
// step, the missing quantity filled on entering the costs, the materials the
// search fields offer, the request built and the answer judged.
#include "presentation/features/inventory/state/production_wizard_state.h"
#include "presentation/features/inventory/inventory_test_lines.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
using namespace qv::inventory;
using namespace Qt::Literals::StringLiterals;

namespace {

using ProdStateTestTexts = ProductionTexts;

// The tests change a ProductionWizardState through its own functions or by setting its fields,
// then run the check of a step, which returns an empty text when the step may be left and a
// message otherwise. Typed quantities stay in the state as text and are read when a rule needs
// them. Order matters: source and outputs come first, then productionGo, which fills the missing
// quantity from them, then the destination with its value or material. At the end productionRun
// turns the state into a request, and judgeProductionAnswer reads the service's answer without
// needing the state.
InventoryItem prodLine(const QString &code, const QString &name, double quantity, double averageCost = 0,
                       double salePrice = 0) {
    InventoryItem item = stockItem(code, name, quantity);
    item.averageCost = averageCost;
    item.salePrice = salePrice;
    return item;
}

// stock is what the material has, and quantity is the text typed for the run. The average cost is
// 2.00, so a run of 100 kg costs 200.00, the limit that the cases on recovered value rest on.
ProductionWizardState dismantleOf(double stock, const QString &quantity) {
    ProductionWizardState state;
    state.kind = ProductionKind::desmanche;
    state.origem = prodLine(u"SUC"_s, u"Sucata mista"_s, stock, 2.0, 3.0);
    state.qtdOrigem = quantity;
    return state;
}

QJsonObject prodJson(const char *text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

}  // namespace

TEST(ProductionWizardStateTest, TheSourceQuantityReadsThePtBrWayAndMayNotPassTheStock) {
    const struct {
        QString typed;
        QString expected;
    } cases[] = {
        {u"12,5"_s, QString()},
        {u"12.5"_s, QString()},
        {u" 100 "_s, QString()},  // equal to the stock passes
        {u"100,01"_s, ProdStateTestTexts::kOriginAboveStock},
        {u"1.234,5"_s, ProdStateTestTexts::kOriginAboveStock},  // 1234.5: thousands grouping is read, then refused
        {u""_s, ProdStateTestTexts::kNoOriginQuantity},
        {u"abc"_s, ProdStateTestTexts::kNoOriginQuantity},
        {u"0"_s, ProdStateTestTexts::kNoOriginQuantity},
        {u"-3"_s, ProdStateTestTexts::kNoOriginQuantity},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The stock is 100 in each row and using it up is allowed. Blank, unreadable, zero and
        // negative texts share one message, so the check does not tell them apart.
        EXPECT_EQ(productionCheckOrigin(dismantleOf(100, c.typed)), c.expected);
    }
    EXPECT_DOUBLE_EQ(productionSourceQuantity(dismantleOf(100, u"12,5"_s)), 12.5);
    EXPECT_DOUBLE_EQ(productionSourceQuantity(dismantleOf(100, u"12.5"_s)), 12.5);
    ProductionWizardState none = dismantleOf(100, u"10"_s);
    // The typed 10 is valid, so the message can come only from the missing material.
    none.origem.reset();
    EXPECT_EQ(productionCheckOrigin(none), ProdStateTestTexts::kNoOrigin);
}

TEST(ProductionWizardStateTest, OutputsAreAddedWithinTheToleranceButNextRefusesAnyExcess) {
    ProductionWizardState state = dismantleOf(500, u"100"_s);
    EXPECT_EQ(productionAddOutput(state), ProdStateTestTexts::kNoPendingOutput);
    state.saidaPendente = prodLine(u"CU"_s, u"Cobre"_s, 5);
    state.qtdSaida = u"0"_s;
    // A refused attempt keeps the pending material: only the quantity is set again before the next
    // call, and that one succeeds.
    EXPECT_EQ(productionAddOutput(state), ProdStateTestTexts::kNoOutputQuantity);
    state.qtdSaida = u"60"_s;
    EXPECT_EQ(productionAddOutput(state), QString());
    // A successful add clears the pending material and its quantity and raises the search key. The
    // two refusals before it did not raise the key, which is why it is 1 here.
    EXPECT_FALSE(state.saidaPendente);
    EXPECT_TRUE(state.qtdSaida.isEmpty());
    EXPECT_EQ(state.saidaSearchKey, 1);
    state.saidaPendente = prodLine(u"CU"_s, u"Cobre"_s, 5);
    state.qtdSaida = u"10"_s;
    // 60 + 10 would fit into 100. The refusal is about the code CU, which is already among the
    // outputs.
    EXPECT_EQ(productionAddOutput(state), ProdStateTestTexts::kOutputRepeated);
    state.saidaPendente = prodLine(u"AL"_s, u"Alumínio"_s, 5);
    // 60 + 40,001 is over by 0.001 and is refused, while 40,00005 is over by only 0.00005 and is
    // let in. The tolerance lies between the two.
    state.qtdSaida = u"40,001"_s;
    EXPECT_EQ(productionAddOutput(state), ProdStateTestTexts::kOutputsAboveOrigin);
    state.qtdSaida = u"40,00005"_s;
    EXPECT_EQ(productionAddOutput(state), QString());
    EXPECT_EQ(state.targets.size(), 2);
    // The check on leaving the step has no such tolerance, so the 0.00005 that adding let through
    // is refused here. Loosening one of the two rules does not loosen the other.
    EXPECT_EQ(productionCheckOutputs(state), ProdStateTestTexts::kOutputsAboveOrigin);
    productionRemoveOutput(state, 1);
    // Only the 60 kg of copper are left. Outputs below the source quantity are fine at this step,
    // since the rest is dealt with in the costs step.
    EXPECT_EQ(productionCheckOutputs(state), QString());
    state.targets.clear();
    EXPECT_EQ(productionCheckOutputs(state), ProdStateTestTexts::kNoOutputs);
}

TEST(ProductionWizardStateTest, APressRunChecksItsBaleAndFinalWeight) {
    ProductionWizardState state = dismantleOf(500, u"100"_s);
    state.kind = ProductionKind::prensa;
    EXPECT_EQ(productionCheckOutputs(state), ProdStateTestTexts::kNoBaleMaterial);
    // The checks run in a fixed order: material, material other than the source, weight, weight
    // within the source. Each change below removes one cause, so the next message comes up.
    state.materialFardo = state.origem;
    EXPECT_EQ(productionCheckOutputs(state), ProdStateTestTexts::kBaleIsOrigin);
    state.materialFardo = prodLine(u"FAR"_s, u"Fardo PET"_s, 0);
    EXPECT_EQ(productionCheckOutputs(state), ProdStateTestTexts::kNoFinalWeight);
    state.pesoFinal = u"100,5"_s;
    EXPECT_EQ(productionCheckOutputs(state), ProdStateTestTexts::kFinalWeightAboveOrigin);
    // A final weight equal to the source quantity passes, which means nothing is missing.
    state.pesoFinal = u"100"_s;
    EXPECT_EQ(productionCheckOutputs(state), QString());
}

TEST(ProductionWizardStateTest, KilogramsAreWrittenWithTheDecimalCommaAndReadBack) {
    EXPECT_EQ(productionKgText(1234.5), u"1.234,50"_s);
    // The sum is slightly more than 0.3 in binary, and rounding to two decimals hides it.
    EXPECT_EQ(productionKgText(0.1 + 0.2), u"0,30"_s);
    // A whole amount goes into the field without decimals and without a thousands point, unlike
    // productionKgText, which writes 1.234,50.
    EXPECT_EQ(productionMissingFieldText(1500), u"1500"_s);
    // A missing quantity put into its field reads back as itself, never a thousand times off.
    EXPECT_EQ(readProductionQuantity(productionMissingFieldText(1.5)), 1.5);
    EXPECT_EQ(readProductionQuantity(productionMissingFieldText(1234.25)), 1234.25);
}

TEST(ProductionWizardStateTest, EnteringTheCostsFillsWhatIsMissingInADismantlingRunOnly) {
    const struct {
        double outputs;
        QString expected;
    } cases[] = {{70, u"30"_s}, {69.5, u"30,50"_s}, {100, u"0"_s}, {97.75, u"2,25"_s}};
    // The field gets 100 minus the outputs: 69.5 leaves 30,50 and 97.75 leaves 2,25. When nothing
    // is missing it holds "0" and not a blank.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.outputs);
        ProductionWizardState state = dismantleOf(500, u"100"_s);
        state.targets = {{prodLine(u"CU"_s, u"Cobre"_s, 0), c.outputs}};
        state.qtdPerda = u"12"_s;  // an edited value is replaced on every entry
        productionGo(state, ProductionStep::custosPerda);
        EXPECT_EQ(state.qtdPerda, c.expected);
        EXPECT_EQ(state.step, ProductionStep::custosPerda);
    }
    ProductionWizardState press = dismantleOf(500, u"100"_s);
    press.kind = ProductionKind::prensa;
    press.pesoFinal = u"90"_s;
    productionGo(press, ProductionStep::custosPerda);
    // A press run leaves the field empty on entry. The quantity is still known, because
    // productionMissingQuantity works it out from the final weight: 100 - 90 = 10.
    EXPECT_TRUE(press.qtdPerda.isEmpty());
    EXPECT_DOUBLE_EQ(productionMissingQuantity(press), 10);
}

TEST(ProductionWizardStateTest, TheCostsStepClosesTheBalanceAndChecksTheDestination) {
    // 70 of the 100 kg are outputs, so entering the step has put 30 into the missing quantity.
    // Each case calls this again, and its edit therefore does not carry over into the next one.
    const auto base = [] {
        ProductionWizardState state = dismantleOf(500, u"100"_s);
        state.targets = {{prodLine(u"CU"_s, u"Cobre"_s, 0), 70}};
        productionGo(state, ProductionStep::custosPerda);
        return state;
    };
    // Outputs and missing quantity must add up to the source within a small tolerance: 29,995 is
    // 0.005 short and passes, 29,98 is 0.02 short and does not. A blank field stands for the
    // computed 30 and passes, but letters or a negative number are refused as unreadable before
    // any balance is drawn.
    const struct {
        const char *name;
        std::function<void(ProductionWizardState &)> edit;
        QString expected;
    } cases[] = {
        {"filled", [](ProductionWizardState &) {}, QString()},
        {"25 refused", [](ProductionWizardState &s) { s.qtdPerda = u"25"_s; }, ProdStateTestTexts::kUnbalanced},
        {"29,995 passes", [](ProductionWizardState &s) { s.qtdPerda = u"29,995"_s; }, QString()},
        {"29,98 refused", [](ProductionWizardState &s) { s.qtdPerda = u"29,98"_s; }, ProdStateTestTexts::kUnbalanced},
        {"letters", [](ProductionWizardState &s) { s.qtdPerda = u"abc"_s; }, ProdStateTestTexts::kBadMissing},
        {"negative", [](ProductionWizardState &s) { s.qtdPerda = u"-1"_s; }, ProdStateTestTexts::kBadMissing},
        {"blank is Q - U", [](ProductionWizardState &s) { s.qtdPerda = u"  "_s; }, QString()},
        {"reprocessed without material",
         [](ProductionWizardState &s) { productionSetDestination(s, ProdStateTestTexts::kReprocessed); }, ProdStateTestTexts::kNoReclassMaterial},
        {"reprocessed into the source",
         [](ProductionWizardState &s) {
             productionSetDestination(s, ProdStateTestTexts::kReprocessed);
             // The leftover would go back into the very material it was taken from, which is
             // refused.
             s.materialReclassificacao = s.origem;
         },
         ProdStateTestTexts::kReclassIsOrigin},
        {"reprocessed into an output",
         [](ProductionWizardState &s) {
             productionSetDestination(s, ProdStateTestTexts::kReprocessed);
             // CU already takes 70 kg as an output. Reclassifying into it would put the same code
             // into the request twice, because a reclassified quantity becomes a target of its
             // own.
             s.materialReclassificacao = prodLine(u"CU"_s, u"Cobre"_s, 0);
         },
         ProdStateTestTexts::kReclassInOutputs},
        {"reprocessed into another",
         [](ProductionWizardState &s) {
             productionSetDestination(s, ProdStateTestTexts::kReprocessed);
             s.materialReclassificacao = prodLine(u"FE"_s, u"Ferro"_s, 0);
         },
         QString()},
        {"sold, value unreadable",
         [](ProductionWizardState &s) {
             productionSetDestination(s, ProdStateTestTexts::kSold);
             s.valorRecuperado = u"doze"_s;
         },
         ProdStateTestTexts::kBadRecovered},
        {"sold, a third decimal is refused, not rounded",
         [](ProductionWizardState &s) {
             productionSetDestination(s, ProdStateTestTexts::kSold);
             // The value has to fit whole centavos. Rounding 10,005 would change the amount typed
             // without telling the user.
             s.valorRecuperado = u"10,005"_s;
         },
         ProdStateTestTexts::kBadRecovered},
        {"sold above the cost (1.234,50 reads 1234.50)",
         [](ProductionWizardState &s) {
             productionSetDestination(s, ProdStateTestTexts::kSold);
             // The point groups thousands, so this reads as 1234.50, far above the source cost of
             // 100 × 2.00 = 200.00.
             s.valorRecuperado = u"1.234,50"_s;
         },
         ProdStateTestTexts::kRecoveredAboveCost},
        {"sold at the cost exactly",
         [](ProductionWizardState &s) {
             productionSetDestination(s, ProdStateTestTexts::kSold);
             // The limit is inclusive: recovering the whole 200.00 passes.
             s.valorRecuperado = u"200,00"_s;
         },
         QString()},
        {"sold with nothing missing",
         [](ProductionWizardState &s) {
             s.targets = {{prodLine(u"CU"_s, u"Cobre"_s, 0), 100}};
             // The outputs were raised to 100 after the step had filled in 30. Without this 0 the
             // balance would not close, and the test would meet kUnbalanced instead of the message
             // it is after.
             s.qtdPerda = u"0"_s;
             productionSetDestination(s, ProdStateTestTexts::kSold);
             s.valorRecuperado = u"5"_s;
         },
         ProdStateTestTexts::kNothingToRecover},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ProductionWizardState state = base();
        c.edit(state);
        EXPECT_EQ(productionCheckCostsLoss(state), c.expected);
    }
    // With nothing missing no material is asked for.
    ProductionWizardState closed = base();
    closed.targets = {{prodLine(u"CU"_s, u"Cobre"_s, 0), 100}};
    // The 30 filled in on entry is out of date once the outputs make up 100, so it is set to 0 by
    // hand to close the balance.
    closed.qtdPerda = u"0"_s;
    productionSetDestination(closed, ProdStateTestTexts::kReprocessed);
    EXPECT_EQ(productionCheckCostsLoss(closed), QString());
}

TEST(ProductionWizardStateTest, LeavingADestinationResetsItsValues) {
    ProductionWizardState state = dismantleOf(500, u"100"_s);
    productionSetDestination(state, ProdStateTestTexts::kSold);
    state.valorRecuperado = u"50"_s;
    productionSetDestination(state, ProdStateTestTexts::kDiscarded);
    // Leaving the sold destination puts the value back to "0", and coming back does not restore
    // the 50. Otherwise an amount typed earlier could slip into the request unnoticed.
    EXPECT_EQ(state.valorRecuperado, u"0"_s);
    productionSetDestination(state, ProdStateTestTexts::kSold);
    EXPECT_EQ(state.valorRecuperado, u"0"_s);
    productionSetDestination(state, ProdStateTestTexts::kReprocessed);
    state.materialReclassificacao = prodLine(u"FE"_s, u"Ferro"_s, 0);
    // The key is read after the destination is set, so the comparison below measures only what
    // leaving it does: the material is dropped and the key goes up by one.
    const int key = state.reclassSearchKey;
    productionSetDestination(state, ProdStateTestTexts::kDiscarded);
    EXPECT_FALSE(state.materialReclassificacao);
    EXPECT_EQ(state.reclassSearchKey, key + 1);
}

TEST(ProductionWizardStateTest, ACostIsAddedInCentavosOnlyWhenItsValueReads) {
    ProductionWizardState state;
    // A cost has to be above zero, so 0 and -5 get the same message as a blank or letters, and the
    // list stays empty.
    for (const QString &refused : {u""_s, u"0"_s, u"abc"_s, u"-5"_s}) {
        SCOPED_TRACE(refused.toStdString());
        state.custoValor = refused;
        EXPECT_EQ(productionAddCost(state), ProdStateTestTexts::kNoCostValue);
        EXPECT_TRUE(state.custos.isEmpty());
    }
    state.custoValor = u"12,50"_s;
    state.custoDescricao = u"  ajudante  "_s;
    EXPECT_EQ(productionAddCost(state), QString());
    ASSERT_EQ(state.custos.size(), 1);
    // The test sets no kind, so this is the one a new state starts with. It stays selected after
    // the add, while value and description are cleared for the next cost.
    EXPECT_EQ(state.custos.at(0).tipo, u"MAO_OBRA"_s);
    EXPECT_EQ(state.custos.at(0).descricao, u"ajudante"_s);
    // 12,50 is stored as 1250 whole centavos, so later sums do not gather rounding errors.
    EXPECT_EQ(state.custos.at(0).valorCents, 1250);
    EXPECT_TRUE(state.custoValor.isEmpty());
    EXPECT_TRUE(state.custoDescricao.isEmpty());
    EXPECT_EQ(state.custoTipo, u"MAO_OBRA"_s);
    EXPECT_EQ(state.custos.at(0).tipo + u" — "_s + productionMoneyText(state.custos.at(0).valorCents),
              u"MAO_OBRA — R$\u00a012,50"_s);
    // The point before three digits groups thousands, so this is 1500.00, or 150000 centavos, and
    // not 1.50.
    state.custoValor = u"1.500"_s;
    EXPECT_EQ(productionAddCost(state), QString());
    EXPECT_EQ(state.custos.at(1).valorCents, 150000);
}

TEST(ProductionWizardStateTest, SearchListsOfferEachCodeOnceAndAtMostForty) {
    const QList<InventoryItem> items{prodLine(u"CU"_s, u"Cobre"_s, 1), prodLine(u" cu "_s, u"Cobre 2"_s, 2),
                                     prodLine(u"Cu"_s, u"Cobre 3"_s, 3), prodLine(u"FE"_s, u"Ferro"_s, 4)};
    // "CU", " cu " and "Cu" count as one code, since case and outer spaces are ignored. The first
    // line met is the one kept, so the order of the input decides which name is offered.
    const QList<InventoryItem> unique = productionUniqueByCode(items);
    ASSERT_EQ(unique.size(), 2);
    EXPECT_EQ(unique.at(0).name, u"Cobre"_s);
    EXPECT_EQ(unique.at(1).code, u"FE"_s);

    QList<InventoryItem> many;
    for (int i = 0; i < 55; ++i) {
        many.append(prodLine(u"M%1"_s.arg(i), u"Metal %1"_s.arg(i), i));
    }
    // All 55 names match, and the list is cut to the first 40 in their given order, M0 to M39.
    const QList<InventoryItem> found = productionSuggestions(many, u" METAL "_s, std::nullopt, false);
    ASSERT_EQ(found.size(), 40);
    EXPECT_EQ(found.first().code, u"M0"_s);
    EXPECT_EQ(found.last().code, u"M39"_s);
    // A blank search offers nothing, not the whole stock.
    EXPECT_TRUE(productionSuggestions(many, u"   "_s, std::nullopt, false).isEmpty());
    EXPECT_EQ(productionSuggestions(many, u"m12"_s, std::nullopt, false).size(), 1);
    // The selected material's own text lists nothing.
    const InventoryItem chosen = many.at(3);
    EXPECT_EQ(productionMaterialText(chosen, true), u"Metal 3 (M3) — est: 3,00"_s);
    EXPECT_TRUE(productionSuggestions(many, productionMaterialText(chosen, true), chosen, true).isEmpty());

    ProductionWizardState state = dismantleOf(500, u"100"_s);
    state.targets = {{prodLine(u"FE"_s, u"Ferro"_s, 4), 10}};
    const QList<InventoryItem> offered{prodLine(u"SUC"_s, u"Sucata"_s, 1), prodLine(u"FE"_s, u"Ferro"_s, 4),
                                       prodLine(u"AL"_s, u"Alumínio"_s, 4)};
    // SUC is the source and FE is already an output, which leaves AL. The next call passes FE as
    // the material now selected, and it is then offered again in spite of being an output.
    EXPECT_EQ(productionAvailableTargets(offered, state, std::nullopt).size(), 1);
    EXPECT_EQ(productionAvailableTargets(offered, state, prodLine(u"FE"_s, u"Ferro"_s, 4)).size(), 2);
}

TEST(ProductionWizardStateTest, TheRequestCarriesTheTargetsTheLossAndMoneyInReais) {
    // 100 → 60 + 30 with 10 reclassified: three targets and no loss.
    ProductionWizardState state = dismantleOf(500, u"100"_s);
    state.targets = {{prodLine(u"CU"_s, u"Cobre"_s, 0), 60}, {prodLine(u"AL"_s, u"Alumínio"_s, 0), 30}};
    // This fills the missing quantity with 10, which the reclassified target below takes as its
    // weight.
    productionGo(state, ProductionStep::custosPerda);
    productionSetDestination(state, ProdStateTestTexts::kReprocessed);
    state.materialReclassificacao = prodLine(u"FE"_s, u"Ferro"_s, 0);
    state.custos = {{u"FRETE"_s, u"carreto"_s, 3050}};
    state.observacao = u"  lote 7 "_s;
    SalesLocalDataSource::ProductionRun run = productionRun(state, u"ana"_s);
    EXPECT_EQ(run.kind, u"DESMANCHE"_s);
    EXPECT_EQ(run.source.code, u"SUC"_s);
    EXPECT_DOUBLE_EQ(run.source.quantity, 100);
    ASSERT_EQ(run.targets.size(), 3);
    EXPECT_EQ(run.targets.at(2).code, u"FE"_s);
    EXPECT_DOUBLE_EQ(run.targets.at(2).quantity, 10);
    // The 10 kg already travel as the third target, and 60 + 30 + 10 make up the 100. Sending them
    // as a loss too would count them twice.
    EXPECT_DOUBLE_EQ(run.loss.quantidade, 0);
    EXPECT_EQ(run.loss.destino, u"REPROCESSADA"_s);
    EXPECT_EQ(run.description, u"lote 7"_s);
    ASSERT_EQ(run.additionalCosts.size(), 1);
    // The state holds 3050 centavos, and the request carries 30.5 reais. The conversion belongs to
    // building the request.
    EXPECT_DOUBLE_EQ(run.additionalCosts.at(0).valor, 30.5);
    EXPECT_EQ(run.user, u"ana"_s);

    // A press run reclassifies what is missing as well.
    ProductionWizardState press = dismantleOf(500, u"100"_s);
    press.kind = ProductionKind::prensa;
    press.materialFardo = prodLine(u"FAR"_s, u"Fardo"_s, 0);
    press.pesoFinal = u"90"_s;
    press.targets = {{prodLine(u"CU"_s, u"Cobre"_s, 0), 60}};  // of the other kind: never posted
    productionSetDestination(press, ProdStateTestTexts::kReprocessed);
    press.materialReclassificacao = prodLine(u"FE"_s, u"Ferro"_s, 0);
    // productionGo was not called, so the missing-quantity field is empty. The 10 kg come from the
    // source and the final weight, 100 - 90.
    run = productionRun(press, u"ana"_s);
    EXPECT_EQ(run.kind, u"PRENSA"_s);
    ASSERT_EQ(run.targets.size(), 2);
    EXPECT_EQ(run.targets.at(0).code, u"FAR"_s);
    EXPECT_DOUBLE_EQ(run.targets.at(0).quantity, 90);
    EXPECT_EQ(run.targets.at(1).code, u"FE"_s);
    EXPECT_DOUBLE_EQ(run.targets.at(1).quantity, 10);
    EXPECT_DOUBLE_EQ(run.loss.quantidade, 0);
    EXPECT_DOUBLE_EQ(productionReclassifiedQuantity(press), 10);

    // Sold impurity: the recovered value in reais.
    ProductionWizardState sold = dismantleOf(500, u"100"_s);
    sold.targets = {{prodLine(u"CU"_s, u"Cobre"_s, 0), 90}};
    productionGo(sold, ProductionStep::custosPerda);
    productionSetDestination(sold, ProdStateTestTexts::kSold);
    sold.valorRecuperado = u"12,34"_s;
    run = productionRun(sold, u"ana"_s);
    // Sold material stays a loss: the 10 kg go out as the lost quantity with their recovered value
    // and do not become a target.
    EXPECT_DOUBLE_EQ(run.loss.quantidade, 10);
    EXPECT_DOUBLE_EQ(run.loss.valorRecuperado, 12.34);
}

TEST(ProductionWizardStateTest, TheAnswerIsASuccessOnlyWithoutAnError) {
    // Success needs a positive sign, such as an id that is not null, an ok that is true or the
    // status "produced". An error outweighs it: with ok true and an error the run has failed. The
    // message comes from detail before error, and from the general text when neither is there.
    const struct {
        const char *answer;
        bool succeeded;
        QString message;
    } cases[] = {
        {R"({"producao_id": 7})", true, ProdStateTestTexts::kDismantleDone},
        {R"({"ok": true})", true, ProdStateTestTexts::kDismantleDone},
        {R"({"status": "produced"})", true, ProdStateTestTexts::kDismantleDone},
        {R"({"ordem_id": "A9"})", true, ProdStateTestTexts::kDismantleDone},
        {R"({"ok": true, "error": "estoque insuficiente"})", false, u"estoque insuficiente"_s},
        {R"({"detail": "origem sem saldo", "error": "x"})", false, u"origem sem saldo"_s},
        {R"({"ok": false})", false, ProdStateTestTexts::kFailed},
        {R"({"producao_id": null})", false, ProdStateTestTexts::kFailed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        const ProductionAnswer judged = judgeProductionAnswer(prodJson(c.answer), false);
        EXPECT_EQ(judged.succeeded, c.succeeded);
        EXPECT_EQ(judged.message, c.message);
    }
    // nullopt stands for having no answer object at all and is judged a failure. The second
    // argument tells a press run from a dismantling one and here selects the text for success.
    EXPECT_EQ(judgeProductionAnswer(std::nullopt, true).message, ProdStateTestTexts::kFailed);
    EXPECT_EQ(judgeProductionAnswer(prodJson(R"({"ok": true})"), true).message, ProdStateTestTexts::kPressDone);
}

TEST(ProductionWizardStateTest, TheFrameFollowsTheWindow) {
    // Below 720 in width or 600 in height the layout is compact. The wide layout takes 48 off both
    // measures, 720 - 48 = 672 and 600 - 48 = 552, and the 1400 × 1000 window is held at 980 ×
    // 860. The compact one takes 16 off the width and 24 off the height, 719 - 16 = 703 and 800 -
    // 24 = 776, but the last row keeps a height of 400 where the sum would give 376.
    const struct {
        QSize window;
        bool compact;
        QSize wizard;
    } cases[] = {
        {{720, 600}, false, {672, 552}},
        {{719, 800}, true, {703, 776}},
        {{1000, 599}, true, {984, 575}},
        {{1400, 1000}, false, {980, 860}},
        {{360, 400}, true, {344, 400}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window.width());
        EXPECT_EQ(productionCompactLayout(c.window), c.compact);
        EXPECT_EQ(productionWizardSize(c.window), c.wizard);
    }
    // Choosing the kind of run comes before the counted steps and fills no bar. The intro fills
    // the first, and the confirmation brings the count to five.
    EXPECT_EQ(productionFilledBars(ProductionStep::escolherTipo), 0);
    EXPECT_EQ(productionFilledBars(ProductionStep::intro), 1);
    EXPECT_EQ(productionFilledBars(ProductionStep::confirmar), 5);
}
