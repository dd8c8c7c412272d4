/*
 * Checks how a stored offline order is turned into what the screen shows: items read from its JSON
 * payload, quantities with their unit, and orders split into open and completed sections. Payloads
 * are serialised to text first, so the item tests go through the same parsing as a stored row. The
 * unit and section tests fill the structs directly and need no payload.
 */
#include "presentation/features/offline/state/offline_order_view.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace qv;

namespace {

OfflineOrderRow rowWithPayload(const QJsonObject &payload) {
    OfflineOrderRow row;
    row.uuid = QStringLiteral("0f4c2d9e-aaaa-bbbb-cccc-000000000001");
    row.payloadJson = QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));
    return row;
}

TEST(OfflineOrderViewTest, ItemsReadTheirNumbersAsTextOrNumberAndAMissingTotalIsQuantityTimesPrice) {
    // The payload mixes numbers, numeric text and an entry that is not an object. That entry is
    // skipped without making the order unreadable, which is why four entries give three items.
    const OfflineOrderRow row = rowWithPayload(QJsonObject{
        {"items", QJsonArray{QJsonObject{{"material", "Cobre"}, {"quantity", 10}, {"unitPrice", 2.5},
                                         {"total", 25}, {"material_id", -3}},
                             QJsonObject{{"material", "Latao"}, {"quantity", "4.5"}, {"unitPrice", "3"},
                                         {"total", 0}, {"material_id", "12"}},
                             QStringLiteral("nao e item"),
                             QJsonObject{{"material", "Aluminio"}, {"quantity", "1,5"}}}}});
    const OfflineOrderItems items = offlineOrderItems(row);
    ASSERT_TRUE(items.readable);
    ASSERT_EQ(items.items.size(), 3);
    EXPECT_EQ(items.items[0].lineTotal(), 25);
    EXPECT_EQ(items.items[0].materialId, -3);
    // A stored total of 0 is treated like a missing one, so the line total is computed: 4.5 × 3 =
    // 13.5.
    EXPECT_EQ(items.items[1].lineTotal(), 13.5);
    EXPECT_EQ(items.items[1].materialId, 12);
    EXPECT_EQ(items.items[2].quantity, 0) << "a decimal comma does not read";
    // 10 + 4.5 + 0: the quantity that could not be read adds nothing.
    EXPECT_DOUBLE_EQ(items.totalQuantity(), 14.5);

    // An object without items is readable and simply empty, whereas a payload whose top level is
    // an array is reported as unreadable.
    EXPECT_FALSE(offlineOrderItems(rowWithPayload({})).items.size());
    OfflineOrderRow broken;
    broken.payloadJson = QStringLiteral("[1, 2]");
    EXPECT_FALSE(offlineOrderItems(broken).readable);
}

TEST(OfflineOrderViewTest, TheUnitComesFromTheMaterialIdThenTheExactNameElseKg) {
    QList<OfflineMaterialRow> materials(2);
    materials[0].materialId = 12;
    materials[0].name = QStringLiteral("Cobre");
    materials[0].unit = QStringLiteral("kg ");
    materials[1].materialId = 13;
    materials[1].name = QStringLiteral("Bateria");
    materials[1].unit = QStringLiteral("un");
    // Id 12 wins over a name that does not match, and its "kg " is trimmed and upper-cased. Id 99
    // is unknown, so the name decides. The last case has no id and differs from "Bateria" only in
    // case, so it falls back to KG.
    const struct {
        std::optional<qint64> id;
        QString name;
        QString shown;
    } cases[] = {
        {12, QStringLiteral("Outro nome"), QStringLiteral("2,00 KG")},
        {99, QStringLiteral("Bateria"), QStringLiteral("2,00 UN")},
        {std::nullopt, QStringLiteral("bateria"), QStringLiteral("2,00 KG")},
    };
    for (const auto &c : cases) {
        OfflineOrderItemView item;
        item.materialId = c.id;
        item.material = c.name;
        item.quantity = 2;
        EXPECT_EQ(offlineItemQuantityText(materials, item), c.shown) << c.name.toStdString();
    }
}

TEST(OfflineOrderViewTest, SyncedOrdersGoToTheirOwnSectionAndTheBannerCountsThem) {
    QList<OfflineOrderRow> rows(4);
    rows[0].status = OfflineOrderSyncStatus::synced;
    rows[1].status = OfflineOrderSyncStatus::syncing;
    rows[2].status = OfflineOrderSyncStatus::dismissed;
    rows[3].status = OfflineOrderSyncStatus::synced;
    const OfflineOrderSections sections = offlineOrderSections(rows);
    // Only synced rows count as done. The syncing and the dismissed row both stay in the open
    // section, although neither can be edited.
    EXPECT_EQ(sections.open.size(), 2);
    EXPECT_EQ(sections.done.size(), 2);
    EXPECT_TRUE(offlineCompletedOrdersBanner(2).startsWith(QStringLiteral("2 pedidos concluidos foram gravados")));
    EXPECT_FALSE(offlineOrderIsEditable(rows[1]));
    EXPECT_FALSE(offlineOrderIsEditable(rows[2]));
}

}  // namespace
