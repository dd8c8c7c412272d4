/*
 * Checks how an order fetched as JSON becomes an editable SalesState. chooseFlow picks the flow,
 * loadChanges turns header and items into a set of changes, and copyWith applies them to the
 * current state. The JSON members come under many names and in several value forms, which the
 * tests mix on purpose. The session id and snapshot hash have the same form as those in
 * SalesDrafts, and resetState undoes the editing while keeping the loaded catalogue data.
 */
#include "presentation/features/sales/state/sales_drafts.h"
#include "presentation/features/sales/state/sales_order_editing.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Gives an empty object for anything but a JSON object, so arrays needed by the tests are wrapped
// in a member and taken out again.
QJsonObject editingObject(const char *json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

TEST(SalesOrderEditing, FlowFromTheServiceElseFromTheHeader) {
    struct Case {
        const char *detected;
        const char *header;
        SaleFlowType flow;
    };
    // A known detected flow wins even when the header says otherwise, as in the first case. An
    // unknown word such as "desconhecido" counts as no detection, and the header decides by its
    // type text or by which party is named. An empty header ends up as a purchase.
    const Case cases[] = {
        {"partner", R"({"tipo":"venda","cliente":"Ana"})", SaleFlowType::partner},
        {nullptr, R"({"tipo":"VENDA balcão"})", SaleFlowType::sale},
        {"desconhecido", R"({"clientName":"Ana"})", SaleFlowType::sale},
        {nullptr, R"({"fornecedor":"Beto"})", SaleFlowType::purchase},
        {nullptr, R"({"type":"Compra"})", SaleFlowType::purchase},
        {nullptr, R"({})", SaleFlowType::purchase},
        {nullptr, R"({"socio":"Carla","tipo":"parceria"})", SaleFlowType::partner},
    };
    for (const Case &c : cases) {
        // A null pointer becomes an empty optional, which keeps "nothing detected" apart from a
        // detected but unknown text.
        const std::optional<QString> detected =
            c.detected ? std::optional<QString>(QString::fromLatin1(c.detected)) : std::nullopt;
        EXPECT_EQ(SalesOrderEditing::chooseFlow(detected, editingObject(c.header)), c.flow) << c.header;
    }
}

TEST(SalesOrderEditing, ItemsAreReadIntoTheFlowsLinesWithTheSharedNumberRules) {
    SalesState state;
    state.materials = {MaterialItem{.id = QStringLiteral("31"), .name = QStringLiteral("Cobre")}};
    // The old purchase line, supplier and next number are planted so that the checks below can
    // show they are cleared or replaced.
    state.purchases = {PurchaseLine{}};
    state.selectedSupplier = QStringLiteral("antigo");
    state.nextOrderNumber = 900;
    const QJsonObject header = editingObject(R"({"cliente":" Metais Sul ","numero_pedido":"1234",
                                          "data_hora":"2024-05-01 14:30:00","isPermuta":"sim"})");
    const QJsonArray items = editingObject(R"({"items":[
        {"descricao":"cobre","qtd":"1.250,5","preco":"12.5","item_id":"512","peso_bruto":"1.300",
         "desconto_peso":49.5,"tipo_desconto":"TARA"},
        {"nome_material":"Ferro","quantity":"1.500","valor":3,"id":0},
        "not an item"]})").value("items").toArray();
    // The order number passed in is "999", but the header has its own "1234", and that one is
    // expected everywhere below. The time is passed in as well, which fixes the session id.
    const SalesStateChanges changes =
        SalesOrderEditing::loadChanges(state, QStringLiteral("999"), header, items, SaleFlowType::sale, 1731594813275);
    const SalesState next = state.copyWith(changes);

    // The bare string in the array is skipped, leaving two lines.
    ASSERT_EQ(next.sales.size(), 2);
    EXPECT_TRUE(next.purchases.isEmpty());
    EXPECT_TRUE(next.partnerLines.isEmpty());
    const SaleLine &cobre = next.sales[0];
    EXPECT_EQ(cobre.material, QStringLiteral("cobre"));
    // The item has no material id, so 31 comes from the catalogue by name, ignoring case.
    // "item_id" is the id of the order's item and goes to serverItemId instead.
    EXPECT_EQ(cobre.materialId, 31);
    EXPECT_EQ(cobre.quantity, 1250.5);
    EXPECT_EQ(cobre.unitPrice, 12.5);
    EXPECT_EQ(cobre.serverItemId, 512);
    // "1.300" reads as 1300 because three digits follow the dot; less the discount of 49.5 that is
    // the quantity of 1250.5.
    EXPECT_EQ(cobre.pesoBruto, 1300);
    EXPECT_EQ(cobre.descontoPeso, 49.5);
    EXPECT_EQ(cobre.tipoDesconto, ItemPesoDescontoTipo::tara);
    // 36 characters is the length of a UUID written without braces; the value itself differs from
    // run to run, so only the length is checked.
    EXPECT_EQ(cobre.id.size(), 36);
    EXPECT_EQ(next.sales[1].quantity, 1500);
    // An id of 0 counts as none, so the line is not tied to an item on the server.
    EXPECT_EQ(next.sales[1].serverItemId, std::nullopt);

    EXPECT_EQ(next.selectedClient, QStringLiteral("Metais Sul"));
    // Loading a sale also clears the party of the other flow, or the old supplier would stay
    // selected beside the new client.
    EXPECT_EQ(next.selectedSupplier, std::nullopt);
    EXPECT_EQ(next.nextOrderNumber, 1234);
    EXPECT_EQ(next.editingOrderNumber, QStringLiteral("1234"));
    EXPECT_EQ(next.editingOriginalOrderNumber, QStringLiteral("1234"));
    EXPECT_EQ(next.editingFlow, SaleFlowType::sale);
    EXPECT_EQ(next.editingTimestamp, QDateTime(QDate(2024, 5, 1), QTime(14, 30)));
    EXPECT_EQ(next.editingSessionId, QStringLiteral("sale_1234_1731594813275"));
    EXPECT_TRUE(next.editingIsPermuta);
    // The hash is taken from the lines as loaded, with the trimmed client name, so it describes
    // the order before any edit.
    EXPECT_EQ(next.editingSnapshotHash,
              SalesDrafts::buildEditingSnapshotHash(QStringLiteral("Metais Sul"), SaleFlowType::sale, {}, {}, next.sales));
}

TEST(SalesOrderEditing, PartnerAndPurchasePricesFallBackToTheUnitPrice) {
    SalesState state;
    state.nextOrderNumber = 900;
    const QJsonArray items = editingObject(R"({"i":[{"material":"Lata","quantidade":2,"valor":"7,5","valor_venda":9},
                                            {"material":"Ferro","quantidade":1,"price":4}]})").value("i").toArray();
    // This header has no order number, so the one passed in is used.
    const SalesState partner = state.copyWith(SalesOrderEditing::loadChanges(
        state, QStringLiteral("A-12"), editingObject(R"({"socio":"Carla"})"), items, SaleFlowType::partner, 0));
    ASSERT_EQ(partner.partnerLines.size(), 2);
    EXPECT_EQ(partner.partnerLines[0].purchaseUnitPrice, 7.5);
    EXPECT_EQ(partner.partnerLines[0].saleUnitPrice, 9);
    // The second item has a single price, 4, which serves as both purchase and sale price; the
    // first keeps its own sale price of 9.
    EXPECT_EQ(partner.partnerLines[1].purchaseUnitPrice, 4);
    EXPECT_EQ(partner.partnerLines[1].saleUnitPrice, 4);
    EXPECT_EQ(partner.selectedPartner, QStringLiteral("Carla"));
    // A number that is not an integer leaves the next order number alone.
    EXPECT_EQ(partner.nextOrderNumber, 900);
    EXPECT_EQ(partner.editingOrderNumber, QStringLiteral("A-12"));

    // The same items loaded as a purchase follow the same rule for the sale price.
    const SalesState purchase = state.copyWith(SalesOrderEditing::loadChanges(
        state, QStringLiteral("5"), editingObject(R"({"fornecedor":"Beto"})"), items, SaleFlowType::purchase, 0));
    EXPECT_EQ(purchase.purchases[0].saleUnitPrice, 9);
    EXPECT_EQ(purchase.purchases[1].saleUnitPrice, 4);
    EXPECT_EQ(purchase.selectedSupplier, QStringLiteral("Beto"));
    EXPECT_EQ(purchase.selectedPartner, std::nullopt);
}

TEST(SalesOrderEditing, HeaderAndItemsOfTheGivenOrderAndTheReset) {
    // "items" is present but is no array, so the search goes on. A size of 1 shows that "itens" is
    // taken before "details", which has two entries.
    EXPECT_EQ(SalesOrderEditing::itemsOf(editingObject(R"({"items":{},"itens":[1],"details":[1,2]})")).size(), 1);
    EXPECT_TRUE(SalesOrderEditing::itemsOf(editingObject(R"({"header":{}})")).isEmpty());
    // A header of the wrong type gives an empty object, as a caller can then read it without
    // checking.
    EXPECT_TRUE(SalesOrderEditing::headerOf(editingObject(R"({"header":[1]})")).isEmpty());

    SalesState state;
    state.nextOrderNumber = 77;
    state.materials = {MaterialItem{.id = QStringLiteral("1"), .name = QStringLiteral("Cobre")}};
    state.priceTables.insert(QStringLiteral("Atacado"), {{QStringLiteral("1"), 2.0}});
    state.clientPriceTableAssignments.insert(QStringLiteral("ana"), QStringLiteral("Atacado"));
    state.sales = {SaleLine{}};
    state.selectedClient = QStringLiteral("Ana");
    state.editingOrderNumber = QStringLiteral("5");
    state.editingIsPermuta = true;
    state.restoredSaleDraft = true;
    // The table "Atacado" itself survives the reset, but the choice of it as the active one does
    // not.
    state.activePurchasePriceTable = QStringLiteral("Atacado");
    const SalesState reset = SalesOrderEditing::resetState(state);
    // Starts from the initial state and adds back just the four things a reset keeps. Comparing
    // whole states means any other leftover, such as the client or the restored flag, fails the
    // test.
    SalesState expected = SalesState::initial();
    expected.nextOrderNumber = 77;
    expected.materials = state.materials;
    expected.priceTables = state.priceTables;
    expected.clientPriceTableAssignments = state.clientPriceTableAssignments;
    EXPECT_EQ(reset, expected);
}

}  // namespace
