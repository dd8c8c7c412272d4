/*
 * Exercises the state behind reviewing the items of a purchase before it is paid. A lookup is
 * loaded into editable rows that keep the typed text, and numbers, errors, change lines and the
 * payload are derived from that text. Edits pass through a check that yields a message or nothing,
 * then the payload and its idempotency key are built. Once a reviewed payment comes back, it is
 * applied to both the state and the caller's lookup, which starts the review afresh.
 */
#include "presentation/features/caixa/state/caixa_purchase_review_state.h"

#include <QJsonArray>

#include <gtest/gtest.h>

using namespace qv;
using namespace Qt::Literals::StringLiterals;

namespace {

// Derives the total from quantity and price, so a row built here cannot disagree with itself.
CaixaPaymentItem reviewItem(qint64 id, qint64 materialId, const QString &material, double quantity, double unitPrice) {
    CaixaPaymentItem out;
    out.id = id;
    out.materialId = materialId;
    out.material = material;
    out.quantity = quantity;
    out.unitPrice = unitPrice;
    out.total = quantity * unitPrice;
    return out;
}

// A purchase of copper (120 kg at 40,00) and aluminium (50 kg at 8,50).
CaixaPaymentLookup reviewPurchase() {
    CaixaPaymentLookup lookup;
    lookup.kind = u"compra"_s;
    lookup.number = u"C-77"_s;
    lookup.items = {reviewItem(11, 3, u"Cobre"_s, 120, 40), reviewItem(12, 4, u"Alumínio"_s, 50, 8.5)};
    // 120 x 40 + 50 x 8.5 = 4800 + 425 = 5225; the tests on totals depend on this sum, so change
    // it along with the items.
    lookup.valorOriginal = 5225;
    lookup.valorFinal = 5225;
    return lookup;
}

// Starting point of most tests: nothing edited yet, and the expected total set to the purchase's
// own 5225.
CaixaPurchaseReviewState loadedReview() {
    CaixaPurchaseReviewState state;
    state.load(reviewPurchase(), 5225);
    return state;
}

// Weight and price go in as text because the state must parse them by the same rules as typed
// fields; the sale price of 9 is filler that no test reads back.
CaixaReviewMaterialChoice materialChoice(const QString &id, const QString &name, const QString &qty, const QString &price) {
    return CaixaReviewMaterialChoice{.materialId = id, .name = name, .salePrice = 9, .qtyText = qty, .priceText = price};
}

TEST(CaixaPurchaseReviewStateTest, FieldsAreWrittenWithTheDecimalCommaAndReadBackAsWritten) {
    CaixaPurchaseReviewState state = loadedReview();
    // A loaded weight is written with three decimals and a price with two.
    EXPECT_EQ(state.items().at(0).qtyText, u"120,000"_s);
    EXPECT_EQ(state.items().at(0).priceText, u"40,00"_s);
    // What the state wrote reads back as 120 kg, never 120000.
    EXPECT_DOUBLE_EQ(state.itemQty(0), 120);
    EXPECT_DOUBLE_EQ(state.itemsTotalSum(), 120 * 40 + 50 * 8.5);
    EXPECT_FALSE(state.dirty());

    struct Case {
        QString typed;
        double value;
    };
    // A point followed by three digits groups thousands, so 1.000 is a thousand, while the comma
    // starts the decimals. An emptied price reads as 0 and is not an error.
    for (const Case &c : {Case{u"1.234,56"_s, 1234.56}, Case{u"1.000"_s, 1000}, Case{u"12,5"_s, 12.5},
                          Case{u""_s, 0}}) {
        state.setPriceText(0, c.typed);
        EXPECT_DOUBLE_EQ(state.itemUnitPrice(0), c.value) << c.typed.toStdString();
        EXPECT_EQ(state.fieldError(), std::nullopt) << c.typed.toStdString();
    }
    EXPECT_TRUE(state.dirty());
    // Price zero is written as an empty field, which matches the empty field reading back as 0
    // above.
    EXPECT_EQ(CaixaPurchaseReviewState::formatPriceInput(0), QString());
}

// Unreadable text stays in its row and is reported with the field and material names. The same
// message blocks applying, so a bad field can't slip into the payload as some number.
TEST(CaixaPurchaseReviewStateTest, AFieldThatDoesNotReadIsAnErrorThatStopsTheReview) {
    CaixaPurchaseReviewState state = loadedReview();
    state.setReason(u"Peso conferido na balança"_s);
    state.setQtyText(1, u"abc"_s);
    EXPECT_EQ(state.fieldError(), u"Valor inválido em Peso (kg) de Alumínio."_s);
    EXPECT_EQ(state.checkBeforeApply(), state.fieldError());
    state.setQtyText(1, u"49,5"_s);
    // The second character is the letter O, not a zero; the whole text is refused rather than read
    // up to the letter.
    state.setPriceText(0, u"4O,00"_s);
    EXPECT_EQ(state.fieldError(), u"Valor inválido em Preço unitário de Cobre."_s);
    // A price keeps four decimals at most, a weight three; neither takes an
    // exponent or a sign.
    for (const QString &typed : {u"1e3"_s, u"-4"_s, u"0,12345"_s}) {
        state.setPriceText(0, typed);
        EXPECT_EQ(state.fieldError(), u"Valor inválido em Preço unitário de Cobre."_s) << typed.toStdString();
    }
    // Four decimals are the longest price accepted; one digit more, as in 0,12345 above, is
    // refused.
    state.setPriceText(0, u"0,1234"_s);
    EXPECT_DOUBLE_EQ(state.itemUnitPrice(0), 0.1234);
    for (const QString &typed : {u"1e2"_s, u"-1"_s, u"49,1234"_s}) {
        state.setQtyText(1, typed);
        EXPECT_EQ(state.fieldError(), u"Valor inválido em Peso (kg) de Alumínio."_s) << typed.toStdString();
    }
    // In this field a lone point before three digits means thousands, so 1.500 is 1500 kg and not
    // a kilo and a half.
    state.setQtyText(1, u"1.500"_s);
    EXPECT_DOUBLE_EQ(state.itemQty(1), 1500);
    state.setPriceText(0, u"41"_s);
    // The reason set at the start is still held, so mending both fields is enough for the check to
    // pass.
    EXPECT_EQ(state.checkBeforeApply(), std::nullopt);
}

// Walks through the refusals one at a time, mending each before provoking the next. A good reason
// alone does not help: without a change there is nothing to apply.
TEST(CaixaPurchaseReviewStateTest, ChecksBeforeApplyingComeInOrder) {
    CaixaPurchaseReviewState state = loadedReview();
    state.setReason(u"Motivo bem explicado"_s);
    EXPECT_EQ(state.checkBeforeApply(), CaixaPurchaseReviewTexts::kNoChange);

    state.setQtyText(0, u"121"_s);
    // The length is counted after trimming: abcd has four characters and is too short, abcde has
    // five and passes.
    state.setReason(u"  abcd  "_s);
    EXPECT_EQ(state.checkBeforeApply(), CaixaPurchaseReviewTexts::kReasonTooShort);
    state.setReason(u" abcde "_s);
    EXPECT_EQ(state.checkBeforeApply(), std::nullopt);

    // Zero reads as a number, so the field itself raises no error; the item check refuses it with
    // a different message.
    state.setQtyText(1, u"0"_s);
    EXPECT_EQ(state.checkBeforeApply(), u"Quantidade inválida no item \"Alumínio\"."_s);
    state.setQtyText(1, u"50"_s);
    // A sign is no price: the field's own error.
    state.setPriceText(1, u"-1"_s);
    EXPECT_EQ(state.checkBeforeApply(), u"Valor inválido em Preço unitário de Alumínio."_s);
}

// The open row is held as an index, so a removal has to shift or clear it, or another material's
// card would open in its place.
TEST(CaixaPurchaseReviewStateTest, TheOnlyMaterialCannotBeRemovedAndTheEditingRowFollowsRemovals) {
    CaixaPaymentLookup three = reviewPurchase();
    three.items.append(reviewItem(13, 5, u"Latão"_s, 10, 20));
    CaixaPurchaseReviewState state;
    state.load(three, 0);

    state.toggleEditingRow(2);
    ASSERT_TRUE(state.removeItem(0));
    EXPECT_EQ(state.editingRow(), 1);  // the former third card stays open
    // Row 1 is now the open card itself, so removing it leaves no row open instead of passing the
    // index to a neighbour.
    ASSERT_TRUE(state.removeItem(1));
    EXPECT_EQ(state.editingRow(), std::nullopt);
    // Refusing the last row leaves the list as it was and explains itself through reviewError.
    EXPECT_FALSE(state.removeItem(0));
    EXPECT_EQ(state.reviewError(), CaixaPurchaseReviewTexts::kOnlyMaterial);
    EXPECT_EQ(state.count(), 1);

    state.setReviewing(true);
    EXPECT_FALSE(state.removeItem(0));
}

// Rows must carry their typed text with them when indexes move. Rebuilding the texts from the
// loaded items would lose 118,5 here.
TEST(CaixaPurchaseReviewStateTest, TypedValuesOfOtherRowsSurviveAddingAndRemoving) {
    CaixaPurchaseReviewState state = loadedReview();
    state.setQtyText(0, u"118,5"_s);
    ASSERT_TRUE(state.addMaterial(materialChoice(u"9"_s, u"Bronze"_s, u"10"_s, u"22,5"_s)));
    EXPECT_EQ(state.items().at(0).qtyText, u"118,5"_s);
    // Values from a material choice are parsed and rewritten in the field format, 10 to 10,000 and
    // 22,5 to 22,50, whereas text typed into a row stays as typed, like the 23 below.
    EXPECT_EQ(state.items().at(2).qtyText, u"10,000"_s);
    EXPECT_EQ(state.items().at(2).priceText, u"22,50"_s);
    state.setPriceText(2, u"23"_s);
    ASSERT_TRUE(state.removeItem(1));
    EXPECT_EQ(state.items().at(0).qtyText, u"118,5"_s);
    EXPECT_EQ(state.items().at(1).priceText, u"23"_s);
}

// In turn: an id that is no number, an id of 0, a weight of 0, a negative price, and no id or name
// at all. Adding and replacing refuse the same choices, and a refusal must not touch the rows or
// mark the state dirty.
TEST(CaixaPurchaseReviewStateTest, AnIncompleteMaterialChoiceChangesNothing) {
    CaixaPurchaseReviewState state = loadedReview();
    for (const CaixaReviewMaterialChoice &bad :
         {materialChoice(u"abc"_s, u"X"_s, u"1"_s, u"1"_s), materialChoice(u"0"_s, u"X"_s, u"1"_s, u"1"_s),
          materialChoice(u"9"_s, u"X"_s, u"0"_s, u"1"_s), materialChoice(u"9"_s, u"X"_s, u"1"_s, u"-2"_s),
          materialChoice(u""_s, u""_s, u"1"_s, u"1"_s)}) {
        EXPECT_FALSE(state.addMaterial(bad));
        EXPECT_FALSE(state.replaceMaterial(0, bad));
        EXPECT_EQ(state.reviewError(), CaixaPurchaseReviewTexts::kMaterialIncomplete);
    }
    EXPECT_EQ(state.count(), 2);
    EXPECT_FALSE(state.dirty());
    // An empty price adds with price 0.
    EXPECT_TRUE(state.addMaterial(materialChoice(u"9"_s, u"Sucata"_s, u"5"_s, u""_s)));
    EXPECT_DOUBLE_EQ(state.itemUnitPrice(2), 0);
}

// Differences too small to matter give no line: 0,001 kg counts for weight, but a price must move
// by a cent, so 40,009 is ignored and 40,01 is reported.
TEST(CaixaPurchaseReviewStateTest, ChangeLinesFollowTheThresholds) {
    struct Case {
        QString qty;
        QString price;
        bool line;
        bool weightChanged;
        bool priceChanged;
    };
    for (const Case &c : {Case{u"120,0000"_s, u"40,00"_s, false, false, false},
                          Case{u"120,001"_s, u"40,00"_s, true, true, false},
                          Case{u"120"_s, u"40,009"_s, false, false, false},
                          Case{u"120"_s, u"40,01"_s, true, false, true}}) {
        CaixaPurchaseReviewState state = loadedReview();
        state.setQtyText(0, c.qty);
        state.setPriceText(0, c.price);
        const QList<CaixaReviewChangeLine> lines = state.changeLines();
        // Must stop the test on a mismatch, since the reads below take element 0 of the list.
        ASSERT_EQ(lines.size(), c.line ? 1 : 0) << c.qty.toStdString() << " " << c.price.toStdString();
        if (c.line) {
            EXPECT_EQ(lines.at(0).weightChanged, c.weightChanged);
            EXPECT_EQ(lines.at(0).priceChanged, c.priceChanged);
            EXPECT_DOUBLE_EQ(lines.at(0).weightBefore, 120);
        }
    }
}

// Combines all three kinds of change. After them row 0 is the loaded item 11 with a new price, row
// 1 is the added Bronze, and item 12 survives only in the removed names and the expected ids.
TEST(CaixaPurchaseReviewStateTest, AddedRemovedAndReplacedMaterialsReachTheConfirmationAndThePayload) {
    CaixaPurchaseReviewState state = loadedReview();
    ASSERT_TRUE(state.removeItem(1));
    ASSERT_TRUE(state.addMaterial(materialChoice(u"9"_s, u"Bronze"_s, u"10"_s, u"22,50"_s)));
    ASSERT_TRUE(state.replaceMaterial(0, materialChoice(u"6"_s, u"Cobre misto"_s, u"120"_s, u"38"_s)));
    // Replaced back: the first material is kept in materialAntes, no material change shows.
    ASSERT_TRUE(state.replaceMaterial(0, materialChoice(u"3"_s, u"Cobre"_s, u"120"_s, u"38"_s)));

    EXPECT_EQ(state.removedMaterials(), QStringList{u"Alumínio"_s});
    const QList<CaixaReviewChangeLine> lines = state.changeLines();
    // One line for the repriced row and one for the added row; the removed material gets no line
    // and is told through removedMaterials instead.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0).material, u"Cobre"_s);
    EXPECT_EQ(lines.at(0).previousMaterial, std::nullopt);
    EXPECT_TRUE(lines.at(0).priceChanged);
    EXPECT_TRUE(lines.at(1).added);
    EXPECT_DOUBLE_EQ(lines.at(1).weightAfter, 10);

    const QList<QJsonObject> payload = state.buildReviewItemsPayload();
    ASSERT_EQ(payload.size(), 2);
    EXPECT_EQ(payload.at(0).value("id").toInteger(), 11);
    EXPECT_EQ(payload.at(0).value("material_id").toInteger(), 3);
    EXPECT_EQ(payload.at(0).value("materialAntes").toString(), u"Cobre"_s);
    // 120 x 38 = 4560; the total follows the edited price, not the loaded 4800.
    EXPECT_DOUBLE_EQ(payload.at(0).value("total").toDouble(), 4560);
    // An added row has no stored id, so it carries a negative one that cannot clash with the
    // loaded ids 11 and 12.
    EXPECT_LT(payload.at(1).value("id").toInteger(), 0);
    EXPECT_DOUBLE_EQ(payload.at(1).value("total").toDouble(), 225);
    EXPECT_FALSE(payload.at(1).contains("materialAntes"));
    // The removed item is among the expected ids but not among the items.
    EXPECT_EQ(state.expectedItemIds(), (QList<qint64>{11, 12}));
    // The expected total stays at what was loaded, while the total after is the sum of the current
    // rows, 4560 + 225 = 4785.
    EXPECT_DOUBLE_EQ(state.expectedTotal(), 5225);
    EXPECT_DOUBLE_EQ(state.totalAfter(), 4785);
}

// The edited weight is the net one. The discount is added back for the gross weight, 100 + 2.5 =
// 102.5, and the discount type is trimmed. A row without a discount leaves the key out of its
// payload.
TEST(CaixaPurchaseReviewStateTest, AWeightDiscountTravelsWithTheGrossWeight) {
    CaixaPaymentLookup lookup = reviewPurchase();
    lookup.items[0].descontoPeso = 2.5;
    lookup.items[0].tipoDesconto = u" tara "_s;
    CaixaPurchaseReviewState state;
    state.load(lookup, 0);
    state.setQtyText(0, u"100"_s);
    EXPECT_EQ(state.itemPesoBruto(0), 102.5);
    const QJsonObject row = state.buildReviewItemsPayload().at(0);
    EXPECT_DOUBLE_EQ(row.value("pesoBruto").toDouble(), 102.5);
    EXPECT_EQ(row.value("tipoDesconto").toString(), u"tara"_s);
    EXPECT_FALSE(state.buildReviewItemsPayload().at(1).contains("descontoPeso"));
}

// The key depends on the payload and the trimmed reason. Sending an unchanged review again must
// reuse the key, so that a retry can be told from a second review; a different reason or weight
// must yield another.
TEST(CaixaPurchaseReviewStateTest, TheSameReviewKeepsItsKeyAndAChangedOneGetsANewKey) {
    CaixaPurchaseReviewState state = loadedReview();
    state.setQtyText(0, u"119"_s);
    const QString first = state.idempotencyKeyFor(state.buildReviewItemsPayload(), u"Peso errado"_s);
    EXPECT_EQ(state.idempotencyKeyFor(state.buildReviewItemsPayload(), u" Peso errado "_s), first);
    EXPECT_NE(state.idempotencyKeyFor(state.buildReviewItemsPayload(), u"Outro motivo"_s), first);
    state.setQtyText(0, u"118"_s);
    const QString changed = state.idempotencyKeyFor(state.buildReviewItemsPayload(), u"Outro motivo"_s);
    EXPECT_NE(changed, first);
    // 36 characters is the length of a UUID written with hyphens and without braces.
    EXPECT_EQ(changed.size(), 36);
}

// Applying the answer does two jobs: it copies items, total and price table into the caller's
// lookup, and reloads the state from them. Typed text, reason and open row are dropped, and the
// expected total becomes 4000, so a further review starts from the new figures.
TEST(CaixaPurchaseReviewStateTest, AReviewedPaymentReplacesTheItemsInTheCallersLookup) {
    CaixaPaymentLookup lookup = reviewPurchase();
    CaixaPurchaseReviewState state;
    state.load(lookup, lookup.valorOriginal);
    state.setQtyText(0, u"100"_s);
    state.setReason(u"Peso errado"_s);
    state.toggleEditingRow(0);

    CaixaPaymentLookup reviewed = reviewPurchase();
    // Item 12 is missing from the answer, so the row count of 1 below shows that the items are
    // replaced and not merged.
    reviewed.items = {reviewItem(11, 3, u"Cobre"_s, 100, 40)};
    reviewed.valorFinal = 4000;
    reviewed.precosDivergemTabela = true;
    reviewed.tabelaPrecosNome = u"Tabela B"_s;
    EXPECT_DOUBLE_EQ(state.applyReviewedPayment(reviewed, lookup), 4000);

    EXPECT_EQ(lookup.items, reviewed.items);
    EXPECT_TRUE(lookup.precosDivergemTabela);
    EXPECT_EQ(lookup.tabelaPrecosNome, u"Tabela B"_s);
    EXPECT_EQ(state.count(), 1);
    EXPECT_EQ(state.items().at(0).qtyText, u"100,000"_s);
    EXPECT_FALSE(state.dirty());
    EXPECT_EQ(state.editingRow(), std::nullopt);
    EXPECT_TRUE(state.reason().isEmpty());
    EXPECT_DOUBLE_EQ(state.expectedTotal(), 4000);

    // A later answer without a table name keeps the table.
    reviewed.tabelaPrecosNome.clear();
    state.applyReviewedPayment(reviewed, lookup);
    EXPECT_EQ(lookup.tabelaPrecosNome, u"Tabela B"_s);
}

}  // namespace
