/*
 * Checks the JSON text form of a purchase draft by comparing the encoder's whole output and by
 * feeding prepared texts to the decoder. The decoder is strict outside and lenient inside: a text
 * that is not a JSON object gives no draft, while an unusable line or field inside an object is
 * dropped and the rest is still read.
 */
#include "presentation/features/offline/state/offline_purchase_draft.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

PurchaseLine draftTestLine(QString id, QString material, double quantity, double unitPrice, double sale,
                    std::optional<qint64> materialId) {
    PurchaseLine line;
    line.id = std::move(id);
    line.material = std::move(material);
    line.quantity = quantity;
    line.unitPrice = unitPrice;
    line.saleUnitPrice = sale;
    line.materialId = materialId;
    return line;
}

TEST(OfflinePurchaseDraftTest, KeysAreWrittenInTheirFixedOrderAndReadBackUnchanged) {
    OfflinePurchaseDraft draft;
    // The spaces around Cobre, the negative material id and the zero prices must survive the round
    // trip. The second line has no material id, so its material_id key is left out.
    draft.lines = {draftTestLine("l-1", " Cobre ", 1500, 2.5, 4, -3), draftTestLine("l-2", "Latão", 0.125, 0, 0, std::nullopt)};
    draft.supplierId = -2;
    draft.pagamentoId = 7;
    draft.editingOrderUuid = QStringLiteral("u-9");
    draft.editingOrderLocalNumber = 7;

    const QString text = encodeOfflinePurchaseDraft(draft);
    // Comparing the whole text pins the key order and the mixed key spelling, material_id beside
    // unitPrice. Whole numbers carry no decimal part: 1500, not 1500.0.
    EXPECT_EQ(text,
              QStringLiteral("{\"lines\":[{\"id\":\"l-1\",\"material\":\" Cobre \",\"material_id\":-3,\"quantity\":1500,"
                             "\"unitPrice\":2.5,\"saleUnitPrice\":4},{\"id\":\"l-2\",\"material\":\"Latão\","
                             "\"quantity\":0.125,\"unitPrice\":0,\"saleUnitPrice\":0}],\"supplierId\":-2,"
                             "\"pagamentoId\":7,\"editingOrderUuid\":\"u-9\",\"editingOrderLocalNumber\":7}"));
    EXPECT_EQ(decodeOfflinePurchaseDraft(text), draft);

    // Unset optionals leave no key behind, not even a null one.
    OfflinePurchaseDraft bare;
    bare.lines = {draftTestLine("a", "Ferro", 1, 1, 1, std::nullopt)};
    EXPECT_EQ(encodeOfflinePurchaseDraft(bare),
              QStringLiteral("{\"lines\":[{\"id\":\"a\",\"material\":\"Ferro\",\"quantity\":1,\"unitPrice\":1,"
                             "\"saleUnitPrice\":1}]}"));
}

TEST(OfflinePurchaseDraftTest, TextsThatAreNotAnObjectDoNotParse) {
    for (const QString &text : {QStringLiteral("{\"lines\":[{\"id\""), QStringLiteral("[1,2]"), QStringLiteral("42"),
                                QStringLiteral("nada")}) {
        EXPECT_FALSE(decodeOfflinePurchaseDraft(text).has_value()) << text.toStdString();
    }
}

TEST(OfflinePurchaseDraftTest, LinesWithoutMaterialOrQuantityAreDroppedAndTheRestReadLeniently) {
    // Of the six entries, the number 7, the blank material and the quantities 0 and -1 are
    // dropped, which leaves Inox and Bronze in their order.
    const std::optional<OfflinePurchaseDraft> draft = decodeOfflinePurchaseDraft(QStringLiteral(
        "{\"lines\":[7,{\"material\":\"  \",\"quantity\":3},{\"material\":\"Zinco\",\"quantity\":0},"
        "{\"material\":\"Chumbo\",\"quantity\":-1},{\"material\":\"Inox\",\"quantity\":\"2.5\",\"unitPrice\":\"x\","
        "\"material_id\":\"12\"},{\"id\":\"k\",\"material\":\"Bronze\",\"quantity\":1,\"material_id\":4.5}],"
        "\"supplierId\":\"-4\",\"pagamentoId\":null,\"editingOrderLocalNumber\":\"abc\"}"));
    ASSERT_TRUE(draft.has_value());
    ASSERT_EQ(draft->lines.size(), 2);
    EXPECT_EQ(draft->lines[0].material, "Inox");
    EXPECT_DOUBLE_EQ(draft->lines[0].quantity, 2.5);
    EXPECT_DOUBLE_EQ(draft->lines[0].unitPrice, 0);
    EXPECT_EQ(draft->lines[0].materialId, 12);
    EXPECT_EQ(draft->lines[0].id.size(), 36);  // a new id when none was stored
    EXPECT_EQ(draft->lines[1].id, "k");
    // 4.5 is not a whole number, so the id stays unset, while the text "12" above is read as 12.
    EXPECT_FALSE(draft->lines[1].materialId.has_value());
    EXPECT_EQ(draft->supplierId, -4);
    EXPECT_FALSE(draft->pagamentoId.has_value());
    EXPECT_FALSE(draft->editingOrderUuid.has_value());
    EXPECT_FALSE(draft->editingOrderLocalNumber.has_value());
}

}  // namespace
