/*
 * Exercises the plain functions behind the offline purchase form, without any widget. A state
 * object holds the lines, the line being edited, the materials and the order numbers; the submit
 * and remove functions change it, and the row builder turns it into display texts. The last test
 * takes the other way in, from a stored order's JSON back to lines, supplier and payment.
 * Catalogue rows come from two small builders, so a test names just the fields it depends on.
 */
#include "presentation/features/offline/state/offline_purchase_section_state.h"
#include "presentation/features/offline/utils/offline_quantity_format.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// The code is the id as text, and the sale price of 4 matters where a test checks what a new line
// copies from its material.
OfflineMaterialRow stateMaterial(qint64 id, QString name, QString unit = QStringLiteral("kg"), double sale = 4) {
    OfflineMaterialRow row;
    row.materialId = id;
    row.name = std::move(name);
    row.code = QString::number(id);
    row.unit = std::move(unit);
    row.salePrice = sale;
    return row;
}

OfflineSupplierRow stateSupplier(qint64 id, QString name) {
    OfflineSupplierRow row;
    row.id = id;
    row.name = std::move(name);
    return row;
}

TEST(OfflinePurchaseSectionStateTest, TotalsLabelAndTableNameFollowTheState) {
    OfflinePurchaseSectionState state;
    EXPECT_EQ(state.total(), 0);
    EXPECT_EQ(state.orderPreviewLabel(), "OFF-1");
    state.previewOrderNumber = 42;
    // 1.005 x 10 gives 10.05, and 2 x 0.333 = 0.666 rounds to 0.67 before the sum. The weight adds
    // the raw quantities, 1.005 + 2 = 3.005, so it keeps its third decimal.
    state.lines = {offlinePurchaseLine(stateMaterial(1, "Cobre"), 1.005, 10), offlinePurchaseLine(stateMaterial(2, "Ferro"), 2, 0.333)};
    EXPECT_DOUBLE_EQ(state.total(), 10.05 + 0.67);  // each line rounded to cents
    EXPECT_DOUBLE_EQ(state.totalWeight(), 3.005);
    EXPECT_EQ(state.orderPreviewLabel(), "OFF-42");
    // The number of an order being edited wins over the preview number, but 0 counts as no number
    // and the label falls back to 42.
    state.editingOrderLocalNumber = 7;
    EXPECT_EQ(state.orderPreviewLabel(), "OFF-7");
    state.editingOrderLocalNumber = 0;
    EXPECT_EQ(state.orderPreviewLabel(), "OFF-42");

    // A blank name and the default table give no display name. The default is recognised after
    // trimming, whatever its case and with or without the accent; other names are shown trimmed.
    for (const auto &[table, shown] : std::vector<std::pair<std::optional<QString>, std::optional<QString>>>{
             {std::nullopt, std::nullopt},
             {QStringLiteral("  "), std::nullopt},
             {QStringLiteral(" Padrão "), std::nullopt},
             {QStringLiteral("PADRAO"), std::nullopt},
             {QStringLiteral(" Sucata A "), QStringLiteral("Sucata A")}}) {
        state.activePriceTable = table;
        EXPECT_EQ(state.priceTableDisplayName(), shown) << table.value_or("none").toStdString();
    }
}

TEST(OfflinePurchaseSectionStateTest, SubmitAppendsOrReplacesInPlaceAndIgnoresAGoneLine) {
    OfflinePurchaseSectionState state;
    // No line id means append. The line takes its sale price and material id from the material
    // row, hence the 9 and the 1 checked below.
    ASSERT_TRUE(applyOfflineLineSubmit(state, stateMaterial(1, "Cobre", "kg", 9), 10, 2, std::nullopt));
    ASSERT_TRUE(applyOfflineLineSubmit(state, stateMaterial(2, "Ferro"), 5, 1, std::nullopt));
    ASSERT_EQ(state.lines.size(), 2);
    EXPECT_EQ(state.lines[0].saleUnitPrice, 9);
    EXPECT_EQ(state.lines[0].materialId, 1);
    const QString firstId = state.lines[0].id;

    state.editingLineId = firstId;
    // Replacing keeps the line's id and position while the content changes, and a successful
    // submit also ends the editing.
    ASSERT_TRUE(applyOfflineLineSubmit(state, stateMaterial(3, "Latão"), 7, 3, firstId));
    EXPECT_EQ(state.lines[0].id, firstId);
    EXPECT_EQ(state.lines[0].material, "Latão");
    EXPECT_EQ(state.lines[1].material, "Ferro");
    EXPECT_FALSE(state.editingLineId.has_value());

    // An id that matches no line makes the submit fail without touching anything: nothing is
    // appended instead, and the editing mark stays.
    state.editingLineId = QStringLiteral("gone");
    const QList<PurchaseLine> before = state.lines;
    EXPECT_FALSE(applyOfflineLineSubmit(state, stateMaterial(3, "Latão"), 1, 1, QStringLiteral("gone")));
    EXPECT_EQ(state.lines, before);
    EXPECT_EQ(state.editingLineId, "gone");
}

TEST(OfflinePurchaseSectionStateTest, RemovingTheEditedLineEndsTheEditingRemovingAnotherKeepsIt) {
    OfflinePurchaseSectionState state;
    applyOfflineLineSubmit(state, stateMaterial(1, "Cobre"), 1, 1, std::nullopt);
    applyOfflineLineSubmit(state, stateMaterial(2, "Ferro"), 1, 1, std::nullopt);
    const QString first = state.lines[0].id;
    const QString second = state.lines[1].id;
    state.editingLineId = first;
    // The result tells whether the edited line was the one removed, not whether a removal took
    // place: this call returns false, yet the second line is gone, as the empty list below shows.
    EXPECT_FALSE(removeOfflineLine(state, second));
    EXPECT_EQ(state.editingLineId, first);
    EXPECT_TRUE(removeOfflineLine(state, first));
    EXPECT_TRUE(state.lines.isEmpty());
    EXPECT_FALSE(state.editingLineId.has_value());
}

TEST(OfflinePurchaseSectionStateTest, MaterialOfALineIsFoundByIdThenByExactName) {
    // The names are close on purpose. Id 3 wins although the line's name belongs to material 2;
    // the unknown id 99 falls back to the name and finds 2; COBRE finds nothing, because the name
    // comparison respects case.
    const QList<OfflineMaterialRow> materials{stateMaterial(1, "Cobre"), stateMaterial(2, "Cobre Misto"), stateMaterial(3, "cobre")};
    PurchaseLine line;
    line.material = QStringLiteral("Cobre Misto");
    line.materialId = 3;
    EXPECT_EQ(offlineMaterialForLine(materials, line)->materialId, 3);
    line.materialId = 99;
    EXPECT_EQ(offlineMaterialForLine(materials, line)->materialId, 2);
    line.material = QStringLiteral("COBRE");
    EXPECT_FALSE(offlineMaterialForLine(materials, line).has_value());
}

TEST(OfflinePurchaseSectionStateTest, LineRowsCarryUnitMoneyMarkAndRestriction) {
    OfflinePurchaseSectionState state;
    state.materials = {stateMaterial(1, "Cobre", " kg ")};
    applyOfflineLineSubmit(state, stateMaterial(1, "Cobre"), 1234.5, 2.5, std::nullopt);
    // This line matches no material in the state, so its row has no unit to show, and the quantity
    // text must not end in a stray space.
    PurchaseLine unknown;
    unknown.material = QStringLiteral("Sumiu");
    unknown.quantity = 2;
    state.lines.append(unknown);
    state.editingLineId = unknown.id;

    QList<OfflineLineRowData> rows = buildOfflineLineRows(state);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].index, 1);
    EXPECT_EQ(rows[0].quantityText, formatOfflineQuantity(1234.5) + QStringLiteral(" KG"));
    // 1234.5 x 2.5 = 3086.25.
    EXPECT_EQ(rows[0].totalText, formatOfflineMoney(3086.25));
    EXPECT_FALSE(rows[0].selected);
    EXPECT_EQ(rows[1].quantityText, formatOfflineQuantity(2));  // no unit, trimmed
    EXPECT_TRUE(rows[1].selected);

    state.restricted = true;
    rows = buildOfflineLineRows(state);
    EXPECT_TRUE(rows[0].hideValues);
}

TEST(OfflinePurchaseSectionStateTest, StoredOrderGivesItsLinesSupplierAndPayee) {
    // The payload mixes numbers with numbers stored as text, and two spellings of the price keys,
    // all of which must be read. The bare string among the items is skipped, so two lines remain.
    const QJsonObject payload = QJsonDocument::fromJson(R"({
        "supplierId": -2,
        "items": [
            {"material": "Cobre", "material_id": "-3", "quantity": "1500", "unitPrice": 2.5, "saleUnitPrice": 4},
            {"material": "Ferro", "quantity": 0, "unit_price": "1.5", "valor_venda": 0.9},
            "lixo"
        ],
        "payment": {"id": 7, "nome_completo": "ana souza", "payment_kind": "pix", "chave_pix": "a@b.c"}
    })").object();
    const QList<OfflineSupplierRow> suppliers{stateSupplier(5, "Ferro Velho")};
    // Supplier -2 is not in the list, so the result comes from the separate row passed last.
    const OfflineOrderForEdit order = offlineOrderForEdit(payload, -2, suppliers, stateSupplier(-2, "Não identificado"));
    ASSERT_EQ(order.lines.size(), 2);
    EXPECT_EQ(order.lines[0].materialId, -3);
    EXPECT_DOUBLE_EQ(order.lines[0].quantity, 1500);
    EXPECT_DOUBLE_EQ(order.lines[0].saleUnitPrice, 4);
    // The draft decoder drops a line with quantity 0, but here it stays so that the user can
    // correct it.
    EXPECT_DOUBLE_EQ(order.lines[1].quantity, 0);  // kept for editing
    EXPECT_DOUBLE_EQ(order.lines[1].unitPrice, 1.5);
    EXPECT_DOUBLE_EQ(order.lines[1].saleUnitPrice, 0.9);
    // The stored items carry no ids, so new ones are made; they must differ, since editing and
    // removing find a line by its id.
    EXPECT_NE(order.lines[0].id, order.lines[1].id);
    ASSERT_TRUE(order.supplier.has_value());
    EXPECT_EQ(order.supplier->name, "Não identificado");
    ASSERT_TRUE(order.paymentFromPayload.has_value());
    EXPECT_EQ(order.paymentFromPayload->id, 7);

    // Supplier 9 is neither in the list nor passed separately, so none is given. Without a payment
    // block just the payment id is read, here from text.
    const OfflineOrderForEdit withoutBlock =
        offlineOrderForEdit(QJsonObject{{"pagamento_id", "-4"}}, 9, suppliers, std::nullopt);
    EXPECT_FALSE(withoutBlock.supplier.has_value());
    EXPECT_FALSE(withoutBlock.paymentFromPayload.has_value());
    EXPECT_EQ(withoutBlock.pagamentoId, -4);
}

}  // namespace
