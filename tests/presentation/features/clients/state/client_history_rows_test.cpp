/*
 * Checks how a client's raw JSON orders and items become the purchase and sale sides of a history:
 * material rows, profit rows, points and totals. Small makers build a catalogue and orders; the
 * tests then go through buildClientHistoryData, which yields both sides at once, or through the
 * single builders fed by readOrders, readItem and readItemsByOrder. The first tests expect numbers
 * worked out by hand, the last ones hold the two ways against each other on the same input. The
 * fixture pins the local zone, since dates without an offset would otherwise depend on the
 * machine.
 */
#include "pinned_time_zone.h"

#include "domain/entities/record_fields.h"
#include "presentation/features/clients/state/client_history_rows.h"
#include "presentation/features/clients/state/client_order_readers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace qv;
using namespace qv::client_history_rows;
using namespace Qt::StringLiterals;

// Named apart: the test files of a program are compiled together.
namespace client_history_rows_test {

// The three prices are neighbouring doubles, so a swapped pair still compiles: purchase price,
// then sale price, then average cost. A 0 in one of the last two stands for a value the catalogue
// does not have.
MaterialItem material(const QString &id, const QString &code, const QString &name, double price, double salePrice,
                      double averageCost) {
    MaterialItem m;
    m.id = id;
    m.code = code;
    m.name = name;
    m.price = price;
    m.salePrice = salePrice;
    m.averageCost = averageCost;
    return m;
}

// A default QJsonValue is null, not undefined, so an order made without a date still carries
// data_hora with a null value. The readers pass over that null, so a timestamp inserted later
// still dates the order.
QJsonObject order(const QString &number, const QJsonValue &total, const QJsonValue &date = {}) {
    QJsonObject o{{u"orderNumber"_s, number}, {u"total"_s, total}};
    if (!date.isUndefined()) {
        o.insert(u"data_hora"_s, date);
    }
    return o;
}

// One side of one order: its number and its items.
ClientHistoryData oneOrder(const QList<QJsonObject> &items, const QList<MaterialItem> &catalogue, bool purchase) {
    // The order's total is 0 and it has no date, so what the rows show comes from the items and
    // the catalogue.
    const QList<QJsonObject> orders{order(u"1"_s, 0)};
    const QMap<QString, QList<QJsonObject>> byOrder{{u"1"_s, items}};
    const ClientMaterialReferenceData reference = buildClientMaterialReferenceData(catalogue);
    // The first pair of arguments is the purchase side, the second the sale side. The other pair
    // stays empty, so the caller has to look at the side that matches the flag.
    return purchase ? buildClientHistoryData(orders, byOrder, {}, {}, reference)
                    : buildClientHistoryData({}, {}, orders, byOrder, reference);
}

// A fixed local zone, so local dates and instants agree on every machine.
class ClientHistoryRowsTest : public ::testing::Test {
protected:
    // The optional lets the zone start here and end in TearDown, rather than live as long as the
    // fixture object.
    void SetUp() override {
        m_zone.emplace();
    }
    void TearDown() override {
        m_zone.reset();
    }

private:
    std::optional<qv::test::PinnedTimeZone> m_zone;
};

// A number may come as a JSON number or as text with a decimal comma, where dots before the comma
// group thousands. What does not read as a number above 0 gives 0: unreadable text, a negative
// number, null and a boolean.
TEST_F(ClientHistoryRowsTest, ItemNumbersAreReadAsTheServiceWritesThem) {
    const struct {
        QJsonValue value;
        double expected;
    } cases[] = {
        {2.5, 2.5},       {u"2,50"_s, 2.5},  {u"1.234,56"_s, 1234.56}, {u" 1234,56 "_s, 1234.56},
        {u"abc"_s, 0},    {-3, 0},           {QJsonValue(), 0},         {true, 0},
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(firstPositive({c.value}), c.expected) << c.value.toVariant().toString().toStdString();
    }
    // The first that reads above 0 wins, not the first present.
    EXPECT_DOUBLE_EQ(firstPositive({0, u"x"_s, -1, u"7,5"_s, 9}), 7.5);
    // An empty list reads as 0, the same as a list with nothing above 0, so a caller cannot tell a
    // missing price from a price of 0.
    EXPECT_DOUBLE_EQ(firstPositive({}), 0);
}

// These readers choose by presence, unlike firstPositive, which chooses by value: null passes on
// to the next key, while an empty text is taken as the answer.
TEST_F(ClientHistoryRowsTest, ItemReadersTakeTheFirstKeyThatIsNotNull) {
    EXPECT_EQ(readMaterialIdFromItem({{u"material_id"_s, 12}}), u"12"_s);
    // The id is trimmed but stays text, so 07 keeps its leading zero.
    EXPECT_EQ(readMaterialIdFromItem({{u"materialId"_s, QJsonValue()}, {u"id_material"_s, u" 07 "_s}}), u"07"_s);
    // An empty text ends the search.
    EXPECT_EQ(readMaterialIdFromItem({{u"materialId"_s, u""_s}, {u"material_id"_s, u"9"_s}}), u""_s);
    EXPECT_EQ(readMaterialName({{u"produto"_s, u" Cobre "_s}, {u"descricao"_s, u"x"_s}}), u"Cobre"_s);
    EXPECT_EQ(readMaterialName({{u"material"_s, QJsonValue()}, {u"name"_s, u"Latão"_s}}), u"Latão"_s);

    // Without an id, the key is the normalised name.
    const ClientHistoryItem byName =
        readItem({{u"material"_s, u"  Cobre   Mel "_s}, {u"quantidade"_s, u"3,5"_s}}, ClientHistorySideKind::sale);
    // The key is in lower case with runs of blanks made one, so spellings of one name fall
    // together; the shown name loses its outer blanks and keeps the three inner ones.
    EXPECT_EQ(byName.key, u"cobre mel"_s);
    EXPECT_EQ(byName.name, u"Cobre   Mel"_s);
    EXPECT_DOUBLE_EQ(byName.quantity, 3.5);
}

// The maps can be asked by id, by normalised name or by code, which lets an item with a name but
// no id still find its prices.
TEST_F(ClientHistoryRowsTest, CatalogueGivesCostsSaleValuesAndNamesByIdNameAndCode) {
    const ClientMaterialReferenceData data = buildClientMaterialReferenceData({
        material(u" 10 "_s, u"01"_s, u" Cobre  Mel "_s, 4, 0, 0),
        material(u"11"_s, u"77"_s, u"  "_s, 2, 3, 1.5),
        material(u"12"_s, u""_s, u""_s, 0, 0, 0),
        material(u"13"_s, u"01"_s, u"Outro"_s, 9, 9.5, 8),
    });
    // No sale price or average cost: the purchase price stands for both.
    EXPECT_DOUBLE_EQ(data.saleReference.value(u"10"_s), 4);
    // Material 10 has a purchase price of 4 and 0 for the other two, so 4 comes back as its cost
    // as well, here asked by name.
    EXPECT_DOUBLE_EQ(data.costReference.value(u"cobre mel"_s), 4);
    EXPECT_DOUBLE_EQ(data.saleReference.value(u"11"_s), 3);
    EXPECT_DOUBLE_EQ(data.costReference.value(u"11"_s), 1.5);
    EXPECT_DOUBLE_EQ(data.costReference.value(u"12"_s), 0);
    EXPECT_EQ(data.displayName.value(u"cobre mel"_s), u"Cobre  Mel"_s);
    // The shown name falls back to the code and from there to Sem nome: material 11 has a blank
    // name and code 77, material 12 has neither.
    EXPECT_EQ(data.displayName.value(u"11"_s), u"77"_s);
    EXPECT_EQ(data.displayName.value(u"12"_s), u"Sem nome"_s);
    // A later material with the same key takes its prices; the first keeps the name.
    EXPECT_DOUBLE_EQ(data.costReference.value(u"01"_s), 8);
    // Materials 10 and 13 share code 01. Its cost is now 8, the average cost of 13, while the name
    // is still that of 10, so one key can join values of two materials.
    EXPECT_EQ(data.displayName.value(u"01"_s), u"Cobre  Mel"_s);
    // Material 12 has an empty name and code. An entry under the empty key would lend its prices
    // to items that have no key themselves.
    EXPECT_FALSE(data.costReference.contains(u""_s));

    EXPECT_TRUE(buildClientMaterialReferenceData({}).displayName.isEmpty());
}

// A purchase row's profit is (sale value - paid) × quantity, the sale value being the item's own,
// else the catalogue's. In the first case that is (3.25 - 2.5) × 100 = 75. An item with no sale
// value, no material or no quantity above 0 is left out altogether rather than counted as 0.
TEST_F(ClientHistoryRowsTest, PurchaseItemsArePricedAtTheSaleValueAgainstWhatWasPaid) {
    const QList<MaterialItem> catalogue{material(u"1"_s, u""_s, u"Cobre"_s, 2, 3.25, 2.8),
                                        material(u"2"_s, u""_s, u"Latão"_s, 3, 0, 0),
                                        material(u"3"_s, u""_s, u"Alumínio"_s, 0, 0, 0)};
    // The other priced cases: own sale value (4 - 2) × 10 = 20; purchase price in place of a sale
    // price (3 - 2) × 10 = 10; nothing paid 3.25 × 10 = 32.5; a loss (3.25 - 4) × 10 = -7.5; a
    // match by name (3.25 - 3) × 2 = 0.5.
    const struct {
        const char *what;
        QJsonObject item;
        std::optional<double> profit;  // none: the item is not priced
    } cases[] = {
        {"the paid value as text, the catalogue's sale price",
         {{u"materialId"_s, u"1"_s}, {u"quantity"_s, 100}, {u"valor"_s, u"2,50"_s}}, 75},
        {"the item's own sale value first",
         {{u"materialId"_s, u"1"_s}, {u"quantity"_s, 10}, {u"valor"_s, 2}, {u"valor_venda"_s, u"4"_s}}, 20},
        {"no sale price: the catalogue's purchase price",
         {{u"materialId"_s, u"2"_s}, {u"quantity"_s, 10}, {u"valor_unitario"_s, 2}}, 10},
        {"nothing paid: the whole sale value",
         {{u"materialId"_s, u"1"_s}, {u"quantity"_s, 10}}, 32.5},
        {"paid above the sale value: a loss",
         {{u"materialId"_s, u"1"_s}, {u"quantity"_s, 10}, {u"valor"_s, 4}}, -7.5},
        {"no sale value anywhere", {{u"materialId"_s, u"3"_s}, {u"quantity"_s, 10}, {u"valor"_s, 1}}, std::nullopt},
        {"not in the catalogue, no sale value", {{u"material"_s, u"Ferro"_s}, {u"quantity"_s, 10}}, std::nullopt},
        {"found by its normalised name", {{u"material"_s, u" COBRE "_s}, {u"quantity"_s, 2}, {u"valor"_s, 3}}, 0.5},
        {"quantity 0", {{u"materialId"_s, u"1"_s}, {u"quantity"_s, 0}, {u"valor"_s, 1}}, std::nullopt},
        {"negative quantity", {{u"materialId"_s, u"1"_s}, {u"quantity"_s, -5}, {u"valor"_s, 1}}, std::nullopt},
        {"no material", {{u"quantity"_s, 5}, {u"valor"_s, 1}, {u"valor_venda"_s, 2}}, std::nullopt},
    };
    for (const auto &c : cases) {
        const ClientHistorySide side = oneOrder({c.item}, catalogue, true).purchase;
        // An order whose items are all unpriced gets no profit row either, not a row with profit
        // 0.
        if (!c.profit) {
            EXPECT_TRUE(side.profitMaterialRows.isEmpty()) << c.what;
            EXPECT_TRUE(side.profitOrderRows.isEmpty()) << c.what;
            continue;
        }
        // ASSERT rather than EXPECT, because first() must not be called on an empty list; the test
        // has to stop here.
        ASSERT_EQ(side.profitMaterialRows.size(), 1) << c.what;
        EXPECT_NEAR(side.profitMaterialRows.first().profit, *c.profit, 1e-9) << c.what;
        // Profit rows leave the value at 0; the summed line values belong to materialRows.
        EXPECT_DOUBLE_EQ(side.profitMaterialRows.first().value, 0) << c.what;
        ASSERT_EQ(side.profitOrderRows.size(), 1) << c.what;
        EXPECT_NEAR(side.profitOrderRows.first().profit, *c.profit, 1e-9) << c.what;
        EXPECT_NEAR(side.profitTotal, *c.profit, 1e-9) << c.what;
    }
}

// A sale row's profit is (sold price - cost) × quantity, the average cost going before the
// purchase price. The catalogue's sale price of 9 plays no part: (5 - 4) × 10 = 10 and (5 - 3) ×
// 10 = 20. A missing cost counts as 0, so 5 × 10 = 50 is profit in full, while a missing sold
// price leaves the item unpriced.
TEST_F(ClientHistoryRowsTest, SaleItemsArePricedAtWhatTheClientPaidAgainstTheAverageCost) {
    const QList<MaterialItem> catalogue{material(u"1"_s, u""_s, u"Cobre"_s, 4, 9, 0),
                                        material(u"2"_s, u""_s, u"Latão"_s, 4, 9, 3)};
    // The last case has a line total of 50 for 10 pieces, yet no unit price is worked out from it.
    const struct {
        const char *what;
        QJsonObject item;
        std::optional<double> profit;
    } cases[] = {
        {"no average cost: the purchase price", {{u"materialId"_s, u"1"_s}, {u"quantity"_s, 10}, {u"valor"_s, 5}}, 10},
        {"the average cost", {{u"materialId"_s, u"2"_s}, {u"quantity"_s, 10}, {u"unit_price"_s, u"5,00"_s}}, 20},
        {"not in the catalogue: costed at 0", {{u"material"_s, u"Ferro"_s}, {u"quantity"_s, 10}, {u"valor"_s, 5}}, 50},
        {"no sold price", {{u"materialId"_s, u"2"_s}, {u"quantity"_s, 10}, {u"total"_s, 50}}, std::nullopt},
    };
    for (const auto &c : cases) {
        const ClientHistorySide side = oneOrder({c.item}, catalogue, false).sale;
        if (!c.profit) {
            EXPECT_TRUE(side.profitMaterialRows.isEmpty()) << c.what;
            EXPECT_TRUE(side.profitOrderRows.isEmpty()) << c.what;
            continue;
        }
        ASSERT_EQ(side.profitMaterialRows.size(), 1) << c.what;
        EXPECT_NEAR(side.profitMaterialRows.first().profit, *c.profit, 1e-9) << c.what;
        ASSERT_EQ(side.profitOrderRows.size(), 1) << c.what;
        EXPECT_NEAR(side.profitOrderRows.first().profit, *c.profit, 1e-9) << c.what;
    }
}

// Material rows are grouped by the shown name, profit rows by the item's key, so the two lists can
// differ in length for the same items.
TEST_F(ClientHistoryRowsTest, MaterialRowsSumLineValuesByShownName) {
    const QList<MaterialItem> catalogue{material(u"7"_s, u""_s, u"Bateria"_s, 1, 2, 1)};
    // Cobre collects 10 × 3 = 30 from the first item and 20 from the second, for a quantity of 15.
    // The last item, with quantity 0, adds nothing, not even its total of 500.
    const QList<QJsonObject> items{
        // Line value from unit price × quantity when the item has no line total.
        {{u"materialId"_s, u"1"_s}, {u"material"_s, u"Cobre"_s}, {u"quantity"_s, 10}, {u"unitPrice"_s, 3}},
        // Another id under the same name: the same row, another profit row.
        {{u"materialId"_s, u"2"_s}, {u"material"_s, u"Cobre"_s}, {u"quantity"_s, 5}, {u"total"_s, u"20"_s},
         {u"valor"_s, 1}, {u"valor_venda"_s, 2}},
        // No name: the catalogue's name of its key.
        {{u"materialId"_s, u"7"_s}, {u"quantity"_s, 4}, {u"total"_s, 8}},
        // Neither: the key itself.
        {{u"materialId"_s, u"99"_s}, {u"quantity"_s, 2}, {u"valor_item"_s, 1}},
        {{u"materialId"_s, u"1"_s}, {u"material"_s, u"Cobre"_s}, {u"quantity"_s, 0}, {u"total"_s, 500}},
    };
    const ClientHistoryData data = oneOrder(items, catalogue, true);
    // The fields are name, quantity, value and profit; profit stays 0 in these rows. The order is
    // part of the check, highest value first: 50, 8, 1.
    const QList<ClientMaterialHistoryRow> expected{
        {u"Cobre"_s, 15, 30 + 20, 0},
        {u"Bateria"_s, 4, 8, 0},
        {u"99"_s, 2, 1, 0},
    };
    EXPECT_EQ(data.purchase.materialRows, expected);
    // Priced: Bateria at the catalogue's sale value (8), the second Cobre at
    // its own (5); the first Cobre has no sale value.
    QStringList profitNames;
    for (const ClientMaterialHistoryRow &row : data.purchase.profitMaterialRows) {
        profitNames << row.name;
    }
    // Profit 8 comes before 5. Material 99 has no sale value of its own and none in the catalogue,
    // so it has no row.
    EXPECT_EQ(profitNames, (QStringList{u"Bateria"_s, u"Cobre"_s}));

    // One name, two ids, both priced: one material row, two profit rows.
    const ClientHistoryData twoIds = oneOrder(
        {{{u"materialId"_s, u"1"_s}, {u"material"_s, u"Cobre"_s}, {u"quantity"_s, 1}, {u"total"_s, 5},
          {u"valor_venda"_s, 6}},
         {{u"materialId"_s, u"2"_s}, {u"material"_s, u"Cobre"_s}, {u"quantity"_s, 2}, {u"total"_s, 5},
          {u"valor_venda"_s, 6}}},
        {}, true);
    EXPECT_EQ(twoIds.purchase.materialRows.size(), 1);
    ASSERT_EQ(twoIds.purchase.profitMaterialRows.size(), 2);
    // The larger profit comes first, 6 × 2 = 12 before 6 × 1 = 6, although the items came the
    // other way round. The line totals of 5 are not taken as the price paid and do not lower it.
    EXPECT_EQ(twoIds.purchase.profitMaterialRows.at(0), (ClientMaterialHistoryRow{u"Cobre"_s, 2, 0, 12}));
    EXPECT_EQ(twoIds.purchase.profitMaterialRows.at(1), (ClientMaterialHistoryRow{u"Cobre"_s, 1, 0, 6}));
}

TEST_F(ClientHistoryRowsTest, RowsSortByValueOrProfitThenQuantity) {
    const ItemsByOrder items{{u"1"_s,
                              {readItem({{u"material"_s, u"A"_s}, {u"quantity"_s, 1}, {u"total"_s, 10},
                                         {u"valor_venda"_s, 5}},
                                        ClientHistorySideKind::purchase),
                               readItem({{u"material"_s, u"B"_s}, {u"quantity"_s, 3}, {u"total"_s, 10},
                                         {u"valor_venda"_s, 1}},
                                        ClientHistorySideKind::purchase),
                               readItem({{u"material"_s, u"C"_s}, {u"quantity"_s, 2}, {u"total"_s, 40},
                                         {u"valor_venda"_s, 1}, {u"valor"_s, 3}},
                                        ClientHistorySideKind::purchase)}}};
    QStringList byValue;
    // C leads with 40. A and B tie at 10, so the quantity decides: B with 3 before A with 1. With
    // no catalogue names given, the items' own names show.
    for (const auto &row : buildMaterialRows(items, {}, {u"1"_s})) {
        byValue << row.name;
    }
    EXPECT_EQ(byValue, (QStringList{u"C"_s, u"B"_s, u"A"_s}));
    QStringList byProfit;
    // The last argument, the catalogue's sale values, is empty, so the items' own valor_venda
    // prices them: 5 × 1, 1 × 3 and (1 - 3) × 2.
    for (const auto &row : buildPurchaseProfitMaterialRows(items, {}, {u"1"_s}, {})) {
        byProfit << row.name;
    }
    // A: 5, B: 3, C: -4 (paid above its sale value).
    EXPECT_EQ(byProfit, (QStringList{u"A"_s, u"B"_s, u"C"_s}));
    // An order number the items do not know adds nothing.
    EXPECT_TRUE(buildMaterialRows(items, {}, {u"2"_s}).isEmpty());
}

// The orders give the total, the count and the points; the items give weights and profit. An order
// keeps its point even when it has no items.
TEST_F(ClientHistoryRowsTest, TotalsCountsAndPointsComeFromTheOrders) {
    const QList<QJsonObject> orders{
        order(u"12"_s, u"1.234,56"_s),
        order(u"9"_s, 10),
        order(u"3"_s, 5, u"2025-03-01T10:00:00"_s),
        order(u"4"_s, 7, u"05/03/2025 08:30"_s),
        order(u""_s, 100),  // in the total only
    };
    // Order 12 weighs 2 - 1 + 0.5 = 1.5, its three items summed as they stand. Its profit comes
    // from the first item alone, (3 - 1) × 2 = 4.
    const QMap<QString, QList<QJsonObject>> items{
        {u"12"_s,
         {{{u"material"_s, u"Cobre"_s}, {u"quantity"_s, 2}, {u"valor"_s, 1}, {u"valor_venda"_s, 3}},
          {{u"material"_s, u"Cobre"_s}, {u"quantity"_s, -1}},
          {{u"quantidade"_s, u"0,5"_s}}}},
        // Unpriced: a point and a count, no profit row.
        {u"9"_s, {{{u"material"_s, u"Ferro"_s}, {u"quantity"_s, 4}}}},
    };
    // The sale side is given nothing, and the empty reference means that items can be priced by
    // their own values alone.
    const ClientHistorySide side = buildClientHistoryData(orders, items, {}, {}, {}).purchase;
    // Four numbers are counted, while the total also takes in the 100 of the order without a
    // number.
    EXPECT_EQ(side.orderCount, 4);
    EXPECT_NEAR(side.total, 1234.56 + 10 + 5 + 7 + 100, 1e-9);

    QStringList numbers;
    for (const ClientOrderHistoryPoint &point : side.points) {
        numbers << point.orderNumber;
    }
    // Dated newest first; then undated by number as text, highest first.
    EXPECT_EQ(numbers, (QStringList{u"4"_s, u"3"_s, u"9"_s, u"12"_s}));
    // Day first: 05/03/2025 is 5 March, not 3 May.
    EXPECT_EQ(side.points.at(0).date, QDateTime(QDate(2025, 3, 5), QTime(8, 30)));
    EXPECT_FALSE(side.points.at(2).date.has_value());
    // Every item's quantity, left-out ones included.
    EXPECT_DOUBLE_EQ(side.points.at(3).weight, 1.5);
    EXPECT_DOUBLE_EQ(side.points.at(3).total, 1234.56);
    // Order 4 has no entry in the map of items and so weighs 0.
    EXPECT_DOUBLE_EQ(side.points.at(0).weight, 0);

    ASSERT_EQ(side.profitOrderRows.size(), 1);
    // The fields are number, date, total and profit. The total is the order's own, not the sum of
    // its items' values.
    EXPECT_EQ(side.profitOrderRows.first(), (ClientOrderProfitRow{u"12"_s, std::nullopt, 1234.56, 4}));
    EXPECT_DOUBLE_EQ(side.profitTotal, 4);
}

// Here data_hora goes before timestamp, whereas client_orders::parseOrderDate asks for timestamp
// first, so an order carrying both can get a different date from each.
TEST_F(ClientHistoryRowsTest, RowsReadTheDateFromDataHoraThenTimestamp) {
    QJsonObject both = order(u"1"_s, 1, u"2025-03-01T00:00:00"_s);
    both.insert(u"timestamp"_s, u"2024-01-01T00:00:00"_s);
    QJsonObject onlyTimestamp = order(u"2"_s, 1);
    // An integer is read as seconds since the epoch.
    onlyTimestamp.insert(u"timestamp"_s, 1'700'000'000);
    // Without items the points are still made, newest first: March 2025 before the instant in
    // November 2023.
    const QList<ClientOrderHistoryPoint> points = buildOrderHistoryPoints({}, readOrders({both, onlyTimestamp}));
    ASSERT_EQ(points.size(), 2);
    EXPECT_EQ(points.at(0).date, QDateTime(QDate(2025, 3, 1), QTime(0, 0)));
    EXPECT_EQ(points.at(1).date, QDateTime::fromSecsSinceEpoch(1'700'000'000));
}

TEST_F(ClientHistoryRowsTest, OrderNumbersAreDistinctInOrderOfAppearance) {
    // Numbers are trimmed before they are compared, the empty one is dropped and the second 5 adds
    // nothing. The material builders take this list, so a repeated number does not bring its items
    // in twice.
    EXPECT_EQ(orderNumbersOf(readOrders({order(u"5"_s, 0), order(u""_s, 0), order(u" 3 "_s, 0), order(u"5"_s, 0)})),
              (QStringList{u"5"_s, u"3"_s}));
}

}  // namespace client_history_rows_test

namespace client_history_rows_test {

// readItem reads each item once; every field must be what its own key list
// gives, whichever keys the item has, null, empty or as texts.
TEST_F(ClientHistoryRowsTest, AnItemReadOnceGivesWhatEachKeyListGives) {
    // Several items fill more than one key of the same list, so a changed order of keys shows. The
    // fourth has unit_price 2 and preco 0,75: unit_price goes first and the line value is 2 × 10 =
    // 20. The fifth has -5, then x, then 12, and its line value is 12. The empty object checks
    // that nothing at all reads as zeros.
    const QJsonObject items[] = {
        {{u"materialId"_s, 3}, {u"material"_s, u" Cobre "_s}, {u"quantity"_s, 2}, {u"total"_s, u"1.234,56"_s}},
        {{u"materialId"_s, QJsonValue()}, {u"id_material"_s, u" 07 "_s}, {u"produto"_s, u"Latão"_s},
         {u"quantidade"_s, u"3,5"_s}, {u"valor"_s, u"2,50"_s}, {u"valor_venda"_s, u"abc"_s},
         {u"preco_venda"_s, 4}},
        {{u"materialID"_s, u""_s}, {u"material_id"_s, 9}, {u"descricao"_s, u"Ferro"_s}, {u"quantity"_s, 0},
         {u"quantidade"_s, 4}, {u"total"_s, 0}, {u"valor_item"_s, 8}, {u"valor_unitario"_s, u"1,5"_s}},
        {{u"nome_material"_s, u"  Aço   Inox "_s}, {u"quantity"_s, 10}, {u"preco"_s, u"0,75"_s},
         {u"unit_price"_s, 2}, {u"salePrice"_s, 1}, {u"preco_venda_unitario"_s, 3}, {u"outra"_s, 5}},
        {{u"name"_s, QJsonValue()}, {u"material_nome"_s, u"Bronze"_s}, {u"quantity"_s, u"1.500"_s},
         {u"line_total"_s, -5}, {u"subtotal"_s, u"x"_s}, {u"sub_total"_s, 12}, {u"unitPrice"_s, 9}},
        {{u"material"_s, u"Chumbo"_s}, {u"quantity"_s, 2}, {u"valor_total"_s, true}, {u"unitario"_s, 6},
         {u"preco_unitario"_s, 7}},
        {},
    };
    for (const QJsonObject &item : items) {
        // The item as compact JSON goes into the messages, as the loop would otherwise not tell
        // which one failed.
        const std::string shown = QJsonDocument(item).toJson(QJsonDocument::Compact).toStdString();
        const QString name = readMaterialName(item);
        QString key = readMaterialIdFromItem(item);
        if (key.isEmpty()) {
            key = client_orders::normalizeName(name);
        }
        // The first of the keys whose value reads above 0.
        const auto first = [&item](std::initializer_list<const char *> keys) {
            // One key at a time goes to firstPositive, so the order of the names decides, and a
            // missing, 0, negative or unreadable value passes on to the next key.
            for (const char *k : keys) {
                if (const double value = firstPositive({item.value(QLatin1String(k))}); value > 0) {
                    return value;
                }
            }
            return 0.0;
        };
        // The quantity as the service writes it: "1.500" is 1.5.
        const double quantity = client_orders::readNumber(jsonFirstOf(item, {"quantity", "quantidade"}));
        // valor stands in this list and in the one for the price paid below. With no total before
        // it, it is taken as the value of the line as it is, not times the quantity: the second
        // item gives 2.5, although its quantity is 3.5.
        double lineValue = first({"total", "line_total", "subtotal", "sub_total", "valor_total", "valor", "valor_item"});
        // The unit price counts only when no line value was found. The sixth item's valor_total is
        // true, which reads as 0, so its line value is 6 × 2 = 12, unitario going before
        // preco_unitario.
        if (lineValue <= 0) {
            const double unit =
                first({"unitPrice", "unit_price", "valor_unitario", "unitario", "preco_unitario", "preco"});
            lineValue = unit > 0 ? unit * quantity : 0;
        }
        const double paid = first({"valor", "valor_unitario"});

        const ClientHistoryItem purchase = readItem(item, ClientHistorySideKind::purchase);
        EXPECT_EQ(purchase.name, name) << shown;
        EXPECT_EQ(purchase.key, key) << shown;
        // readItem keeps the quantity as it reads, 0 and negative included: the rows leave such
        // items out, but the weight of a point sums them.
        EXPECT_DOUBLE_EQ(purchase.quantity, quantity) << shown;
        EXPECT_DOUBLE_EQ(purchase.lineValue, lineValue) << shown;
        EXPECT_DOUBLE_EQ(purchase.price, paid) << shown;
        EXPECT_DOUBLE_EQ(purchase.ownSalePrice,
                         first({"valor_venda", "preco_venda", "salePrice", "preco_venda_unitario"}))
            << shown;

        const ClientHistoryItem sale = readItem(item, ClientHistorySideKind::sale);
        // A sale has two further keys for its price. The fourth item has neither valor nor
        // valor_unitario, so its price is 0 as a purchase and 2 as a sale.
        EXPECT_DOUBLE_EQ(sale.price, paid > 0 ? paid : first({"unitPrice", "unit_price"})) << shown;
        // The own sale value stays 0 on the sale side even if the item carries one, as the second
        // does.
        EXPECT_DOUBLE_EQ(sale.ownSalePrice, 0) << shown;
    }
}

// The one pass over both sides against the builders of each list.
void expectOnePassGivesEachBuildersRows(const QList<MaterialItem> &catalogue, const QList<QJsonObject> &orders,
                                        const QMap<QString, QList<QJsonObject>> &items) {
    const ClientMaterialReferenceData reference = buildClientMaterialReferenceData(catalogue);
    const ClientHistoryData data = buildClientHistoryData(orders, items, orders, items, reference);
    for (const bool purchase : {true, false}) {
        const ClientHistorySide &side = purchase ? data.purchase : data.sale;
        // The items have to be read again for each side, since price and ownSalePrice depend on
        // the kind.
        const ItemsByOrder read =
            readItemsByOrder(items, purchase ? ClientHistorySideKind::purchase : ClientHistorySideKind::sale);
        const QList<ClientHistoryOrder> readOrderList = readOrders(orders);
        const QStringList numbers = orderNumbersOf(readOrderList);
        EXPECT_EQ(side.orderCount, numbers.size());
        // The total runs over the read orders and not over the numbers: an order with an empty or
        // repeated number adds to it, while orderCount leaves it out.
        double total = 0;
        for (const ClientHistoryOrder &o : readOrderList) {
            total += o.total;
        }
        EXPECT_DOUBLE_EQ(side.total, total);
        // Lists are compared whole, so the order of the rows counts as well, ties included.
        EXPECT_EQ(side.materialRows, buildMaterialRows(read, reference.displayName, numbers));
        // Mind the arguments: the sale builders take the costs first, the purchase builders take
        // the sale values last.
        const QList<ClientOrderProfitRow> profitRows =
            purchase ? buildPurchaseProfitOrderRows(read, readOrderList, reference.saleReference)
                     : buildSaleProfitOrderRows(reference.costReference, read, readOrderList);
        EXPECT_EQ(side.profitMaterialRows,
                  purchase ? buildPurchaseProfitMaterialRows(read, reference.displayName, numbers,
                                                             reference.saleReference)
                           : buildSaleProfitMaterialRows(reference.costReference, read, reference.displayName,
                                                         numbers));
        EXPECT_EQ(side.profitOrderRows, profitRows);
        // A sum of doubles can change in its last bits with the order of adding, and
        // EXPECT_DOUBLE_EQ allows a difference of 4 units in the last place.
        double profit = 0;
        for (const ClientOrderProfitRow &row : profitRows) {
            profit += row.profit;
        }
        EXPECT_DOUBLE_EQ(side.profitTotal, profit);
        EXPECT_EQ(side.points, buildOrderHistoryPoints(read, readOrderList));
        // Not empty: the comparison above compares something.
        EXPECT_FALSE(side.materialRows.isEmpty());
        // Callers must therefore supply data that gives both sides a material row and a priced
        // order.
        EXPECT_FALSE(side.profitOrderRows.isEmpty());
    }
}

// The whole history is one pass over each side; its rows must be those of
// the builders of each list, with repeated and empty numbers, undated orders,
// unpriced items and items without a quantity.
TEST_F(ClientHistoryRowsTest, TheHistoryInOnePassGivesEachBuildersRows) {
    // Latão has a purchase price alone, so 3 is both its sale value and its cost. Alumínio has an
    // average cost of 1 and no sale value, so it can be priced as a sale, but as a purchase only
    // by an item's own sale value.
    const QList<MaterialItem> catalogue{material(u"1"_s, u"01"_s, u"Cobre"_s, 2, 3.25, 2.8),
                                        material(u"2"_s, u""_s, u"Latão"_s, 3, 0, 0),
                                        material(u"3"_s, u""_s, u"Alumínio"_s, 0, 0, 1)};
    // Order 10 comes twice and one order has no number: the total is 1441.56 over seven orders,
    // the count is 5. Orders 11 and 14 share one instant, which makes a tie among the points.
    const QList<QJsonObject> orders{
        order(u"10"_s, 100, u"2025-03-05T10:00:00"_s), order(u"11"_s, u"1.234,56"_s, u"2025-03-04T09:00:00"_s),
        order(u"10"_s, 50, u"2025-03-06T08:00:00"_s),  order(u""_s, 7, u"2025-03-01T08:00:00"_s),
        order(u"12"_s, 30),                             order(u"13"_s, 20),
        order(u"14"_s, 0, u"2025-03-04T09:00:00"_s),
    };
    // Order 10 earns (3.25 - 2) × 10 + (4 - 2.5) × 5 = 20 as a purchase. Alumínio in order 11 is
    // priced as a sale by its unitPrice, (5 - 1) × 2 = 8. Order 13 has no price on either side,
    // and the 99 pieces lie under the empty number, which orderNumbersOf does not return.
    const QMap<QString, QList<QJsonObject>> items{
        {u"10"_s,
         {{{u"materialId"_s, 1}, {u"quantity"_s, 10}, {u"valor"_s, 2}, {u"total"_s, 20}},
          {{u"material"_s, u"Latão"_s}, {u"quantity"_s, 5}, {u"valor"_s, u"2,5"_s}, {u"valor_venda"_s, 4}},
          {{u"materialId"_s, 3}, {u"quantity"_s, 0}, {u"valor"_s, 1}}}},
        {u"11"_s,
         {{{u"materialId"_s, 1}, {u"material"_s, u"Cobre Mel"_s}, {u"quantity"_s, 3}, {u"total"_s, 9}},
          {{u"materialId"_s, 3}, {u"quantity"_s, 2}, {u"unitPrice"_s, 5}}}},
        {u"12"_s, {{{u"material"_s, u"  latão "_s}, {u"quantity"_s, 1}, {u"valor"_s, 3}}}},
        {u"13"_s, {{{u"produto"_s, u"Sem Cadastro"_s}, {u"quantity"_s, 4}}}},
        {u""_s, {{{u"materialId"_s, 2}, {u"quantity"_s, 99}, {u"valor"_s, 1}}}},
    };
    expectOnePassGivesEachBuildersRows(catalogue, orders, items);
}

// A long history goes through the one pass in slices read on several
// threads: its rows are still those of the builders, order for order, across
// the slices' edges (repeated numbers far apart, orders without items).
TEST_F(ClientHistoryRowsTest, ALongHistoryReadInSlicesGivesEachBuildersRows) {
    QList<MaterialItem> catalogue;
    // Multiples of 7 have no purchase price, of 5 no sale price and of 3 no average cost, so the
    // fallbacks mix: material 10 sells at its purchase price of 3, material 35 has no sale value
    // and material 21 costs 0.
    for (int m = 1; m <= 40; ++m) {
        catalogue.append(material(QString::number(m), QString(), u"Material %1"_s.arg(m), m % 7, m % 5 ? 1.5 * m : 0,
                                  m % 3 ? 0.9 * m : 0));
    }
    QList<QJsonObject> orders;
    QMap<QString, QList<QJsonObject>> items;
    for (int i = 0; i < 1300; ++i) {
        const QString number = QString::number(i % 1000 == 999 ? 5 : 10000 + i);  // a few repeat order 5's number
        // Every ninth order has no date. A dated one whose i is a multiple of 4 has its total as
        // text: i = 4 gives 1.104,25, and 100 + i % 800 keeps three digits after the dot. Dates
        // rise with i, so the dated points come out against the order of input.
        orders.append(i % 9 == 0 ? order(number, 10 + i % 13)
                                 : order(number, i % 4 ? QJsonValue(20.5 + i) : QJsonValue(u"1.%1,25"_s.arg(100 + i % 800)),
                                         QDateTime(QDate(2024, 1, 1), QTime(8, 0)).addSecs(qint64(i) * 3571).toString(Qt::ISODate)));
        // The number gets no entry in the map at all; the order still counts and has a point of
        // weight 0.
        if (i % 17 == 3) {
            continue;  // an order whose items never came
        }
        QList<QJsonObject> lines;
        for (int k = 0; k < 1 + i % 4; ++k) {
            // Materials run from 1 to 45 and the catalogue ends at 40: i = 14 with k = 0 gives 43,
            // which has no prices there.
            const int m = 1 + (i * 3 + k * 7) % 45;  // some materials are not in the catalogue
            // The third line has its quantity as text, 0,5 to 29,5, the others as a number from 1
            // to 50, so no line is left out for its quantity.
            QJsonObject line{{u"quantity"_s, k == 2 ? QJsonValue(u"%1,5"_s.arg(i % 30)) : QJsonValue(1.0 + (i + k) % 50)}};
            // The second line names its material instead of giving the id. Material 8 then has the
            // keys 8 and material 8 but one shown name, so its lines meet in one material row and
            // stay apart as profit rows.
            if (k == 1) {
                line.insert(u"material"_s, u"Material %1"_s.arg(m));
            } else {
                line.insert(u"materialId"_s, m);
            }
            // A line without valor has nothing paid: as a purchase its whole sale value is profit,
            // as a sale it is unpriced.
            if ((i + k) % 5) {
                line.insert(u"valor"_s, 0.5 + m % 9);
            }
            // This own sale value, 2 to 12, goes before the catalogue's.
            if (k == 0 && i % 2) {
                line.insert(u"valor_venda"_s, 2.0 + m % 11);
            }
            lines.append(line);
        }
        items.insert(number, lines);
    }
    expectOnePassGivesEachBuildersRows(catalogue, orders, items);
}

}  // namespace client_history_rows_test
